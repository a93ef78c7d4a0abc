#pragma once

#if defined(VELMORA_DEV_TOOLS)

#include "Platform/Render/RenderPasses.h"
#include "Platform/Scene/Component.h"
#include "Platform/Scene/Ref.h"

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace Game {
class FieldPreviewCamera;
class FieldPreviewController;
} // namespace Game

namespace Game::FieldEditing {

// The developer's photographs of every trail theme: a spark-style preview flies the first three sparks one at a
// time in the default spark theme with each trail theme, and its camera takes a 128-pixel picture of each flight,
// written to "TrailScreenshots/<trail id>/ball1.png" (and ball2, ball3) under the folder given. It works by the
// fixed steps of the preview; the pictures are taken at the painted frame after their step.
class TrailScreenshots final : public Platform::Component {
public:
    static constexpr int Pixels = 128;
    static constexpr float HalfSize = 0.45f;
    static constexpr int SparksPerTheme = 3;

    // On the preview's object; the preview must be initialised for sparks and its camera set up.
    static TrailScreenshots& Create(FieldPreviewController& preview, FieldPreviewCamera& camera,
                                    std::filesystem::path folder);

    bool IsDone() const { return _done; }
    const std::vector<std::filesystem::path>& Written() const { return _written; }
    // The pictures the run takes in all.
    int NumPictures() const;
    // A picture's faint pixels are made stronger: alpha below 0.99 doubled, at most 1.
    static void DoubleLowAlpha(std::span<uint8_t> rgba);

protected:
    void Start() override;
    void FixedUpdate() override;
    void OnDestroy() override;

private:
    struct Step {
        enum class Kind { Apply, Launch, Shoot, Finish };
        int at = 0;
        Kind kind = Kind::Apply;
        // -1: the "default" trail theme.
        int theme = -1;
        int spark = 0;
    };
    struct Shot {
        std::string trailId;
        std::string name;
    };

    void Run(const Step& step);
    void TakePicture(Platform::Renderer& renderer, const Shot& shot);

    Platform::Ref<FieldPreviewController> _preview;
    Platform::Ref<FieldPreviewCamera> _camera;
    std::filesystem::path _folder;
    std::vector<Step> _steps;
    std::size_t _next = 0;
    int _stepCount = 0;
    std::optional<Shot> _pending;
    std::vector<std::filesystem::path> _written;
    Platform::RenderPasses::PassId _pass = 0;
    bool _done = false;
};

} // namespace Game::FieldEditing

#endif
