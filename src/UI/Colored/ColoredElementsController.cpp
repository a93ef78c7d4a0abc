/*
 * Holds the current colour theme and the graphics listed under each role, and repaints them when
 * the theme changes. Elements come in through Register, which paints them at once; Toggle later
 * tweens the live graphics to the new colours and then announces the theme. A game state switch
 * decides whether an event's theme overrides the player's light or dark one, and ends in Toggle as
 * well. The lists hold weak handles, so they keep no graphic alive.
 */
#include "UI/Colored/ColoredElementsController.h"

#include "EventBus.h"
#include "Game/GameState.h"
#include "Game/Settings/SettingsController.h"
#include "Game/Settings/SettingsKey.h"
#include "Library/ColorExtensions.h"
#include "Platform/Log/Log.h"
#include "Platform/Tween/Tweens.h"
#include "Platform/Ui/Graphic.h"
#include "Platform/Ui/Image.h"
#include "Platform/Ui/Label.h"

#include <algorithm>
#include <string>
#include <utility>

namespace UI::Colored {

namespace {

// The order in which a theme change reaches the lists.
constexpr std::array<ColoredElementType, 10> RecolourOrder{
    ColoredElementType::Background,   ColoredElementType::Foreground, ColoredElementType::ForegroundIcon,
    ColoredElementType::Button,       ColoredElementType::AdButton,   ColoredElementType::ComfortButton,
    ColoredElementType::TextTitle,    ColoredElementType::TextButton, ColoredElementType::TextBody,
    ColoredElementType::TextHighlight};

// Handed to ColorExtensions as a plain function, so it looks the controller up at each call and
// falls back to white when there is none.
Platform::ColorF CurrentHighlightColor() {
    const ColoredElementsController* controller = ColoredElementsController::Instance;
    return controller != nullptr ? controller->CurrentTheme().TextHighlight() : Platform::ColorF{1.0f, 1.0f, 1.0f};
}

// The role decides, not which pointer is set: TextTitle with both given yields the text. None
// yields null, which makes Register and Unregister do nothing.
Platform::Ui::Graphic* ElementOf(ColoredElementType type, Platform::Ui::Image* image, Platform::Ui::Label* text) {
    if (IsImageRole(type)) {
        return image;
    }
    if (IsTextRole(type)) {
        return text;
    }
    return nullptr;
}

// The enum values serve as list indexes, so there must be a list for each value from 0 to 10, and
// for a role added later.
std::size_t IndexOf(ColoredElementType type) {
    return static_cast<std::size_t>(type);
}

} // namespace

ColoredElementsController* ColoredElementsController::Instance = nullptr;

ColoredElementsController::ColoredElementsController()
    : ColoredElementsController(ColoredElementsTheme::Dark(), ColoredElementsTheme::Light()) {}

// The current theme copies the _darkTheme member, not the parameter, which has been moved from by
// then; this needs _darkTheme declared before _currentTheme.
ColoredElementsController::ColoredElementsController(ColoredElementsTheme darkTheme, ColoredElementsTheme lightTheme)
    : _darkTheme(std::move(darkTheme)), _lightTheme(std::move(lightTheme)), _currentTheme(_darkTheme) {}

ColoredElementsController::~ColoredElementsController() {
    // Only the controller that Instance points to clears it, so an old one going away cannot cut
    // off its successor.
    if (Instance == this) {
        Instance = nullptr;
        Library::ColorExtensions::SetHighlightColorSource(nullptr);
    }
}

void ColoredElementsController::Awake() {
    Library::ColorExtensions::SetHighlightColorSource(&CurrentHighlightColor);
    EventBus::OnGameStateSwitched.Add(this, &ColoredElementsController::OnGameStateSwitched);
    // Models set through SetVisualModels before this point are kept; loading happens only for an
    // empty list.
    if (_visualModels.empty()) {
        _visualModels = Game::Events::EventStateVisualModel::LoadAll();
    }
    // Called directly once, since a state switch from before the subscription would go unnoticed.
    OnGameStateSwitched();
}

void ColoredElementsController::OnDestroy() {
    EventBus::OnGameStateSwitched.Remove({this, &ColoredElementsController::OnGameStateSwitched});
    if (Instance == this) {
        Instance = nullptr;
        Library::ColorExtensions::SetHighlightColorSource(nullptr);
    }
}

void ColoredElementsController::Initialize() {
    const bool lightMode = Game::Settings::SettingsController::IsOn(Game::Settings::SettingsKey::LightMode);
    // Sets the theme without repainting: graphics registered later get it, those already listed
    // keep their colour until Toggle.
    _currentTheme = lightMode ? _lightTheme : _darkTheme;
}

void ColoredElementsController::Register(ColoredElementType type, Platform::Ui::Image* image,
                                         Platform::Ui::Label* text) {
    if (Platform::Ui::Graphic* graphic = ElementOf(type, image, text)) {
        Add(type, *graphic);
    }
}

void ColoredElementsController::Unregister(ColoredElementType type, Platform::Ui::Image* image,
                                           Platform::Ui::Label* text) {
    if (const Platform::Ui::Graphic* graphic = ElementOf(type, image, text)) {
        Remove(type, *graphic);
    }
}

void ColoredElementsController::Add(ColoredElementType type, Platform::Ui::Graphic& graphic) {
    std::vector<Entry>& list = _elements[IndexOf(type)];
    // Drop handles of elements that went away without leaving, so the lists do not grow with them.
    std::erase_if(list, [](const Entry& entry) { return entry.expired(); });
    // A tween of an earlier theme must not paint over the colour set here.
    Platform::Tweens::KillAll(graphic.weak_from_this());
    list.push_back(std::static_pointer_cast<Platform::Ui::Graphic>(graphic.shared_from_this()));
    graphic.color = _currentTheme.ColorOf(type);
}

void ColoredElementsController::Remove(ColoredElementType type, const Platform::Ui::Graphic& graphic) {
    std::vector<Entry>& list = _elements[IndexOf(type)];
    std::erase_if(list, [&graphic](const Entry& entry) {
        const std::shared_ptr<Platform::Ui::Graphic> element = entry.lock();
        return element == nullptr || element.get() == &graphic;
    });
}

void ColoredElementsController::Toggle(bool lightModeOn) {
    // An override wins over the light mode setting: with one set, Toggle(true) still stores the
    // override, and Add paints new elements in it.
    _currentTheme = _overrideTheme.has_value() ? *_overrideTheme : (lightModeOn ? _lightTheme : _darkTheme);
    for (const ColoredElementType type : RecolourOrder) {
        const Platform::ColorF target = _currentTheme.ColorOf(type);
        for (const Entry& entry : _elements[IndexOf(type)]) {
            const std::shared_ptr<Platform::Ui::Graphic> graphic = entry.lock();
            if (graphic == nullptr || graphic->IsDestroyed()) {
                continue;
            }
            // The tween holds the graphic weakly, so a running one does not keep it alive. The
            // destroyed check covers a graphic that was destroyed while something else still holds
            // it.
            const std::weak_ptr<Platform::Ui::Graphic> weak = graphic;
            Platform::Tweens::KillAll(weak);
            Platform::Tweens::To<Platform::ColorF>(
                [weak] {
                    const auto element = weak.lock();
                    return element != nullptr ? element->color : Platform::ColorF{};
                },
                [weak](Platform::ColorF color) {
                    if (const auto element = weak.lock()) {
                        element->color = color;
                    }
                },
                target, Duration)
                .SetTarget(weak, [weak] {
                    const auto element = weak.lock();
                    return element != nullptr && !element->IsDestroyed();
                });
        }
    }
    // Sent when the tweens have only been started, so listeners get the target theme and should
    // not read colours off the graphics.
    EventBus::UiThemeChanged(_currentTheme);
}

const ColoredElementsTheme& ColoredElementsController::CurrentTheme() const {
    return _overrideTheme.has_value() ? *_overrideTheme : _currentTheme;
}

void ColoredElementsController::SetVisualModels(std::vector<Game::Events::EventStateVisualModel> models) {
    _visualModels = std::move(models);
}

std::size_t ColoredElementsController::RegisteredCount(ColoredElementType type) const {
    const std::vector<Entry>& list = _elements[IndexOf(type)];
    // Expired handles stay listed until the next Add or Remove for that role, so the size alone
    // could be too high.
    return static_cast<std::size_t>(
        std::count_if(list.begin(), list.end(), [](const Entry& entry) { return !entry.expired(); }));
}

void ColoredElementsController::OnGameStateSwitched() {
    const std::shared_ptr<Game::GameState> gameState = Game::GameState::Instance;
    if (gameState == nullptr || !gameState->IsEvent()) {
        _overrideTheme.reset();
    } else if (const Game::Events::EventStateVisualModel* model =
                   Game::Events::EventStateVisualModel::Find(_visualModels, *gameState->EventId)) {
        // Cleared first, so a model that names no UI theme, or an unknown one, falls back to the
        // player's theme.
        _overrideTheme.reset();
        if (model->OverrideUiTheme.has_value()) {
            if (const ColoredElementsTheme* theme = ColoredElementsTheme::Find(*model->OverrideUiTheme)) {
                _overrideTheme = *theme;
            } else {
                Platform::Log::Warning("Unknown UI theme '" + *model->OverrideUiTheme + "' of event " +
                                       *gameState->EventId + "; keeping the player's theme");
            }
        }
    }
    Toggle(Game::Settings::SettingsController::IsOn(Game::Settings::SettingsKey::LightMode));
}

} // namespace UI::Colored
