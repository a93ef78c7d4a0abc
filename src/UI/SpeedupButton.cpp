/*
 * Keeps the speed-up button's look in step with presses, boosts, language and spark theme, and
 * watches for players who tap it. SetSceneRefs stores the widgets and hooks up the pointer
 * handlers, Awake subscribes to the events, and Start runs the event handlers once for the current
 * state. Pointer and boost handlers both decide whether the pressed image shows, from _isDown and
 * the auto speed-up. A press can also open a counting window, which Update runs down and
 * FinishCounting evaluates.
 */
#include "UI/SpeedupButton.h"

#include "EventBus.h"
#include "Game/BoostController.h"
#include "Game/Collectibles/SparkThemeController.h"
#include "Game/FloaterType.h"
#include "Game/GenericPopupContent.h"
#include "Game/Settings/SettingsController.h"
#include "Library/Loca.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/Scene/Time.h"
#include "Platform/Ui/HoldDownButton.h"
#include "Platform/Ui/Image.h"
#include "Platform/Ui/Label.h"
#include "Platform/Ui/UiParticleSystem.h"
#include "Texts.h"
#include "UI/Floater/FloatersController.h"
#include "UI/Sprites.h"
#include "UI/UIController.h"

#include <optional>
#include <string>
#include <vector>

namespace UI {

namespace {

// Counts as off while there is no boost controller.
bool AutoSpeedup() {
    return Game::BoostController::Instance != nullptr && Game::BoostController::Instance->AutoSpeedup;
}

} // namespace

// Meant to be called once per button: every call adds new pointer listeners, so a repeat with the
// same button would count each press twice.
void SpeedupButton::SetSceneRefs(const SceneRefs& refs) {
    _holdDownButton = Platform::Ref<Platform::Ui::HoldDownButton>(refs.holdDownButton);
    _pressedImage = Platform::Ref<Platform::Ui::Image>(refs.pressedImage);
    _buttonText = Platform::Ref<Platform::Ui::Label>(refs.buttonText);
    _pressedParticleSystem = Platform::Ref<Platform::Ui::UiParticleSystem>(refs.pressedParticleSystem);
    _arrowImage = Platform::Ref<Platform::Ui::Image>(refs.arrowImage);
    SetPressedShown(false);
    // Active, but stopped until the auto speed-up runs.
    if (Platform::Ui::UiParticleSystem* particles = _pressedParticleSystem.Get()) {
        particles->GetGameObject().SetActive(true);
        particles->Stop();
    }
    if (Platform::Ui::Label* text = _buttonText.Get()) {
        text->SetText(Library::Loca::GetUpper("Main/SpeedUp"));
    }
    if (Platform::Ui::HoldDownButton* button = _holdDownButton.Get()) {
        button->onPointerDown.AddListener([this](const Platform::Ui::PointerData& data) { OnPointerDown(data); });
        button->onPointerUp.AddListener([this](const Platform::Ui::PointerData& data) { OnPointerUp(data); });
    }
}

void SpeedupButton::Awake() {
    EventBus::OnBoostsChanged.Add(this, &SpeedupButton::OnBoostsChanged);
    // A language change needs the same work as a boost change, since that handler sets the label's
    // text again.
    EventBus::OnLanguageChanged.Add(this, &SpeedupButton::OnBoostsChanged);
    EventBus::OnActiveSparkThemeChanged.Add(this, &SpeedupButton::OnSparkThemeChanged);
}

void SpeedupButton::OnDestroy() {
    // Mirrors Awake pair by pair, so that the bus holds no handler of a destroyed component.
    EventBus::OnBoostsChanged.Remove(this, &SpeedupButton::OnBoostsChanged);
    EventBus::OnLanguageChanged.Remove(this, &SpeedupButton::OnBoostsChanged);
    EventBus::OnActiveSparkThemeChanged.Remove(this, &SpeedupButton::OnSparkThemeChanged);
}

// The events report only later changes, so the state at the start has to be read here.
void SpeedupButton::Start() {
    OnBoostsChanged();
    OnSparkThemeChanged();
}

void SpeedupButton::OnSparkThemeChanged() {
    Platform::Ui::Image* arrow = _arrowImage.Get();
    if (arrow == nullptr) {
        return;
    }
    const Game::Collectibles::SparkThemeController* sparks = Game::Collectibles::SparkThemeController::Instance;
    const std::optional<std::string> sprite = sparks != nullptr ? sparks->GetFieldSprite(0) : std::nullopt;
    // A theme whose picture the atlas lacks leaves the arrow as it was.
    if (sprite.has_value() && Sprites::Has(*sprite)) {
        arrow->sprite = Sprites::Get(*sprite);
    }
}

void SpeedupButton::Update() {
    if (!_isCounting) {
        return;
    }
    // The window is measured in frame time and closes on the first frame that brings the rest to
    // zero or below.
    _countingLeft -= Platform::Time::DeltaTime();
    if (_countingLeft <= 0.0f) {
        FinishCounting();
    }
}

void SpeedupButton::OnBoostsChanged() {
    if (Game::BoostController::Instance == nullptr) {
        return;
    }
    const bool autoSpeedup = AutoSpeedup();
    if (Platform::Ui::Label* text = _buttonText.Get()) {
        text->SetText(autoSpeedup ? "<i>" + Library::Loca::GetUpper("Main/AutoSpeedUpActive") + "</i>"
                                  : Library::Loca::GetUpper("Main/SpeedUp"));
    }
    if (Platform::Ui::UiParticleSystem* particles = _pressedParticleSystem.Get()) {
        if (autoSpeedup) {
            particles->Play();
        } else {
            particles->Stop();
        }
    }
    // Including _isDown keeps the image up under a finger that is still holding when the auto
    // speed-up ends.
    SetPressedShown(autoSpeedup || _isDown);
}

void SpeedupButton::OnPointerDown(const Platform::Ui::PointerData& /*data*/) {
    SetPressedShown(true);
    _isDown = true;
    ++_numClicks;
    // Only a press outside a running window starts one, so further taps do not extend it. Once the
    // hint setting is on, no window opens again.
    if (!_isCounting && !Game::Settings::SettingsController::IsOn(HintSetting)) {
        _isCounting = true;
        _countingLeft = HintCountSeconds;
    }
}

void SpeedupButton::OnPointerUp(const Platform::Ui::PointerData& /*data*/) {
    // While the auto speed-up runs, the image stays shown after the release.
    if (!AutoSpeedup()) {
        SetPressedShown(false);
    }
    _isDown = false;
}

void SpeedupButton::OnSuspend() {
    // The handler ignores its pointer data, so an empty one is enough.
    OnPointerUp(Platform::Ui::PointerData{});
}

void SpeedupButton::FinishCounting() {
    // The press that opened the window counts too: presses at 0, 0.7 and 1.4 s make 3, which is
    // above 2 and raises the hint, while two presses do not.
    if (_numClicks > HintTapsAbove) {
        if (Floater::FloatersController* floaters = Floater::FloatersController::Instance) {
            // The content is built when the callback runs, not when the floater is added, so the
            // body text is looked up at that time. If the lookup finds nothing, the key itself is
            // shown.
            floaters->AddFloater(Game::FloaterType::Tutorial, "Popups/SpeedupHintPopupTitle", [] {
                Game::GenericPopupContent content;
                content.Title = "Popups/SpeedupHintPopupTitle";
                content.Texts.push_back(
                    Library::Loca::Get("Popups/SpeedupHintPopupBody").value_or("Popups/SpeedupHintPopupBody"));
                content.Buttons.push_back({std::string(Texts::GetRandomAcceptScriptTerm()), true, nullptr});
                UIController::Instance->ShowGenericPopup(std::move(content));
                return true;
            });
        }
        if (Platform::Ui::Label* text = _buttonText.Get()) {
            // This text stays until the next boost or language change sets the label again.
            text->SetText(Library::Loca::GetUpper("Main/HoldDownToSpeedUp"));
        }
        // Stored so that OnPointerDown opens no further window, which makes the hint a one-time
        // matter.
        Game::Settings::SettingsController::Set(HintSetting, true);
    }
    // Both are reset whether or not the hint was raised, so the next window starts from zero
    // presses.
    _isCounting = false;
    _numClicks = 0;
}

void SpeedupButton::SetPressedShown(bool shown) {
    if (Platform::Ui::Image* image = _pressedImage.Get()) {
        image->GetGameObject().SetActive(shown);
    }
}

} // namespace UI
