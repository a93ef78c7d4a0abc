/*
 * Recolours a label from a polled condition: each UpdateHighlight call asks the condition and
 * picks one of two theme colours. Visit freezes the current colour until Leave, and Leave starts a
 * cooldown during which it stays frozen. Bind and Initialize must have run first, since without a
 * label or a condition nothing is recoloured.
 */
#include "UI/HighlightBubble.h"

#include "Platform/Ui/Image.h"
#include "Platform/Ui/Label.h"
#include "Service/TimeController.h"
#include "UI/UIController.h"

#include <utility>

namespace UI {

void HighlightBubble::Bind(Platform::Ui::Image& image, Platform::Ui::Label& text) {
    _image = Platform::Ref<Platform::Ui::Image>(image);
    _text = Platform::Ref<Platform::Ui::Label>(text);
    image.SetEnabled(false);
}

void HighlightBubble::Awake() {
    if (Platform::Ui::Image* image = _image.Get()) {
        image->SetEnabled(false);
    }
}

void HighlightBubble::Initialize(float cooldown, std::function<bool()> highlightFunc) {
    _cooldown = cooldown;
    _highlightFunc = std::move(highlightFunc);
}

void HighlightBubble::Visit() {
    if (Platform::Ui::Image* image = _image.Get()) {
        image->SetEnabled(false);
    }
    _isBeingVisited = true;
}

void HighlightBubble::Leave() {
    _lastVisited = Service::TimeController::Instance().GetTime();
    _isBeingVisited = false;
}

void HighlightBubble::UpdateHighlight() {
    // With a cooldown of 5, leaving at time 100 keeps the colour as it is until time 105.
    if (!_highlightFunc || _isBeingVisited ||
        Service::TimeController::Instance().GetTime() - _lastVisited < _cooldown) {
        return;
    }
    if (Platform::Ui::Label* text = _text.Get()) {
        text->color = _highlightFunc() ? UIController::TextHighlightColor() : UIController::TextNormalColor();
    }
}

} // namespace UI
