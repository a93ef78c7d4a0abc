#pragma once

#include "Platform/Math/ColorF.h"
#include "Platform/Scene/Component.h"
#include "Platform/Scene/Ref.h"

namespace Platform::Ui {
class Image;
}

namespace UI::Balls {

// The picture of a spark of one merge level on the screens; it can be shown greyed out (a merge level that is
// not chosen) and back in its own colour.
class BallIconUiView : public Platform::Component {
public:
    static constexpr Platform::ColorF DefaultGreyedOutColor{0.3f, 0.3f, 0.3f, 1.0f};

    // Binds the image and takes its present colour as the normal one.
    void SetImage(Platform::Ui::Image& image);
    void SetGreyedOut(bool isGreyedOut);

    Platform::ColorF greyedOutColor = DefaultGreyedOutColor;

private:
    Platform::Ref<Platform::Ui::Image> _ballImage;
    Platform::ColorF _normalColor{1.0f, 1.0f, 1.0f, 1.0f};
};

} // namespace UI::Balls
