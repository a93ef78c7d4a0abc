/*
 * Runs a looping alpha animation on one image and shows the object only while it runs.
 * SetHighlight must come before the first Play, because the sequence captures the image when it is
 * built. Stop rewinds the sequence without killing it, so a later Play reuses it while it is still
 * active.
 */
#include "UI/HighlightButton.h"

#include "Platform/Scene/GameObject.h"
#include "Platform/Tween/Tweens.h"
#include "Platform/Ui/Image.h"

namespace UI {

void HighlightButton::SetHighlight(Platform::Ui::Image& highlight) {
    _highlight = Platform::Ref<Platform::Ui::Image>(highlight);
}

void HighlightButton::Awake() {
    if (!_isPlaying) {
        GetGameObject().SetActive(false);
    }
}

void HighlightButton::Play() {
    if (_isPlaying) {
        return;
    }
    // Set before the object is activated, so that an Awake running during activation does not hide
    // it again.
    _isPlaying = true;
    GetGameObject().SetActive(true);
    if (!_sequence.IsActive()) {
        BuildSequence();
    }
    _sequence.Play();
}

void HighlightButton::Stop() {
    if (!_isPlaying) {
        return;
    }
    _isPlaying = false;
    _sequence.Rewind();
    GetGameObject().SetActive(false);
}

void HighlightButton::OnDestroy() {
    _isPlaying = false;
    _sequence.Kill();
}

void HighlightButton::BuildSequence() {
    const Platform::Ref<Platform::Ui::Image> image = _highlight;
    auto setAlpha = [image](float alpha) {
        if (Platform::Ui::Image* target = image.Get()) {
            target->SetAlpha(alpha);
        }
    };
    auto getAlpha = [image] {
        const Platform::Ui::Image* target = image.Get();
        return target != nullptr ? target->color.a : 0.0f;
    };
    auto fade = [&](float duration) { return Platform::Tweens::To<float>(getAlpha, setAlpha, 0.0f, duration); };
    _sequence = Platform::Tweens::NewSequence();
    // One loop: flash at 0 s, faded out by 0.1, second flash at 0.25, faded out by 0.8, then dark
    // until 2.05.
    _sequence.AppendCallback([setAlpha] { setAlpha(HIGHLIGHT_ALPHA); })
        .Append(fade(0.1f))
        .AppendInterval(0.15f)
        .AppendCallback([setAlpha] { setAlpha(HIGHLIGHT_ALPHA); })
        .Append(fade(0.55f))
        .AppendInterval(1.25f);
    _sequence.SetLoops(-1, Platform::LoopType::Restart);
    _sequence.SetTarget(image.Anchor(), [image] { return image.IsAlive(); });
}

} // namespace UI
