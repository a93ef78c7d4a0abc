#pragma once

#include "Game/Events/EventStateVisualModel.h"
#include "Platform/Scene/Component.h"
#include "UI/Colored/ColoredElementType.h"
#include "UI/Colored/ColoredElementsTheme.h"

#include <array>
#include <memory>
#include <optional>
#include <vector>

namespace Platform::Ui {
class Graphic;
class Image;
class Label;
} // namespace Platform::Ui

namespace UI::Colored {

// The scene-wide keeper of themed images and texts: it colours each one by its role as it joins, and tweens them
// all to the new theme when the light setting or the running game state changes. A live event's own theme
// overrides the dark and light ones while its game state runs.
class ColoredElementsController : public Platform::Component {
public:
    // Length of one recolouring, in seconds.
    static constexpr float Duration = 0.5f;

    static ColoredElementsController* Instance;

    // The game's dark and light themes.
    ColoredElementsController();
    ColoredElementsController(ColoredElementsTheme darkTheme, ColoredElementsTheme lightTheme);
    ~ColoredElementsController() override;

    // Picks the dark or light theme by the "opt.lightmode" setting.
    void Initialize();
    // The image for image roles, the text for text roles; the element takes its role's colour at once. A role
    // that fits neither, or a missing element, is ignored.
    void Register(ColoredElementType type, Platform::Ui::Image* image, Platform::Ui::Label* text);
    void Unregister(ColoredElementType type, Platform::Ui::Image* image, Platform::Ui::Label* text);
    // The event's theme when one overrides, else light or dark; every element is tweened to it over Duration,
    // then UiThemeChanged is raised.
    void Toggle(bool lightModeOn);
    // The override theme while one is set, else the theme last chosen.
    const ColoredElementsTheme& CurrentTheme() const;

    // The events' looks, from which the override themes come; read from the resources when it is created.
    void SetVisualModels(std::vector<Game::Events::EventStateVisualModel> models);
    // How many elements the role's list holds.
    std::size_t RegisteredCount(ColoredElementType type) const;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    using Entry = std::weak_ptr<Platform::Ui::Graphic>;

    void Add(ColoredElementType type, Platform::Ui::Graphic& graphic);
    void Remove(ColoredElementType type, const Platform::Ui::Graphic& graphic);
    void OnGameStateSwitched();

    ColoredElementsTheme _darkTheme;
    ColoredElementsTheme _lightTheme;
    ColoredElementsTheme _currentTheme;
    std::optional<ColoredElementsTheme> _overrideTheme;
    std::vector<Game::Events::EventStateVisualModel> _visualModels;
    // One list per role, indexed by the role's value (None stays empty).
    std::array<std::vector<Entry>, 11> _elements;
};

} // namespace UI::Colored
