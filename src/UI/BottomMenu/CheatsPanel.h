#pragma once

#if defined(VELMORA_DEV_TOOLS)

#include "Platform/Scene/Component.h"
#include "Platform/Scene/Ref.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace Platform {
class GameObject;
}
namespace Platform::Ui {
class Button;
}

namespace UI::BottomMenu {

// The developer's cheats: a grid of buttons in the options popup, one per labelled action that edits the saved
// state through the game's own systems or starts a test flow, then the developer field tools. Only a developer
// build has it; every action runs at once, without confirmation.
class CheatsPanel final : public Platform::Component {
public:
    using Action = std::function<void()>;
    using Cheat = std::pair<std::string, Action>;

    // How the app quits ("Reset Progress"); set by the boot of a window or a headless run.
    static inline std::function<void()> QuitApp;

    // Hidden until Show; built over the given panel.
    static CheatsPanel& Create(Platform::GameObject& panel);
    // The actions in button order, labels as shown ("\n" breaks a line).
    static const std::vector<Cheat>& Cheats();
    // The name of a label's button: its letters and digits.
    static std::string ButtonName(std::string_view label);

    void Show();
    void Hide();
    Platform::Ui::Button* ButtonFor(std::string_view label) const;

protected:
    void OnDestroy() override;

private:
    Platform::Ref<Platform::GameObject> _buttonsParent;
    Platform::Ref<Platform::Ui::Button> _backButton;
    std::vector<std::pair<Platform::Ref<Platform::Ui::Button>, uint64_t>> _buttons;
    uint64_t _backListener = 0;
};

} // namespace UI::BottomMenu

#endif
