#include "Game/Persistence/Progress.h"

#include "AppInfo.h"
#include "Game/GameState.h"
#include "Game/Persistence/MetaState.h"
#include "Game/Persistence/ProgressJson.h"
#include "Game/Persistence/SaveValueCheck.h"
#include "Model/EventGameStates/EventState.h"
#include "Platform/Log/Log.h"
#include "Service/TimeController.h"

#include <utility>

namespace Game::Persistence {

std::shared_ptr<Progress> Progress::GetInitialProgress() {
    auto progress = std::make_shared<Progress>();
    progress->SavegameVersion = AppInfo::SavegameVersion;
    const int64_t now = Service::TimeController::Instance().GetTimestamp();
    std::shared_ptr<GameState> gameState = GameState::GetInitialGameState();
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

bool Progress::Migrate() {
    if (NeedsMigrationLadder()) {
        Platform::Log::Error("Refused a save of version " + std::to_string(SavegameVersion) +
                             ": this build reads version " + std::to_string(AppInfo::SavegameVersion) +
                             " and has no migration for older saves; the save is left as it was");
        return false;
    }
    SavegameVersion = AppInfo::SavegameVersion;
    ClientVersion = std::string(AppInfo::VersionString);
    return true;
}

void Progress::SerializeStates() {
    SerializedDefaultGameState =
        DefaultGameState != nullptr ? ProgressJson::ToText(*DefaultGameState) : std::string("null");
    SerializedMetaState = MetaState != nullptr ? ProgressJson::ToText(*MetaState) : std::string("null");
    SerializedEventStates = ProgressJson::ToText(EventStates);
}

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
    // Downloaded states are outside input like a save file: the same ranges hold.
    if (const SaveValueCheck::Result check = SaveValueCheck::Check(*gameState, *metaState, *eventStates);
        !check.IsReadable()) {
        return fail("a value lies outside what the game can reach: " + check.Unreadable);
    }
    DefaultGameState = std::move(gameState);
    MetaState = std::move(metaState);
    EventStates = std::move(*eventStates);
    return true;
}

} // namespace Game::Persistence
