/*
 * Builds two popups from code: a list of events with an overview tab and a tab for the joined
 * event, and a details popup for one event; both stack the same kind of milestone row. Each popup
 * is kept in a function-local static Ref, so at most one of each is current, and closing or
 * destroying it clears that Ref. Rows and buttons read the event state held elsewhere through
 * pointers and pass the player's choices to the events and milestones controllers. Changes come
 * back over the EventBus or through a quarter-second timer. Event ends and milestones are judged
 * on the server clock, offline time on the device clock.
 */
#include "UI/Events/EventsPopup.h"

#include "EventBus.h"
#include "Game/Events/EventConfigController.h"
#include "Game/Events/EventMilestonesController.h"
#include "Game/Events/EventStatusController.h"
#include "Game/Events/EventsController.h"
#include "Game/Format.h"
#include "Game/GameState.h"
#include "Game/Persistence/StateLoader.h"
#include "Game/Reward.h"
#include "Library/ColorExtensions.h"
#include "Library/Loca.h"
#include "Library/StringExtensions.h"
#include "Model/EventGameStates/EventConfiguration.h"
#include "Model/EventGameStates/EventState.h"
#include "Platform/Device/UrlOpener.h"
#include "Platform/Log/Log.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/Scene/Time.h"
#include "Platform/Ui/Button.h"
#include "Platform/Ui/ContentSizeFitter.h"
#include "Platform/Ui/Image.h"
#include "Platform/Ui/Label.h"
#include "Platform/Ui/LayoutRebuilder.h"
#include "Platform/Ui/RectMask.h"
#include "Platform/Ui/RectTransform.h"
#include "Platform/Ui/ScrollRect.h"
#include "Platform/Ui/VerticalLayoutGroup.h"
#include "Service/TimeController.h"
#include "Texts.h"
#include "UI/Events/EventScreenTexts.h"
#include "UI/Events/EventWidgets.h"
#include "UI/Options/MorePopupOverlays.h"
#include "UI/RewardSlot.h"
#include "UI/UIController.h"
#include "UI/UiBuild.h"

#include <algorithm>
#include <optional>

namespace UI::Events {

using Game::Events::EventStatus;
using Model::EventGameStates::EventState;

namespace {

constexpr Platform::ColorF White{1.0f, 1.0f, 1.0f, 1.0f};
constexpr Platform::ColorF Dim{0.75f, 0.78f, 0.85f, 1.0f};
constexpr Platform::ColorF PanelColor{0.11f, 0.12f, 0.18f, 1.0f};
constexpr Platform::ColorF RowColor{0.17f, 0.18f, 0.27f, 1.0f};
constexpr Platform::ColorF ButtonColor{0.2f, 0.6f, 0.95f, 1.0f};
// Both popups give their list views a width of 960, so a row of 920 leaves 40 units over. The
// positions inside a row are laid out for this width and have to move with it.
constexpr float RowWidth = 920.0f;

constexpr auto ReplaceAll = &Library::StringExtensions::ReplaceAll;

// A term without a text gives an empty string, so a label built from it stays blank and the
// callers need no check.
std::string Term(std::string_view term) {
    return Library::Loca::Get(term).value_or(std::string{});
}

// Creates an empty label; the caller sets its text. The font size given is also the upper limit of
// the automatic sizing, so a long translation can shrink but a short one does not grow. It is no
// raycast target, so that a touch on the words reaches the button or list behind them.
Platform::Ui::Label& Text(Platform::GameObject& parent, std::string name, Platform::Vec2 size, Platform::Vec2 at,
                          float fontSize, Platform::ColorF color,
                          Platform::Ui::HorizontalAlignment alignment = Platform::Ui::HorizontalAlignment::Center) {
    Platform::GameObject& object = UiBuild::Rect(parent, std::move(name), size, at).GetGameObject();
    Platform::Ui::Label& label = UiBuild::AddLabel(object, "", fontSize, color, alignment);
    label.autoSize = true;
    label.maxSize = fontSize;
    label.wrap = true;
    label.raycastTarget = false;
    return label;
}

// References into the scene, meant for use while the popup is being built. What is needed later is
// stored in a Ref member instead of keeping this struct.
struct BuiltButton {
    Platform::Ui::Button& Button;
    Platform::Ui::Label& Label;
};

// The label is a child stretched over the button and starts out empty. It takes no raycasts, as
// the touch has to land on the button beneath it.
BuiltButton MakeButton(Platform::GameObject& parent, std::string name, Platform::Vec2 size, Platform::Vec2 at,
                       Platform::ColorF color = ButtonColor) {
    Platform::GameObject& object = UiBuild::Rect(parent, std::move(name), size, at).GetGameObject();
    Platform::Ui::Button& button = UiBuild::AddButton(object, color);
    Platform::Ui::Label& label =
        UiBuild::AddLabel(UiBuild::Stretched(object, "Text").GetGameObject(), "", 34.0f, White);
    label.autoSize = true;
    label.maxSize = 34.0f;
    label.raycastTarget = false;
    return {button, label};
}

// Also dims the button's image, to 0.4 when disabled and back to 1 when enabled. As it overwrites
// the alpha each time, any other alpha, such as that of an unselected tab, has to be set after
// this call.
void SetInteractable(Platform::Ui::Button* button, bool interactable) {
    if (button == nullptr) {
        return;
    }
    button->SetInteractable(interactable);
    if (auto* image = button->GetGameObject().GetComponent<Platform::Ui::Image>()) {
        image->SetAlpha(interactable ? 1.0f : 0.4f);
    }
}

// The masked, vertically scrolling list the rows stack in, top down.
Platform::GameObject& AddColumn(Platform::GameObject& views) {
    return UiBuild::AddVerticalScrollColumn(views, "Rows", 12.0f);
}

// Tells whether the game being played right now is this event's. That differs from being joined: a
// player who went back to the home game still has the event joined, but the running state then has
// no event id and this returns false.
bool IsRunning(const EventState& state) {
    const std::shared_ptr<Game::GameState> running = Game::GameState::Instance;
    return running != nullptr && running->EventId.has_value() && *running->EventId == state.Id();
}

int64_t ServerNow() {
    return Service::TimeController::Instance().GetServerTimestamp();
}

// Hands out the static itself by reference, so that opening can assign it and closing can reset
// it. Being local to the function, it is constructed on first use.
Platform::Ref<EventsPopup>& OpenEventsPopup() {
    static Platform::Ref<EventsPopup> popup;
    return popup;
}

Platform::Ref<EventDetailsPopup>& OpenDetailsPopup() {
    static Platform::Ref<EventDetailsPopup> popup;
    return popup;
}

} // namespace

// ----- EventMilestoneView

EventMilestoneView& EventMilestoneView::Create(Platform::GameObject& column) {
    Platform::GameObject& root = UiBuild::Rect(column, "Milestone", {RowWidth, 200.0f}).GetGameObject();
    UiBuild::AddImage(root, RowColor).raycastTarget = false;
    auto& view = root.AddComponent<EventMilestoneView>();
    view._titleText = Platform::Ref<Platform::Ui::Label>(
        Text(root, "Title", {460.0f, 56.0f}, {-50.0f, 60.0f}, 38.0f, White, Platform::Ui::HorizontalAlignment::Left));
    view._detailsText = Platform::Ref<Platform::Ui::Label>(
        Text(root, "Details", {460.0f, 90.0f}, {-50.0f, -5.0f}, 30.0f, Dim, Platform::Ui::HorizontalAlignment::Left));
    Platform::GameObject& slot = UiBuild::Rect(root, "RewardSlot", {150.0f, 150.0f}, {-370.0f, 0.0f}).GetGameObject();
    view._rewardSlot = Platform::Ref<RewardSlot>(RewardSlot::Create(slot, 150.0f));
    Platform::GameObject& progress = UiBuild::Rect(root, "Progress", {460.0f, 36.0f}, {-50.0f, -70.0f}).GetGameObject();
    UiBuild::AddImage(progress, {0.0f, 0.0f, 0.0f, 0.5f}).raycastTarget = false;
    // Pinned to the left edge and stretched over the bar's height, with the pivot on the left.
    // UpdateFields then only has to set the width and the fill grows to the right; a height of 0
    // in sizeDelta means as tall as the bar.
    Platform::Ui::RectTransform& fill = UiBuild::Rect(progress, "Fill", {460.0f, 36.0f});
    fill.anchorMin = {0.0f, 0.0f};
    fill.anchorMax = {0.0f, 1.0f};
    fill.pivot = {0.0f, 0.5f};
    fill.anchoredPosition = {0.0f, 0.0f};
    view._progressFill = Platform::Ref<Platform::Ui::Image>(UiBuild::AddImage(fill.GetGameObject(), ButtonColor));
    view._progressFill->raycastTarget = false;
    view._progressLabel =
        Platform::Ref<Platform::Ui::Label>(Text(progress, "Label", {460.0f, 36.0f}, {0.0f, 0.0f}, 26.0f, White));
    view._progress = Platform::Ref<Platform::GameObject>(progress);
    BuiltButton get = MakeButton(root, "GetButton", {200.0f, 100.0f}, {340.0f, 0.0f}, {0.2f, 0.75f, 0.35f, 1.0f});
    view._actionButton = Platform::Ref<Platform::Ui::Button>(get.Button);
    view._actionButtonText = Platform::Ref<Platform::Ui::Label>(get.Label);
    // Capturing the view by reference works because the button is a child of the view's own object
    // and so does not outlive it by itself.
    get.Button.onClick.AddListener([&view] { view.OnActionButton(); });
    return view;
}

// Ties the row to one milestone. The state is kept as a plain pointer, so it has to outlive the
// row. The index counts from 0 while the title counts from 1: index 3 is shown as IV.
void EventMilestoneView::Initialize(EventState& eventState, int milestoneIndex) {
    _eventState = &eventState;
    _milestoneIndex = milestoneIndex;
    _titleText->SetText(ReplaceAll(Library::Loca::GetSmallCaps("Events/MilestoneViewTitle"), "{NUMBER}",
                                   Game::Format::RomanNumeral(milestoneIndex + 1)));
    const auto* config = eventState.Config();
    // An index outside the configured list leaves the details text as it was, which is empty on a
    // new row.
    if (config != nullptr && milestoneIndex >= 0 && milestoneIndex < static_cast<int>(config->Milestones.size())) {
        _detailsText->SetText(config->Milestones[static_cast<size_t>(milestoneIndex)].Description());
    }
    UpdateFields();
    // The flag lets Initialize be called again on the same row without registering the handlers
    // twice, and tells OnDestroy whether there is anything to remove.
    if (!_subscribed) {
        _subscribed = true;
        EventBus::OnEventMilestoneReached.Add(this, &EventMilestoneView::OnEventMilestoneReached);
        EventBus::OnEventStatusChanged.Add(this, &EventMilestoneView::OnEventStatusChanged);
    }
}

// Turns the row into a plain text line on the best level reached in a repeatable event. The index
// of -1 makes UpdateFields and OnActionButton return at once, and the row does not subscribe to
// the bus, so its text stays as written here.
void EventMilestoneView::InitializeForMaxLevelReached(EventState& eventState, int currentMaxLevelReached) {
    _eventState = &eventState;
    _milestoneIndex = -1;
    _titleText->SetText(Library::Loca::GetSmallCaps("Events/MilestoneRepeatableTitle"));
    std::string details =
        Term("Events/MilestoneRepeatableLevelSoFar") + " " + std::to_string(eventState.MaxLevelReached);
    // With a best of 40 and a current run at 45, the second line announces 45 as the new highest
    // level. At 40 or below, or with the -1 passed when the event is not running, it shows the
    // call to action instead.
    if (eventState.MaxLevelReached < currentMaxLevelReached) {
        details += '\n';
        details += Term("Events/MilestoneRepeatableNewHighestLevel");
        details += ' ';
        details += std::to_string(currentMaxLevelReached);
    } else {
        details += '\n';
        details += Term("Events/MilestoneRepeatableCTA");
    }
    _detailsText->SetText(details);
    _actionButton->GetGameObject().SetActive(false);
    _rewardSlot->GetGameObject().SetActive(false);
    _progress->SetActive(false);
}

// Puts the row into one of three looks. A taken milestone shows its slot marked as taken, without
// button or bar; a reached one shows the button; an open one shows the bar with its progress. It
// can be called at any time, since it derives everything from the state anew.
void EventMilestoneView::UpdateFields() {
    if (_eventState == nullptr || _milestoneIndex < 0) {
        return;
    }
    using Game::Events::EventMilestonesController;
    // Judged on the server clock, as the finish from the details popup is.
    const int64_t now = ServerNow();
    const bool reached = EventMilestonesController::IsMilestoneReached(*_eventState, _milestoneIndex, now);
    const bool taken = EventMilestonesController::IsMilestoneAwarded(*_eventState, _milestoneIndex);
    const auto* config = _eventState->Config();
    std::shared_ptr<Game::Reward> reward;
    if (config != nullptr && _milestoneIndex < static_cast<int>(config->Milestones.size()) &&
        config->Milestones[static_cast<size_t>(_milestoneIndex)].Reward != nullptr) {
        // The slot gets a copy, so the reward object inside the shared event configuration is not
        // handed out. If the configuration, the milestone or its reward is missing, the slot gets
        // a null reward.
        reward = std::make_shared<Game::Reward>(*config->Milestones[static_cast<size_t>(_milestoneIndex)].Reward);
    }
    _rewardSlot->SetReward(reward, !_eventState->IsRevealed(), taken, Term("Events/MilestoneViewRewardPopupTitle"));
    if (taken) {
        _rewardSlot->SetRewardTaken();
    } else {
        _actionButtonText->SetText(Library::Loca::GetUpper("Main/ButtonGet"));
        SetInteractable(_actionButton.Get(), reached);
        if (!reached) {
            const double current = EventMilestonesController::GetCurrentValue(*_eventState, _milestoneIndex, now);
            const double target = EventMilestonesController::GetTargetValue(*_eventState, _milestoneIndex);
            // A target of 0 or less counts as no progress, which avoids dividing by zero.
            // Otherwise 30 of 120 gives 0.25 and a fill 115 wide, and a value past the target is
            // held at 1, the full 460.
            const float fraction = target > 0.0 ? static_cast<float>(std::clamp(current / target, 0.0, 1.0)) : 0.0f;
            _progressFill->Rect()->sizeDelta = {460.0f * fraction, 0.0f};
            _progressLabel->SetText(Game::Format::EventMilestoneTargetNumValue(current) + "/" +
                                    Game::Format::EventMilestoneTargetNumValue(target));
        }
    }
    // The two conditions exclude each other, so the button and the bar are not visible together,
    // and once the milestone is taken both are hidden.
    _actionButton->GetGameObject().SetActive(reached && !taken);
    _progress->SetActive(!reached && !taken);
}

void EventMilestoneView::OnActionButton() {
    if (_eventState == nullptr || _milestoneIndex < 0) {
        return;
    }
    // Disabled before collecting, so that a second tap cannot collect again meanwhile. The order
    // matters too: if collecting triggers a refresh of this row, UpdateFields has the last word on
    // the button and its result is not overwritten here.
    SetInteractable(_actionButton.Get(), false);
    if (Game::Events::EventMilestonesController::Instance != nullptr) {
        Game::Events::EventMilestonesController::Instance->CollectMilestone(*_eventState, _milestoneIndex);
    }
}

// The bus reports milestones of all events, so both the event id and the index have to match
// before the row redraws.
void EventMilestoneView::OnEventMilestoneReached(std::string_view eventId, int milestoneIndex, bool) {
    if (_eventState != nullptr && _eventState->Id() == eventId && milestoneIndex == _milestoneIndex) {
        UpdateFields();
    }
}

// A change of status can affect each milestone of the event, so here the id alone decides.
void EventMilestoneView::OnEventStatusChanged(std::string_view eventId, EventStatus) {
    if (_eventState != nullptr && _eventState->Id() == eventId) {
        UpdateFields();
    }
}

// The bus was given this object's address, so the handlers have to go before the row does. The row
// for the best level did not register and is skipped.
void EventMilestoneView::OnDestroy() {
    if (_subscribed) {
        EventBus::OnEventMilestoneReached.Remove(this, &EventMilestoneView::OnEventMilestoneReached);
        EventBus::OnEventStatusChanged.Remove(this, &EventMilestoneView::OnEventStatusChanged);
    }
}

// ----- EventsPopup

EventsPopup* EventsPopup::Current() {
    return OpenEventsPopup().Get();
}

// Returns the popup already open, or builds the frame: title, close button, tabs, footer and help
// overlay. The content area stays empty until ShowTab fills it, so callers go on with ShowTab.
// Without a popup layer it returns null, which callers have to check.
EventsPopup* EventsPopup::Open(UIController& ui) {
    if (EventsPopup* open = Current()) {
        return open;
    }
    Platform::GameObject* parent = ui.PopupsParent();
    if (parent == nullptr) {
        Platform::Log::Info("UI: events popup shown nowhere (no popup layer)");
        return nullptr;
    }
    Platform::GameObject& root = UiBuild::Stretched(*parent, "EventsPopup").GetGameObject();
    UiBuild::AddImage(root, {0.0f, 0.0f, 0.0f, 0.65f});
    Platform::GameObject& panel = UiBuild::Rect(root, "Panel", {1000.0f, 1640.0f}).GetGameObject();
    UiBuild::AddImage(panel, PanelColor);
    EventsPopup& popup = root.AddComponent<EventsPopup>();
    popup._panel = Platform::Ref<Platform::GameObject>(panel);
    popup._title =
        Platform::Ref<Platform::Ui::Label>(Text(panel, "Title", {760.0f, 100.0f}, {0.0f, 760.0f}, 56.0f, White));
    popup._title->SetText(Library::Loca::GetSmallCaps("Events/PopupTitle"));
    BuiltButton close =
        MakeButton(panel, "CloseButton", {110.0f, 110.0f}, {430.0f, 760.0f}, {0.7f, 0.25f, 0.25f, 1.0f});
    close.Label.SetText("X");
    close.Button.onClick.AddListener([&popup] { popup.Hide(); });
    BuiltButton overview = MakeButton(panel, "TabOverview", {440.0f, 90.0f}, {-230.0f, 650.0f});
    overview.Label.SetText(Library::Loca::GetUpper("Events/TabOverview"));
    overview.Button.onClick.AddListener([&popup] { popup.ShowTab(false); });
    popup._overviewToggle = Platform::Ref<Platform::Ui::Button>(overview.Button);
    BuiltButton current = MakeButton(panel, "TabCurrent", {440.0f, 90.0f}, {230.0f, 650.0f});
    current.Button.onClick.AddListener([&popup] { popup.ShowTab(true); });
    popup._currentToggle = Platform::Ref<Platform::Ui::Button>(current.Button);
    popup._currentToggleText = Platform::Ref<Platform::Ui::Label>(current.Label);
    Platform::GameObject& views = UiBuild::Rect(panel, "Views", {960.0f, 1300.0f}, {0.0f, -40.0f}).GetGameObject();
    popup._content = Platform::Ref<Platform::GameObject>(views);
    popup._footerText =
        Platform::Ref<Platform::Ui::Label>(Text(panel, "Footer", {900.0f, 70.0f}, {0.0f, -770.0f}, 30.0f, Dim));
    popup._overlayHelpPanel =
        Platform::Ref<Options::MorePopupSimpleOverlay>(Options::MorePopupSimpleOverlay::Create(panel));
    // Reached once per popup, as an open one is returned at the top. OnDestroy removes both
    // handlers again.
    EventBus::OnEventStatusChanged.Add(&popup, &EventsPopup::OnEventStatusChange);
    EventBus::OnEventMilestoneReached.Add(&popup, &EventsPopup::OnMilestone);
    OpenEventsPopup() = Platform::Ref<EventsPopup>(popup);
    ui.PushToBackButtonStack(popup);
    return &popup;
}

EventsPopup* EventsPopup::ShowOverview(UIController& ui) {
    EventsPopup* popup = Open(ui);
    if (popup != nullptr) {
        popup->ShowTab(false);
    }
    return popup;
}

// Asks for the joined event's tab, but without a joined event ShowTab falls back to the overview.
// The returned popup therefore does not prove that the event is showing.
EventsPopup* EventsPopup::ShowCurrentEvent(UIController& ui) {
    EventsPopup* popup = Open(ui);
    if (popup != nullptr) {
        popup->ShowTab(true);
    }
    return popup;
}

EventsPopup* EventsPopup::ShowHelp(UIController& ui) {
    EventsPopup* popup = ShowOverview(ui);
    if (popup != nullptr) {
        popup->_overlayHelpPanel->Show(Texts::EventsHelpText());
        // Opening has pushed the popup already, so the overlay comes to lie above it on the back
        // button stack.
        ui.PushToBackButtonStack(*popup->_overlayHelpPanel.Get());
    }
    return popup;
}

// Closes the open popup, if there is one. The UI controller is told first, while the object still
// exists. Resetting the Ref at the end makes Current return null right away, so a following Open
// builds a new popup.
void EventsPopup::HideEventsPopup() {
    if (EventsPopup* popup = Current()) {
        if (UIController::Instance != nullptr) {
            UIController::Instance->OnPopupClose(*popup);
        }
        popup->GetGameObject().Destroy();
    }
    OpenEventsPopup().Reset();
}

void EventsPopup::Hide() {
    HideEventsPopup();
}

void EventsPopup::OnDestroy() {
    EventBus::OnEventStatusChanged.Remove(this, &EventsPopup::OnEventStatusChange);
    EventBus::OnEventMilestoneReached.Remove(this, &EventsPopup::OnMilestone);
    // The Ref is cleared only if it still points here. If a newer popup has been opened by the
    // time this one is destroyed, its entry has to stay.
    if (OpenEventsPopup().Get() == this) {
        OpenEventsPopup().Reset();
    }
}

void EventsPopup::ShowTab(bool currentTab) {
    Game::Events::EventsController* events = Game::Events::EventsController::Instance;
    // The tab of the joined event is there only while one is joined.
    _currentTab = currentTab && events != nullptr && events->HasActiveEvent();
    // The footer is drawn at random when a tab is chosen and not in Rebuild, so it does not change
    // under the player's eyes whenever the list refreshes.
    _footerText->SetText(Term(Texts::GetRandomEventGameStatesFooterTerm()));
    Rebuild();
}

// Looks up the button built for an event in the overview. It returns null for an unknown id, for a
// row whose button is hidden, and while the current event's tab is showing, because Rebuild
// empties the list.
Platform::Ui::Button* EventsPopup::RowButton(std::string_view configId) const {
    for (const auto& [id, button] : _rowButtons) {
        if (id == configId) {
            return button.Get();
        }
    }
    return nullptr;
}

// Throws the shown tab away and builds it anew from the present state. The flag is cleared first,
// so that a change arriving during the build marks the popup again and is picked up by the next
// Update.
void EventsPopup::Rebuild() {
    _dirty = false;
    Game::Events::EventsController* events = Game::Events::EventsController::Instance;
    const bool hasActive = events != nullptr && events->HasActiveEvent();
    if (hasActive) {
        _currentToggleText->SetText(Library::Loca::GetUpper("Events/TabCurrentActive"));
    } else {
        _currentToggleText->SetText("<i>" + Library::Loca::GetUpper("Events/TabCurrentInactive"));
        // The joined event may have ended since its tab was chosen. This has to happen before the
        // column is built below, where the flag decides which content goes in.
        _currentTab = false;
    }
    // SetInteractable writes the alpha, so the tab highlighting comes after it. With an event
    // joined and the overview selected, the overview tab ends at 1 and the other at 0.5. Without
    // an event the second tab keeps the 0.4 of a disabled button.
    SetInteractable(_currentToggle.Get(), hasActive);
    SetInteractable(_overviewToggle.Get(), true);
    if (auto* image = _overviewToggle->GetGameObject().GetComponent<Platform::Ui::Image>()) {
        image->SetAlpha(_currentTab ? 0.5f : 1.0f);
    }
    if (hasActive) {
        if (auto* image = _currentToggle->GetGameObject().GetComponent<Platform::Ui::Image>()) {
            image->SetAlpha(_currentTab ? 1.0f : 0.5f);
        }
    }

    Platform::GameObject* viewsObject = _content.Get();
    if (viewsObject == nullptr) {
        return;
    }
    Platform::GameObject& views = *viewsObject;
    std::optional<Platform::Vec2> scrolled;
    // The scroll position is read before the old column is destroyed, and only if the same tab is
    // built again. A refresh then leaves the player where they were, while a change of tab starts
    // from the position of a new list.
    if (Platform::GameObject* old = _column.Get(); old != nullptr && _columnIsCurrentTab == _currentTab) {
        scrolled = Platform::Ui::RectTransform::Of(*old).anchoredPosition;
    }
    // A copy: destroying takes a child out of the list at once.
    const std::vector<std::shared_ptr<Platform::GameObject>> children = views.Children();
    for (const std::shared_ptr<Platform::GameObject>& child : children) {
        child->Destroy();
    }
    // These entries belong to the rows just destroyed. They are emptied before the build, which
    // refills only those of the tab being shown.
    _milestoneViews.clear();
    _rowButtons.clear();
    _overviewOrder.clear();
    _timeLeftText.Reset();
    _idleWarning.Reset();
    _switchButton.Reset();
    _switchButtonText.Reset();
    Platform::GameObject& holder = UiBuild::Stretched(views, "Tab").GetGameObject();
    Platform::GameObject& column = AddColumn(holder);
    if (_currentTab) {
        BuildCurrentEvent(column);
    } else {
        BuildOverview(column);
    }
    _column = Platform::Ref<Platform::GameObject>(column);
    _columnIsCurrentTab = _currentTab;
    if (scrolled.has_value()) {
        // Laid out first, so that the scroll view keeps the old place inside the new list's length.
        Platform::Ui::LayoutRebuilder::ForceRebuildLayoutImmediate(Platform::Ui::RectTransform::Of(holder));
        Platform::Ui::RectTransform::Of(column).anchoredPosition = *scrolled;
        if (auto* scroll = holder.GetComponent<Platform::Ui::ScrollRect>()) {
            // Any movement is stopped so that it does not carry the restored position away. The
            // clamp handles a list that became shorter, for example because an event left it,
            // where the old offset would lie past the end.
            scroll->StopMovement();
            scroll->Clamp();
        }
    }
}

// Goes through the states once per group, so the events appear under their group in the order the
// loader holds them. States without a configuration are left out. The order list records header
// terms and event ids as they appear on screen.
void EventsPopup::BuildOverview(Platform::GameObject& column) {
    Game::Events::EventsController* events = Game::Events::EventsController::Instance;
    const auto& states = Game::Persistence::StateLoader::EventStates();
    using Group = EventScreenTexts::Group;
    // The order of this array is the order of the groups on screen.
    constexpr std::pair<Group, std::string_view> Headers[] = {{Group::Active, "Events/OverviewHeaderActive"},
                                                              {Group::Available, "Events/OverviewHeaderAvailable"},
                                                              {Group::Soon, "Events/OverviewHeaderSoon"},
                                                              {Group::Past, "Events/OverviewHeaderCleared"}};
    const int64_t deviceNow = Service::TimeController::Instance().GetTimestamp();
    const bool hasActive = events != nullptr && events->HasActiveEvent();
    for (const auto& [group, headerTerm] : Headers) {
        // A header shows when a row of its own status is under it (a pending finish sits under a hidden header
        // when nothing else is joined).
        const auto headed = [group = group](EventStatus s) {
            switch (group) {
            case Group::Active:
                return s == EventStatus::Active;
            case Group::Available:
                return s == EventStatus::Available;
            case Group::Soon:
                return s == EventStatus::WaitingForRepetition;
            case Group::Past:
                return s == EventStatus::Cleared;
            }
            return false;
        };
        if (std::any_of(states.begin(), states.end(), [&](const auto& s) { return s && headed(s->Status); })) {
            Text(column, std::string(headerTerm), {RowWidth, 70.0f}, {}, 40.0f, {1.0f, 0.85f, 0.4f, 1.0f})
                .SetText(Library::Loca::GetSmallCaps(headerTerm));
            _overviewOrder.emplace_back(headerTerm);
        }
        for (const auto& held : states) {
            if (held == nullptr || held->Config() == nullptr || EventScreenTexts::GroupOf(held->Status) != group) {
                continue;
            }
            EventState& state = *held;
            const EventState* current = events != nullptr ? events->CurrentEventState() : nullptr;
            // True for each row except the joined event's own. With event A joined, the row of B
            // gets true and the row of A false; with no event joined, all rows get false.
            const bool anotherActive = hasActive && (current == nullptr || current != &state);
            const EventScreenTexts::RowLook look =
                EventScreenTexts::RowFor(state, anotherActive, IsRunning(state), deviceNow);
            Platform::GameObject& row =
                UiBuild::Rect(column, "Event_" + state.ConfigId, {RowWidth, 210.0f}).GetGameObject();
            UiBuild::AddImage(row, RowColor).raycastTarget = false;
            EventIcon::Create(row, "Icon", 150.0f, {-370.0f, 0.0f}).Initialize(&state);
            if (state.IsClearedAndRepeatableOnly()) {
                Text(row, "Cleared", {60.0f, 60.0f}, {-320.0f, -55.0f}, 48.0f, {0.3f, 0.9f, 0.4f, 1.0f})
                    .SetText("\u2714");
            }
            Text(row, "Title", {480.0f, 60.0f}, {-40.0f, 65.0f}, 40.0f, White, Platform::Ui::HorizontalAlignment::Left)
                .SetText("<smallcaps>" + state.Config()->DisplayName());
            Text(row, "Description", {480.0f, 130.0f}, {-40.0f, -35.0f}, 28.0f, Dim,
                 Platform::Ui::HorizontalAlignment::Left)
                .SetText(look.Description);
            BuiltButton action = MakeButton(row, "Action", {200.0f, 100.0f}, {340.0f, 0.0f});
            action.Label.SetText(Library::Loca::GetUpper(look.ButtonTerm));
            SetInteractable(&action.Button, look.ButtonInteractable);
            action.Button.GetGameObject().SetActive(look.ButtonShown);
            // The listener holds its own copy of the pointer, so the state stays alive as long as
            // the button does. It reads the status when pressed rather than using what was true
            // when the row was built.
            action.Button.onClick.AddListener([this, held] {
                Game::Events::EventsController* controller = Game::Events::EventsController::Instance;
                UIController* ui = UIController::Instance;
                if (controller == nullptr || ui == nullptr) {
                    return;
                }
                if (controller->CurrentEventState() == held.get() && held->Status == EventStatus::Active) {
                    ShowTab(true);
                } else if (held->Status != EventStatus::PendingFinish) {
                    // An event that is neither the active joined one nor waiting to be finished is
                    // shown in the details popup, from where it can be started.
                    ui->ShowEventDetailsPopup(held.get());
                } else {
                    // An event whose time is over but which is not finished yet is not opened in
                    // the details popup from here: the game switches to the event's state and the
                    // list closes.
                    controller->SwitchToGameStateWithId(held->Id(), Game::Events::EventTransitionType::Switch, nullptr,
                                                        false);
                    ui->HideEventsPopup();
                }
            });
            // Only visible buttons are recorded, so RowButton does not return one that the player
            // cannot press.
            if (look.ButtonShown) {
                _rowButtons.emplace_back(state.ConfigId, Platform::Ref<Platform::Ui::Button>(action.Button));
            }
            _overviewOrder.push_back(state.Id());
        }
    }
    // The help panel closes the list.
    Platform::GameObject& help = UiBuild::Rect(column, "HelpPanel", {RowWidth, 330.0f}).GetGameObject();
    UiBuild::AddImage(help, RowColor).raycastTarget = false;
    Text(help, "Title", {860.0f, 60.0f}, {0.0f, 120.0f}, 40.0f, White)
        .SetText(Library::Loca::GetSmallCaps("Events/HelpPanelTitle"));
    Text(help, "Body", {860.0f, 120.0f}, {0.0f, 25.0f}, 28.0f, Dim).SetText(Term("Events/HelpPanelBody"));
    BuiltButton helpButton = MakeButton(help, "HelpButton", {300.0f, 90.0f}, {-180.0f, -105.0f});
    helpButton.Label.SetText(Library::Loca::GetUpper("Main/ButtonHelp"));
    helpButton.Button.onClick.AddListener([this] {
        _overlayHelpPanel->Show(Texts::EventsHelpText());
        if (UIController::Instance != nullptr) {
            UIController::Instance->PushToBackButtonStack(*_overlayHelpPanel.Get());
        }
    });
    BuiltButton feedback = MakeButton(help, "FeedbackButton", {300.0f, 90.0f}, {180.0f, -105.0f});
    feedback.Label.SetText(Library::Loca::GetUpper("Main/ButtonFeedback"));
    feedback.Button.onClick.AddListener([] { Platform::UrlOpener::Open(Texts::EventsFeedbackMailtoText()); });
}

// Fills the tab of the joined event. The pointer is stored even when it is null, so that the timer
// does not go on with an event shown earlier. Without a state or configuration the column stays
// empty.
void EventsPopup::BuildCurrentEvent(Platform::GameObject& column) {
    Game::Events::EventsController* events = Game::Events::EventsController::Instance;
    EventState* state = events != nullptr ? events->CurrentEventState() : nullptr;
    _shownEvent = state;
    if (state == nullptr || state->Config() == nullptr) {
        return;
    }
    Platform::GameObject& head = UiBuild::Rect(column, "Header", {RowWidth, 300.0f}).GetGameObject();
    UiBuild::AddImage(head, RowColor).raycastTarget = false;
    EventIcon::Create(head, "Icon", 200.0f, {-340.0f, 20.0f}).Initialize(state);
    Text(head, "Name", {560.0f, 70.0f}, {110.0f, 100.0f}, 46.0f, White)
        .SetText("<smallcaps>" + state->Config()->DisplayName());
    // The repeats count from 0, so the first run with NumRepeats 0 is shown as attempt 1.
    Text(head, "Attempt", {560.0f, 50.0f}, {110.0f, 40.0f}, 30.0f, Dim)
        .SetText(ReplaceAll(Term("Events/EventAttemptNo"), "{NUMBER}", std::to_string(state->NumRepeats + 1)));
    _timeLeftText =
        Platform::Ref<Platform::Ui::Label>(Text(head, "TimeLeft", {560.0f, 50.0f}, {110.0f, -15.0f}, 32.0f, White));
    BuiltButton switchButton = MakeButton(head, "SwitchButton", {520.0f, 90.0f}, {110.0f, -95.0f});
    _switchButton = Platform::Ref<Platform::Ui::Button>(switchButton.Button);
    _switchButtonText = Platform::Ref<Platform::Ui::Label>(switchButton.Label);
    switchButton.Button.onClick.AddListener([this] {
        EventState* shown = _shownEvent;
        Game::Events::EventsController* controller = Game::Events::EventsController::Instance;
        if (shown == nullptr || controller == nullptr) {
            return;
        }
        const std::shared_ptr<Game::GameState> running = Game::GameState::Instance;
        // The button toggles between the two games: from an event it leads to the home game, whose
        // id is "default", and from there to the event shown. The id is copied into a local, as
        // hiding destroys the popup; after that the listener uses locals only.
        const std::string target = running != nullptr && running->IsEvent() ? std::string("default") : shown->Id();
        HideEventsPopup();
        controller->SwitchToGameStateWithId(target, Game::Events::EventTransitionType::Switch, nullptr, false);
    });
    _idleWarning = Platform::Ref<Platform::Ui::Label>(Text(column, "IdleWarning", {RowWidth, 60.0f}, {}, 30.0f, White));
    Text(column, "DescriptionHeader", {RowWidth, 60.0f}, {}, 40.0f, {1.0f, 0.85f, 0.4f, 1.0f})
        .SetText(Library::Loca::GetSmallCaps("Events/DescriptionHeader"));
    Text(column, "Description", {RowWidth, 330.0f}, {}, 28.0f, Dim, Platform::Ui::HorizontalAlignment::Left)
        .SetText(state->Config()->Description);
    Text(column, "MilestonesHeader", {RowWidth, 60.0f}, {}, 40.0f, {1.0f, 0.85f, 0.4f, 1.0f})
        .SetText(Library::Loca::GetSmallCaps("Events/MilestonesHeader"));
    for (int i = 0; i < static_cast<int>(state->Config()->Milestones.size()); ++i) {
        EventMilestoneView& row = EventMilestoneView::Create(column);
        row.Initialize(*state, i);
        _milestoneViews.emplace_back(row);
    }
    // Called right here so that the time, the button's label and the idle warning are filled at
    // once and do not wait for the timer.
    UpdateCurrentEventTexts();
}

// Refreshes the parts that change with time without rebuilding the tab. It runs on the timer
// whichever tab is showing, so it returns early on the overview, without an event, or when the
// labels have not been built.
void EventsPopup::UpdateCurrentEventTexts() {
    EventState* state = _shownEvent;
    if (!_currentTab || state == nullptr || _timeLeftText.Get() == nullptr) {
        return;
    }
    // The event's end is on the server clock.
    _timeLeftText->SetText(state->Status == EventStatus::Active
                               ? ReplaceAll(Term("Events/CurrentTimeLeft"), "{TIME}",
                                            Game::Format::Time(static_cast<float>(state->EndTimestamp() - ServerNow())))
                               : Term("Events/EventStatusFinished"));
    const std::shared_ptr<Game::GameState> running = Game::GameState::Instance;
    const bool inEvent = running != nullptr && running->IsEvent();
    if (inEvent) {
        _switchButtonText->SetText(Library::Loca::GetUpper("Events/ButtonSwitchHome"));
    } else {
        _switchButtonText->SetText(Library::Loca::GetUpper("Events/ButtonSwitchToEvent"));
        // From the home game the event can be entered only while it is active.
        SetInteractable(_switchButton.Get(), state->Status == EventStatus::Active);
    }
    // The warning concerns the game that is not being played: the home game while in an event, the
    // event's game while at home.
    const std::shared_ptr<Game::GameState> other =
        inEvent ? Game::Persistence::StateLoader::DefaultGameState() : state->GameState;
    const int64_t deviceNow = Service::TimeController::Instance().GetTimestamp();
    // A negative duration means no warning, as does a missing state. Otherwise, with 7200 seconds
    // of offline progress, last activity at 10000 and the device clock at 20000, the game has been
    // away for 10000 seconds and the text reports the 2800 beyond its limit.
    if (other != nullptr && other->LastCalculatedOfflineDurationSeconds >= 0 &&
        other->LastCalculatedOfflineDurationSeconds < deviceNow - other->LastActiveTimestamp) {
        const auto beyond =
            static_cast<float>(deviceNow - other->LastActiveTimestamp - other->LastCalculatedOfflineDurationSeconds);
        _idleWarning->SetText(Library::ColorExtensions::Color(
            ReplaceAll(Term("Events/EventIdleProgressStopped"), "{TIME}", Game::Format::Time(beyond)),
            Library::ColorExtensions::WARNING_RED));
        _idleWarning->GetGameObject().SetActive(true);
    } else {
        _idleWarning->GetGameObject().SetActive(false);
    }
}

// The rebuild waits for the frame update, so however often the popup was marked in between, it is
// built once, and not in the middle of the code that marked it.
void EventsPopup::Update() {
    if (_dirty) {
        Rebuild();
    }
    _sinceTimeLeft += Platform::Time::DeltaTime();
    // The timer starts again from 0 and drops the remainder. That costs no accuracy, since the
    // texts are computed from the clocks and not from the time added up here.
    if (_sinceTimeLeft >= 0.25f) {
        _sinceTimeLeft = 0.0f;
        UpdateCurrentEventTexts();
    }
}

// ----- EventDetailsPopup

EventDetailsPopup* EventDetailsPopup::Current() {
    return OpenDetailsPopup().Get();
}

// Unlike the events popup, a second call does not return the open popup: it logs, returns null and
// leaves the event already showing in place. Null is also the answer when there is no popup layer,
// so callers have to check.
EventDetailsPopup* EventDetailsPopup::Show(UIController& ui, EventState& eventState) {
    if (Current() != nullptr) {
        Platform::Log::Warning("don't show eventDetailsPopup again, already displaying!");
        return nullptr;
    }
    Platform::GameObject* parent = ui.PopupsParent();
    if (parent == nullptr) {
        Platform::Log::Info("UI: event details shown nowhere (no popup layer)");
        return nullptr;
    }
    Platform::GameObject& root = UiBuild::Stretched(*parent, "EventDetailsPopup").GetGameObject();
    UiBuild::AddImage(root, {0.0f, 0.0f, 0.0f, 0.65f});
    Platform::GameObject& panel = UiBuild::Rect(root, "Panel", {1000.0f, 1640.0f}).GetGameObject();
    UiBuild::AddImage(panel, PanelColor);
    EventDetailsPopup& popup = root.AddComponent<EventDetailsPopup>();
    Text(panel, "Title", {760.0f, 100.0f}, {0.0f, 760.0f}, 56.0f, White)
        .SetText(Library::Loca::GetSmallCaps("Events/EventDetailsTitle"));
    BuiltButton close =
        MakeButton(panel, "CloseButton", {110.0f, 110.0f}, {430.0f, 760.0f}, {0.7f, 0.25f, 0.25f, 1.0f});
    close.Label.SetText("X");
    close.Button.onClick.AddListener([&popup] { popup.Hide(); });
    Platform::GameObject& views = UiBuild::Rect(panel, "Views", {960.0f, 1260.0f}, {0.0f, 40.0f}).GetGameObject();
    Platform::GameObject& column = AddColumn(views);
    Platform::GameObject& head = UiBuild::Rect(column, "Header", {RowWidth, 260.0f}).GetGameObject();
    UiBuild::AddImage(head, RowColor).raycastTarget = false;
    EventIcon::Create(head, "Icon", 200.0f, {-340.0f, 0.0f}).Initialize(&eventState);
    Platform::Ui::Label& check =
        Text(head, "Cleared", {70.0f, 70.0f}, {-270.0f, -70.0f}, 56.0f, {0.3f, 0.9f, 0.4f, 1.0f});
    check.SetText("\u2714");
    popup._clearedOverlayCheckmark = Platform::Ref<Platform::GameObject>(check.GetGameObject());
    popup._headerTitleText =
        Platform::Ref<Platform::Ui::Label>(Text(head, "Name", {600.0f, 70.0f}, {110.0f, 80.0f}, 46.0f, White));
    popup._headerDetailsText =
        Platform::Ref<Platform::Ui::Label>(Text(head, "Details", {600.0f, 140.0f}, {110.0f, -40.0f}, 30.0f, Dim));
    popup._descriptionText = Platform::Ref<Platform::Ui::Label>(
        Text(column, "Description", {RowWidth, 330.0f}, {}, 28.0f, Dim, Platform::Ui::HorizontalAlignment::Left));
    // The rows go into the same scrolling column as the header and description, and come after
    // them because they are created later.
    popup._milestonesParent = Platform::Ref<Platform::GameObject>(column);
    BuiltButton action = MakeButton(panel, "ActionButton", {560.0f, 110.0f}, {0.0f, -660.0f});
    popup._actionButton = Platform::Ref<Platform::Ui::Button>(action.Button);
    popup._actionButtonText = Platform::Ref<Platform::Ui::Label>(action.Label);
    action.Button.onClick.AddListener([&popup] { popup.OnActionButton(); });
    Text(panel, "Footer", {900.0f, 70.0f}, {0.0f, -770.0f}, 30.0f, Dim)
        .SetText(Term(Texts::GetRandomEventDetailsFooterTerm()));
    EventBus::OnEventMilestoneReached.Add(&popup, &EventDetailsPopup::OnEventMilestoneReached);
    OpenDetailsPopup() = Platform::Ref<EventDetailsPopup>(popup);
    // Fill writes through the labels, the button and the milestones parent, so it has to come
    // after all of them are assigned.
    popup.Fill(eventState);
    ui.PushToBackButtonStack(popup);
    return &popup;
}

// Meant to run once per popup, as it appends rows without removing earlier ones. Without a
// configuration the title falls back to the config id, the description is empty and there are no
// milestone rows.
void EventDetailsPopup::Fill(EventState& eventState) {
    _eventState = &eventState;
    const auto* config = eventState.Config();
    const bool pending =
        Game::Events::EventMilestonesController::HasReachedButUnawardedMilestones(eventState, ServerNow());
    _headerTitleText->SetText(config != nullptr ? config->DisplayName() : eventState.ConfigId);
    _clearedOverlayCheckmark->SetActive(eventState.IsClearedAndRepeatableOnly());
    _headerDetailsText->SetText(EventScreenTexts::DetailsHeader(eventState, pending));
    _descriptionText->SetText(config != nullptr ? config->Description : std::string{});
    if (config != nullptr) {
        for (int i = 0; i < static_cast<int>(config->Milestones.size()); ++i) {
            EventMilestoneView& row = EventMilestoneView::Create(*_milestonesParent.Get());
            row.Initialize(eventState, i);
            _milestoneViews.emplace_back(row);
        }
    }
    if (eventState.IsClearedAndRepeatableOnly()) {
        EventMilestoneView& best = EventMilestoneView::Create(*_milestonesParent.Get());
        // The level of the running game counts only if that game is this event's. Otherwise -1 is
        // passed, which does not exceed a recorded best of 0 or more and so announces no new
        // record.
        best.InitializeForMaxLevelReached(eventState, IsRunning(eventState) && Game::GameState::Instance != nullptr
                                                          ? Game::GameState::Instance->MaxLevelReached
                                                          : -1);
    }
    UpdateButton();
}

// Works the button out from the status, whether the event is the joined one, whether rewards are
// still due and whether its game is running. It can be called again whenever one of these changes.
void EventDetailsPopup::UpdateButton() {
    if (_eventState == nullptr) {
        return;
    }
    Game::Events::EventsController* events = Game::Events::EventsController::Instance;
    const bool pending =
        Game::Events::EventMilestonesController::HasReachedButUnawardedMilestones(*_eventState, ServerNow());
    const bool isCurrent = events != nullptr && events->CurrentEventState() == _eventState;
    const EventScreenTexts::ButtonLook look =
        EventScreenTexts::DetailsButton(_eventState->Status, isCurrent, pending, IsRunning(*_eventState));
    // An empty term means that the look has no wording of its own, so the label keeps its text.
    if (!look.Term.empty()) {
        _actionButtonText->SetText(Library::Loca::GetUpper(look.Term));
    }
    SetInteractable(_actionButton.Get(), look.Interactable);
}

// Acts on the status at the moment of the press, not on the one the label was made for. Hide also
// comes through here for an event waiting to be finished.
void EventDetailsPopup::OnActionButton() {
    EventState* state = _eventState;
    Game::Events::EventsController* events = Game::Events::EventsController::Instance;
    UIController* ui = UIController::Instance;
    if (state == nullptr || events == nullptr || ui == nullptr || _finishing) {
        return;
    }
    switch (state->Status) {
    case EventStatus::NotUnlocked:
    case EventStatus::WaitingForRepetition:
        return;
    case EventStatus::Available:
        events->StartNewEventGameState(*state);
        ui->HideEventDetailsPopup();
        return;
    case EventStatus::Active: {
        const std::string target = events->CurrentEventState() == state ? std::string("default") : state->Id();
        ui->HideEventDetailsPopup();
        ui->HideEventsPopup();
        events->SwitchToGameStateWithId(target, Game::Events::EventTransitionType::Switch, nullptr, false);
        return;
    }
    case EventStatus::PendingFinish: {
        // Set before any reward moves, so that another press, or a Hide while this is running,
        // returns at the check above and nothing is paid out twice.
        _finishing = true;
        // One reading of the server clock, the one the button's label was judged on.
        const int64_t now = ServerNow();
        const std::shared_ptr<Game::GameState> home = Game::Persistence::StateLoader::DefaultGameState();
        const auto* config = state->Config();
        const int count = config != nullptr ? static_cast<int>(config->Milestones.size()) : 0;
        for (int i = 0; i < count; ++i) {
            using Game::Events::EventMilestonesController;
            // Pays out what was reached but not yet taken. With the first of three milestones
            // awarded, the second reached and the third not, only the second's reward is added to
            // the home game's uncollected ones.
            if (!EventMilestonesController::IsMilestoneReached(*state, i, now) ||
                EventMilestonesController::IsMilestoneAwarded(*state, i)) {
                continue;
            }
            // The reward is fetched before it is consumed, and it goes to the home game because
            // that is where the player returns when the event finishes.
            std::shared_ptr<Game::Reward> reward = EventMilestonesController::GetReward(state, i);
            EventMilestonesController::ConsumeReward(state, i);
            if (reward != nullptr && home != nullptr) {
                home->UncollectedRewards.push_back(reward);
            }
        }
        // The status changes before it is announced, so listeners that read the state see it as
        // finished. It also means that a Hide from here on closes the popup directly instead of
        // finishing again.
        state->Status = EventStatus::Finished;
        EventBus::EventStatusChanged(state->Id(), EventStatus::Finished);
        if (Game::Events::EventStatusController::Instance != nullptr) {
            Game::Events::EventStatusController::Instance->UpdateEventStates();
        }
        ui->HideEventDetailsPopup();
        // The popup is hidden by now, so this relies on the local pointers taken at the top. The
        // state is passed along as the event that the Finish transition is about.
        events->SwitchToGameStateWithId("default", Game::Events::EventTransitionType::Finish, state, false);
        return;
    }
    case EventStatus::Finished:
        Platform::Log::Warning("Should we ever get there...?");
        // Asks for the states to be evaluated again and leaves the popup open.
        if (Game::Events::EventStatusController::Instance != nullptr) {
            Game::Events::EventStatusController::Instance->UpdateEventStates();
        }
        return;
    case EventStatus::Cleared:
        // A cleared event needs an action only if its game is still the one running; then the
        // player is taken home.
        if (IsRunning(*state)) {
            events->SwitchToGameStateWithId("default", Game::Events::EventTransitionType::Finish, state, false);
        }
        return;
    }
}

void EventDetailsPopup::Hide() {
    // Closing an event that is over finishes it, as its button would.
    if (_eventState != nullptr && _eventState->Status == EventStatus::PendingFinish) {
        OnActionButton();
        return;
    }
    // Closes at once for the other statuses. Calling HideEventDetailsPopup directly closes the
    // popup without finishing the event.
    HideEventDetailsPopup();
}

// Does nothing to the scene if no popup is open. The controller is told before the object is
// destroyed, and the Ref is reset so that Show can open the next one without waiting for the
// destruction.
void EventDetailsPopup::HideEventDetailsPopup() {
    if (EventDetailsPopup* popup = Current()) {
        if (UIController::Instance != nullptr) {
            UIController::Instance->OnPopupClose(*popup);
        }
        popup->GetGameObject().Destroy();
    }
    OpenDetailsPopup().Reset();
}

void EventDetailsPopup::OnDestroy() {
    EventBus::OnEventMilestoneReached.Remove(this, &EventDetailsPopup::OnEventMilestoneReached);
    // As with the events popup, a late destruction must not clear the entry of a popup opened
    // since.
    if (OpenDetailsPopup().Get() == this) {
        OpenDetailsPopup().Reset();
    }
}

} // namespace UI::Events
