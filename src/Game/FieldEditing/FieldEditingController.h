#pragma once

#if defined(VELMORA_DEV_TOOLS)

#include "Platform/Math/Vec2.h"
#include "Platform/Scene/Component.h"
#include "Platform/Scene/Ref.h"

#include <vector>

namespace Game {
class FieldPreviewController;
}

namespace Game::FieldEditing {

class FieldVector;

// The developer's field editor: obstacles grown by the field's own Voronoi build around hand-placed site points.
// Each point has a draggable marker; moving one far enough, adding a point (the V key) or replacing the points
// draws the obstacles again. The obstacles are shown by a preview field of their own, so nothing of the running
// game is touched. Only a developer build has it.
class FieldEditingController final : public Platform::Component {
public:
    static constexpr int DefaultNumRandomVectors = 10;
    static constexpr double PointHitpoints = 100.0;
    static constexpr double DrawnMaxHitpoints = 1000.0;
    // A marker closer than this to its point has not moved (three dimensions, the point at z = 0).
    static constexpr float MoveThreshold = 0.01f * 1.7320508f;

    // The editor on the preview's object, with the points it starts from.
    static FieldEditingController& Create(FieldPreviewController& preview, std::vector<Platform::Vec2> vectors);

    int NumRandomVectors() const { return _numRandomVectors; }
    const std::vector<Platform::Vec2>& Vectors() const { return _vectors; }
    // One marker per point, in point order.
    std::vector<FieldVector*> Markers() const;
    // The obstacles of the last drawing (the preview's).
    int NumObstacles() const;
    // The drawings made so far, each a full rebuild; a marker that did not move leaves it unchanged.
    int NumRedraws() const { return _numRedraws; }

    // A marker for every point that has none, then every marker at its point (z = 0).
    void SyncVectors();
    void Redraw();
    void SetVectors(std::vector<Platform::Vec2> points);
    // Appends a point in [-2, 0] x [-2, 0].
    void AddVector();
    void OnVectorMoved(FieldVector& marker);
    // Takes the marker's x and y into its point when it moved; false for an unknown marker or one that did not.
    bool SyncFromMarker(FieldVector& marker);

    // The key that went down in this frame (the host's key notices); V adds a point.
    static void OnKeyDown(char key);

protected:
    void Start() override;
    void OnDestroy() override;

private:
    std::vector<Platform::Vec2> _vectors;
    int _numRandomVectors = DefaultNumRandomVectors;
    std::vector<Platform::Ref<FieldVector>> _vectorMarkers;
    Platform::Ref<FieldPreviewController> _preview;
    int _numRedraws = 0;
};

} // namespace Game::FieldEditing

#endif
