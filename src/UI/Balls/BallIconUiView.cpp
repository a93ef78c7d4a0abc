/*
 * Keeps the colour an image has when bound, so that greying out can be undone; without an image
 * the switch does nothing.
 */
#include "UI/Balls/BallIconUiView.h"

#include "Platform/Ui/Image.h"

namespace UI::Balls {

void BallIconUiView::SetImage(Platform::Ui::Image& image) {
    _ballImage = Platform::Ref<Platform::Ui::Image>(image);
    _normalColor = image.color;
}

void BallIconUiView::SetGreyedOut(bool isGreyedOut) {
    if (Platform::Ui::Image* image = _ballImage.Get()) {
        image->color = isGreyedOut ? greyedOutColor : _normalColor;
    }
}

} // namespace UI::Balls
