/*
 * Draws a track of daily perks, login or premium, from the saved counters and carries out its
 * claims. The panel's Initialize reads the saved state, fetches the next four rewards from the
 * rotation and hands them to the carousel, which gives one to each card. A tap on the claimable
 * card ends in the static Claim, which changes the counters, saves and raises the update event.
 * Cards keep no progress of their own, so Initialize must run again after a change. The status
 * line and the ticket count refresh separately, one by a routine begun in Start, the other by
 * listening to the event.
 */
#include "UI/DailyPerks/DailyPerksPanel.h"

#include "EventBus.h"
#include "Game/Format.h"
#include "Game/Persistence/DailyPerks.h"
#include "Game/Persistence/MetaState.h"
#include "Game/Persistence/SavegameController.h"
#include "Game/Reward.h"
#include "Library/ColorExtensions.h"
#include "Library/Loca.h"
#include "Library/StringExtensions.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/Scene/Wait.h"
#include "Platform/Tween/LoopType.h"
#include "Platform/Tween/Tweens.h"
#include "Platform/Ui/Button.h"
#include "Platform/Ui/Image.h"
#include "Platform/Ui/Label.h"
#include "Platform/Ui/RectTransform.h"
#include "Service/DailyPerks/DailyPerksController.h"
#include "Service/DailyPerks/DailyPerksRotation.h"
#include "UI/GenericPopupV2/GenericPopupData.h"
#include "UI/RewardSlot.h"
#include "UI/UIController.h"
#include "UI/UiBuild.h"

#include <string>
#include <utility>

namespace UI::DailyPerks {

namespace {

constexpr float CardSize = 200.0f;
constexpr Platform::ColorF White{1.0f, 1.0f, 1.0f, 1.0f};

// Makes a default record on first use, so the result is null only while there is no meta state,
// and callers must test for that. The meta state keeps ownership: fetch the pointer anew for each
// use and don't store it.
Game::Persistence::DailyPerks* Perks() {
    const auto& meta = Game::Persistence::MetaState::Instance;
    if (meta == nullptr) {
        return nullptr;
    }
    if (meta->DailyPerks == nullptr) {
        meta->DailyPerks = std::make_shared<Game::Persistence::DailyPerks>();
    }
    return meta->DailyPerks.get();
}

std::string TitleTerm(bool isPremium) {
    return isPremium ? "DailyPerks/DailyPremiumPerksTitle" : "DailyPerks/DailyLoginPerksTitle";
}

// The day follows the number of perks claimed on the track, not the calendar: with 4 claimed, the
// next reward is that of day 5.
std::shared_ptr<Game::Reward> PerkOfDay(bool isPremium, int day) {
    return isPremium ? Service::DailyPerks::DailyPerksRotation::GetDailyPremiumReward(day)
                     : Service::DailyPerks::DailyPerksRotation::GetDailyLoginReward(day);
}

// Ties a tween to the life of the object it animates. The lambda copies the Ref, so the check
// still works after the caller's own reference is gone.
template <class T> Platform::Tween& Bound(Platform::Tween& tween, const Platform::Ref<T>& owner) {
    return tween.SetTarget(owner.Anchor(), [owner] { return owner.IsAlive(); });
}

// Fades the alpha up to 0.5 in 1.3 s and back, endlessly, until the tween is killed. The getter
// supplies the current alpha, so callers set the low end first: 0.05 for the highlight, 0.1 for a
// premium border.
Platform::Tween Pulse(const Platform::Ref<Platform::Ui::Image>& image) {
    Platform::Tween tween = Platform::Tweens::To<float>([image] { return image ? image->color.a : 0.0f; },
                                                        [image](float alpha) {
                                                            if (image) {
                                                                image->SetAlpha(alpha);
                                                            }
                                                        },
                                                        DailyPerksCarouselItemView::HighlightHighAlpha,
                                                        DailyPerksCarouselItemView::HighlightSeconds);
    Bound(tween, image).SetLoops(-1, Platform::LoopType::Yoyo);
    return tween;
}

} // namespace

// ---- Card ----

DailyPerksCarouselItemView& DailyPerksCarouselItemView::Create(Platform::GameObject& parent, int index) {
    // Cards are 200 wide and 220 apart, so indexes 0 to 3 land at x = -330, -110, 110 and 330,
    // centred with gaps of 20. Another number of cards needs another start offset.
    Platform::GameObject& object = UiBuild::Rect(parent, "Card" + std::to_string(index), {CardSize, CardSize + 60.0f},
                                                 {-330.0f + 220.0f * static_cast<float>(index), 0.0f})
                                       .GetGameObject();
    auto& card = object.AddComponent<DailyPerksCarouselItemView>();
    card._index = index;
    Platform::Ui::Image& border = UiBuild::AddImage(object, {0.55f, 0.45f, 0.95f, 1.0f});
    border.raycastTarget = false;
    card._borderImage = Platform::Ref<Platform::Ui::Image>(border);
    Platform::GameObject& highlight = UiBuild::Stretched(object, "Highlight").GetGameObject();
    Platform::Ui::Image& glow = UiBuild::AddImage(highlight, {1.0f, 0.85f, 0.35f, HighlightLowAlpha});
    glow.raycastTarget = false;
    highlight.SetActive(false);
    card._highlight = Platform::Ref<Platform::Ui::Image>(glow);
    Platform::GameObject& day =
        UiBuild::Rect(object, "Day", {CardSize, 50.0f}, {0.0f, CardSize / 2 + 5.0f}).GetGameObject();
    card._dayLabel = Platform::Ref<Platform::Ui::Label>(UiBuild::AddLabel(day, "", 28.0f, White));
    Platform::GameObject& slotHolder =
        UiBuild::Rect(object, "Slot", {CardSize, CardSize}, {0.0f, -25.0f}).GetGameObject();
    card._rewardSlot = Platform::Ref<RewardSlot>(RewardSlot::Create(slotHolder, CardSize - 20.0f));
    Platform::GameObject& lock =
        UiBuild::Rect(object, "Locked", {70.0f, 70.0f}, {CardSize / 2 - 30.0f, CardSize / 2 - 40.0f}).GetGameObject();
    Platform::Ui::Image& lockImage = UiBuild::AddImage(lock, {0.1f, 0.1f, 0.12f, 0.85f});
    // The lock overlaps a corner of the slot made before it, so neither it nor its text may take
    // raycasts, or a tap there would miss the slot's button.
    lockImage.raycastTarget = false;
    UiBuild::AddLabel(UiBuild::Stretched(lock, "Text").GetGameObject(), "\u25A0", 34.0f, White).raycastTarget = false;
    lock.SetActive(false);
    card._lockedIcon = Platform::Ref<Platform::GameObject>(lock);
    return card;
}

bool DailyPerksCarouselItemView::IsHighlightShown() const {
    return _highlight && _highlight->GetGameObject().ActiveSelf();
}

bool DailyPerksCarouselItemView::IsLockShown() const {
    return _lockedIcon && _lockedIcon->ActiveSelf();
}

// Redraws the card and may be called again at each change. Each part is tested on its own, so one
// that is gone doesn't stop the others from being updated.
void DailyPerksCarouselItemView::Initialize(bool isPremium, int index, int dayCounter,
                                            std::shared_ptr<Game::Reward> reward, bool isUnlocked,
                                            const std::string& popupTitleText) {
    _isPremium = isPremium;
    _index = index;
    if (Platform::Ui::Label* day = _dayLabel.Get()) {
        std::string text = Library::Loca::GetSmallCaps("DailyPerks/DayCounter");
        Library::StringExtensions::ReplaceAllIn(text, "{REP}", std::to_string(dayCounter));
        day->SetText(text);
    }
    RewardSlot* slot = _rewardSlot.Get();
    if (slot != nullptr) {
        // Of the indexes 0 to 3 only 3 is above 2, so the last card alone gets true here. The
        // reward is moved away and can't be used below.
        slot->SetReward(std::move(reward), index > 2, isUnlocked, popupTitleText);
    }
    if (_highlight) {
        _highlight->GetGameObject().SetActive(isUnlocked);
    }
    if (isPremium && _borderImage) {
        _borderImage->SetAlpha(PremiumBorderAlpha);
    }
    // A pulse starts only when none is active, so a redraw of a card that is still claimable
    // doesn't restart the fade. After OnDisable has killed the tweens, the next Initialize starts
    // them afresh.
    if (isUnlocked && !_highlightTween.IsActive()) {
        if (_highlight) {
            _highlight->SetAlpha(HighlightLowAlpha);
            _highlightTween = Pulse(_highlight);
        }
        if (isPremium && _borderImage) {
            _borderTween = Pulse(_borderImage);
        }
    } else if (!isUnlocked && _highlightTween.IsActive()) {
        KillAnimations();
    }
    if (_lockedIcon) {
        const Game::Persistence::DailyPerks* perks = Perks();
        const int tickets = perks != nullptr ? perks->NumPremiumPerkTickets : 0;
        // Each ticket opens one premium card, counted from the first: with 2 tickets, cards 0 and
        // 1 are open and cards 2 and 3 show the lock. This is independent of isUnlocked, so a
        // ready premium card without a ticket both glows and shows the lock.
        _lockedIcon->SetActive(isPremium && index >= tickets);
    }
    if (slot != nullptr) {
        if (isUnlocked) {
            // The callback holds a Ref instead of this, so a tap after the card is gone does
            // nothing.
            const Platform::Ref<DailyPerksCarouselItemView> self(*this);
            slot->SetButtonCallback([self] {
                if (DailyPerksCarouselItemView* card = self.Get()) {
                    card->Claim();
                }
            });
        } else {
            // The same card shows the next perk after a claim, so the callback set for the earlier
            // one has to be cleared.
            slot->SetButtonCallback({});
        }
    }
}

// Passes only the track: the day comes from the saved counters, not from what the card shows.
void DailyPerksCarouselItemView::Claim() {
    DailyPerksPanel::Claim(_isPremium);
}

// The border's pulse can stop anywhere up to 0.5, so its resting alpha of 0.1 is put back. The
// highlight needs no reset, as it is already hidden and gets its low alpha before the next pulse.
void DailyPerksCarouselItemView::KillAnimations() {
    _highlightTween.Kill();
    if (_isPremium) {
        _borderTween.Kill();
        if (_borderImage) {
            _borderImage->SetAlpha(PremiumBorderAlpha);
        }
    }
}

// Keeps endless tweens from running on a hidden card. The alphas stay where they stopped until the
// next Initialize.
void DailyPerksCarouselItemView::OnDisable() {
    _highlightTween.Kill();
    _borderTween.Kill();
}

// ---- Carousel ----

DailyPerksCarouselView& DailyPerksCarouselView::Create(Platform::GameObject& parent) {
    Platform::GameObject& object =
        UiBuild::Rect(parent, "Carousel", {900.0f, CardSize + 70.0f}, {0.0f, -30.0f}).GetGameObject();
    auto& carousel = object.AddComponent<DailyPerksCarouselView>();
    for (int i = 0; i < NumItems; ++i) {
        carousel._items[static_cast<std::size_t>(i)] =
            Platform::Ref<DailyPerksCarouselItemView>(DailyPerksCarouselItemView::Create(object, i));
    }
    return carousel;
}

// Gives null for an index outside 0 to 3 as well as for a card that is gone.
DailyPerksCarouselItemView* DailyPerksCarouselView::Item(int index) const {
    return index >= 0 && index < NumItems ? _items[static_cast<std::size_t>(index)].Get() : nullptr;
}

// With 4 perks claimed, currentDay is 5 and the cards show days 5, 6, 7 and 8. Only card 0 can be
// claimable, because perks are taken in order. If the list is shorter than the row, the remaining
// cards keep their old content.
void DailyPerksCarouselView::Initialize(bool isPremium, const std::vector<std::shared_ptr<Game::Reward>>& perks,
                                        bool isUnlocked, int currentDay) {
    const std::string title = Library::Loca::GetSmallCaps(TitleTerm(isPremium));
    for (int i = 0; i < NumItems && static_cast<std::size_t>(i) < perks.size(); ++i) {
        if (DailyPerksCarouselItemView* item = Item(i)) {
            item->Initialize(isPremium, i, currentDay + i, perks[static_cast<std::size_t>(i)], isUnlocked && i == 0,
                             title);
        }
    }
}

// ---- Panel ----

DailyPerksPanel& DailyPerksPanel::Create(Platform::GameObject& parent, const std::string& name, bool isPremium) {
    Platform::GameObject& object = UiBuild::Rect(parent, name, {940.0f, 470.0f}, {0.0f, 0.0f}).GetGameObject();
    UiBuild::AddImage(object, {0.15f, 0.16f, 0.24f, 1.0f}).raycastTarget = false;
    auto& panel = object.AddComponent<DailyPerksPanel>();
    panel._isPremium = isPremium;
    Platform::GameObject& headline = UiBuild::Rect(object, "Headline", {700.0f, 60.0f}, {0.0f, 195.0f}).GetGameObject();
    panel._headlineText = Platform::Ref<Platform::Ui::Label>(UiBuild::AddLabel(headline, "", 38.0f, White));
    Platform::GameObject& info = UiBuild::Rect(object, "InfoButton", {64.0f, 64.0f}, {420.0f, 195.0f}).GetGameObject();
    panel._infoButton = Platform::Ref<Platform::Ui::Button>(UiBuild::AddButton(info, {0.3f, 0.34f, 0.5f, 1.0f}));
    UiBuild::AddLabel(UiBuild::Stretched(info, "Text").GetGameObject(), "?", 40.0f, White).raycastTarget = false;
    Platform::GameObject& highlight = UiBuild::Rect(object, "Status", {860.0f, 50.0f}, {0.0f, 145.0f}).GetGameObject();
    panel._highlightText =
        Platform::Ref<Platform::Ui::Label>(UiBuild::AddLabel(highlight, "", 30.0f, {0.85f, 0.87f, 0.95f, 1.0f}));
    panel._carousel = Platform::Ref<DailyPerksCarouselView>(DailyPerksCarouselView::Create(object));
    // The listener refers to the panel itself, so its id is kept for OnDestroy to remove it.
    panel._infoListener = panel._infoButton->onClick.AddListener([&panel] { panel.OnInfoButton(); });
    return panel;
}

// The routine's first pass doesn't depend on Initialize, since StatusText reads the saved state
// itself.
void DailyPerksPanel::Start() {
    _statusRoutine = StartRoutine(StatusUpdate());
}

void DailyPerksPanel::OnDestroy() {
    StopRoutine(_statusRoutine);
    if (Platform::Ui::Button* info = _infoButton.Get()) {
        info->onClick.RemoveListener(_infoListener);
    }
}

void DailyPerksPanel::Initialize() {
    if (Platform::Ui::Label* headline = _headlineText.Get()) {
        headline->SetText(Library::Loca::GetSmallCaps(TitleTerm(_isPremium)));
    }
    const Game::Persistence::DailyPerks* perks = Perks();
    if (perks == nullptr) {
        return;
    }
    const int claimed = _isPremium ? perks->UnlockedPremiumPerks : perks->UnlockedDailyPerks;
    const bool ready = _isPremium ? perks->HasNewPremiumPerk : perks->HasNewDailyPerk;
    std::vector<std::shared_ptr<Game::Reward>> four;
    // Starts at the perk after the last one claimed, ready or not: with 4 claimed it fetches days
    // 5 to 8. Claim must reach the same day for the first card, which it does by counting up
    // before its lookup.
    for (int day = claimed + 1; day <= claimed + DailyPerksCarouselView::NumItems; ++day) {
        four.push_back(PerkOfDay(_isPremium, day));
    }
    if (DailyPerksCarouselView* carousel = _carousel.Get()) {
        carousel->Initialize(_isPremium, four, ready, claimed + 1);
    }
    if (Platform::Ui::Label* status = _highlightText.Get()) {
        status->SetText(StatusText());
    }
}

// The limit itself counts as exact: 3600 seconds goes to Time, 3601 to VagueTime.
std::string DailyPerksPanel::CountdownText(int seconds) {
    const auto s = static_cast<float>(seconds);
    return seconds <= 3600 ? Game::Format::Time(s) : Game::Format::VagueTime(s);
}

// Tests in order: ready and payable, ready but short of a ticket, then the countdown, which also
// serves when there is no saved state. For null perks ready is false, so the later reads of the
// ticket count never see a null pointer.
std::string DailyPerksPanel::StatusText() const {
    const Game::Persistence::DailyPerks* perks = Perks();
    const bool ready = perks != nullptr && (_isPremium ? perks->HasNewPremiumPerk : perks->HasNewDailyPerk);
    if (ready && (!_isPremium || perks->NumPremiumPerkTickets > 0)) {
        return Library::ColorExtensions::Highlight(Library::Loca::GetSmallCaps("DailyPerks/PerkReadyCta"));
    }
    if (ready) {
        return Library::Loca::GetSmallCaps("DailyPerks/PremiumPerkTicketHint");
    }
    std::string text = Library::Loca::GetSmallCaps("DailyPerks/UnlocksInDuration");
    Library::StringExtensions::ReplaceAllIn(
        text, "{REP}", CountdownText(Service::DailyPerks::DailyPerksController::SecondsUntilResetNow()));
    return text;
}

// The loop has no exit of its own; OnDestroy stops it by its handle. The label is looked up on
// each pass, as it could be destroyed during the wait.
Platform::Routine DailyPerksPanel::StatusUpdate() {
    for (;;) {
        if (Platform::Ui::Label* status = _highlightText.Get()) {
            status->SetText(StatusText());
        }
        co_await Platform::WaitSeconds(StatusSeconds);
    }
}

// Static because Claim has no panel at hand and shows the same popup as the info button. The text
// is already localised and filled in, hence AddTextExplicitly, while the title and buttons go in
// as terms.
void DailyPerksPanel::ShowTicketExplainer() {
    std::string text = Library::Loca::Get("DailyPerks/DailyPremiumPerksExplainer").value_or("");
    Library::StringExtensions::ReplaceAllIn(text, "{REP}", Game::Format::PremiumPerkTicketWithIcon(1));
    GenericPopupV2::GenericPopupData popup;
    popup.Setup("DailyPerks/DailyPremiumPerksTitle")
        .AddTextExplicitly(text)
        .AddButton("Main/ButtonBack", {})
        .AddButton("Main/ButtonShop",
                   [] {
                       if (UIController::Instance != nullptr) {
                           UIController::Instance->ShowIapShop();
                       }
                   })
        .Show();
}

void DailyPerksPanel::OnInfoButton() {
    if (_isPremium) {
        ShowTicketExplainer();
        return;
    }
    GenericPopupV2::GenericPopupData popup;
    popup.Setup("DailyPerks/DailyLoginPerksTitle")
        .AddText("DailyPerks/DailyLoginPerksExplainer")
        .AddButton("Main/ButtonBack", {})
        .Show();
}

// Counts up first and looks up the reward by the new count: going from 4 to 5 gives day 5.
// Clearing the ready flag is what makes a second call return early.
void DailyPerksPanel::Claim(bool isPremium) {
    Game::Persistence::DailyPerks* perks = Perks();
    UIController* ui = UIController::Instance;
    if (perks == nullptr) {
        return;
    }
    // A tap on a card drawn before the perk was taken (another panel, a second tap) claims nothing.
    if (!(isPremium ? perks->HasNewPremiumPerk : perks->HasNewDailyPerk)) {
        return;
    }
    if (isPremium && perks->NumPremiumPerkTickets <= 0) {
        ShowTicketExplainer();
    } else {
        // Tested before any counter changes, so a tap during a running ceremony spends nothing and
        // the perk stays claimable.
        if (ui != nullptr && ui->HasRewardCeremony()) {
            return;
        }
        std::shared_ptr<Game::Reward> reward;
        if (isPremium) {
            perks->UnlockedPremiumPerks += 1;
            perks->NumPremiumPerkTickets -= 1;
            reward = PerkOfDay(true, perks->UnlockedPremiumPerks);
            perks->HasNewPremiumPerk = false;
        } else {
            perks->UnlockedDailyPerks += 1;
            reward = PerkOfDay(false, perks->UnlockedDailyPerks);
            perks->HasNewDailyPerk = false;
        }
        if (reward != nullptr) {
            if (ui != nullptr) {
                ui->ShowRewardCeremony(reward, nullptr, "");
            } else {
                reward->Apply();
            }
        }
    }
    // Saving comes after the counters and the reward call, and the event last, so listeners redraw
    // from the finished state. The explainer's branch also ends here, with its counters unchanged.
    Game::Persistence::SavegameController::Save(false);
    EventBus::DailyPerksUpdated();
}

// ---- Tickets ----

DailyPerksPremiumTicketsPanel& DailyPerksPremiumTicketsPanel::Create(Platform::GameObject& parent) {
    Platform::GameObject& object =
        UiBuild::Rect(parent, "PremiumTickets", {600.0f, 60.0f}, {0.0f, 0.0f}).GetGameObject();
    auto& panel = object.AddComponent<DailyPerksPremiumTicketsPanel>();
    panel._numTicketsText = Platform::Ref<Platform::Ui::Label>(UiBuild::AddLabel(object, "", 34.0f, White));
    // Subscribed from creation until OnDestroy, not just while shown, so the count stays current
    // on a hidden page. The direct Refresh fills the label before the first event.
    panel._subscribed = true;
    EventBus::OnDailyPerksUpdated.Add(&panel, &DailyPerksPremiumTicketsPanel::Refresh);
    panel.Refresh();
    return panel;
}

void DailyPerksPremiumTicketsPanel::Refresh() {
    const Game::Persistence::DailyPerks* perks = Perks();
    const int tickets = perks != nullptr ? perks->NumPremiumPerkTickets : 0;
    if (Platform::Ui::Label* label = _numTicketsText.Get()) {
        label->SetText("<smallcaps><size=120%><sprite name=premium_ticket>" + std::to_string(tickets) + " <size=100%>" +
                       Library::Loca::Get("DailyPerks/PremiumPerkTickets").value_or(""));
    }
}

// Without the removal the event would still call a destroyed panel; the flag limits it to one
// removal.
void DailyPerksPremiumTicketsPanel::OnDestroy() {
    if (_subscribed) {
        _subscribed = false;
        EventBus::OnDailyPerksUpdated.Remove(this, &DailyPerksPremiumTicketsPanel::Refresh);
    }
}

} // namespace UI::DailyPerks
