#pragma once

#include "Platform/Scene/Component.h"
#include "Platform/Scene/Ref.h"
#include "Platform/Scene/Routine.h"
#include "Platform/Scene/RoutineHandle.h"
#include "Platform/Ui/Button.h"
#include "Platform/Ui/Label.h"
#include "Platform/Ui/UiParticleSystem.h"
#include "UI/AdButton.h"
#include "UI/RewardIcon.h"
#include "UI/Skills/SkillUiView.h"

#include <cstdint>
#include <memory>
#include <string>

namespace Game {
class Reward;
}

namespace UI::Marketplace::IapShop {

// The shop's daily offers: one reward a day for a rewarded video, and a bundle of skill fragments for 50 premium.
// Each day's offer is drawn from a generator seeded with the backend's day number, so one day always shows the
// same offer; taking it clears its flag until the next day.
class IapDailyAdOfferView final : public Platform::Component {
public:
    static constexpr int32_t Seed = 70420243;
    static constexpr double TimerSeconds = 0.1;

    static IapDailyAdOfferView& Create(Platform::GameObject& parent, Platform::Vec2 size);
    // The day's ad offer.
    static std::shared_ptr<Game::Reward> Draw(int numberedDay, int cheatOffset = 0);

    void OnDailyPerksUpdated();
    const std::shared_ptr<Game::Reward>& Offered() const { return _reward; }
    Platform::Ui::Label* Title() const { return _titleText.Get(); }
    Platform::Ui::Label* Description() const { return _descText.Get(); }
    // The glitter that plays while an offer waits.
    Platform::Ui::UiParticleSystem* Particles() const { return _particleSystem.Get(); }
    Platform::Ui::Label* Amount() const { return _amountText.Get(); }
    UI::AdButton* Button() const { return _adButton.Get(); }
    std::string DescriptionText() const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    // The video paid: the reward drawn when the video started is handed over, once.
    static void OnAdSuccess(const std::shared_ptr<Game::Reward>& reward);
    Platform::Routine TimerUpdate();

    Platform::Ref<Platform::Ui::Label> _titleText;
    Platform::Ref<Platform::Ui::Label> _descText;
    Platform::Ref<Platform::Ui::UiParticleSystem> _particleSystem;
    Platform::Ref<Platform::Ui::Label> _amountText;
    Platform::Ref<UI::RewardIcon> _rewardIcon;
    Platform::Ref<UI::AdButton> _adButton;
    std::shared_ptr<Game::Reward> _reward;
    Platform::RoutineHandle _timer;
    int _cheatOffset = 0;
    bool _subscribed = false;
};

class IapDailyPremiumOfferView final : public Platform::Component {
public:
    static constexpr int32_t Seed = 172024379;
    static constexpr int PremiumPrice = 50;
    static constexpr double TimerSeconds = 0.1;

    static IapDailyPremiumOfferView& Create(Platform::GameObject& parent, Platform::Vec2 size);
    // The day's fragments bundle.
    static std::shared_ptr<Game::Reward> Draw(int numberedDay, int cheatOffset = 0);

    void OnDailyPerksUpdated();
    void OnPurchaseButton();
    const std::shared_ptr<Game::Reward>& Offered() const { return _reward; }
    Platform::Ui::Label* Title() const { return _titleText.Get(); }
    Platform::Ui::Label* Description() const { return _descText.Get(); }
    // The glitter that plays while an offer waits.
    Platform::Ui::UiParticleSystem* Particles() const { return _particleSystem.Get(); }
    Platform::Ui::Button* PurchaseButton() const { return _purchaseButton.Get(); }
    std::string DescriptionText() const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    Platform::Routine TimerUpdate();

    Platform::Ref<Platform::Ui::Label> _titleText;
    Platform::Ref<Platform::Ui::Label> _descText;
    Platform::Ref<Platform::Ui::UiParticleSystem> _particleSystem;
    Platform::Ref<UI::Skills::SkillUiView> _skillUiView;
    Platform::Ref<Platform::GameObject> _lockIcon;
    Platform::Ref<Platform::Ui::Button> _purchaseButton;
    Platform::Ref<Platform::Ui::Label> _purchaseButtonText;
    std::shared_ptr<Game::Reward> _reward;
    Platform::RoutineHandle _timer;
    int _cheatOffset = 0;
    uint64_t _purchaseListener = 0;
    bool _subscribed = false;
};

// The countdown of both cards: exact within the last hour, "~" and the vague time before.
std::string DailyOfferTimeText(int seconds);

} // namespace UI::Marketplace::IapShop
