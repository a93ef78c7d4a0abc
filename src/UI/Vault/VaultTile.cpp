/*
 * Draws a tile from the look its derived class works out and runs the open action when the button
 * is clicked. Redraws all pass through Refresh, which replaces the button part of that look while
 * no open action is set. Setting the scene references or the action redraws only a tile that is
 * active and enabled; otherwise OnEnable does it later, after subscribing.
 */
#include "UI/Vault/VaultTile.h"

#include "Library/Loca.h"
#include "Platform/Ui/Button.h"
#include "Platform/Ui/Label.h"

#include <utility>

namespace UI::Vault {

void VaultTile::SetSceneRefs(const SceneRefs& refs) {
    _title = Platform::Ref<Platform::Ui::Label>(refs.title);
    _description = Platform::Ref<Platform::Ui::Label>(refs.description);
    _button = Platform::Ref<Platform::Ui::Button>(refs.button);
    _buttonText = Platform::Ref<Platform::Ui::Label>(refs.buttonText);
    if (Platform::Ui::Button* button = _button.Get()) {
        button->onClick.AddListener([this] { OnButtonClick(); });
    }
    if (IsActiveAndEnabled()) {
        Refresh();
    }
}

void VaultTile::SetOpenAction(std::function<void()> open) {
    _open = std::move(open);
    if (IsActiveAndEnabled()) {
        Refresh();
    }
}

TileLook VaultTile::WithoutScreen(TileLook look) {
    // Title and description stay as the derived class gave them.
    look.ButtonText = Library::Loca::GetUpper("Main/ButtonSoon");
    look.Interactable = false;
    return look;
}

void VaultTile::Refresh() {
    Apply(HasScreen() ? Look() : WithoutScreen(Look()));
}

void VaultTile::Apply(const TileLook& look) {
    if (Platform::Ui::Label* title = _title.Get()) {
        title->SetText(look.Title);
    }
    // An empty optional leaves the label alone, while an empty string inside it would be written.
    if (Platform::Ui::Label* description = _description.Get(); description != nullptr && look.Description) {
        description->SetText(*look.Description);
    }
    if (Platform::Ui::Label* text = _buttonText.Get(); text != nullptr && look.ButtonText) {
        text->SetText(*look.ButtonText);
    }
    if (Platform::Ui::Button* button = _button.Get(); button != nullptr && look.Interactable) {
        button->SetInteractable(*look.Interactable);
    }
}

void VaultTile::OnButtonClick() {
    // Calling an empty std::function throws, so a tap without an action ends here.
    if (_open) {
        _open();
    }
}

void VaultTile::OnEnable() {
    Subscribe();
    Refresh();
}

void VaultTile::OnDisable() {
    Unsubscribe();
}

} // namespace UI::Vault
