#pragma once

#if defined(VELMORA_DEV_TOOLS)

#include "Game/FieldEditing/TrailScreenshots.h"
#include "Platform/Scene/Component.h"
#include "Platform/Scene/Ref.h"
#include "UI/IBackButtonStackObject.h"

#include <cstdint>

namespace Platform::Ui {
class Button;
class Label;
} // namespace Platform::Ui
namespace Game {
class FieldPreviewController;
}

namespace UI {
class UIController;
}

namespace UI::DevTools {

// The developer's trail photographs on the main screen: the sparks fly each trail theme in the preview's picture
// while the pictures are written under "TrailScreenshots/" in the working folder; the count shows how far it is.
class TrailPhotosPopup final : public Platform::Component, public IBackButtonStackObject {
public:
    static TrailPhotosPopup* Open(UIController& ui);
    static TrailPhotosPopup* Current();

    bool IsBlockingForAnimation() override { return false; }
    void Hide() override;
    Game::FieldEditing::TrailScreenshots* Tool() const { return _tool.Get(); }

protected:
    void Update() override;
    void OnDestroy() override;

private:
    Platform::Ref<Game::FieldPreviewController> _preview;
    Platform::Ref<Game::FieldEditing::TrailScreenshots> _tool;
    Platform::Ref<Platform::Ui::Label> _status;
    Platform::Ref<Platform::Ui::Button> _closeButton;
    uint64_t _closeListener = 0;
};

} // namespace UI::DevTools

#endif
