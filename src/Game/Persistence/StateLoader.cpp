/*
 * Brings a run into memory at start, from the save, from a converted legacy record or as a new
 * game. LoadOrInitialize drives it: it checks the cipher, converts a legacy file when no progress
 * exists, loads, falls back to a new game, repairs missing statistics, starts the controllers,
 * picks the running game state and last raises the events. The state itself lives in the root held
 * by Run, which the accessors look up at each call, so they follow a change of root. Failures
 * reach the player as popups only while a presentation port is installed.
 */
#include "Game/Persistence/StateLoader.h"

#include "EventBus.h"
#include "Game/Collectibles/LevelThemeDatabase.h"
#include "Game/Collectibles/ThemeUnlockController.h"
#include "Game/Events/EventsController.h"
#include "Game/GameState.h"
#include "Game/Persistence/LegacyGameState.h"
#include "Game/Persistence/MetaState.h"
#include "Game/Persistence/SavegameController.h"
#include "Game/PresentationPort.h"
#include "Game/Run.h"
#include "Library/Loca.h"
#include "Library/NumericCasts.h"
#include "Model/EventGameStates/EventState.h"
#include "Model/LevelGeneration/LevelModel.h"
#include "Platform/Log/Log.h"
#include "Service/TimeController.h"

#include <array>
#include <stdexcept>

namespace Game::Persistence {
namespace {

using Model::EventGameStates::EventState;

// Compares whole ids with case, so "early" is known but "Early" is not.
bool IsBuiltInEventConfig(std::string_view configId) {
    static constexpr std::array<std::string_view, 4> builtIn{"intro_01", "early", "lotsa", "mid2"};
    for (const std::string_view id : builtIn) {
        if (id == configId) {
            return true;
        }
    }
    return false;
}

// Walks from the last event state to the first, so the ids are listed in that order.
void RemoveEventsWithoutConfig(Progress::EventStateList& eventStates) {
    std::string removed;
    // Going backwards lets erase shift only entries that were already checked. With three states i
    // takes 2, 1, 0, because the test reads i before the decrement, and an empty list never enters
    // the loop.
    for (std::size_t i = eventStates.size(); i-- > 0;) {
        const std::shared_ptr<EventState>& eventState = eventStates[i];
        // A null entry counts as unknown. So does every state while the function is empty, because
        // calling an empty std::function would throw.
        const bool known = eventState != nullptr && StateLoader::IsKnownEventConfig &&
                           StateLoader::IsKnownEventConfig(eventState->ConfigId);
        if (known) {
            continue;
        }
        // The id is read before the erase, since eventState refers to the list slot that the erase
        // overwrites or destroys.
        removed += (eventState != nullptr ? eventState->Id() : std::string("null")) + ",";
        eventStates.erase(eventStates.begin() + static_cast<std::ptrdiff_t>(i));
    }
    if (removed.empty()) {
        return;
    }
    const std::string text = "Removed events with the following ids because of missing config: " + removed;
    Platform::Log::Warning(text);
    if (Game::PresentationPort::Instance != nullptr) {
        Game::GenericPopupContent popup;
        popup.Title = "Removed Events!";
        // This title is finished text and not a term to look up, unlike the titles of the other
        // two popups.
        popup.TitleIsTerm = false;
        popup.Texts.push_back(text);
        popup.Buttons.push_back({"Okay", false, nullptr});
        Game::PresentationPort::Instance->ShowGenericPopup(std::move(popup));
    }
}

// Both save files failed: they are kept under new names, the player is told, and a new game begins.
void SetAsideUnreadableSaves() {
    const int64_t now = Service::TimeController::Instance().GetTimestamp();
    // Renaming comes first because both the log line and the popup name the files as they are
    // called afterwards.
    const std::vector<std::filesystem::path> renamed = SavegameController::SetAsideUnreadableFiles(now);
    std::string names;
    for (const std::filesystem::path& path : renamed) {
        names += (names.empty() ? "" : ", ") + path.filename().string();
    }
    Platform::Log::Error("something went wrong! No save file could be read; kept them as " + names +
                         " and started a new game");
    if (Game::PresentationPort::Instance != nullptr) {
        Game::GenericPopupContent popup;
        popup.Title = "Popups/ErrorTitle";
        // A missing translation leaves the body empty, but the player still sees the file names.
        popup.Texts.push_back(Library::Loca::Get("Popups/SavegameUnreadableBody").value_or("") + " " + names);
        popup.Buttons.push_back({"Main/ButtonOk", true, nullptr});
        Game::PresentationPort::Instance->ShowGenericPopup(std::move(popup));
    }
}

// A save this build could not raise to its version stays as it was; the player is told, and a new game begins.
void ShowMigrationFailure() {
    Platform::Log::Error("something went wrong! The save could not be converted to this version; it is kept "
                         "unchanged and a new game starts: " +
                         SavegameController::MigrationFailure());
    if (Game::PresentationPort::Instance != nullptr) {
        Game::GenericPopupContent popup;
        popup.Title = "Popups/ErrorTitle";
        popup.Texts.push_back(Library::Loca::Get("Popups/SavegameMigrationFailedBody").value_or(""));
        popup.Buttons.push_back({"Main/ButtonOk", true, nullptr});
        Game::PresentationPort::Instance->ShowGenericPopup(std::move(popup));
    }
}

// Picks the event game whose id ran last, and the home game in every other case: nothing loaded,
// the default id, an id no longer in the list, or a state without a game. The first match wins. A
// match has side effects, as it may get a seed and becomes the controller's current event.
std::shared_ptr<GameState> ChooseRunningGameState(bool loaded, std::string_view lastGameStateId) {
    const std::shared_ptr<GameState> home = StateLoader::DefaultGameState();
    if (!loaded || lastGameStateId == StateLoader::DefaultGameStateId) {
        return home;
    }
    for (const std::shared_ptr<EventState>& eventState : StateLoader::EventStates()) {
        if (eventState == nullptr || eventState->GameState == nullptr || eventState->Id() != lastGameStateId) {
            continue;
        }
        // Zero stands for a seed not yet drawn; the low 32 bits of the current timestamp replace
        // it, and any other seed is kept.
        if (eventState->GameState->MainSeed == 0) {
            eventState->GameState->MainSeed = Library::LowBits32(Service::TimeController::Instance().GetTimestamp());
        }
        if (Events::EventsController::Instance != nullptr) {
            Events::EventsController::Instance->SetCurrentEventState(*eventState);
        }
        return eventState->GameState;
    }
    return home;
}

// Gives a new game level 1, built from its own seed and the first theme of the "default" model.
// With no themes, or on an exception, the state is left without a level and the start goes on.
void StartFirstLevel(GameState& gameState) {
    try {
        const Collectibles::LevelThemeDatabase database;
        const Collectibles::LevelThemeModel& model = database.GetLevelThemeModel("default");
        if (model.LevelThemes().empty()) {
            return;
        }
        const Model::LevelGeneration::LevelModel level =
            Model::LevelGeneration::LevelModel::GetData(gameState.MainSeed, 1, model.LevelThemes().front());
        gameState.SetLevel(1, level, true);
    } catch (const std::exception& exception) {
        // The field builds the level at its start when the state has none.
        Platform::Log::Exception(exception);
    }
}

} // namespace

// Replacing this test affects only loads that follow, so an event controller has to install its
// own before LoadOrInitialize, or its events are dropped as unknown.
std::function<bool(std::string_view)> StateLoader::IsKnownEventConfig = IsBuiltInEventConfig;

std::shared_ptr<GameState> StateLoader::DefaultGameState() {
    const auto& root = Run::Root();
    return root != nullptr ? root->DefaultGameState : nullptr;
}

std::shared_ptr<MetaState> StateLoader::MetaState() {
    const auto& root = Run::Root();
    return root != nullptr ? root->MetaState : nullptr;
}

// Callers get the root's own list, so changes to it change the save state. The reference must not
// be kept across a change of root.
Progress::EventStateList& StateLoader::EventStates() {
    static Progress::EventStateList none;
    const auto& root = Run::Root();
    if (root == nullptr) {
        // The fallback list is shared and writable, so it is emptied at each call to drop whatever
        // an earlier caller put into it.
        none.clear();
        return none;
    }
    return root->EventStates;
}

namespace {

std::string& StartFailureText() {
    static std::string text;
    return text;
}

} // namespace

const std::string& StateLoader::StartFailure() {
    return StartFailureText();
}

void StateLoader::LoadOrInitialize(std::string_view lastGameStateId) {
    // This check precedes all file access. The reason is stored before the throw, so that
    // StartFailure can still report it after the exception is caught.
    if (!SavegameController::IsCipherReady()) {
        StartFailureText() = "the save cipher setting is unusable: " + SavegameController::CipherError();
        throw std::runtime_error("something went wrong! The save cipher setting is unusable: " +
                                 SavegameController::CipherError());
    }
    StartFailureText().clear();
    // Existing progress wins over a legacy file. A successful conversion writes progress, which
    // the block below then loads like any other save.
    if (!SavegameController::HasProgress() && SavegameController::HasLegacySavegame()) {
        MigrateFromMonolithGameState();
    }

    // A save that loads begins the run with its home game; the running game state is chosen below.
    bool loaded = false;
    // LoadProgress reports failure as null, and the two lists of reasons decide what the player is
    // told. If neither holds anything, the new game starts without a popup.
    if (SavegameController::HasProgress()) {
        if (const std::shared_ptr<Persistence::Progress> progress = SavegameController::LoadProgress()) {
            loaded = true;
            // Unknown events go before the running state is chosen, so a last id that names one of
            // them falls back to the home game.
            RemoveEventsWithoutConfig(progress->EventStates);
        } else if (!SavegameController::UnreadableFiles().empty()) {
            SetAsideUnreadableSaves();
        } else if (!SavegameController::MigrationFailure().empty()) {
            ShowMigrationFailure();
        }
    }
    // Either this call or the successful load has begun a run, which is why the root is used below
    // without a null check.
    if (!loaded) {
        Run::Begin(Persistence::Progress::GetInitialProgress());
    }

    const std::shared_ptr<Persistence::Progress> progress = Run::Root();
    progress->Migrate();
    // A record without statistics gets fresh counters; -1 marks the start time as unknown.
    if (progress->MetaState->MetaStatistics == nullptr) {
        progress->MetaState->MetaStatistics = std::make_shared<Statistics::MetaStatistics>(-1);
    }
    if (Events::EventsController::Instance != nullptr) {
        Events::EventsController::Instance->Initialize();
    }
    // After the event controllers: on each delayed level start their status pass comes before the highest level
    // rises.
    Collectibles::ThemeUnlockController::Initialize();

    // Choosing comes after the events controller's Initialize, because a matching event is handed
    // to that controller as the current one.
    const std::shared_ptr<GameState> running = ChooseRunningGameState(loaded, lastGameStateId);
    if (running->GameStatistics == nullptr) {
        running->GameStatistics = std::make_shared<Statistics::GameStatistics>(-1);
    }
    // The run already stands on its home game, so a switch is needed only when an event's game was
    // chosen.
    if (running != GameState::Instance) {
        Run::Switch(running);
    }

    // A loaded game announces its upgrades, while a new one needs its first level instead.
    if (loaded) {
        EventBus::UpgradesChanged({});
    } else {
        StartFirstLevel(*running);
    }
    // Raised after the switch, so the amounts are those of the game state that now runs.
    EventBus::MoneyChanged(running->Money, true);
    EventBus::UncollectedMoneyChanged(running->UncollectedMoney);
}

void StateLoader::MigrateFromMonolithGameState() {
    std::string error;
    std::optional<LegacyGameState> legacy = SavegameController::LoadLegacySavegame(&error);
    if (!legacy) {
        // Kept for a build that can read it; a new game starts beside it.
        Platform::Log::Error("Cannot read the legacy savegame " +
                             std::string(SavegameController::LegacySavegameFileName) + ", left as it is: " + error);
        return;
    }
    const std::shared_ptr<Persistence::Progress> progress = Persistence::Progress::FromLegacyGameState(*legacy);
    // Conversion finishes before Run::Begin, so a failure returns with the current run and the
    // legacy file untouched.
    if (!progress->Migrate(&error)) {
        Platform::Log::Error("The legacy savegame could not be converted and is left as it is: " + error);
        return;
    }
    // Save takes no record as an argument, so the converted progress has to be the current run
    // before it is called.
    Run::Begin(progress);
    SavegameController::Save(true);
    // The legacy file is removed only once a progress file exists and the run is in place;
    // otherwise it remains the source for another attempt.
    if (SavegameController::HasProgress() && GameState::Instance != nullptr && MetaState::Instance != nullptr) {
        SavegameController::RemoveLegacySavegame();
        Platform::Log::Info("Converted the legacy savegame of version " + std::to_string(legacy->SavegameVersion) +
                            " into " + std::string(SavegameController::ProgressFileName));
    } else {
        Platform::Log::Warning("The converted legacy savegame was not written; it is converted again next start");
    }
}

void StateLoader::ResetForTests() {
    StartFailureText().clear();
    IsKnownEventConfig = IsBuiltInEventConfig;
}

} // namespace Game::Persistence
