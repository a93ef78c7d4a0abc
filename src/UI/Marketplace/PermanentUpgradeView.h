#pragma once

#include "Platform/Scene/Component.h"
#include "Platform/Scene/Ref.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace Game {
class UpgradeModel;
namespace Persistence {
class MetaState;
}
} // namespace Game
namespace Platform {
class GameObject;
}
namespace Platform::Ui {
class Button;
class Image;
class Label;
class Slider;
} // namespace Platform::Ui

namespace UI::Marketplace {

// One permanent enhancement of the marketplace: its icon and texts, the level reached of its maximum, what the
// owned levels do, and the premium price of the next level (a check mark once it is at its maximum).
class PermanentUpgradeView final : public Platform::Component {
public:
    static constexpr float Width = 920.0f;
    static constexpr float Height = 200.0f;

    // What the row shows for the account.
    struct Look {
        std::string LevelText;
        std::string EffectText;
        // The price label; empty at the maximum, where the check mark shows instead.
        std::string PriceText;
        bool AtMaximum = false;
        float Progress = 0.0f;
        bool Interactable = false;
    };
    static int LevelOf(const Game::UpgradeModel& model, const Game::Persistence::MetaState& metaState);
    // The effect of level L of the enhancement; empty at level 0.
    static std::string EffectText(const Game::UpgradeModel& model, int level);
    static Look LookOf(const Game::UpgradeModel& model, const Game::Persistence::MetaState& metaState);

    // Builds an empty row named name under parent.
    static PermanentUpgradeView& Create(Platform::GameObject& parent, std::string name);

    // Binds the enhancement: icon, colours, info button, texts and state.
    void Initialize(const Game::UpgradeModel& upgradeModel);
    void UpdatePurchaseButton(const Game::Persistence::MetaState& metaState);
    void OnPurchaseButton();
    void OnInfoButton();

    const Game::UpgradeModel* UpgradeModel() const { return _upgradeModel; }
    Platform::Ui::Label* TitleText() const;
    Platform::Ui::Label* CurrentLevelText() const;
    Platform::Ui::Label* CurrentEffectText() const;
    Platform::Ui::Button* PurchaseButton() const;
    Platform::Ui::Label* PurchaseButtonText() const;
    Platform::Ui::Slider* ProgressSlider() const;
    Platform::GameObject* CompletionCheckmark() const;
    Platform::Ui::Button* InfoButton() const;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    void OnUpgradesChanged(std::string_view upgradeModelId);
    void OnMetaStateChanged(Game::Persistence::MetaState& metaState);
    void UpdateTexts();
    void Refresh();

    Platform::Ref<Platform::Ui::Image> _image;
    Platform::Ref<Platform::Ui::Image> _imageBackground;
    Platform::Ref<Platform::Ui::Label> _titleText;
    Platform::Ref<Platform::Ui::Label> _descriptionText;
    Platform::Ref<Platform::Ui::Label> _currentLevelText;
    Platform::Ref<Platform::Ui::Label> _currentEffectText;
    Platform::Ref<Platform::Ui::Label> _purchaseButtonText;
    Platform::Ref<Platform::Ui::Button> _purchaseButton;
    Platform::Ref<Platform::Ui::Slider> _progressSlider;
    Platform::Ref<Platform::GameObject> _completionCheckmark;
    Platform::Ref<Platform::Ui::Button> _infoButton;
    Platform::Ref<Platform::Ui::Image> _titleHighlight;
    const Game::UpgradeModel* _upgradeModel = nullptr;
    uint64_t _purchaseListener = 0;
    uint64_t _infoListener = 0;
};

} // namespace UI::Marketplace
