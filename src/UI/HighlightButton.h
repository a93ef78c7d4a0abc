#pragma once

#include "Platform/Scene/Component.h"
#include "Platform/Scene/Ref.h"
#include "Platform/Tween/Sequence.h"

namespace Platform::Ui {
class Image;
}

namespace UI {

// The attention pulse on a button's highlight image: a double flash every 2.05 s, looping until stopped. Sits on
// the highlight object, which is shown only while the pulse plays.
class HighlightButton final : public Platform::Component {
public:
    static constexpr float HIGHLIGHT_ALPHA = 0.8f;

    void SetHighlight(Platform::Ui::Image& highlight);
    // Starts the pulse unless it plays.
    void Play();
    // Stops it, back to its start, and hides the highlight object.
    void Stop();
    bool IsPlaying() const { return _isPlaying; }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void BuildSequence();

    Platform::Ref<Platform::Ui::Image> _highlight;
    Platform::Sequence _sequence;
    bool _isPlaying = false;
};

} // namespace UI
