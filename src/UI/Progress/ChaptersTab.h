#pragma once

#include "Platform/Scene/Component.h"
#include "Platform/Scene/Ref.h"

#include <vector>

namespace Platform {
class GameObject;
}
namespace Platform::Ui {
class RectTransform;
class ScrollRect;
} // namespace Platform::Ui

namespace UI {
class PaginatedHelpView;
}

namespace UI::Progress {

class ChapterView;

// The chapters tab of the progress popup: a help box, then the home game's chapters from the first to one
// chapter beyond the highest level reached, each with its rewards, and a last entry that hints at chapters to come.
class ChaptersTab final : public Platform::Component {
public:
    static constexpr float RowSpacing = 14.0f;

    // Builds the tab stretched over parent.
    static ChaptersTab& Create(Platform::GameObject& parent);

    // Makes one row per chapter (once); the popup calls it right after its creation.
    void Initialize();
    // Refreshes the shown rows and shows those that became visible; rows once shown stay.
    void OnChaptersChanged();

    const std::vector<Platform::Ref<ChapterView>>& ChapterViews() const { return _chapterViews; }
    PaginatedHelpView* Help() const;
    Platform::GameObject* MysteryListItem() const;
    Platform::Ui::ScrollRect* Scroll() const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    // Places the shown rows top down, the mystery entry last, and sizes the list to them.
    void LayOut();

    Platform::Ref<PaginatedHelpView> _paginatedHelpView;
    Platform::Ref<Platform::Ui::RectTransform> _chapterViewsParent;
    Platform::Ref<Platform::Ui::ScrollRect> _scrollRect;
    Platform::Ref<Platform::GameObject> _mysteryListItem;
    bool _initialized = false;
    std::vector<Platform::Ref<ChapterView>> _chapterViews;
};

} // namespace UI::Progress
