/*
 * Keeps one image or text signed up with the colour controller while its element is enabled. Awake
 * looks up the graphic that fits the role, Join hands it over from the first frame on, and Leave
 * takes it back on disable, destroy or a change of role. The registered flag pairs the two, so a
 * repeated call adds or removes nothing twice.
 */
#include "UI/Colored/ColoredElement.h"

#include "Platform/Scene/GameObject.h"
#include "Platform/Tween/Tweens.h"
#include "Platform/Ui/Image.h"
#include "Platform/Ui/Label.h"
#include "UI/Colored/ColoredElementsController.h"

namespace UI::Colored {

void ColoredElement::Awake() {
    if (IsImageRole(_type)) {
        _image = GetGameObject().GetComponent<Platform::Ui::Image>();
    } else if (IsTextRole(_type)) {
        _text = GetGameObject().GetComponent<Platform::Ui::Label>();
    }
}

void ColoredElement::Start() {
    _started = true;
    Join();
}

void ColoredElement::OnEnable() {
    // The first join waits for the first frame, when the controller of the scene surely exists.
    if (_started) {
        Join();
    }
}

void ColoredElement::OnDisable() {
    Leave();
}

void ColoredElement::OnDestroy() {
    Leave();
    // Leaving does not stop a running colour tween, so it is killed here.
    for (Platform::Component* graphic :
         {static_cast<Platform::Component*>(_image), static_cast<Platform::Component*>(_text)}) {
        if (graphic != nullptr) {
            Platform::Tweens::KillAll(graphic->weak_from_this());
        }
    }
}

void ColoredElement::ChangeType(ColoredElementType type) {
    if (type == _type || (_image == nullptr && _text == nullptr)) {
        return;
    }
    // Leaving comes before the new type is stored, because Unregister picks the list by type and
    // would otherwise miss the old entry.
    Leave();
    _type = type;
    // The element keeps the image or text it found; the new role uses the one that fits it.
    if (IsImageRole(_type) && _image == nullptr) {
        _image = GetGameObject().GetComponent<Platform::Ui::Image>();
    } else if (IsTextRole(_type) && _text == nullptr) {
        _text = GetGameObject().GetComponent<Platform::Ui::Label>();
    }
    // A disabled element only stores its role here and joins under it at the next OnEnable.
    if (_started && IsActiveAndEnabled()) {
        Join();
    }
}

void ColoredElement::Join() {
    ColoredElementsController* controller = ColoredElementsController::Instance;
    if (_registered || _type == ColoredElementType::None || controller == nullptr) {
        return;
    }
    controller->Register(_type, _image, _text);
    _registered = true;
}

void ColoredElement::Leave() {
    if (!_registered) {
        return;
    }
    _registered = false;
    if (ColoredElementsController* controller = ColoredElementsController::Instance) {
        controller->Unregister(_type, _image, _text);
    }
}

} // namespace UI::Colored
