#include "Game/Persistence/SavegameController.h"

#include "AppInfo.h"
#include "Game/GameState.h"
#include "Game/Persistence/MetaState.h"
#include "Game/Persistence/Progress.h"
#include "Game/Persistence/ProgressJson.h"
#include "Game/Persistence/SaveCipherSetting.h"
#include "Game/Persistence/SavegameCryptography.h"
#include "Game/Persistence/StateLoader.h"
#include "Game/PresentationPort.h"
#include "Game/Run.h"
#include "Library/Loca.h"
#include "Platform/Log/Log.h"
#include "Platform/Scene/Time.h"
#include "Platform/Storage/AtomicFile.h"
#include "Platform/Storage/DataFolder.h"
#include "Platform/Storage/Preferences.h"
#include "Service/TimeController.h"

#include <exception>
#include <optional>
#include <system_error>

namespace Game::Persistence {
namespace {

struct ControllerState {
    std::filesystem::path dataFolder;
    std::optional<RotatingFilePath> files;
    double lastGameStateSaveTime = 0.0;
    bool isRetryingLoad = false;
    // Set by the developer reset: the state in memory must not be written back.
    bool savingDisabled = false;
    // The refusal while no state is loaded is logged once, not at every fixed step.
    bool refusalLogged = false;
    // The error popup shows once per run of failed saves.
    bool errorPopupShown = false;
    std::string cipherError;
    std::vector<std::filesystem::path> unreadableFiles;
};

ControllerState& State() {
    static ControllerState state;
    return state;
}

const char* TrueFalse(bool value) {
    return value ? "True" : "False";
}

void EnsureSetUp() {
    ControllerState& state = State();
    if (!state.files) {
        state.dataFolder = Platform::DataFolder::Get();
        state.files.emplace(state.dataFolder / SavegameController::ProgressFileName,
                            SavegameController::NumProgressFiles);
    }
    if (!SavegameCryptography::IsConfigured() && state.cipherError.empty()) {
        std::string error;
        if (std::optional<SaveCipherKey> key =
                SaveCipherSetting::Load(SaveCipherSetting::DefaultConfigFolder(), &error)) {
            SavegameCryptography::Configure(*key);
        } else {
            state.cipherError = error;
            Platform::Log::Error("The save cipher setting is unusable, so nothing is loaded or saved: " + error);
        }
    }
}

// Temp files of writes that were cut off (by a crash or power loss) are never valid saves.
void RemoveStaleTempFiles() {
    ControllerState& state = State();
    std::error_code code;
    const std::string prefix = std::string(SavegameController::ProgressFileName) + "_";
    for (const auto& entry : std::filesystem::directory_iterator(state.dataFolder, code)) {
        const std::string name = entry.path().filename().string();
        if (name.rfind(prefix, 0) == 0 && name.find(".tmp-") != std::string::npos) {
            std::error_code removeCode;
            std::filesystem::remove(entry.path(), removeCode);
        }
    }
}

void ShowSaveErrorPopup(const std::string& message) {
    if (Game::PresentationPort::Instance == nullptr) {
        return;
    }
    const std::optional<std::string> body = Library::Loca::Get("Popups/SavegameErrorBody");
    Game::GenericPopupContent popup;
    popup.Title = "Popups/ErrorTitle";
    popup.Texts.push_back(body.value_or("Popups/SavegameErrorBody") + " " + message);
    popup.Buttons.push_back({"Main/ButtonOk", true, nullptr});
    Game::PresentationPort::Instance->ShowGenericPopup(std::move(popup));
}

void ReportWriteFailure(const std::string& message, bool isFileSystemError) {
    ControllerState& state = State();
    Platform::Log::Error("Something went wrong when writing states to disk: " + message);
    if (isFileSystemError && !state.errorPopupShown) {
        state.errorPopupShown = true;
        ShowSaveErrorPopup(message);
    }
}

// Reads one file into a save root; null with the reason in error.
std::shared_ptr<Progress> ReadProgressFile(const std::filesystem::path& path, std::string& error) {
    std::string bytes;
    if (!Platform::ReadWholeFile(path, bytes, &error)) {
        return nullptr;
    }
    const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
    std::optional<std::string> text = SavegameCryptography::Decrypt(std::span<const uint8_t>(data, bytes.size()));
    if (!text) {
        error = "the file is no save enciphered with this installation's key (damaged, cut short or another key)";
        return nullptr;
    }
    std::shared_ptr<Progress> progress = ProgressJson::Read(*text, &error);
    if (progress == nullptr) {
        return nullptr;
    }
    if (progress->NeedsMigrationLadder()) {
        error = "the save has version " + std::to_string(progress->SavegameVersion) + ", older than this build's " +
                std::to_string(AppInfo::SavegameVersion) + ", and this build has no migration for it";
        return nullptr;
    }
    return progress;
}

// A save of a newer build keeps members this build drops at its next save: keep its file once as it was.
void BackUpNewerSave(const std::filesystem::path& path, int version) {
    std::filesystem::path backup = path;
    backup += ".v" + std::to_string(version) + ".bak";
    std::error_code code;
    if (std::filesystem::exists(backup, code)) {
        return;
    }
    if (std::filesystem::copy_file(path, backup, code)) {
        Platform::Log::Info("The save " + path.filename().string() + " comes from a newer version (" +
                            std::to_string(version) + "); kept a copy as " + backup.filename().string());
    } else {
        Platform::Log::Error("Cannot keep a copy of the newer save " + path.filename().string() + ": " +
                             code.message());
    }
}

} // namespace

void SavegameController::Initialize() {
    EnsureSetUp();
    RemoveStaleTempFiles();
    State().files->Initialize();
}

bool SavegameController::IsCipherReady() {
    EnsureSetUp();
    return SavegameCryptography::IsConfigured();
}

const std::string& SavegameController::CipherError() {
    EnsureSetUp();
    return State().cipherError;
}

bool SavegameController::HasProgress() {
    EnsureSetUp();
    std::error_code code;
    return std::filesystem::exists(State().files->GetCurrentFilePath(), code);
}

void SavegameController::Save(bool dontSetLastActiveTimestamp) {
    EnsureSetUp();
    ControllerState& state = State();
    if (state.savingDisabled) {
        return;
    }
    const bool gameStateMissing = GameState::Instance == nullptr;
    const bool metaStateMissing = MetaState::Instance == nullptr;
    if (gameStateMissing || metaStateMissing || Run::Root() == nullptr) {
        if (!state.refusalLogged) {
            state.refusalLogged = true;
            Platform::Log::Info(std::string("can't save when gamestate/metastate are null?!") +
                                TrueFalse(gameStateMissing) + ", " + TrueFalse(metaStateMissing));
        }
        return;
    }
    state.refusalLogged = false;

    const int64_t now = Service::TimeController::Instance().GetTimestamp();
    GameState::Instance->PreSave(dontSetLastActiveTimestamp, now);
    try {
        Progress& progress = *Run::Root();
        progress.Fill(StateLoader::DefaultGameState(), MetaState::Instance, StateLoader::EventStates(), now);
        const std::string json = ProgressJson::Write(progress);
        const std::filesystem::path path = state.files->GetNextFilePath();
        if (!SavegameCryptography::IsConfigured()) {
            ReportWriteFailure("no save cipher setting: " + state.cipherError, false);
        } else {
            const std::vector<uint8_t> cipher = SavegameCryptography::Encrypt(json);
            std::string error;
            if (cipher.empty()) {
                ReportWriteFailure("the cipher failed", false);
            } else if (!Platform::WriteFileAtomically(
                           path, std::string_view(reinterpret_cast<const char*>(cipher.data()), cipher.size()),
                           &error)) {
                ReportWriteFailure(error, true);
            } else {
                state.errorPopupShown = false;
            }
        }
    } catch (const std::exception& exception) {
        ReportWriteFailure(exception.what(), false);
        Platform::Log::Exception(exception);
    }
    state.lastGameStateSaveTime = Platform::Time::RealSinceStartup();
}

std::shared_ptr<Progress> SavegameController::LoadProgress() {
    EnsureSetUp();
    ControllerState& state = State();
    if (!state.isRetryingLoad) {
        state.unreadableFiles.clear();
    }
    const std::filesystem::path path = state.files->GetCurrentFilePath();
    std::error_code code;
    if (!std::filesystem::exists(path, code)) {
        state.isRetryingLoad = false;
        return nullptr;
    }
    std::string error;
    std::shared_ptr<Progress> progress = ReadProgressFile(path, error);
    if (progress != nullptr) {
        if (progress->SavegameVersion > AppInfo::SavegameVersion) {
            BackUpNewerSave(path, progress->SavegameVersion);
        }
        Run::Begin(progress);
        state.lastGameStateSaveTime = Platform::Time::RealSinceStartup();
        state.isRetryingLoad = false;
        return progress;
    }
    Platform::Log::Error("Exception while parsing progress from local save " + path.filename().string() + ": " + error);
    state.unreadableFiles.push_back(path);
    if (state.isRetryingLoad) {
        state.isRetryingLoad = false;
        return nullptr;
    }
    state.isRetryingLoad = true;
    state.files->SetCurrentIndex(state.files->CurrentIndex() + 1);
    std::shared_ptr<Progress> fallback = LoadProgress();
    state.isRetryingLoad = false;
    return fallback;
}

const std::vector<std::filesystem::path>& SavegameController::UnreadableFiles() {
    return State().unreadableFiles;
}

std::vector<std::filesystem::path> SavegameController::SetAsideUnreadableFiles(int64_t unixSeconds) {
    std::vector<std::filesystem::path> renamed;
    for (const std::filesystem::path& path : State().unreadableFiles) {
        std::filesystem::path target = path;
        target += ".unreadable-" + std::to_string(unixSeconds);
        std::error_code code;
        std::filesystem::rename(path, target, code);
        if (code) {
            Platform::Log::Error("Cannot rename the unreadable save " + path.filename().string() + ": " +
                                 code.message());
            continue;
        }
        Platform::Log::Warning("Renamed the unreadable save " + path.filename().string() + " to " +
                               target.filename().string());
        renamed.push_back(target);
    }
    State().unreadableFiles.clear();
    return renamed;
}

bool SavegameController::HasLegacySavegame() {
    std::error_code code;
    return std::filesystem::exists(FilePath(LegacySavegameFileName), code);
}

void SavegameController::RemoveLegacySavegame() {
    const std::filesystem::path legacy = FilePath(LegacySavegameFileName);
    const std::filesystem::path backup = FilePath(LegacyBackupFileName);
    std::error_code code;
    if (!std::filesystem::exists(backup, code)) {
        std::filesystem::copy_file(legacy, backup, code);
        if (code) {
            // Without its copy the legacy file is not deleted.
            Platform::Log::Error("Cannot copy the legacy savegame to " + backup.filename().string() + ": " +
                                 code.message());
            return;
        }
    }
    std::filesystem::remove(legacy, code);
}

void SavegameController::CheatReset() {
    EnsureSetUp();
    ControllerState& state = State();
    state.savingDisabled = true;
    Platform::Preferences::DeleteAll();
    Platform::Preferences::Save();
    std::error_code code;
    std::filesystem::remove(FilePath(DefaultFileName), code);
    std::filesystem::remove(FilePath(LegacySavegameFileName), code);
    for (int i = 0; i < NumProgressFiles; ++i) {
        std::filesystem::remove(state.files->GetNextFilePath(), code);
    }
}

double SavegameController::LastGameStateSaveTime() {
    return State().lastGameStateSaveTime;
}

RotatingFilePath& SavegameController::ProgressFilePath() {
    EnsureSetUp();
    return *State().files;
}

std::filesystem::path SavegameController::FilePath(std::string_view fileName) {
    EnsureSetUp();
    return State().dataFolder / fileName;
}

void SavegameController::ResetForTests() {
    State() = ControllerState{};
    SavegameCryptography::ResetForTests();
}

} // namespace Game::Persistence
