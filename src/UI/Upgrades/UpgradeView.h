#pragma once

#include "Game/UpgradeController.h"
#include "Platform/Scene/Component.h"
#include "Platform/Scene/Ref.h"
#include "Platform/Ui/UiEvent.h"

#include <functional>
#include <string>

namespace Platform {
class GameObject;
}
namespace Platform::Ui {
class Button;
class Image;
class Label;
} // namespace Platform::Ui
namespace Game {
class UpgradeModel;
}

namespace UI::Upgrades {

// One row of the upgrades tab: a level of a run upgrade with its icon, title, description, price and buy button.
// The purchase itself is the upgrade controller's; the tab refills its rows when it announces the change.
class UpgradeView : public Platform::Component {
public:
    // Row width and height in canvas units.
    static constexpr float Width = 300.0f;
    static constexpr float Height = 390.0f;

    // The texts and button state of an offered level, from the running game and the current money.
    struct Look {
        std::string Title;
        std::string Description;
        double Price = 0.0;
        std::string ButtonText;
        bool Interactable = false;
    };
    static Look LookOf(const Game::UpgradeModel& upgradeModel, int upgradeLevel);

    // Builds an empty row named `name` under parent.
    static UpgradeView& Create(Platform::GameObject& parent, std::string name);

    // Shows an offer; callback is called with the row before an affordable purchase.
    void Initialize(const Game::UpgradeController::AvailableUpgrade& availableUpgrade,
                    std::function<void(UpgradeView&)> callback);
    // Refreshes texts, price and button state; nothing before the row's first offer.
    void UpdateFields();
    void OnButtonClick();

    // The price shown; -1 until the row is first filled.
    double CostsForNextLevel() const { return _costsForNextLevel; }
    const Game::UpgradeModel* UpgradeModel() const { return _upgradeModel; }
    int UpgradeLevel() const { return _upgradeLevel; }

    Platform::Ui::Label* TitleText() const;
    Platform::Ui::Label* DescriptionText() const;
    Platform::Ui::Button* Button() const;
    Platform::Ui::Label* ButtonText() const;
    Platform::Ui::Image* Icon() const;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void OnTextsChanged();

    Platform::Ref<Platform::Ui::Image> _image;
    Platform::Ref<Platform::Ui::Image> _imageBackground;
    Platform::Ref<Platform::Ui::Label> _title;
    Platform::Ref<Platform::Ui::Label> _description;
    Platform::Ref<Platform::Ui::Button> _button;
    Platform::Ref<Platform::Ui::Label> _buttonText;
    const Game::UpgradeModel* _upgradeModel = nullptr;
    int _upgradeLevel = 0;
    std::function<void(UpgradeView&)> _callback;
    double _costsForNextLevel = -1.0;
    Platform::Ui::UiEvent<>::ListenerId _clickListener = 0;
};

} // namespace UI::Upgrades
