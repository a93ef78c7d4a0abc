#pragma once

#include "Platform/Scene/Component.h"
#include "Platform/Scene/Ref.h"
#include "Platform/Scene/RoutineHandle.h"
#include "Platform/Ui/RectTransform.h"
#include "Platform/Ui/ScrollRect.h"
#include "UI/Collections/CollectionHighlightMarkerView.h"
#include "UI/Collections/LevelThemeView.h"
#include "UI/PaginatedHelpView.h"

#include <span>
#include <string>
#include <vector>

namespace Platform::Ui {
class RectTransform;
class ScrollRect;
} // namespace Platform::Ui

namespace Game::Collectibles {
enum class LevelThemeCategory;
}

namespace UI {
class PaginatedHelpView;
}

namespace UI::Collections {

class CollectionHighlightMarkerView;
class LevelThemeView;

// The level-themes tab of the collections: a help box, then the progress themes and the special themes of the
// database, each under its header. Themes unlocked while it is open wait for their reveal, and markers at the
// edges of the list point at those out of view.
class LevelThemesTab final : public Platform::Component {
public:
    struct Markers {
        bool Top = false;
        bool Bottom = false;
        friend bool operator==(const Markers&, const Markers&) = default;
    };
    // The edge markers for the relative positions of the rows waiting for their reveal (-1 above, 1 below).
    static Markers EdgeMarkers(std::span<const int> waitingPositions);

    static LevelThemesTab& Create(Platform::GameObject& parent);

    void Initialize();
    void InitializeCategory(Game::Collectibles::LevelThemeCategory category, const std::string& title);
    // Marks the rows of themes unlocked meanwhile for their reveal.
    void UpdateLevelThemes();

    const std::vector<Platform::Ref<LevelThemeView>>& ItemViews() const { return _itemViews; }
    std::size_t WaitingRows() const { return _lockedItemViews.size(); }
    CollectionHighlightMarkerView* TopHighlight() const { return _topHighlight.Get(); }
    CollectionHighlightMarkerView* BottomHighlight() const { return _bottomHighlight.Get(); }
    Platform::Ui::ScrollRect* Scroll() const { return _scroll.Get(); }
    PaginatedHelpView* Help() const { return _helpView.Get(); }

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    Platform::Routine CheckForUnlocks();
    void LayOut();

    Platform::Ref<Platform::Ui::RectTransform> _levelThemeViewsParent;
    Platform::Ref<Platform::Ui::RectTransform> _itemViewsMaskingParent;
    Platform::Ref<Platform::Ui::ScrollRect> _scroll;
    Platform::Ref<CollectionHighlightMarkerView> _topHighlight;
    Platform::Ref<CollectionHighlightMarkerView> _bottomHighlight;
    Platform::RoutineHandle _markerRoutine;
    bool _markForOutOfView = false;
    std::vector<Platform::Ref<LevelThemeView>> _itemViews;
    std::vector<Platform::Ref<LevelThemeView>> _lockedItemViews;
    // Headers and rows in list order, for the layout.
    std::vector<Platform::Ref<Platform::Ui::RectTransform>> _listed;
    Platform::Ref<PaginatedHelpView> _helpView;
    bool _initialized = false;
    bool _subscribed = false;
};

} // namespace UI::Collections
