/*
 * Turns a list of site points into a drawn obstacle field and keeps the two in step. A changed
 * list goes through SyncVectors, which places the markers, and then Redraw, which clears the
 * preview and builds it again from the Voronoi cells. A dragged marker goes the other way:
 * OnVectorMoved copies its place into the point and redraws only if it moved far enough. Both ways
 * share _vectors, where a marker belongs to the point of the same index.
 */
#include "Game/FieldEditing/FieldEditingController.h"

#if defined(VELMORA_DEV_TOOLS)

#include "Game/Collectibles/LevelThemeController.h"
#include "Game/FieldEditing/FieldVector.h"
#include "Game/FieldPreviewController.h"
#include "Game/Voronoi/FieldCalculator.h"
#include "Model/LevelGeneration/LevelModel.h"
#include "Platform/Random/SharedRandom.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/Scene/Scene.h"
#include "Service/TimeController.h"

#include <cmath>
#include <utility>

namespace Game::FieldEditing {

namespace {

// The editors alive, the newest last: the host's key notices go to the newest one.
std::vector<FieldEditingController*>& Editors() {
    static std::vector<FieldEditingController*> editors;
    return editors;
}

} // namespace

FieldEditingController& FieldEditingController::Create(FieldPreviewController& preview,
                                                       std::vector<Platform::Vec2> vectors) {
    FieldEditingController& editor = preview.GetGameObject().AddComponent<FieldEditingController>();
    editor._preview = Platform::Ref<FieldPreviewController>(preview);
    editor._vectors = std::move(vectors);
    Editors().push_back(&editor);
    return editor;
}

void FieldEditingController::OnDestroy() {
    auto& editors = Editors();
    // An editor left in the list after its end would still be handed the next V key, through a
    // dangling pointer.
    std::erase(editors, this);
}

void FieldEditingController::OnKeyDown(char key) {
    if ((key == 'v' || key == 'V') && !Editors().empty()) {
        Editors().back()->AddVector();
    }
}

void FieldEditingController::Start() {
    SyncVectors();
    Redraw();
}

std::vector<FieldVector*> FieldEditingController::Markers() const {
    std::vector<FieldVector*> markers;
    for (const auto& marker : _vectorMarkers) {
        markers.push_back(marker.Get());
    }
    return markers;
}

int FieldEditingController::NumObstacles() const {
    const FieldPreviewController* preview = _preview.Get();
    return preview != nullptr ? static_cast<int>(preview->Obstacles().size()) : 0;
}

void FieldEditingController::SyncVectors() {
    while (_vectorMarkers.size() < _vectors.size()) {
        FieldVector* made = nullptr;
        // The callback has to fill made before Instantiate returns, since *made is read right
        // after. With three markers present, the new one is named VectorMarker3.
        GetGameObject().GetScene().Instantiate(
            "VectorMarker" + std::to_string(_vectorMarkers.size()), &GetGameObject(),
            [&made](Platform::GameObject& object) { made = &object.AddComponent<FieldVector>(); });
        _vectorMarkers.emplace_back(*made);
    }
    for (std::size_t i = 0; i < _vectors.size(); ++i) {
        if (FieldVector* marker = _vectorMarkers[i].Get()) {
            // Place leaves the marker's changed flag alone, so this does not come back as a drag
            // and cause another redraw.
            marker->Place({_vectors[i].x, _vectors[i].y, 0.0f});
        }
    }
}

void FieldEditingController::Redraw() {
    FieldPreviewController* preview = _preview.Get();
    if (preview == nullptr) {
        return;
    }
    // A call that only clears, for want of points, counts too; one without a preview does not.
    ++_numRedraws;
    // The drawing before goes whatever comes of this one.
    preview->BuildField(Model::LevelGeneration::LevelModel(),
                        Collectibles::LevelThemeController::Current().GetLevelTheme(), {});
    if (_vectors.size() < 3) {
        return;
    }
    Model::LevelGeneration::LevelModel model;
    // The seed follows the clock: timestamps 1250 and 1299 both give 12, so redraws that close
    // together share a seed.
    model.Seed = static_cast<int32_t>(Service::TimeController::Instance().GetTimestamp() / 100);
    model.ObstacleMaxHitpoints = PointHitpoints;
    model.TotalHitpoints = PointHitpoints * static_cast<double>(_vectors.size());
    for (const Platform::Vec2& point : _vectors) {
        Model::LevelGeneration::ObstacleModel obstacle;
        obstacle.Vector = point;
        obstacle.Hitpoints = PointHitpoints;
        model.ObstacleModels.push_back(obstacle);
    }
    int firstSiteIndex = 0;
    auto polygons = Voronoi::FieldCalculator::Instance().BuildFieldVoronoi(firstSiteIndex, model, nullptr);
    // Polygon i is given to obstacle i below, so the counts must agree. A failed build leaves the
    // preview empty, as cleared above.
    if (!polygons.has_value() || polygons->size() != model.ObstacleModels.size()) {
        return;
    }
    // Every cell is drawn, the start cell too; each worn to a fresh draw of the drawing maximum.
    model.FirstSiteIndex = -1;
    model.ObstacleMaxHitpoints = DrawnMaxHitpoints;
    // The build saw equal hitpoints; only now does each cell get its own, a draw of 0.25 giving
    // 250. The polygons are copied to the obstacles before the whole list is moved into the model.
    for (std::size_t i = 0; i < polygons->size(); ++i) {
        model.ObstacleModels[i].Polygons = (*polygons)[i];
        model.ObstacleModels[i].Hitpoints = static_cast<double>(Platform::SharedRandom::Value()) * DrawnMaxHitpoints;
    }
    model.ObstaclePolygons = std::move(*polygons);
    preview->BuildField(std::move(model), Collectibles::LevelThemeController::Current().GetLevelTheme(), {});
}

void FieldEditingController::SetVectors(std::vector<Platform::Vec2> points) {
    _vectors = std::move(points);
    SyncVectors();
    Redraw();
}

void FieldEditingController::AddVector() {
    const float r1 = Platform::SharedRandom::Value();
    const float r2 = Platform::SharedRandom::Value();
    // Draws of 0 and 0.5 give the point (-2, -1).
    _vectors.push_back({2.0f * r1 - 2.0f, 2.0f * r2 - 2.0f});
    SyncVectors();
    Redraw();
}

void FieldEditingController::OnVectorMoved(FieldVector& marker) {
    if (SyncFromMarker(marker)) {
        Redraw();
    }
}

bool FieldEditingController::SyncFromMarker(FieldVector& marker) {
    for (std::size_t i = 0; i < _vectorMarkers.size() && i < _vectors.size(); ++i) {
        if (_vectorMarkers[i].Get() != &marker) {
            continue;
        }
        const Platform::Vec3 at = marker.Position();
        const float dx = at.x - _vectors[i].x;
        const float dy = at.y - _vectors[i].y;
        // The distance is taken from the stored point, not from the last drag, so small moves add
        // up: 0.01 along x is under the threshold of about 0.0173, a second 0.01 makes 0.02 and
        // counts. Height adds to the distance but is not stored.
        if (std::sqrt(dx * dx + dy * dy + at.z * at.z) <= MoveThreshold) {
            return false;
        }
        _vectors[i] = {at.x, at.y};
        return true;
    }
    return false;
}

} // namespace Game::FieldEditing

#endif
