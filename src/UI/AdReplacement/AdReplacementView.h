#pragma once

#include "Platform/Math/ColorF.h"
#include "Platform/Scene/Component.h"
#include "Platform/Scene/Ref.h"
#include "Platform/Ui/PointerHandler.h"
#include "UI/IBackButtonStackObject.h"

#include <functional>

namespace Platform::Ui {
class Image;
class Label;
} // namespace Platform::Ui

namespace UI {
class UIController;
}
namespace UI::ResetCeremony {
class ResetCeremonyAnimation;
}

namespace UI::AdReplacement {

// The game's own full-screen thank-you, shown now and then in place of a rewarded video: a title, an explainer and
// a prompt over one of the reset ceremony's background animations. The first press anywhere closes it and pays
// the ad; the back key does nothing while it shows.
class AdReplacementView final : public Platform::Component,
                                public Platform::Ui::PointerHandler,
                                public IBackButtonStackObject {
public:
    // The screen's background: the theme's background darkened by a tenth, opaque.
    static Platform::ColorF BackgroundColor(Platform::ColorF themeBackground);

    // Made as the last child of the popup layer; null without one, or while one shows already.
    static AdReplacementView* Create(UIController& ui);
    static AdReplacementView* Shown();

    void Show(std::function<void()> doneCallback);
    void OnPointerDown(const Platform::Ui::PointerData& data) override;
    bool IsBlockingForAnimation() override { return true; }
    void Hide() override;

    Platform::Ui::Label* TitleText() const { return _titleText.Get(); }
    Platform::Ui::Label* BodyText() const { return _bodyText.Get(); }
    Platform::Ui::Label* CtaText() const { return _ctaText.Get(); }
    Platform::Ui::Image* Background() const { return _background.Get(); }

protected:
    void Start() override;

private:
    Platform::Ref<UIController> _ui;
    Platform::Ref<Platform::Ui::Image> _background;
    Platform::Ref<Platform::Ui::Label> _titleText;
    Platform::Ref<Platform::Ui::Label> _bodyText;
    Platform::Ref<Platform::Ui::Label> _ctaText;
    Platform::Ref<ResetCeremony::ResetCeremonyAnimation> _animation;
    std::function<void()> _doneCallback;
    // The first press closes; a second one before the screen is gone must not pay again.
    bool _closed = false;
};

} // namespace UI::AdReplacement
