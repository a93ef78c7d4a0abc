#pragma once

#include "Game/Comforts/ComfortLevelUpMode.h"
#include "Platform/Math/ColorF.h"
#include "Platform/Scene/Component.h"
#include "Platform/Scene/Ref.h"
#include "Platform/Tween/Tween.h"
#include "Platform/Ui/UiEvent.h"

#include <string>
#include <string_view>

namespace Platform {
class GameObject;
}
namespace Platform::Ui {
class Image;
class Label;
class RectTransform;
class Button;
class ScrollRect;
class Slider;
struct PointerData;
} // namespace Platform::Ui
namespace Game {
class BallModel;
class GameState;
} // namespace Game

namespace UI {
class LongPressButton;
}

namespace UI::Balls {

class SkillUnlockHighlightView;

// One row of the sparks tab, bound to one merge level: buys sparks (level 0) or merges ten of the level below
// (higher levels), unlocks a level by its first merge, and buys level-ups in the run's level-up mode. It shows
// what the running game state says and re-reads it on the hub's notices; every tap goes to the game rules.
class BallView : public Platform::Component {
public:
    // Row width and height in canvas units.
    static constexpr float Width = 250.0f;
    static constexpr float Height = 390.0f;

    // The price and number of level-ups one tap of the level-up button buys now.
    struct LevelUpParameters {
        double Price = 0.0;
        int Count = 0;
    };
    // What a game-state change decides: which buttons show, the merge and unlock labels, the stats and the count.
    struct StateLook {
        bool ShowAddBall = false;
        bool ShowLevelUp = false;
        bool ShowUnlock = false;
        bool ShowCount = false;
        // False where the buy label and its state are the prices' (row 0 with room for another spark).
        bool HasAddBallLabel = false;
        std::string AddBallLabel;
        bool AddBallInteractable = false;
        std::string UnlockLabel;
        bool UnlockInteractable = false;
        std::string StatsText;
        std::string CountText;
    };
    // What a money change decides: the buy price (row 0 with room) and the level-up label.
    struct PriceLook {
        bool HasBuyPrice = false;
        std::string BuyLabel;
        bool BuyInteractable = false;
        std::string LevelUpLabel;
        bool LevelUpInteractable = false;
    };

    // The level-up count asked for in `mode` and its price, from the running game state.
    static LevelUpParameters ProcessLevelUpParameters(const Game::BallModel& ballModel,
                                                      Game::Comforts::ComfortLevelUpMode mode);
    // The first level-up count above upgradeLevel that earns a skill pick; the last one once all are passed.
    static int NextSkillUnlockLevel(int upgradeLevel);
    static StateLook StateLookOf(const Game::BallModel& ballModel);
    static PriceLook PriceLookOf(const Game::BallModel& ballModel);
    // The damage of one hit and the level-ups bought, for the stats text.
    static std::string GetDamageAndLevelText(int mergeLevel);
    // The colour of the spark picture of a merge level on the screens (the skills popup and the convenience
    // controls show the same sparks).
    static Platform::ColorF SparkColor(int mergeLevel);
    // The sprite of a merge level's spark picture in the active spark style (white, tinted by SparkColor): the
    // style's picture of that level, else of its smallest level, else a round spark.
    static std::string SparkSpriteName(int mergeLevel);

    // Builds the row named `name` under parent, bound to the merge level, locking `scrollRect` while it is held.
    static BallView& Create(Platform::GameObject& parent, std::string name, const Game::BallModel& ballModel,
                            Platform::Ui::ScrollRect* scrollRect);

    void SetBallModel(const Game::BallModel& ballModel);
    const Game::BallModel* BallModel() const { return _ballModel; }
    // The anchor the spark picture sits under (the target of flying skill icons).
    Platform::Ui::RectTransform* ImageParent() const;

    // Re-reads everything at once (the tab asks at a level start and after a state switch).
    void Refresh();

    // The widgets, for the tab's tests and play scripts.
    UI::LongPressButton* AddBallButton() const;
    UI::LongPressButton* LevelUpButton() const;
    UI::LongPressButton* UnlockButton() const;
    Platform::Ui::Label* AddBallButtonText() const;
    Platform::Ui::Label* LevelUpButtonText() const;
    Platform::Ui::Label* UnlockButtonText() const;
    Platform::Ui::Label* StatsText() const;
    Platform::Ui::Label* CountText() const;
    Platform::Ui::Slider* MergeSlider() const;
    Platform::Ui::Slider* UnlockSlider() const;

    // The three buttons' repeat actions and the release of the buy and level-up buttons.
    void OnAddBallButton();
    void OnLevelUpBallButton();
    void OnMergeBallsButton();
    void OnButtonUp();
    // The tap on the spark picture: the level's first pending skill pick (explained first on the run's first
    // pick, or taken at random in the RandomPick mode), else the level's active skills.
    void OnSkillButtonClicked();

    Platform::Ui::Button* SkillButton() const;
    SkillUnlockHighlightView* SkillUnlockView() const;

protected:
    void Start() override;
    void OnEnable() override;
    void Update() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    struct Widgets {
        Platform::Ui::RectTransform* imageParent = nullptr;
        UI::LongPressButton* addBall = nullptr;
        Platform::Ui::Label* addBallText = nullptr;
        UI::LongPressButton* levelUp = nullptr;
        Platform::Ui::Label* levelUpText = nullptr;
        UI::LongPressButton* unlock = nullptr;
        Platform::Ui::Label* unlockText = nullptr;
        Platform::Ui::Slider* mergeSlider = nullptr;
        Platform::Ui::Image* mergeFill = nullptr;
        Platform::Ui::Slider* unlockSlider = nullptr;
        Platform::Ui::Image* unlockFill = nullptr;
        Platform::Ui::Label* statsText = nullptr;
        Platform::GameObject* countBackground = nullptr;
        Platform::Ui::Label* countText = nullptr;
        Platform::Ui::Button* buttonArea = nullptr;
        SkillUnlockHighlightView* skillUnlockView = nullptr;
    };

    void SetWidgets(const Widgets& widgets, Platform::Ui::ScrollRect* scrollRect);
    void OnGameStateChanged(Game::GameState& gameState);
    void OnMoneyChanged(double money, bool skipAudio);
    void OnUpgradesChanged(std::string_view upgradeModelId);
    void OnTextsChanged();
    // The picture takes the active spark theme's outline.
    void OnActiveSparkThemeChanged();
    void OnMergingBallStatus(int level, bool isMerging);
    void ApplyState();
    void ApplyPrices();
    void PlayMergeAnimation();
    void SetScrollEnabled(bool enabled);

    Platform::Ref<Platform::Ui::ScrollRect> _scrollRect;
    Platform::Ref<Platform::Ui::RectTransform> _imageParent;
    // The spark theme whose picture is shown.
    std::string _currentSparkThemeId;
    Platform::Ref<UI::LongPressButton> _addBallLongPressButton;
    Platform::Ref<Platform::Ui::Label> _addBallButtonText;
    Platform::Ref<UI::LongPressButton> _levelUpBallButton;
    Platform::Ref<Platform::Ui::Label> _levelUpBallButtonText;
    Platform::Ref<UI::LongPressButton> _mergeBallsButton;
    Platform::Ref<Platform::Ui::Label> _mergeBallsButtonText;
    Platform::Ref<Platform::Ui::Slider> _mergeBallsSlider;
    Platform::Ref<Platform::Ui::Image> _fillSlider;
    Platform::Ref<Platform::Ui::Slider> _unlockSlider;
    Platform::Ref<Platform::Ui::Image> _unlockFill;
    Platform::Ref<Platform::Ui::Label> _ballStatsText;
    Platform::Ref<Platform::GameObject> _countBackground;
    Platform::Ref<Platform::Ui::Label> _countText;
    Platform::Ref<Platform::Ui::Button> _buttonArea;
    Platform::Ref<SkillUnlockHighlightView> _skillUnlockView;
    const Game::BallModel* _ballModel = nullptr;

    // Money changes of one frame are drawn once, in Update.
    bool _pricesDirty = false;
    // The state changed since its texts were last applied.
    bool _stateDirty = false;
    bool _connected = false;
    Platform::Ui::UiEvent<>::ListenerId _addBallListener = 0;
    Platform::Ui::UiEvent<>::ListenerId _levelUpListener = 0;
    Platform::Ui::UiEvent<>::ListenerId _unlockListener = 0;
    Platform::Ui::UiEvent<const Platform::Ui::PointerData&>::ListenerId _addBallUpListener = 0;
    Platform::Ui::UiEvent<const Platform::Ui::PointerData&>::ListenerId _levelUpUpListener = 0;
    Platform::Ui::UiEvent<>::ListenerId _skillButtonListener = 0;
    Platform::Tween _fillTween;
    Platform::Tween _barTween;
};

} // namespace UI::Balls
