#pragma once

#include "Platform/Math/ColorF.h"
#include "Platform/Scene/Component.h"
#include "Platform/Scene/Ref.h"

#include <vector>

namespace Platform {
class GameObject;
}
namespace Platform::Ui {
class Image;
class RectTransform;
} // namespace Platform::Ui

namespace UI::Floater {

// The rays and glows behind a floater (and the event switch button): rays turn for ever, alternately clockwise and
// counter-clockwise, and breathe in scale; glows flicker in alpha. Hidden until played.
class FloaterHighlight final : public Platform::Component {
public:
    // Seconds per turn of the first ray; each further ray takes RayPeriodStep longer.
    static constexpr float RayPeriodBase = 36.0f;
    static constexpr float RayPeriodStep = 7.0f;

    // A highlight of the given size under parent, with `rays` rays and `glows` glows.
    static FloaterHighlight& Create(Platform::GameObject& parent, float size, int rays = 3, int glows = 2);

    void Play();
    void Stop();
    void SetColor(Platform::ColorF color);
    bool IsPlaying() const { return _isPlaying; }

    const std::vector<Platform::Ref<Platform::Ui::RectTransform>>& Rays() const { return _highlights; }
    const std::vector<Platform::Ref<Platform::Ui::Image>>& Glows() const { return _highlightImages; }

protected:
    void OnDisable() override;

private:
    void ScaleLoop(const Platform::Ref<Platform::Ui::RectTransform>& ray);
    void FadeLoop(const Platform::Ref<Platform::Ui::Image>& glow);

    std::vector<Platform::Ref<Platform::Ui::RectTransform>> _highlights;
    std::vector<Platform::Ref<Platform::Ui::Image>> _highlightImages;
    bool _isPlaying = false;
};

} // namespace UI::Floater
