#pragma once

#include "Platform/Scene/Component.h"
#include "Platform/Scene/Ref.h"
#include "Platform/Scene/RoutineHandle.h"
#include "Platform/Ui/Button.h"
#include "Platform/Ui/Image.h"
#include "Platform/Ui/Label.h"
#include "Platform/Ui/RectTransform.h"
#include "Platform/Ui/Toggle.h"
#include "Platform/Ui/ToggleGroup.h"

#include <functional>
#include <string>

namespace Game::Collectibles {
class LevelThemeModel;
}
namespace Platform::Ui {
class RectTransform;
}

namespace UI::Collections {

// One level-theme row of the collections: its title, whether it is played now (with the style shown) or queued,
// the queue toggle, the preview button, and a blocker over it while it is locked. A theme unlocked while the list
// is open stays covered until the row is scrolled into view, then plays its reveal.
class LevelThemeView final : public Platform::Component {
public:
    static constexpr float Width = 920.0f;
    static constexpr float Height = 170.0f;

    static LevelThemeView& Create(Platform::GameObject& parent, const std::string& id);

    // The row's description: "played now" with the style shown of the model's styles, or the queue state.
    static std::string DescriptionOf(bool isPlayedNow, bool isQueued, int styleIndex, int styleCount);

    void InitializeWithLevelThemeModel(std::string id, const Game::Collectibles::LevelThemeModel& levelThemeModel,
                                       bool isUnlocked, Platform::Ui::RectTransform& maskingParent);
    void SetUnlockedFields();
    void SetLockedFields();
    // Waits for the row to come into view, then reveals it; unlockedCallback runs at the reveal.
    void MarkForUnlock(std::function<void(LevelThemeView&)> unlockedCallback);
    void Unlock();
    void OnUseToggle(bool isOn);
    void OnPreviewButton();
    void OnLevelStartedDelayed();
    void OnActiveLevelThemesChanged();
    // -1 above the visible window, 1 below it, 0 inside.
    int GetRelativeViewPosition() const;

    const std::string& LevelThemeModelId() const { return _levelThemeModelId; }
    bool IsUnlocked() const { return _isUnlocked; }
    bool AwaitingUnlock() const { return _awaitingUnlock; }
    Platform::Ui::Toggle* UseToggle() const { return _useToggle.Get(); }
    Platform::Ui::Label* UseToggleText() const { return _useToggleText.Get(); }
    Platform::Ui::Label* TitleText() const { return _titleText.Get(); }
    Platform::Ui::Label* DescriptionText() const { return _descriptionText.Get(); }
    Platform::Ui::Button* PreviewButton() const { return _previewButton.Get(); }
    bool IsPlayingMarkerShown() const;
    bool IsBlockerShown() const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    Platform::Routine CheckForVisibility();
    void SetToggleText();

    Platform::Ref<Platform::Ui::RectTransform> _rectTransform;
    Platform::Ref<Platform::Ui::Button> _previewButton;
    Platform::Ref<Platform::Ui::Label> _previewText;
    Platform::Ref<Platform::GameObject> _currentlyPlaying;
    Platform::Ref<Platform::Ui::Toggle> _useToggle;
    Platform::Ref<Platform::Ui::Label> _useToggleText;
    Platform::Ref<Platform::Ui::Label> _titleText;
    Platform::Ref<Platform::Ui::Label> _descriptionText;
    Platform::Ref<Platform::Ui::Image> _blockerOverlay;
    Platform::Ref<Platform::Ui::Image> _lockedIcon;
    Platform::Ref<Platform::Ui::Image> _unlockFlasher;
    std::string _levelThemeModelId;
    const Game::Collectibles::LevelThemeModel* _levelThemeModel = nullptr;
    bool _isUnlocked = false;
    bool _awaitingUnlock = false;
    std::function<void(LevelThemeView&)> _unlockedCallback;
    Platform::RoutineHandle _visibilityRoutine;
    Platform::Ref<Platform::Ui::RectTransform> _maskingParent;
    bool _isReactingToActiveLevelThemeChange = false;
    bool _listening = false;
};

} // namespace UI::Collections
