#pragma once

#include "Platform/Scene/Component.h"
#include "Platform/Scene/Ref.h"
#include "Platform/Ui/Button.h"
#include "Platform/Ui/Label.h"
#include "UI/Vault/TileLook.h"

#include <functional>

namespace UI::Vault {

// The common part of the vault's feature tiles: a title, a description and one button that opens the tile's
// screen. A tile whose screen is not built yet reads Soon and cannot be tapped, whatever its open rule says.
class VaultTile : public Platform::Component {
public:
    struct SceneRefs {
        Platform::Ui::Label* title = nullptr;
        Platform::Ui::Label* description = nullptr;
        Platform::Ui::Button* button = nullptr;
        Platform::Ui::Label* buttonText = nullptr;
    };
    void SetSceneRefs(const SceneRefs& refs);
    // What a tap on the button does; none while the tile's screen does not exist.
    void SetOpenAction(std::function<void()> open);
    bool HasScreen() const { return static_cast<bool>(_open); }

    // Writes the tile's look from the running state.
    void Refresh();
    // The look of a tile whose screen is not built: Soon, not tappable.
    static TileLook WithoutScreen(TileLook look);

    Platform::Ui::Label* Title() const { return _title.Get(); }
    Platform::Ui::Label* Description() const { return _description.Get(); }
    Platform::Ui::Button* Button() const { return _button.Get(); }
    Platform::Ui::Label* ButtonText() const { return _buttonText.Get(); }

protected:
    virtual TileLook Look() const = 0;
    // Hub subscriptions held while the tile is enabled.
    virtual void Subscribe() {}
    virtual void Unsubscribe() {}

    void OnEnable() override;
    void OnDisable() override;

private:
    void Apply(const TileLook& look);
    void OnButtonClick();

    Platform::Ref<Platform::Ui::Label> _title;
    Platform::Ref<Platform::Ui::Label> _description;
    Platform::Ref<Platform::Ui::Button> _button;
    Platform::Ref<Platform::Ui::Label> _buttonText;
    std::function<void()> _open;
};

} // namespace UI::Vault
