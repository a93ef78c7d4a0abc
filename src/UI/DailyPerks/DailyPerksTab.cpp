/*
 * Builds the page from the two tracks and the ticket count and keeps the tracks in step with the
 * saved state. OnEnable lets the service update the daily perks, redraws and then subscribes to
 * the update event; OnDisable unsubscribes, so a hidden page isn't redrawn.
 */
#include "UI/DailyPerks/DailyPerksTab.h"

#include "EventBus.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/Ui/RectTransform.h"
#include "Service/DailyPerks/DailyPerksController.h"
#include "UI/DailyPerks/DailyPerksPanel.h"
#include "UI/UiBuild.h"

namespace UI::DailyPerks {

DailyPerksTab& DailyPerksTab::Create(Platform::GameObject& parent) {
    Platform::GameObject& object = UiBuild::Stretched(parent, "DailyPerksTab").GetGameObject();
    auto& tab = object.AddComponent<DailyPerksTab>();
    DailyPerksPanel& login = DailyPerksPanel::Create(object, "LoginPerks", false);
    DailyPerksPanel& premium = DailyPerksPanel::Create(object, "PremiumPerks", true);
    DailyPerksPremiumTicketsPanel& tickets = DailyPerksPremiumTicketsPanel::Create(object);
    // The panels are created at the centre and moved apart here. At a height of 470, login spans
    // 65 to 535 and premium -455 to 15, which leaves room for the tickets from -530 to -470.
    if (auto* rect = login.GetGameObject().GetComponent<Platform::Ui::RectTransform>()) {
        rect->anchoredPosition = {0.0f, 300.0f};
    }
    if (auto* rect = premium.GetGameObject().GetComponent<Platform::Ui::RectTransform>()) {
        rect->anchoredPosition = {0.0f, -220.0f};
    }
    if (auto* rect = tickets.GetGameObject().GetComponent<Platform::Ui::RectTransform>()) {
        rect->anchoredPosition = {0.0f, -500.0f};
    }
    tab._dailyLoginPerksPanel = Platform::Ref<DailyPerksPanel>(login);
    tab._dailyPremiumPerksPanel = Platform::Ref<DailyPerksPanel>(premium);
    tab._tickets = Platform::Ref<DailyPerksPremiumTicketsPanel>(tickets);
    // Made inside an active page: it was enabled before its panels existed.
    if (object.ActiveInHierarchy()) {
        tab.OnEnable();
    }
    return tab;
}

void DailyPerksTab::InitializePopupContent() {
    if (DailyPerksPanel* login = _dailyLoginPerksPanel.Get()) {
        login->Initialize();
    }
    if (DailyPerksPanel* premium = _dailyPremiumPerksPanel.Get()) {
        premium->Initialize();
    }
}

// Returns without subscribing while Create has not stored the panels yet. The service comes before
// the redraw so that the tracks show its result, and the flag keeps repeated calls from
// subscribing twice.
void DailyPerksTab::OnEnable() {
    if (!_dailyLoginPerksPanel) {
        return;
    }
    if (Service::DailyPerks::DailyPerksController::Instance != nullptr) {
        Service::DailyPerks::DailyPerksController::Instance->UpdateDailyPerks();
    }
    InitializePopupContent();
    if (!_subscribed) {
        _subscribed = true;
        EventBus::OnDailyPerksUpdated.Add(this, &DailyPerksTab::InitializePopupContent);
    }
}

void DailyPerksTab::OnDisable() {
    if (_subscribed) {
        _subscribed = false;
        EventBus::OnDailyPerksUpdated.Remove(this, &DailyPerksTab::InitializePopupContent);
    }
}

} // namespace UI::DailyPerks
