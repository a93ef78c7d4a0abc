#pragma once

#include "Game/Collectibles/SparkTheme.h"
#include "Game/Collectibles/TrailTheme.h"
#include "Game/FieldPreviewCamera.h"
#include "Game/FieldPreviewController.h"
#include "Platform/Scene/Component.h"
#include "Platform/Scene/Ref.h"
#include "Platform/Ui/Button.h"
#include "Platform/Ui/Label.h"
#include "Platform/Ui/RawImage.h"
#include "Platform/Ui/Toggle.h"
#include "Platform/Ui/ToggleGroup.h"
#include "UI/IBackButtonStackObject.h"

#include <cstdint>
#include <string>

namespace Game {
class FieldPreviewCamera;
class FieldPreviewController;
} // namespace Game
namespace Game::Collectibles {
class LevelThemeModel;
}

namespace UI {
class UIController;
}

namespace UI::Collections {

// Parts both previews share: the panel with its title, close, previous and next buttons, the description over the
// field, the field's picture and the footer, and the preview field the popup owns (destroyed when it hides).
class ThemePreviewPopupBase : public Platform::Component, public IBackButtonStackObject {
public:
    bool IsBlockingForAnimation() override { return false; }

    Platform::Ui::Label* Title() const { return _titleText.Get(); }
    Platform::Ui::Label* Description() const { return _descriptionText.Get(); }
    Platform::Ui::Label* DescriptionOverlay() const { return _descriptionOverlayText.Get(); }
    Platform::Ui::Button* PrevButton() const { return _prevButton.Get(); }
    Platform::Ui::Button* NextButton() const { return _nextButton.Get(); }
    Platform::Ui::Button* CloseButton() const { return _closeButton.Get(); }
    Platform::Ui::RawImage* FieldImage() const { return _fieldImage.Get(); }
    Game::FieldPreviewController* Field() const { return _fieldPreviewController.Get(); }

protected:
    // Builds the shared parts under the popup's root; body is where each popup adds its own.
    static Platform::GameObject& BuildPanel(Platform::GameObject& root, ThemePreviewPopupBase& popup);
    // Makes the preview field (once) and its camera drawing into the popup's picture.
    bool MakeField(bool isLevelThemePreview);
    void DestroyField();
    void Push();

    Platform::Ref<Platform::Ui::Button> _closeButton;
    Platform::Ref<Platform::Ui::Label> _titleText;
    Platform::Ref<Platform::Ui::Button> _prevButton;
    Platform::Ref<Platform::Ui::Button> _nextButton;
    Platform::Ref<Platform::Ui::Label> _descriptionText;
    Platform::Ref<Platform::Ui::Label> _descriptionOverlayText;
    Platform::Ref<Platform::Ui::RawImage> _fieldImage;
    Platform::Ref<Platform::Ui::Label> _footerText;
    Platform::Ref<Game::FieldPreviewController> _fieldPreviewController;
    Platform::Ref<Game::FieldPreviewCamera> _fieldPreviewCamera;
    bool _pushed = false;
};

// Plays generated levels in one level theme, style after style, each on the next seed, with the theme's queue
// toggle.
class LevelThemePreviewPopup final : public ThemePreviewPopupBase {
public:
    static LevelThemePreviewPopup* Current();
    static LevelThemePreviewPopup* Open(UIController& ui);
    static void HideLevelThemePreviewPopup();

    void Show(const Game::Collectibles::LevelThemeModel& levelThemeModel, const std::string& levelThemeModelId,
              bool isUnlocked);
    void Initialize();
    void BuildLevel();
    void UpdateDynamicTexts();
    void OnPrevButton();
    void OnNextButton();
    void OnUseToggle(bool isOn);
    void OnLevelFinished();
    void Hide() override;

    const std::string& LevelThemeModelId() const { return _levelThemeModelId; }
    int Seed() const { return _seed; }
    int CurrentStyleIndex() const { return _currentLevelThemeModelIndex; }
    Platform::Ui::Toggle* UseToggle() const { return _useToggle.Get(); }
    Platform::Ui::Label* UseToggleText() const { return _useToggleText.Get(); }
    Platform::Ui::Label* UseToggleDescription() const { return _useToggleDescriptionText.Get(); }

protected:
    void FixedUpdate() override;
    void OnDestroy() override;

private:
    void OnActiveLevelThemesChanged();

    Platform::Ref<Platform::Ui::Label> _useToggleDescriptionText;
    Platform::Ref<Platform::Ui::Toggle> _useToggle;
    Platform::Ref<Platform::Ui::Label> _useToggleText;
    const Game::Collectibles::LevelThemeModel* _levelThemeModel = nullptr;
    std::string _levelThemeModelId;
    int _currentLevel = 17;
    int32_t _seed = 0;
    int _currentLevelThemeModelIndex = 0;
    bool _isUnlocked = false;
    bool _initialized = false;
    bool _listening = false;
};

// Shows one spark of every merge level flying, in spark mode (the spark theme shown with the trail theme in use)
// or trail mode (the trail theme shown with the spark theme in use), with a use button.
class SparkStylePreviewPopup final : public ThemePreviewPopupBase {
public:
    static SparkStylePreviewPopup* Current();
    static SparkStylePreviewPopup* Open(UIController& ui);
    static void HideSparkStylePreviewPopup();

    void Show(const Game::Collectibles::SparkTheme& sparkTheme);
    void Show(const Game::Collectibles::TrailTheme& trailTheme);
    void Initialize();
    void UpdateDynamicTexts();
    void UpdateSparks();
    void OnPrevButton();
    void OnNextButton();
    void OnUseButton();
    void Hide() override;

    bool IsSparkMode() const { return _isSparkMode; }
    const Game::Collectibles::SparkTheme& ShownSparkTheme() const { return _sparkTheme; }
    const Game::Collectibles::TrailTheme& ShownTrailTheme() const { return _trailTheme; }
    Platform::Ui::Button* UseButton() const { return _useButton.Get(); }
    Platform::Ui::Label* BottomDescription() const { return _bottomDescriptionText.Get(); }

protected:
    void FixedUpdate() override;
    void OnDestroy() override;

private:
    void ShowInternal();

    Platform::Ref<Platform::Ui::Label> _bottomDescriptionText;
    Platform::Ref<Platform::Ui::Button> _useButton;
    Platform::Ref<Platform::Ui::Label> _useButtonText;
    Game::Collectibles::SparkTheme _sparkTheme;
    Game::Collectibles::TrailTheme _trailTheme;
    bool _isSparkMode = true;
    bool _isInitialized = false;
};

} // namespace UI::Collections
