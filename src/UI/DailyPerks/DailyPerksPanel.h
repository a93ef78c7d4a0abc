#pragma once

#include "Platform/Scene/Component.h"
#include "Platform/Scene/Ref.h"
#include "Platform/Scene/Routine.h"
#include "Platform/Scene/RoutineHandle.h"
#include "Platform/Tween/Tween.h"
#include "Platform/Ui/Button.h"
#include "Platform/Ui/Image.h"
#include "Platform/Ui/Label.h"
#include "UI/RewardSlot.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Game {
class Reward;
}

namespace UI::DailyPerks {

// One card of the carousel: a day's perk in a reward slot, highlighted (and claimed by a tap) while claimable.
class DailyPerksCarouselItemView final : public Platform::Component {
public:
    static constexpr float HighlightLowAlpha = 0.05f;
    static constexpr float HighlightHighAlpha = 0.5f;
    static constexpr float HighlightSeconds = 1.3f;
    static constexpr float PremiumBorderAlpha = 0.1f;

    static DailyPerksCarouselItemView& Create(Platform::GameObject& parent, int index);

    void Initialize(bool isPremium, int index, int dayCounter, std::shared_ptr<Game::Reward> reward, bool isUnlocked,
                    const std::string& popupTitleText);
    // The first card's tap while claimable.
    void Claim();

    RewardSlot* Slot() const { return _rewardSlot.Get(); }
    Platform::Ui::Label* DayLabel() const { return _dayLabel.Get(); }
    bool IsHighlightShown() const;
    bool IsLockShown() const;

protected:
    void OnDisable() override;

private:
    void KillAnimations();

    Platform::Ref<RewardSlot> _rewardSlot;
    Platform::Ref<Platform::Ui::Image> _highlight;
    Platform::Ref<Platform::GameObject> _lockedIcon;
    Platform::Ref<Platform::Ui::Image> _borderImage;
    Platform::Ref<Platform::Ui::Label> _dayLabel;
    bool _isPremium = false;
    int _index = 0;
    Platform::Tween _highlightTween;
    Platform::Tween _borderTween;
};

// Four cards in a row: the claimable or next perk and the three after it, the last one a mystery.
class DailyPerksCarouselView final : public Platform::Component {
public:
    static constexpr int NumItems = 4;

    static DailyPerksCarouselView& Create(Platform::GameObject& parent);

    void Initialize(bool isPremium, const std::vector<std::shared_ptr<Game::Reward>>& perks, bool isUnlocked,
                    int currentDay);
    DailyPerksCarouselItemView* Item(int index) const;

private:
    std::array<Platform::Ref<DailyPerksCarouselItemView>, NumItems> _items;
};

// One track of daily perks, login or premium: its headline, the carousel and a status line (perk ready, ticket
// needed, or the time to the next reset), rewritten every 0.1 s.
class DailyPerksPanel final : public Platform::Component {
public:
    static constexpr double StatusSeconds = 0.1;

    static DailyPerksPanel& Create(Platform::GameObject& parent, const std::string& name, bool isPremium);

    void Initialize();
    void OnInfoButton();
    // The line under the headline for the current state.
    std::string StatusText() const;

    // The claim of this track's first card: counts the perk, opens its ceremony, saves and announces the change.
    static void Claim(bool isPremium);
    // "Time until the reset" as the daily countdowns show it: exact within the last hour, vague before.
    static std::string CountdownText(int seconds);

    bool IsPremium() const { return _isPremium; }
    DailyPerksCarouselView* Carousel() const { return _carousel.Get(); }
    Platform::Ui::Label* Headline() const { return _headlineText.Get(); }
    Platform::Ui::Label* Highlight() const { return _highlightText.Get(); }
    Platform::Ui::Button* InfoButton() const { return _infoButton.Get(); }

protected:
    void Start() override;
    void OnDestroy() override;

private:
    static void ShowTicketExplainer();
    Platform::Routine StatusUpdate();

    Platform::Ref<Platform::Ui::Label> _headlineText;
    Platform::Ref<Platform::Ui::Label> _highlightText;
    Platform::Ref<Platform::Ui::Button> _infoButton;
    Platform::Ref<DailyPerksCarouselView> _carousel;
    bool _isPremium = false;
    Platform::RoutineHandle _statusRoutine;
    uint64_t _infoListener = 0;
};

// The count of premium perk tickets held.
class DailyPerksPremiumTicketsPanel final : public Platform::Component {
public:
    static DailyPerksPremiumTicketsPanel& Create(Platform::GameObject& parent);

    void Refresh();
    Platform::Ui::Label* Text() const { return _numTicketsText.Get(); }

protected:
    void OnDestroy() override;

private:
    Platform::Ref<Platform::Ui::Label> _numTicketsText;
    bool _subscribed = false;
};

} // namespace UI::DailyPerks
