/*
 * Shows the current level-up mode as an icon and text between two arrows, and lets the player step
 * through the modes. The game state holds the mode that counts, and the view keeps a copy for
 * display. ReadMode brings the state's mode into the view on start, on a later enable and on a
 * game state switch. In the other direction a tap on an arrow goes through the cycle control to
 * OnCycleControl, which redraws, writes the state and then raises the event. Both paths end in
 * UpdateBody, the one place that sets the texts and the icon.
 */
#include "UI/Comfort/ComfortLevelUpView.h"

#include "EventBus.h"
#include "Game/GameState.h"
#include "Library/Loca.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/Ui/Button.h"
#include "Platform/Ui/Image.h"
#include "Platform/Ui/Label.h"
#include "Platform/Ui/RectTransform.h"
#include "UI/CycleControlComponent.h"
#include "UI/Sprites.h"
#include "UI/UiBuild.h"

#include <algorithm>

namespace UI::Comfort {

namespace {

using Game::Comforts::ComfortLevelUpMode;

constexpr Platform::ColorF White{1.0f, 1.0f, 1.0f, 1.0f};
constexpr Platform::ColorF ArrowColor{0.16f, 0.18f, 0.26f, 1.0f};

// The switch lists each mode without a default label; Default and a value outside the enum both
// end at the final return.
std::string_view ModeNameTerm(ComfortLevelUpMode mode) {
    switch (mode) {
    case ComfortLevelUpMode::NextUnlock:
        return "NimbraControls/LevelUpModeNextUnlock";
    case ComfortLevelUpMode::Maximum:
        return "NimbraControls/LevelUpModeMaximum";
    case ComfortLevelUpMode::Default:
        break;
    }
    return "NimbraControls/LevelUpModeDefault";
}

Platform::Ui::Button& Arrow(Platform::GameObject& parent, std::string name, Platform::Vec2 at, const char* text) {
    Platform::GameObject& object = UiBuild::Rect(parent, std::move(name), {50.0f, 70.0f}, at).GetGameObject();
    Platform::Ui::Button& button = UiBuild::AddButton(object, ArrowColor);
    UiBuild::AddLabel(UiBuild::Stretched(object, "Text").GetGameObject(), text, 40.0f, White).raycastTarget = false;
    return button;
}

} // namespace

// Joins the upper-case heading and the mode's name with a line break. If the name has no text in
// the current language, the term itself is shown, so the second line is not blank.
std::string ComfortLevelUpView::ModeText(ComfortLevelUpMode mode) {
    return Library::Loca::GetUpper("NimbraControls/LevelUpMode") + "\n" +
           Library::Loca::Get(ModeNameTerm(mode)).value_or(std::string(ModeNameTerm(mode)));
}

std::string_view ComfortLevelUpView::ModeSpriteName(ComfortLevelUpMode mode) {
    switch (mode) {
    case ComfortLevelUpMode::NextUnlock:
        return "levelup_mode_next";
    case ComfortLevelUpMode::Maximum:
        return "levelup_mode_max";
    case ComfortLevelUpMode::Default:
        break;
    }
    return "levelup_mode_one";
}

ComfortLevelUpView& ComfortLevelUpView::Create(Platform::GameObject& parent, Platform::Vec2 size,
                                               Platform::Vec2 position) {
    Platform::GameObject& object = UiBuild::Rect(parent, "LevelUpMode", size, position).GetGameObject();
    // Positions count from the block's centre. For a width of 300, left is -150: the arrows span
    // -150 to -100 and 100 to 150, the icon -93 to -43, and the mode text, 300 - 170 = 130 wide
    // and centred at 27, spans -38 to 92.
    const float left = -size.x / 2.0f;
    Platform::GameObject& body = UiBuild::Rect(object, "Body", {size.x, 30.0f}, {0.0f, 40.0f}).GetGameObject();
    Platform::Ui::Label& bodyText = UiBuild::AddLabel(body, "", 26.0f, White, Platform::Ui::HorizontalAlignment::Left);
    bodyText.raycastTarget = false;

    auto& cycle = object.AddComponent<CycleControlComponent>();
    Platform::Ui::Button& previous = Arrow(object, "Previous", {left + 25.0f, -20.0f}, "<");
    Platform::Ui::Button& next = Arrow(object, "Next", {-left - 25.0f, -20.0f}, ">");
    // From here on taps reach the cycle control, but it ignores them until ReadMode has called
    // Setup.
    cycle.Bind(previous, next);
    Platform::GameObject& icon = UiBuild::Rect(object, "Icon", {50.0f, 50.0f}, {left + 82.0f, -20.0f}).GetGameObject();
    Platform::Ui::Image& iconImage = UiBuild::AddImage(icon, White);
    iconImage.raycastTarget = false;
    const float textWidth = size.x - 170.0f;
    Platform::GameObject& mode =
        UiBuild::Rect(object, "Mode", {textWidth, 70.0f}, {left + 112.0f + textWidth / 2.0f, -20.0f}).GetGameObject();
    Platform::Ui::Label& modeText = UiBuild::AddLabel(mode, "", 22.0f, White);
    modeText.raycastTarget = false;
    modeText.autoSize = true;
    modeText.minSize = 14.0f;
    modeText.maxSize = 24.0f;

    return object.AddComponentPrepared<ComfortLevelUpView>([&](ComfortLevelUpView& view) {
        view._body = Platform::Ref<Platform::Ui::Label>(bodyText);
        view._modeText = Platform::Ref<Platform::Ui::Label>(modeText);
        view._levelUpModeIcon = Platform::Ref<Platform::Ui::Image>(iconImage);
        view._cycleControl = Platform::Ref<CycleControlComponent>(cycle);
    });
}

Platform::Ui::Label* ComfortLevelUpView::Body() const {
    return _body.Get();
}
Platform::Ui::Label* ComfortLevelUpView::ModeLabel() const {
    return _modeText.Get();
}
Platform::Ui::Image* ComfortLevelUpView::ModeIcon() const {
    return _levelUpModeIcon.Get();
}
CycleControlComponent* ComfortLevelUpView::Selector() const {
    return _cycleControl.Get();
}

void ComfortLevelUpView::OnEnable() {
    // The language handler only redraws, while a switched game state may carry another mode and
    // has to be read again.
    EventBus::OnLanguageChanged.Add(this, &ComfortLevelUpView::UpdateBody);
    EventBus::OnGameStateSwitched.Add(this, &ComfortLevelUpView::ReadMode);
    // The first enable comes before the first frame, which reads the mode itself.
    if (_started) {
        ReadMode();
    }
}

// Mirrors OnEnable. Changes made while the view is disabled are not heard, which is why a later
// OnEnable reads the mode again.
void ComfortLevelUpView::OnDisable() {
    EventBus::OnLanguageChanged.Remove(this, &ComfortLevelUpView::UpdateBody);
    EventBus::OnGameStateSwitched.Remove(this, &ComfortLevelUpView::ReadMode);
}

void ComfortLevelUpView::Start() {
    // Set before reading, so that each later OnEnable refreshes the view by itself.
    _started = true;
    ReadMode();
}

void ComfortLevelUpView::ReadMode() {
    const auto& state = Game::GameState::Instance;
    // Without a game state the last known mode stays, which is Default at first.
    if (state != nullptr) {
        _currentLevelUpMode = state->ComfortLevelUpMode;
    }
    if (CycleControlComponent* cycle = _cycleControl.Get()) {
        // Setup does not report the start index, so reading the mode cannot write it back or raise
        // the event. The enum value doubles as the index, so the modes have to be numbered from 0
        // to NumModes - 1.
        cycle->Setup([this](int index) { OnCycleControl(index); }, NumModes, static_cast<int>(_currentLevelUpMode));
    }
    UpdateBody();
}

void ComfortLevelUpView::OnCycleControl(int choiceIndex) {
    // The index is forced into range before the cast: 5 becomes 2 and -1 becomes 0.
    _currentLevelUpMode = static_cast<ComfortLevelUpMode>(std::clamp(choiceIndex, 0, NumModes - 1));
    // Redrawn before the state is checked, so the choice shows even when no game is running; it is
    // then kept in this view only.
    UpdateBody();
    const auto& state = Game::GameState::Instance;
    if (state == nullptr) {
        return;
    }
    // The state is written before the event is raised, so a listener that reads the mode from the
    // state finds the new one.
    state->ComfortLevelUpMode = _currentLevelUpMode;
    EventBus::ComfortLevelUpModeChanged();
}

void ComfortLevelUpView::UpdateBody() {
    if (Platform::Ui::Label* body = _body.Get()) {
        body->SetText(Library::Loca::GetSmallCaps("NimbraControls/LevelUpTitle"));
    }
    if (Platform::Ui::Image* icon = _levelUpModeIcon.Get()) {
        icon->sprite = Sprites::Get(ModeSpriteName(_currentLevelUpMode));
    }
    if (Platform::Ui::Label* text = _modeText.Get()) {
        text->SetText(ModeText(_currentLevelUpMode));
    }
}

} // namespace UI::Comfort
