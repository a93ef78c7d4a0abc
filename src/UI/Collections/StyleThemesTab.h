#pragma once

#include "Platform/Scene/Component.h"
#include "Platform/Scene/Ref.h"
#include "Platform/Ui/Button.h"
#include "Platform/Ui/Image.h"
#include "Platform/Ui/Label.h"
#include "Platform/Ui/RectTransform.h"
#include "Platform/Ui/Toggle.h"
#include "Platform/Ui/ToggleGroup.h"
#include "UI/PaginatedHelpView.h"

#include <string>
#include <vector>

namespace Platform::Ui {
class RectTransform;
class ToggleGroup;
} // namespace Platform::Ui

namespace UI {
class PaginatedHelpView;
}

namespace UI::Collections {

// Spark themes and trail themes are used one at a time: their tabs share the layout and rules, by kind.
enum class StyleKind { Spark, Trail };

// One spark-theme or trail-theme row: its picture, title, an in-use marker, the use toggle and the preview button,
// covered by a blocker while the theme is locked. Rows follow the collection and the active theme from the hub.
class StyleThemeView : public Platform::Component {
public:
    static constexpr float Width = 920.0f;
    static constexpr float Height = 150.0f;

    static StyleThemeView& Create(Platform::GameObject& parent, StyleKind kind, const std::string& id,
                                  Platform::Ui::ToggleGroup& group);

    // The picture of a trail theme's preview: its "Trails/<id>/ball<n>" image as the atlas names it; a plain
    // picture for a name that is no resource name or that the atlas lacks.
    static std::string TrailPictureName(const std::string& previewImage);

    void UpdateFields();
    void OnToggle(bool isOn);
    void OnPreviewButton();

    StyleKind Kind() const { return _kind; }
    const std::string& ThemeId() const { return _id; }
    Platform::Ui::Toggle* UseToggle() const { return _useToggle.Get(); }
    Platform::Ui::Button* PreviewButton() const { return _previewButton.Get(); }
    Platform::Ui::Label* TitleText() const { return _titleText.Get(); }
    Platform::Ui::Image* Icon() const { return _icon.Get(); }
    bool IsInUseShown() const;
    bool IsBlockerShown() const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    bool IsUnlocked() const;
    bool IsInUse() const;

    StyleKind _kind = StyleKind::Spark;
    std::string _id;
    Platform::Ref<Platform::GameObject> _currentlyPlayingImage;
    Platform::Ref<Platform::Ui::Image> _icon;
    Platform::Ref<Platform::Ui::Label> _titleText;
    Platform::Ref<Platform::Ui::Button> _previewButton;
    Platform::Ref<Platform::Ui::Label> _previewButtonText;
    Platform::Ref<Platform::Ui::Toggle> _useToggle;
    Platform::Ref<Platform::Ui::Label> _useButtonText;
    Platform::Ref<Platform::GameObject> _blockerOverlay;
    bool _isInitialized = false;
    bool _listening = false;
};

// The spark-themes or trail-themes tab: a help box, then the progress and the special themes of the kind.
class StyleThemesTab : public Platform::Component {
public:
    static StyleThemesTab& Create(Platform::GameObject& parent, StyleKind kind);

    // The ids listed under a category's header, in the controller's order; Invisible themes never are.
    static std::vector<std::string> ListedIds(StyleKind kind, int category);

    void Initialize();
    const std::vector<Platform::Ref<StyleThemeView>>& Rows() const { return _rows; }
    PaginatedHelpView* Help() const { return _helpView.Get(); }

protected:
    void OnEnable() override;

private:
    void InitializeCategory(int category, const std::string& titleText);

    StyleKind _kind = StyleKind::Spark;
    Platform::Ref<PaginatedHelpView> _helpView;
    Platform::Ref<Platform::Ui::RectTransform> _viewsParent;
    Platform::Ref<Platform::Ui::ToggleGroup> _group;
    std::vector<Platform::Ref<StyleThemeView>> _rows;
    std::vector<Platform::Ref<Platform::Ui::RectTransform>> _listed;
    bool _isInitialized = false;
};

} // namespace UI::Collections
