#pragma once

#if defined(VELMORA_DEV_TOOLS)

#include "Game/FieldEditing/FieldEditingController.h"
#include "Game/FieldEditing/FieldVector.h"
#include "Platform/Math/Vec2.h"
#include "Platform/Scene/Component.h"
#include "Platform/Scene/Ref.h"
#include "Platform/Ui/PointerHandler.h"
#include "UI/IBackButtonStackObject.h"

#include <cstdint>
#include <vector>

namespace Platform::Ui {
class Button;
class RawImage;
} // namespace Platform::Ui
namespace Game {
class FieldPreviewController;
}

namespace UI {
class UIController;
}

namespace UI::DevTools {

// The developer's field editor on the main screen: the editor's field in a picture, a dot per site point that a
// drag moves, a button (and the V key) that adds a point. Only a developer build has it; the cheats panel opens it.
class FieldEditorPopup final : public Platform::Component, public IBackButtonStackObject {
public:
    // Half the side of the picture, in screen units; the camera frames the field square on it.
    static constexpr float FieldSide = 900.0f;

    static FieldEditorPopup* Open(UIController& ui);
    static FieldEditorPopup* Current();
    // The points the editor starts with.
    static std::vector<Platform::Vec2> InitialVectors();

    bool IsBlockingForAnimation() override { return false; }
    void Hide() override;

    Game::FieldEditing::FieldEditingController* Editor() const { return _editor.Get(); }
    // Screen units inside the picture of a place in the field, and back.
    static Platform::Vec2 ToPicture(Platform::Vec2 field);
    static Platform::Vec2 ToField(Platform::Vec2 picture);

protected:
    void Update() override;
    void OnDestroy() override;

private:
    void AddMarkerViews();

    Platform::Ref<Platform::GameObject> _field;
    Platform::Ref<Platform::Ui::RawImage> _fieldImage;
    Platform::Ref<Game::FieldPreviewController> _preview;
    Platform::Ref<Game::FieldEditing::FieldEditingController> _editor;
    Platform::Ref<Platform::Ui::Button> _closeButton;
    Platform::Ref<Platform::Ui::Button> _addButton;
    uint64_t _closeListener = 0;
    uint64_t _addListener = 0;
    std::size_t _markerViews = 0;
};

// The dot of one site marker: follows the marker and moves it when dragged.
class FieldVectorView final : public Platform::Component, public Platform::Ui::PointerHandler {
public:
    void Bind(Game::FieldEditing::FieldVector& marker) {
        _marker = Platform::Ref<Game::FieldEditing::FieldVector>(marker);
    }

    bool TakesDrag() const override { return true; }
    void OnDrag(const Platform::Ui::PointerData& data) override;

protected:
    void Update() override;

private:
    Platform::Ref<Game::FieldEditing::FieldVector> _marker;
};

} // namespace UI::DevTools

#endif
