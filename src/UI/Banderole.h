#pragma once

#include "Platform/Scene/Component.h"
#include "Platform/Scene/Ref.h"
#include "Platform/Ui/CanvasGroup.h"
#include "Platform/Ui/Label.h"
#include "Platform/Ui/RectTransform.h"

#include <string>

namespace UI {

// The banner that slides in from the right with a short message, stays 2.5 s and fades out: one line, or a
// headline with a second line.
class Banderole final : public Platform::Component {
public:
    static constexpr float StartX = 1500.0f;
    static constexpr float SlideSeconds = 0.6f;
    static constexpr float StaySeconds = 2.5f;
    static constexpr float FadeSeconds = 1.0f;

    // Made inactive; the UI controller shows it.
    static Banderole& Create(Platform::GameObject& parent);

    // A second call while one shows starts over from the right with the new texts.
    void Show(const std::string& text, const std::string& subtext);

    Platform::Ui::Label* Text() const { return _text.Get(); }
    Platform::Ui::Label* Headline() const { return _headline.Get(); }
    Platform::Ui::Label* Subtext() const { return _subtext.Get(); }
    float Alpha() const { return _group ? _group->alpha : 0.0f; }
    float X() const { return _rect ? _rect->anchoredPosition.x : 0.0f; }

private:
    Platform::Ref<Platform::Ui::RectTransform> _rect;
    Platform::Ref<Platform::Ui::CanvasGroup> _group;
    Platform::Ref<Platform::Ui::Label> _text;
    Platform::Ref<Platform::Ui::Label> _headline;
    Platform::Ref<Platform::Ui::Label> _subtext;
};

} // namespace UI
