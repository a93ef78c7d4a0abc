/*
 * Shows or hides two groups of convenience controls and stores the chosen skill-pick mode. A group
 * is visible when its setting is on and the upgrade that unlocks the controls is owned. Decide
 * works out both groups together; it runs at Awake, when that upgrade changes and when a run
 * callback finds a different account. SetGroups has to come before a decision for that decision to
 * reach the objects.
 */
#include "Game/Comforts/ComfortsController.h"

#include "EventBus.h"
#include "Game/Comforts/ComfortSkillPickMode.h"
#include "Game/GameState.h"
#include "Game/Persistence/MetaState.h"
#include "Game/Run.h"
#include "Game/Settings/SettingsController.h"
#include "Game/Settings/SettingsKey.h"
#include "Game/UpgradeController.h"
#include "Game/UpgradeModel.h"
#include "Platform/Log/Log.h"
#include "Platform/Scene/GameObject.h"

#include <string>

namespace Game::Comforts {

ComfortsController* ComfortsController::Instance = nullptr;

namespace {

void Show(const Platform::Ref<Platform::GameObject>& group, bool shown) {
    // A group without an object is skipped, and SetActive is called just when the state really
    // changes.
    if (Platform::GameObject* object = group.Get(); object != nullptr && object->ActiveSelf() != shown) {
        object->SetActive(shown);
    }
}

} // namespace

void ComfortsController::SetGroups(Platform::GameObject* ballComfortControls,
                                   Platform::GameObject* upgradeComfortControls) {
    // Storing the groups changes nothing on screen; visibility is applied by the next Decide or
    // setter call.
    _ballComfortControls = Platform::Ref<Platform::GameObject>(ballComfortControls);
    _upgradeComfortControls = Platform::Ref<Platform::GameObject>(upgradeComfortControls);
}

void ComfortsController::Awake() {
    Decide();
    EventBus::OnUpgradesChanged.Add(this, &ComfortsController::OnUpgradesChanged);
    // The main screen is made before the save is loaded; the loaded (or restored) account decides the groups.
    Run::Follow(this, [this] {
        // A new run on the same account keeps the current visibility; a different account object
        // brings its own settings and upgrades, so both groups are decided again.
        if (Persistence::MetaState::Instance.get() != _decidedFor) {
            Decide();
        }
    });
}

void ComfortsController::OnDestroy() {
    // Both subscriptions made in Awake are undone here, since they would otherwise call into a
    // destroyed object.
    EventBus::OnUpgradesChanged.Remove(this, &ComfortsController::OnUpgradesChanged);
    Run::Unfollow(this);
    // Another controller may have become the instance already; that one is left in place.
    if (Instance == this) {
        Instance = nullptr;
    }
}

void ComfortsController::Decide() {
    // Kept for comparing addresses alone, to tell later whether the account was swapped.
    _decidedFor = Persistence::MetaState::Instance.get();
    SetComfortBallsVisible(Settings::SettingsController::IsOn(Settings::SettingsKey::ComfortBallsVisible));
    SetComfortUpgradesVisible(Settings::SettingsController::IsOn(Settings::SettingsKey::ComfortUpgradesVisible));
}

void ComfortsController::SetComfortBallsVisible(bool isOn) {
    // The setting by itself isn't enough: turning it on before the upgrade is owned leaves the
    // group hidden.
    Show(_ballComfortControls, isOn && IsBallComfortControlsEnabled());
}

void ComfortsController::SetComfortUpgradesVisible(bool isOn) {
    Show(_upgradeComfortControls, isOn && IsUpgradeComfortControlsEnabled());
}

bool ComfortsController::IsBallComfortControlsEnabled() const {
    return UpgradeController::Current().NimbraControlsUnlocked;
}

bool ComfortsController::IsUpgradeComfortControlsEnabled() const {
    // The same flag as for the ball controls, so one upgrade unlocks both groups.
    return UpgradeController::Current().NimbraControlsUnlocked;
}

void ComfortsController::OnUpgradesChanged(std::string_view upgradeModelId) {
    // Other upgrades can't affect the groups, so they cause no new decision.
    if (upgradeModelId == UpgradeModel::UnlockNimbraControlsUpgradeId) {
        Decide();
    }
}

void ComfortsController::SetSkillPickMode(int skillPickModeInt) {
    const std::shared_ptr<GameState> gameState = GameState::Instance;
    if (gameState == nullptr) {
        return;
    }
    // Checked as an integer before the cast, so no value outside the enum is stored. 0 to 2 pass;
    // -1 and 3 are logged and leave the mode as it was.
    if (skillPickModeInt < static_cast<int>(ComfortSkillPickMode::Default) ||
        skillPickModeInt > static_cast<int>(ComfortSkillPickMode::RandomPick)) {
        Platform::Log::Warning("No skill-pick mode " + std::to_string(skillPickModeInt));
        return;
    }
    // The mode belongs to the run, not the account, and is set before the event so that listeners
    // read the new value.
    gameState->ComfortSkillPickMode = static_cast<ComfortSkillPickMode>(skillPickModeInt);
    EventBus::ComfortSkillPickModeChanged();
}

} // namespace Game::Comforts
