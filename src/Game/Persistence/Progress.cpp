/*
 * Creates the root record of a save, raises an older one to the current version and packs its
 * three states into texts for the cloud document and back. Migrate and DeserializeStates share one
 * pattern: they build the new states beside the old ones, hold them against SaveValueCheck and
 * then move them in, so a failure leaves the members as they were. For texts of an older version
 * DeserializeStates leaves that check out, and Migrate, which has to follow, does it on its
 * result.
 */
#include "Game/Persistence/Progress.h"

#include "AppInfo.h"
#include "EventBus.h"
#include "Game/GameState.h"
#include "Game/Persistence/MetaState.h"
#include "Game/Persistence/Migrate.h"
#include "Game/Persistence/ProgressJson.h"
#include "Game/Persistence/SaveValueCheck.h"
#include "Game/PresentationPort.h"
#include "Model/EventGameStates/EventState.h"
#include "Platform/Log/Log.h"
#include "Service/TimeController.h"

#include <utility>

namespace Game::Persistence {

std::shared_ptr<Progress> Progress::GetInitialProgress() {
    auto progress = std::make_shared<Progress>();
    progress->SavegameVersion = AppInfo::SavegameVersion;
    // One reading of the clock serves the account state, the sync time and the start time, so the
    // three agree in a new save.
    const int64_t now = Service::TimeController::Instance().GetTimestamp();
    std::shared_ptr<GameState> gameState = GameState::GetInitialGameState();
    // The pointer is passed as a copy because the next line still reads gameState. The empty
    // braces are the list of live events.
    progress->Fill(gameState, MetaState::GetInitialMetaState(now), {}, now);
    progress->LegacyUserId = gameState->LegacyUserId;
    progress->StartTimestamp = now;
    progress->ClientVersion = std::string(AppInfo::VersionString);
    progress->Platform = std::string(PlatformName);
    return progress;
}

void Progress::Fill(std::shared_ptr<GameState> gameState, std::shared_ptr<Persistence::MetaState> metaState,
                    EventStateList eventStates, int64_t now) {
    LastClientSyncTimestamp = now;
    // An id the root already holds wins; the game state's id steps in when the root's is missing
    // or empty. This has to run before the move below, which leaves gameState null.
    if ((!LegacyUserId || LegacyUserId->empty()) && gameState != nullptr) {
        LegacyUserId = gameState->LegacyUserId;
    }
    DefaultGameState = std::move(gameState);
    MetaState = std::move(metaState);
    EventStates = std::move(eventStates);
}

bool Progress::NeedsMigrationLadder() const {
    return SavegameVersion < AppInfo::SavegameVersion;
}

bool Progress::Migrate(std::string* error) {
    const auto fail = [this, error](const std::string& reason) {
        Platform::Log::Error("The save of version " + std::to_string(SavegameVersion) + " could not be raised to " +
                             std::to_string(AppInfo::SavegameVersion) + " and is left as it was: " + reason);
        if (error != nullptr) {
            *error = reason;
        }
        return false;
    };
    if (NeedsMigrationLadder()) {
        if (DefaultGameState == nullptr || MetaState == nullptr) {
            Platform::Log::Error("Cannot migrate gameState, gs is NULL");
            return fail("the save holds no game state or no account state");
        }
        // The steps work on a copy: a step that fails, or a result outside what the game can reach, leaves the
        // loaded save as it was.
        std::shared_ptr<Progress> copy;
        Persistence::Migrate::Outcome outcome;
        try {
            std::string readError;
            // Copying the shared_ptr members would share the very objects the steps change, so the
            // copy goes through text: Write and then Read make new objects.
            copy = ProgressJson::Read(ProgressJson::Write(*this), &readError);
            if (copy == nullptr) {
                return fail("it cannot be copied: " + readError);
            }
            // The home game goes first and the events follow, all with the same account state and
            // the same outcome. SavegameVersion still holds the old version here, so the ladder
            // starts at the same step for all of them; the stamp waits until the end.
            Persistence::Migrate::Game(copy->DefaultGameState.get(), *copy->MetaState, SavegameVersion, false,
                                       StartTimestamp, outcome);
            for (const std::shared_ptr<Model::EventGameStates::EventState>& eventState : copy->EventStates) {
                if (eventState != nullptr && eventState->GameState != nullptr) {
                    Persistence::Migrate::Game(eventState->GameState.get(), *copy->MetaState, SavegameVersion, true,
                                               StartTimestamp, outcome);
                }
            }
        } catch (const std::exception& exception) {
            return fail(std::string("a step failed: ") + exception.what());
        }
        if (const SaveValueCheck::Result check = SaveValueCheck::Check(*copy); !check.IsReadable()) {
            return fail("a step left a value outside what the game can reach: " + check.Unreadable);
        }
        Platform::Log::Info("Raised the save of version " + std::to_string(SavegameVersion) + " to " +
                            std::to_string(AppInfo::SavegameVersion) + " (" + std::to_string(outcome.Popups.size()) +
                            " update popups)");
        // Nothing below returns false. The three states move over together, and the rest of the
        // copy, such as its header members, is dropped.
        DefaultGameState = std::move(copy->DefaultGameState);
        MetaState = std::move(copy->MetaState);
        EventStates = std::move(copy->EventStates);
        // Popups and notices wait for the swap, so a failed migration announces nothing that did
        // not stay. Without a presentation port the popups are dropped, while what the steps
        // changed is already in the states.
        if (Game::PresentationPort::Instance != nullptr) {
            for (GenericPopupContent& popup : outcome.Popups) {
                Game::PresentationPort::Instance->ShowGenericPopup(std::move(popup));
            }
        }
        if (outcome.PlayerActionsChanged) {
            EventBus::PlayerActionsChanged();
        }
        if (outcome.UpgradesChanged) {
            EventBus::UpgradesChanged({});
        }
    }
    SavegameVersion = AppInfo::SavegameVersion;
    ClientVersion = std::string(AppInfo::VersionString);
    return true;
}

void Progress::SerializeStates() {
    // A missing state becomes the text null, which is valid JSON but no object, so
    // DeserializeStates refuses it and keeps the states it has.
    SerializedDefaultGameState =
        DefaultGameState != nullptr ? ProgressJson::ToText(*DefaultGameState) : std::string("null");
    SerializedMetaState = MetaState != nullptr ? ProgressJson::ToText(*MetaState) : std::string("null");
    SerializedEventStates = ProgressJson::ToText(EventStates);
}

// SavegameVersion has to hold the version of the texts before this call, because it decides
// whether the range check runs here.
bool Progress::DeserializeStates(std::string* error) {
    const auto fail = [error](std::string reason) {
        if (error != nullptr) {
            *error = std::move(reason);
        }
        return false;
    };
    if (!SerializedDefaultGameState || !SerializedMetaState || !SerializedEventStates) {
        return fail("a serialized state is missing");
    }
    std::shared_ptr<GameState> gameState = ProgressJson::ReadGameState(*SerializedDefaultGameState);
    if (gameState == nullptr) {
        return fail("SerializedDefaultGameState is no game state");
    }
    std::shared_ptr<Persistence::MetaState> metaState = ProgressJson::ReadMetaState(*SerializedMetaState);
    if (metaState == nullptr) {
        return fail("SerializedMetaState is no account state");
    }
    std::optional<EventStateList> eventStates = ProgressJson::ReadEventStates(*SerializedEventStates);
    if (!eventStates) {
        return fail("SerializedEventStates is no list of event states");
    }
    // Downloaded states are outside input like a save file: the same ranges hold. An older copy holds the forms of
    // its version; the migration holds its result against them.
    if (const SaveValueCheck::Result check = NeedsMigrationLadder()
                                                 ? SaveValueCheck::Result{}
                                                 : SaveValueCheck::Check(*gameState, *metaState, *eventStates);
        !check.IsReadable()) {
        return fail("a value lies outside what the game can reach: " + check.Unreadable);
    }
    // All three texts have been read by now, so the members change together or not at all.
    DefaultGameState = std::move(gameState);
    MetaState = std::move(metaState);
    EventStates = std::move(*eventStates);
    return true;
}

} // namespace Game::Persistence
