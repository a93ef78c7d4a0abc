#pragma once

#include "Game/Comforts/ComfortLevelUpMode.h"
#include "Platform/Math/Vec2.h"
#include "Platform/Scene/Component.h"
#include "Platform/Scene/Ref.h"

#include <string>
#include <string_view>

namespace Platform {
class GameObject;
}
namespace Platform::Ui {
class Image;
class Label;
} // namespace Platform::Ui

namespace UI {
class CycleControlComponent;
}

namespace UI::Comfort {

// The level-up mode selector of the convenience controls: how many levels one tap of a spark row's level-up button
// buys. The mode belongs to the running game state; choosing one writes it there and tells the spark rows.
class ComfortLevelUpView final : public Platform::Component {
public:
    static constexpr int NumModes = 3;

    // The mode's line ("LEVEL-UP MODE" and the mode's name) and its icon.
    static std::string ModeText(Game::Comforts::ComfortLevelUpMode mode);
    static std::string_view ModeSpriteName(Game::Comforts::ComfortLevelUpMode mode);

    // Builds the selector in a block of the given size and centre under parent.
    static ComfortLevelUpView& Create(Platform::GameObject& parent, Platform::Vec2 size, Platform::Vec2 position);

    // The selector chose a mode.
    void OnCycleControl(int choiceIndex);

    Game::Comforts::ComfortLevelUpMode CurrentMode() const { return _currentLevelUpMode; }
    Platform::Ui::Label* Body() const;
    Platform::Ui::Label* ModeLabel() const;
    Platform::Ui::Image* ModeIcon() const;
    CycleControlComponent* Selector() const;

protected:
    void OnEnable() override;
    void Start() override;
    void OnDisable() override;

private:
    // Takes the running game state's mode into the selector and the body; announces nothing.
    void ReadMode();
    void UpdateBody();

    Platform::Ref<Platform::Ui::Label> _body;
    Platform::Ref<Platform::Ui::Label> _modeText;
    Platform::Ref<Platform::Ui::Image> _levelUpModeIcon;
    Platform::Ref<CycleControlComponent> _cycleControl;
    Game::Comforts::ComfortLevelUpMode _currentLevelUpMode = Game::Comforts::ComfortLevelUpMode::Default;
    bool _started = false;
};

} // namespace UI::Comfort
