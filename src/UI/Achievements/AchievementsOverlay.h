#pragma once

#include "Game/PresentationPort.h"
#include "Platform/Math/ColorF.h"
#include "Platform/Scene/Component.h"
#include "Platform/Scene/Ref.h"
#include "UI/IBackButtonStackObject.h"

#include <vector>

namespace Platform::Ui {
class Button;
} // namespace Platform::Ui

namespace UI {
class UIController;
}

namespace UI::Achievements {

// The game services' achievements screen, as their stand-in draws it over the game: every achievement with its
// steps as a bar and a count, the completed ones marked unlocked; signed out, a notice instead of the list. One
// at a time: showing it again replaces the open one. The back key and the close button close it.
class AchievementsOverlay final : public Platform::Component, public IBackButtonStackObject {
public:
    // The bar of a completed achievement, of one under way, and of its empty part.
    static constexpr Platform::ColorF UnlockedColor{0.98f, 0.74f, 0.18f, 1.0f};
    static constexpr Platform::ColorF ProgressColor{0.30f, 0.82f, 0.45f, 1.0f};
    static constexpr Platform::ColorF EmptyColor{0.22f, 0.25f, 0.34f, 1.0f};
    static constexpr Platform::ColorF PanelColor{0.09f, 0.11f, 0.18f, 1.0f};

    // Null without a popup layer.
    static AchievementsOverlay* Show(UIController& ui, const std::vector<Game::AchievementOverlayRow>& rows,
                                     bool signedIn);
    static AchievementsOverlay* Shown();

    bool IsBlockingForAnimation() override { return false; }
    void Hide() override;

    Platform::Ui::Button* CloseButton() const { return _closeButton.Get(); }

private:
    Platform::Ref<UIController> _ui;
    Platform::Ref<Platform::Ui::Button> _closeButton;
    bool _closed = false;
};

} // namespace UI::Achievements
