/*
 * Builds and runs two daily offer cards, one paid for by watching a video and one bought with
 * premium. Create builds a card switched off, OnEnable subscribes it to the daily-perks event and
 * starts the countdown, and OnDailyPerksUpdated draws the day's reward from a seeded generator or
 * locks the card. The day number and the offer flags sit in one shared DailyPerks object, reached
 * through Perks(). Taking an offer hands the reward over, clears the flag and then raises the
 * event, which makes the cards redraw themselves.
 */
#include "UI/Marketplace/IapShop/IapDailyOfferViews.h"

#include "EventBus.h"
#include "Game/BoostModel.h"
#include "Game/Format.h"
#include "Game/Loot.h"
#include "Game/Money.h"
#include "Game/Persistence/DailyPerks.h"
#include "Game/Persistence/MetaState.h"
#include "Game/Reward.h"
#include "Game/RewardModel.h"
#include "Game/Skills/SkillDrops.h"
#include "Game/Skills/SkillModel.h"
#include "Game/Skills/SkillType.h"
#include "Library/ColorExtensions.h"
#include "Library/Loca.h"
#include "Library/RandomExtensions.h"
#include "Library/StringExtensions.h"
#include "Platform/Random/SeededRandom.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/Scene/Wait.h"
#include "Platform/Ui/Gradient.h"
#include "Platform/Ui/Image.h"
#include "Platform/Ui/RectTransform.h"
#include "Platform/Ui/UiParticleSystem.h"
#include "Service/DailyPerks/DailyPerksController.h"
#include "UI/Sprites.h"
#include "UI/UIController.h"
#include "UI/UiBuild.h"

#include <utility>
#include <variant>

namespace UI::Marketplace::IapShop {

namespace {

constexpr Platform::ColorF White{1.0f, 1.0f, 1.0f, 1.0f};

// Creates the daily perks on first use, so null means only that there is no meta state. The meta
// state owns the object; callers fetch the pointer anew instead of keeping it.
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

// The cheat offset counts as extra days: day 100 with offset 1 gives the same seed as day 101 with
// offset 0. Each term is cast before the addition because signed overflow would be undefined,
// while unsigned overflow wraps.
uint32_t SeedOf(int numberedDay, int cheatOffset, int32_t seed) {
    // 32-bit int arithmetic, wrapping as the game's generator seeds do.
    return static_cast<uint32_t>(numberedDay) + static_cast<uint32_t>(cheatOffset) + static_cast<uint32_t>(seed);
}

Platform::Ui::Label& Text(Platform::GameObject& parent, const char* name, Platform::Vec2 size, Platform::Vec2 at,
                          float font) {
    Platform::Ui::Label& label =
        UiBuild::AddLabel(UiBuild::Rect(parent, name, size, at).GetGameObject(), "", font, White);
    label.raycastTarget = false;
    label.wrap = true;
    return label;
}

std::string CtaText(const std::string& timeText, const std::string& rewardText) {
    std::string text = Library::Loca::Get("Shop/DailyTimeLeftCta").value_or("");
    Library::StringExtensions::ReplaceAllIn(text, "{DURATION}", timeText);
    Library::StringExtensions::ReplaceAllIn(text, "{REP}", Library::ColorExtensions::Highlight(rewardText));
    return text;
}

std::string ComeBackText(const std::string& timeText) {
    std::string text = Library::Loca::Get("Shop/DailyComeBackCta").value_or("");
    Library::StringExtensions::ReplaceAllIn(text, "{DURATION}", timeText);
    return text;
}

// The glitter around a card's picture while its offer waits.
Platform::Ui::UiParticleSystem& Glitter(Platform::GameObject& card, Platform::Vec2 at) {
    Platform::GameObject& object = UiBuild::Rect(card, "Particles", {10.0f, 10.0f}, at).GetGameObject();
    auto& particles = object.AddComponent<Platform::Ui::UiParticleSystem>();
    particles.sprite = Sprites::Get("glow");
    particles.rate = 10.0f;
    particles.lifetime = 1.2f;
    particles.minSpeed = 30.0f;
    particles.maxSpeed = 90.0f;
    particles.startSize = 22.0f;
    particles.endSize = 4.0f;
    particles.startColor = Platform::Ui::Gradient::Between({1.0f, 0.92f, 0.55f, 1.0f}, {0.75f, 0.85f, 1.0f, 1.0f});
    particles.colorOverLife = Platform::Ui::Gradient::Between({1, 1, 1, 1}, {1, 1, 1, 0});
    particles.raycastTarget = false;
    particles.Stop();
    return particles;
}

// Updates can arrive while the same offer still waits, so Play is called only on a stopped system
// and a running effect is left undisturbed.
void SetGlitter(Platform::Ui::UiParticleSystem* particles, bool playing) {
    if (particles == nullptr) {
        return;
    }
    if (!playing) {
        particles->Stop();
    } else if (!particles->IsPlaying()) {
        particles->Play();
    }
}

} // namespace

// The full hour still counts as exact: 3600 seconds goes through Format::Time, 3601 already gets
// "~" and the vague form.
std::string DailyOfferTimeText(int seconds) {
    const auto s = static_cast<float>(seconds);
    if (seconds <= 3600) {
        return Game::Format::Time(s);
    }
    std::string text = "~";
    text += Game::Format::VagueTime(s);
    return text;
}

// ---- The video's offer ----

IapDailyAdOfferView& IapDailyAdOfferView::Create(Platform::GameObject& parent, Platform::Vec2 size) {
    Platform::GameObject& object = UiBuild::Rect(parent, "DailyAdOffer", size).GetGameObject();
    UiBuild::AddImage(object, {0.17f, 0.15f, 0.27f, 1.0f}).raycastTarget = false;
    // Switched off before the component is added and still off on return, so the caller has to
    // activate the card. By then every part is stored, which OnEnable relies on.
    object.SetActive(false);
    auto& view = object.AddComponent<IapDailyAdOfferView>();
    view._titleText = Platform::Ref<Platform::Ui::Label>(
        Text(object, "Title", {size.x - 20.0f, 50.0f}, {0.0f, size.y / 2 - 35.0f}, 32.0f));
    // The picture with its glitter behind, the amount beside it, the description under both, clear of each other.
    view._particleSystem = Platform::Ref<Platform::Ui::UiParticleSystem>(Glitter(object, {-70.0f, 45.0f}));
    Platform::GameObject& icon = UiBuild::Rect(object, "Icon", {120.0f, 120.0f}, {-70.0f, 45.0f}).GetGameObject();
    view._rewardIcon = Platform::Ref<UI::RewardIcon>(UI::RewardIcon::Create(icon, 110.0f));
    view._amountText = Platform::Ref<Platform::Ui::Label>(
        UiBuild::FitToBox(Text(object, "Amount", {150.0f, 60.0f}, {80.0f, 45.0f}, 44.0f), 20.0f));
    // Measured from the card's centre, the description's lower edge lies at -size.y / 2 + 79 and
    // the button's upper edge at -size.y / 2 + 75, which leaves 4 units between them at any card
    // height.
    view._descText = Platform::Ref<Platform::Ui::Label>(UiBuild::FitToBox(
        Text(object, "Description", {size.x - 20.0f, 66.0f}, {0.0f, -size.y / 2 + 112.0f}, 22.0f), 14.0f));
    Platform::GameObject& button =
        UiBuild::Rect(object, "AdButtonHolder", {size.x - 40.0f, 60.0f}, {0.0f, -size.y / 2 + 45.0f}).GetGameObject();
    view._adButton = Platform::Ref<UI::AdButton>(UI::AdButton::Create(button, {size.x - 40.0f, 60.0f}));
    return view;
}

// The generator is made anew in each call, so asking again for the same day replays the same
// random sequence instead of moving on to another. That lets the card redraw on each perks event
// without rolling a new offer.
std::shared_ptr<Game::Reward> IapDailyAdOfferView::Draw(int numberedDay, int cheatOffset) {
    Platform::SeededRandom generator(SeedOf(numberedDay, cheatOffset, Seed));
    return Game::Reward::FromRewardModel(Game::Loot::GetDailyAdOfferRewardModel(generator), false);
}

void IapDailyAdOfferView::OnEnable() {
    if (!_adButton) {
        return;
    }
    _titleText->SetText(Library::Loca::GetUpper("Shop/DailyAdOfferTitle"));
    // The video's reward is the one on the card when it starts: a new day or a closed shop while it plays changes
    // nothing of what it pays.
    const Platform::Ref<IapDailyAdOfferView> self(*this);
    // This slot is shared by the callbacks and does not depend on the view. The first callback
    // stores the card's current reward in it and reports whether there was one; the success
    // callback moves the reward out and leaves the slot empty, so a second success arrives with
    // null and pays nothing.
    auto started = std::make_shared<std::shared_ptr<Game::Reward>>();
    _adButton->Initialize(
        std::string(Game::BoostModel::RewardedVideoPlacement), Library::Loca::GetUpper("Main/ButtonWatchAd"),
        [self, started] {
            IapDailyAdOfferView* view = self.Get();
            *started = view != nullptr ? view->_reward : nullptr;
            return *started != nullptr;
        },
        [] {},
        [started] {
            std::shared_ptr<Game::Reward> reward = std::move(*started);
            started->reset();
            OnAdSuccess(reward);
        },
        [](const std::string&) {}, [] {});
    if (!_subscribed) {
        _subscribed = true;
        EventBus::OnDailyPerksUpdated.Add(this, &IapDailyAdOfferView::OnDailyPerksUpdated);
    }
    // The event may not come for a long time, so the current state is applied by hand once. This
    // goes before the countdown starts, because DescriptionText reads _reward.
    OnDailyPerksUpdated();
    _timer = StartRoutine(TimerUpdate());
}

void IapDailyAdOfferView::OnDisable() {
    if (_subscribed) {
        _subscribed = false;
        EventBus::OnDailyPerksUpdated.Remove(this, &IapDailyAdOfferView::OnDailyPerksUpdated);
    }
    StopRoutine(_timer);
}

// Sets every changing part in both branches except the description, which the countdown writes. A
// new draw replaces the shared pointer and leaves the old object untouched, so a video already
// playing keeps the reward it started with.
void IapDailyAdOfferView::OnDailyPerksUpdated() {
    const Game::Persistence::DailyPerks* perks = Perks();
    if (perks != nullptr && perks->HasNewDailyAdOffer) {
        _reward = Draw(perks->NumberedDay, _cheatOffset);
        if (UI::RewardIcon* icon = _rewardIcon.Get()) {
            icon->SetReward(_reward);
        }
        const int n = _reward->NumValueAsInt();
        // An amount of 1 is left blank: a reward of 5 reads as the formatted 5 followed by "x", a
        // reward of 1 shows just its icon.
        _amountText->SetText(n > 1 ? Game::Format::Premium(n) + "x" : std::string());
        _adButton->SetEnabledOverride(true);
        SetGlitter(_particleSystem.Get(), true);
    } else {
        // The lock goes only to the icon. _reward itself becomes null, which is what the video's
        // start callback and DescriptionText test for.
        _reward = nullptr;
        if (UI::RewardIcon* icon = _rewardIcon.Get()) {
            icon->SetReward(Game::Reward::Locked());
        }
        _amountText->SetText("");
        _adButton->SetEnabledOverride(false);
        SetGlitter(_particleSystem.Get(), false);
    }
}

// Static, with the reward passed in, so that it can pay after the view has gone. The counter and
// the ad event are touched only after the checks have passed.
void IapDailyAdOfferView::OnAdSuccess(const std::shared_ptr<Game::Reward>& reward) {
    Game::Persistence::DailyPerks* perks = Perks();
    // A second report of the same video, or a video started before the offer was taken elsewhere, pays nothing.
    if (reward == nullptr || perks == nullptr || !perks->HasNewDailyAdOffer) {
        return;
    }
    if (const auto& meta = Game::Persistence::MetaState::Instance) {
        meta->PlayerActions += 1;
    }
    EventBus::PlayerActionsChanged();
    EventBus::AdWatched(Game::BoostModel::RewardedVideoPlacement, "daily_ad_offer", "activate");
    reward->IsDailyReward = true;
    // With a UI the reward is handed to the ceremony; Apply is called here only without one, so
    // that the reward still arrives.
    if (UIController::Instance != nullptr) {
        UIController::Instance->ShowRewardCeremony(reward, nullptr, "");
    } else {
        reward->Apply();
    }
    // The flag has to fall before the event goes out: the cards answer the event by reading the
    // flag, and would otherwise draw the same offer again.
    perks->HasNewDailyAdOffer = false;
    EventBus::DailyPerksUpdated();
}

// Tests the flag as well as _reward, because the two can differ for a moment: the flag is cleared
// before the event resets _reward.
std::string IapDailyAdOfferView::DescriptionText() const {
    const Game::Persistence::DailyPerks* perks = Perks();
    const std::string time = DailyOfferTimeText(Service::DailyPerks::DailyPerksController::SecondsUntilResetNow());
    if (perks == nullptr || !perks->HasNewDailyAdOffer || _reward == nullptr) {
        return ComeBackText(time);
    }
    std::string reward;
    if (_reward->RewardType == Game::RewardType::Premium) {
        // The premium description has a {REP} of its own. It is filled with the amount here,
        // before the finished phrase goes into the {REP} of the call-to-action text.
        reward = Library::Loca::Get("Reward/PremiumDesc").value_or("");
        Library::StringExtensions::ReplaceAllIn(reward, "{REP}",
                                                Game::Format::PremiumWithIcon(_reward->NumValueAsInt()));
    } else if (_reward->RewardType == Game::RewardType::SkillFragment) {
        reward = Game::Skills::SkillModel::GetFragmentsDescriptionForReward(*_reward);
    } else {
        reward = _reward->TitleText();
    }
    return CtaText(time, reward);
}

// Runs until OnDisable stops it. The text is written before the first wait, and the remaining time
// is read afresh on each pass, so late ticks add up to no error.
Platform::Routine IapDailyAdOfferView::TimerUpdate() {
    for (;;) {
        if (Platform::Ui::Label* desc = _descText.Get()) {
            desc->SetText(DescriptionText());
        }
        co_await Platform::WaitSeconds(TimerSeconds);
    }
}

// ---- The premium offer ----

IapDailyPremiumOfferView& IapDailyPremiumOfferView::Create(Platform::GameObject& parent, Platform::Vec2 size) {
    Platform::GameObject& object = UiBuild::Rect(parent, "DailyPremiumOffer", size).GetGameObject();
    UiBuild::AddImage(object, {0.17f, 0.15f, 0.27f, 1.0f}).raycastTarget = false;
    object.SetActive(false);
    auto& view = object.AddComponent<IapDailyPremiumOfferView>();
    view._titleText = Platform::Ref<Platform::Ui::Label>(
        Text(object, "Title", {size.x - 20.0f, 50.0f}, {0.0f, size.y / 2 - 35.0f}, 32.0f));
    view._particleSystem = Platform::Ref<Platform::Ui::UiParticleSystem>(Glitter(object, {0.0f, 40.0f}));
    view._skillUiView = Platform::Ref<UI::Skills::SkillUiView>(
        UI::Skills::SkillUiView::Create(object, "SkillCard", 140.0f, {false, false, true}));
    if (auto* rect = view._skillUiView->GetGameObject().GetComponent<Platform::Ui::RectTransform>()) {
        rect->anchoredPosition = {0.0f, 40.0f};
    }
    Platform::GameObject& lock = UiBuild::Rect(object, "Locked", {110.0f, 110.0f}, {0.0f, 40.0f}).GetGameObject();
    UiBuild::AddImage(lock, {0.1f, 0.1f, 0.12f, 0.9f}).raycastTarget = false;
    UiBuild::AddLabel(UiBuild::Stretched(lock, "Mark").GetGameObject(), "\u25A0", 60.0f, White).raycastTarget = false;
    view._lockIcon = Platform::Ref<Platform::GameObject>(lock);
    view._descText = Platform::Ref<Platform::Ui::Label>(UiBuild::FitToBox(
        Text(object, "Description", {size.x - 20.0f, 66.0f}, {0.0f, -size.y / 2 + 112.0f}, 22.0f), 14.0f));
    Platform::GameObject& button =
        UiBuild::Rect(object, "PurchaseButton", {size.x - 40.0f, 60.0f}, {0.0f, -size.y / 2 + 45.0f}).GetGameObject();
    view._purchaseButton = Platform::Ref<Platform::Ui::Button>(UiBuild::AddButton(button, {0.3f, 0.5f, 0.9f, 1.0f}));
    view._purchaseButtonText = Platform::Ref<Platform::Ui::Label>(
        UiBuild::AddLabel(UiBuild::Stretched(button, "Text").GetGameObject(), "", 28.0f, White));
    return view;
}

std::shared_ptr<Game::Reward> IapDailyPremiumOfferView::Draw(int numberedDay, int cheatOffset) {
    // The order of the random calls is part of the offer: float, then amount, then skill. A swap
    // or another call in between would change what a given day offers.
    Platform::SeededRandom generator(SeedOf(numberedDay, cheatOffset, Seed));
    const float a = Library::RandomExtensions::NextFloat(generator);
    // A value below 0.3 takes the higher range: 0.25 leads to NextInt(3, 9), while 0.3 itself
    // already leads to NextInt(2, 6).
    const int amount = a < 0.3f ? generator.NextInt(3, 9) : generator.NextInt(2, 6);
    const Game::Skills::SkillType skill =
        Game::Skills::SkillDrops::Instance != nullptr
            ? Game::Skills::SkillDrops::Instance->GetRandomLootDropSkillType(generator, false, 0)
            : Game::Skills::SkillType::None;
    // No drop table or no skill to drop means no offer. The null reward then locks the card even
    // though the day's flag is set, and OnPurchaseButton refuses it.
    if (skill == Game::Skills::SkillType::None) {
        return nullptr;
    }
    Game::RewardModel model;
    model.RewardType = Game::RewardType::SkillFragment;
    model.StringValue = std::string(Game::Skills::ToString(skill));
    model.NumValue = amount;
    std::shared_ptr<Game::Reward> reward = Game::Reward::FromRewardModel(model, false);
    reward->IsDailyReward = true;
    return reward;
}

void IapDailyPremiumOfferView::OnEnable() {
    if (!_purchaseButton) {
        return;
    }
    _titleText->SetText(Library::Loca::GetUpper("Shop/DailyPremiumOfferTitle"));
    // Added on each enable and removed by its id on disable; without that pairing one click would
    // call OnPurchaseButton several times after the shop had been reopened.
    _purchaseListener = _purchaseButton->onClick.AddListener([this] { OnPurchaseButton(); });
    _purchaseButtonText->SetText(Game::Format::PremiumWithIcon(PremiumPrice));
    if (!_subscribed) {
        _subscribed = true;
        EventBus::OnDailyPerksUpdated.Add(this, &IapDailyPremiumOfferView::OnDailyPerksUpdated);
    }
    OnDailyPerksUpdated();
    _timer = StartRoutine(TimerUpdate());
}

void IapDailyPremiumOfferView::OnDisable() {
    if (Platform::Ui::Button* button = _purchaseButton.Get()) {
        button->onClick.RemoveListener(_purchaseListener);
    }
    if (_subscribed) {
        _subscribed = false;
        EventBus::OnDailyPerksUpdated.Remove(this, &IapDailyPremiumOfferView::OnDailyPerksUpdated);
    }
    StopRoutine(_timer);
}

void IapDailyPremiumOfferView::OnDailyPerksUpdated() {
    const Game::Persistence::DailyPerks* perks = Perks();
    // Null covers three cases at once: no perks, an offer already taken, and a draw that found no
    // skill. The card's lock, button and glitter all follow from it.
    _reward = perks != nullptr && perks->HasNewDailyPremiumOffer ? Draw(perks->NumberedDay, _cheatOffset) : nullptr;
    const bool offering = _reward != nullptr;
    if (offering) {
        const auto* name = std::get_if<std::string>(&_reward->ParameterOne);
        if (const auto skill = name != nullptr ? Game::Skills::ParseSkillType(*name) : std::nullopt) {
            _skillUiView->InitializeForFragments(*skill, _reward->NumValueAsInt());
        }
    }
    _skillUiView->GetGameObject().SetActive(offering);
    _lockIcon->SetActive(!offering);
    _purchaseButton->SetInteractable(offering);
    SetGlitter(_particleSystem.Get(), offering);
}

void IapDailyPremiumOfferView::OnPurchaseButton() {
    Game::Persistence::DailyPerks* perks = Perks();
    if (_reward == nullptr || perks == nullptr || !perks->HasNewDailyPremiumOffer) {
        return;
    }
    // The payment comes first: when it fails, the reward, the flag and the card stay as they are
    // and the player can try again.
    if (!Game::Money::BuyPremium(PremiumPrice, Game::PremiumSpendType::DailyBundle)) {
        if (UIController::Instance != nullptr) {
            UIController::Instance->ShowNotEnoughPrismsPopup();
        }
        return;
    }
    const std::shared_ptr<Game::Reward> reward = _reward;
    reward->IsDailyReward = true;
    if (UIController::Instance != nullptr) {
        UIController::Instance->ShowRewardCeremony(reward, nullptr, "");
    } else {
        reward->Apply();
    }
    perks->HasNewDailyPremiumOffer = false;
    EventBus::DailyPerksUpdated();
}

// Needs no case per reward type, unlike the video's card: Draw gives only skill fragments here,
// and TitleText names them.
std::string IapDailyPremiumOfferView::DescriptionText() const {
    const Game::Persistence::DailyPerks* perks = Perks();
    const std::string time = DailyOfferTimeText(Service::DailyPerks::DailyPerksController::SecondsUntilResetNow());
    if (perks == nullptr || !perks->HasNewDailyPremiumOffer || _reward == nullptr) {
        return ComeBackText(time);
    }
    return CtaText(time, _reward->TitleText());
}

Platform::Routine IapDailyPremiumOfferView::TimerUpdate() {
    for (;;) {
        if (Platform::Ui::Label* desc = _descText.Get()) {
            desc->SetText(DescriptionText());
        }
        co_await Platform::WaitSeconds(TimerSeconds);
    }
}

} // namespace UI::Marketplace::IapShop
