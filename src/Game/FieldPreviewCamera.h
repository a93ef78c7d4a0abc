#pragma once

#include "Platform/Math/Vec2.h"
#include "Platform/Render/GeometryBatch.h"
#include "Platform/Render/RenderPasses.h"
#include "Platform/Render/Renderer.h"
#include "Platform/Render/WorldView.h"
#include "Platform/Scene/Component.h"
#include "Platform/Scene/Ref.h"

#include <vector>

namespace Platform::Ui {
class RawImage;
}

namespace Game {

class FieldPreviewController;
class Obstacle;

// The camera of a preview field: draws it, framed on the field square, into a square picture of the screen's width
// that the preview popup shows in its own image. The picture goes when the camera is disabled.
class FieldPreviewCamera : public Platform::Component {
public:
    static constexpr float ViewHalfSize = 2.9f;

    // The camera of the preview on the same object, made once.
    static FieldPreviewCamera& Of(FieldPreviewController& preview);

    // Draws into a new picture shown by the image (not the main field's image).
    void Initialize(Platform::Ui::RawImage& fieldImage);
    Platform::RenderTargetId Target() const { return _renderTexture; }
    int ScreenWidth() const { return _screenWidth; }
    // Draws the preview into the current target (the render pass, and tests that draw by hand).
    void Draw(Platform::Renderer& renderer, const Platform::WorldView& view);

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void Render(Platform::Renderer& renderer);
    void Release();
    // The background and the obstacles: copied from the kept scenery, where only obstacles whose colour changed
    // are drawn again.
    void DrawScenery(Platform::Renderer& renderer, const Platform::WorldView& view);
    void AddObstacle(const Obstacle& obstacle, const Platform::WorldView& view);

    FieldPreviewController* _preview = nullptr;
    Platform::Ref<Platform::Ui::RawImage> _fieldImage;
    Platform::RenderPasses::PassId _pass = 0;
    Platform::Renderer* _owner = nullptr;
    Platform::RenderTargetId _renderTexture = 0;
    int _screenWidth = 0;
    // The obstacles as the kept scenery shows them.
    struct DrawnObstacle {
        const Obstacle* obstacle = nullptr;
        uint32_t incarnation = 0;
        Platform::Color color;
    };
    Platform::RenderTargetId _scenery = 0;
    Platform::Renderer* _sceneryOwner = nullptr;
    bool _sceneryValid = false;
    int _sceneryPixels = 0;
    std::vector<DrawnObstacle> _drawn;
    Platform::GeometryBatch _batch;
    Platform::GeometryBatch _glowBatch;
    std::vector<Platform::RenderPoint> _points;
};

} // namespace Game
