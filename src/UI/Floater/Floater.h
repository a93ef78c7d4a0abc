#pragma once

#include "Game/FloaterType.h"
#include "Platform/Scene/Component.h"
#include "Platform/Scene/Ref.h"
#include "Platform/Ui/Button.h"
#include "Platform/Ui/Label.h"
#include "Platform/Ui/RectTransform.h"
#include "UI/Floater/FloaterHighlight.h"
#include "UI/RewardIcon.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

namespace Game {
class Reward;
}
namespace Platform {
class GameObject;
}
namespace Platform::Ui {
class Button;
class CanvasGroup;
class Label;
class RectTransform;
} // namespace Platform::Ui

namespace UI {
class RewardIcon;
}

namespace UI::Floater {

class FloaterHighlight;

// One tappable bubble in the floater row: it slides in, shows a reward's icon or a title, and removes itself when
// its tap handler answers true (or when it has none).
class Floater final : public Platform::Component {
public:
    static constexpr float Size = 160.0f;
    // The bubble starts this far below its place and rises into it.
    static constexpr float RiseDistance = 400.0f;
    static constexpr float FadeSeconds = 0.2f;
    static constexpr float RiseSeconds = 0.3f;
    static constexpr float MysteryDelaySeconds = 0.5f;

    using Callback = std::function<bool()>;

    static Floater& Create(Platform::GameObject& parent);

    void Show(Game::FloaterType type, std::shared_ptr<Game::Reward> reward, Callback callback);
    void Show(Game::FloaterType type, std::string_view titleTerm, Callback callback);
    // The gift's floater: it appears after a pause and catches the flying icon.
    void ShowMystery(Game::FloaterType type, std::shared_ptr<Game::Reward> reward, Callback callback,
                     Platform::Ui::RectTransform& floatingRewardIcon);
    // What a tap does.
    void OnTap();
    // Runs when the floater goes without a tap that removes it.
    void SetOnRemoved(std::function<void()> onRemoved) { _onRemoved = std::move(onRemoved); }

    Game::FloaterType Type() const { return _floaterType; }
    const std::shared_ptr<Game::Reward>& Reward() const { return _reward; }
    RewardIcon* Icon() const { return _rewardIcon.Get(); }
    Platform::Ui::Label* Title() const { return _buttonText.Get(); }
    Platform::Ui::Button* TapTarget() const { return _button.Get(); }
    FloaterHighlight* Highlight() const { return _floaterHighlight.Get(); }
    Platform::Ui::RectTransform* Holder() const { return _holder.Get(); }
    // The gift icon it caught, while it still exists.
    Platform::Ui::RectTransform* FloatingIcon() const { return _floatingIcon.Get(); }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    std::function<void()> _onRemoved;
    void SlideIn(float delay, std::function<void()> afterRise);
    void CatchIcon();

    Platform::Ref<Platform::Ui::RectTransform> _holder;
    Platform::Ref<Platform::Ui::CanvasGroup> _holderCanvasGroup;
    Platform::Ref<FloaterHighlight> _floaterHighlight;
    Platform::Ref<Platform::Ui::Button> _button;
    Platform::Ref<Platform::Ui::Label> _buttonText;
    Platform::Ref<RewardIcon> _rewardIcon;
    Platform::Ref<Platform::Ui::RectTransform> _floatingIcon;
    Game::FloaterType _floaterType = Game::FloaterType::RandomReward;
    std::shared_ptr<Game::Reward> _reward;
    Callback _callback;
    uint64_t _tapListener = 0;
    bool _listening = false;
};

} // namespace UI::Floater
