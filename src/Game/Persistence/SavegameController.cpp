#include "Game/Persistence/SavegameController.h"

#include "AppInfo.h"
#include "Game/GameState.h"
#include "Game/Persistence/LegacyGameState.h"
#include "Game/Persistence/MetaState.h"
#include "Game/Persistence/Progress.h"
#include "Game/Persistence/ProgressJson.h"
#include "Game/Persistence/SaveCipherSetting.h"
#include "Game/Persistence/SaveJsonDocument.h"
#include "Game/Persistence/SaveValueCheck.h"
#include "Game/Persistence/SavegameCryptography.h"
#include "Game/Persistence/StateLoader.h"
#include "Game/PresentationPort.h"
#include "Game/Run.h"
#include "Library/Loca.h"
#include "Library/StringExtensions.h"
#include "Platform/Log/Log.h"
#include "Platform/Scene/Time.h"
#include "Platform/Storage/AtomicFile.h"
#include "Platform/Storage/DataFolder.h"
#include "Platform/Storage/OutsideFile.h"
#include "Platform/Storage/Preferences.h"
#include "Platform/Storage/SetAside.h"
#include "Service/TimeController.h"

#include <array>
#include <cerrno>
#include <exception>
#include <limits>
#include <optional>
#include <stdexcept>
#include <sys/stat.h>
#include <system_error>

namespace Game::Persistence {
namespace {

// What a save file held when it was last looked at, known without loading it.
struct FileInfo {
    bool looked = false;
    bool present = false;
    // It deciphers with this installation's key into a JSON object.
    bool deciphers = false;
    // Its save count; none in files of builds that do not write one.
    std::optional<int64_t> saveCount;
    // The version of a save that is not this build's: one of a newer build, whose members this build drops, or an
    // older one that was raised to this build's version when loaded. Its bytes are kept before this build first
    // writes over the file.
    std::optional<int> otherVersion;
};

struct ControllerState {
    std::filesystem::path dataFolder;
    std::optional<RotatingFilePath> files;
    std::array<FileInfo, SavegameController::NumProgressFiles> info;
    // The highest save count of the two files, or of the last save written.
    int64_t saveCount = 0;
    double lastGameStateSaveTime = 0.0;
    bool isRetryingLoad = false;
    // Set by the developer reset: the state in memory must not be written back.
    bool savingDisabled = false;
    // Why saving is off for this run: an unreadable file that could not be moved aside must not be written over.
    std::string savingBlocked;
    // The refusal while no state is loaded is logged once, not at every fixed step.
    bool refusalLogged = false;
    // The error popup shows once per run of failed saves.
    bool errorPopupShown = false;
    std::string lastSaveFailure;
    std::string cipherError;
    std::vector<std::filesystem::path> unreadableFiles;
    // Why the last load found a save it could not raise to this build's version; empty when none.
    std::string migrationFailure;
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

std::string Translated(std::string_view term) {
    return Library::Loca::Get(term).value_or(std::string(term));
}

// Why a save could not be written, as the player reads it: what the system's error means, without the file names
// the log gives.
std::string WriteFailureInWords(int errorNumber) {
    switch (errorNumber) {
    case ENOSPC:
    case EDQUOT:
        return Translated("Popups/SavegameErrorDiskFull");
    case EACCES:
    case EPERM:
    case EROFS:
        return Translated("Popups/SavegameErrorNotAllowed");
    case EIO:
        return Translated("Popups/SavegameErrorDevice");
    default:
        return Library::StringExtensions::ReplaceAll(Translated("Popups/SavegameErrorOther"), "{REP}",
                                                     std::generic_category().message(errorNumber));
    }
}

void ShowSaveErrorPopup(const std::string& reason) {
    if (Game::PresentationPort::Instance == nullptr) {
        return;
    }
    Game::GenericPopupContent popup;
    popup.Title = "Popups/ErrorTitle";
    popup.Texts.push_back(Translated("Popups/SavegameErrorBody") + " " + reason);
    popup.Buttons.push_back({"Main/ButtonOk", true, nullptr});
    Game::PresentationPort::Instance->ShowGenericPopup(std::move(popup));
}

// message is the log's whole account; a file-system error shows the popup once per run of failures, with the
// player's reason in words.
void ReportWriteFailure(const std::string& message, bool isFileSystemError, const std::string& reason = {}) {
    ControllerState& state = State();
    state.lastSaveFailure = message;
    Platform::Log::Error("Something went wrong when writing states to disk: " + message);
    if (isFileSystemError && !state.errorPopupShown) {
        state.errorPopupShown = true;
        ShowSaveErrorPopup(reason);
    }
}

bool EntryExists(const std::filesystem::path& path) {
    struct stat entry {};
    return ::lstat(path.c_str(), &entry) == 0;
}

// The file's plain text; nullopt, with the reason in error, when it cannot be read or does not decipher.
std::optional<std::string> ReadSaveText(const std::filesystem::path& path, std::string* bytes, std::string& error) {
    std::string cipher;
    if (!Platform::ReadOutsideFile(path, Platform::OutsideFiles::Save, cipher, &error)) {
        return std::nullopt;
    }
    const auto* data = reinterpret_cast<const uint8_t*>(cipher.data());
    std::optional<std::string> text = SavegameCryptography::Decrypt(std::span<const uint8_t>(data, cipher.size()));
    if (!text) {
        error = "the file is no save enciphered with this installation's key (damaged, cut short or another key)";
        return std::nullopt;
    }
    if (bytes != nullptr) {
        *bytes = std::move(cipher);
    }
    return text;
}

// Looks at a save file without loading it: its save count and version.
FileInfo LookAt(const std::filesystem::path& path) {
    FileInfo info;
    info.looked = true;
    info.present = EntryExists(path);
    if (!info.present || !SavegameCryptography::IsConfigured()) {
        return info;
    }
    std::string error;
    const std::optional<std::string> text = ReadSaveText(path, nullptr, error);
    const std::optional<SaveJsonDocument> document = text ? SaveJsonDocument::Parse(*text) : std::nullopt;
    if (!document || !document->IsObject(SaveJsonDocument::Root())) {
        return info;
    }
    info.deciphers = true;
    if (int64_t count = 0; document->Read(SaveJsonDocument::Root(), "SaveCount", count) && count >= 0) {
        info.saveCount = count;
    }
    // A save without a version is of version 0; one whose version is no whole number is no save at all.
    int version = 0;
    if (const SaveJsonDocument::Index node = document->Find(SaveJsonDocument::Root(), "SavegameVersion");
        (node == SaveJsonDocument::None || document->Get(node, version)) && version != AppInfo::SavegameVersion) {
        info.otherVersion = version;
    }
    return info;
}

FileInfo& InfoOf(int index) {
    ControllerState& state = State();
    FileInfo& info = state.info[static_cast<std::size_t>(index)];
    if (!info.looked) {
        info = LookAt(state.files->GetCompoundFilePath(index));
        if (info.saveCount) {
            state.saveCount = std::max(state.saveCount, *info.saveCount);
        }
    }
    return info;
}

// The file times pick the current file; what the files hold overrides them: of two files that both carry a save
// count the higher count is the newer save (file times tie within a clock tick, and a clock set wrong dates a file
// in the future or in 1970), and a file that deciphers wins over one that does not. Files of builds without the
// count keep the choice by time.
void ChooseCurrentFile() {
    RotatingFilePath& files = *State().files;
    files.Initialize();
    const FileInfo& first = InfoOf(0);
    const FileInfo& second = InfoOf(1);
    if (first.deciphers && second.deciphers) {
        if (first.saveCount && second.saveCount && *first.saveCount != *second.saveCount) {
            files.SetCurrentIndex(*first.saveCount > *second.saveCount ? 0 : 1);
        }
    } else if (first.deciphers != second.deciphers) {
        files.SetCurrentIndex(first.deciphers ? 0 : 1);
    }
}

// Reads one file into a save root, raised to this build's version; null with the reason in error, and the version
// of a save whose migration failed in failedMigrationVersion.
std::shared_ptr<Progress> ReadProgressFile(const std::filesystem::path& path, std::string& error,
                                           std::optional<int>& failedMigrationVersion) {
    const std::optional<std::string> text = ReadSaveText(path, nullptr, error);
    if (!text) {
        return nullptr;
    }
    std::shared_ptr<Progress> progress = ProgressJson::Read(*text, &error);
    if (progress == nullptr) {
        return nullptr;
    }
    if (progress->NeedsMigrationLadder()) {
        const int version = progress->SavegameVersion;
        std::string reason;
        if (!progress->Migrate(&reason)) {
            error = "the save of version " + std::to_string(version) + " could not be raised to " +
                    std::to_string(AppInfo::SavegameVersion) + ": " + reason;
            failedMigrationVersion = version;
            return nullptr;
        }
    }
    const SaveValueCheck::Result check = SaveValueCheck::Check(*progress);
    if (!check.IsReadable()) {
        error = "a value lies outside what the game can reach: " + check.Unreadable;
        return nullptr;
    }
    if (check.RepairCount > 0) {
        std::string repairs;
        for (const std::string& repair : check.Repairs) {
            repairs += (repairs.empty() ? "" : "; ") + repair;
        }
        if (check.RepairCount > check.Repairs.size()) {
            repairs += "; and " + std::to_string(check.RepairCount - check.Repairs.size()) + " more";
        }
        Platform::Log::Warning("The save " + path.filename().string() + " held " + std::to_string(check.RepairCount) +
                               " amounts out of range, put back in range: " + repairs);
    }
    return progress;
}

// A save of a newer build keeps members this build drops at its next save, and one of an older build is the only
// record of the run before it was raised to this build's version: before this build first writes over such a file,
// it is kept as it was under "<file>.v<version>.bak" (or that name with "-1", "-2", ... when an earlier copy of
// other content has it). False, with the reason, when it could not be kept; the file must then stay.
bool BackUpOtherVersion(const std::filesystem::path& path, int version, std::string& error) {
    std::string bytes;
    if (!Platform::ReadOutsideFile(path, Platform::OutsideFiles::Save, bytes, &error)) {
        return false;
    }
    std::string suffix = ".v";
    suffix += std::to_string(version);
    suffix += ".bak";
    std::filesystem::path base = path;
    base += suffix;
    for (int counter = 0;; ++counter) {
        std::filesystem::path backup = base;
        if (counter > 0) {
            std::string numbered = "-";
            numbered += std::to_string(counter);
            backup += numbered;
        }
        if (EntryExists(backup)) {
            std::string kept;
            if (Platform::ReadOutsideFile(backup, Platform::OutsideFiles::Save, kept, nullptr) && kept == bytes) {
                return true;
            }
            continue;
        }
        if (!Platform::WriteFileAtomically(backup, bytes, &error)) {
            return false;
        }
        Platform::Log::Info("The save " + path.filename().string() + " of version " + std::to_string(version) +
                            " is not this build's; kept a copy as " + backup.filename().string());
        return true;
    }
}

} // namespace

void SavegameController::Initialize() {
    EnsureSetUp();
    RemoveStaleTempFiles();
    ControllerState& state = State();
    state.info = {};
    state.saveCount = 0;
    ChooseCurrentFile();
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
    return EntryExists(State().files->GetCurrentFilePath());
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
        state.lastSaveFailure = "no game state is loaded";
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
        const int64_t count =
            state.saveCount < std::numeric_limits<int64_t>::max() ? state.saveCount + 1 : state.saveCount;
        progress.SaveCount = count;
        const std::string json = ProgressJson::Write(progress);
        const std::filesystem::path path = state.files->GetNextFilePath();
        const int index = state.files->CurrentIndex();
        std::string error;
        if (!state.savingBlocked.empty()) {
            ReportWriteFailure(state.savingBlocked, true, Translated("Popups/SavegameErrorBlocked"));
        } else if (!SavegameCryptography::IsConfigured()) {
            ReportWriteFailure("no save cipher setting: " + state.cipherError, false);
        } else if (const FileInfo& target = InfoOf(index);
                   target.otherVersion && !BackUpOtherVersion(path, *target.otherVersion, error)) {
            ReportWriteFailure(
                "the save " + path.filename().string() + " of version " + std::to_string(*target.otherVersion) +
                    " is kept as it is, since no copy of it could be made: " + error,
                true,
                Translated(*target.otherVersion > AppInfo::SavegameVersion ? "Popups/SavegameErrorNewerVersion"
                                                                           : "Popups/SavegameErrorOlderVersion"));
        } else {
            const std::vector<uint8_t> cipher = SavegameCryptography::Encrypt(json);
            if (cipher.empty()) {
                ReportWriteFailure("the cipher failed", false);
            } else if (int errorNumber = 0; !Platform::WriteFileAtomically(
                           path, std::string_view(reinterpret_cast<const char*>(cipher.data()), cipher.size()), &error,
                           &errorNumber)) {
                ReportWriteFailure(error, true, WriteFailureInWords(errorNumber));
                // The file may or may not be replaced: look at it again before it is next written.
                state.info[static_cast<std::size_t>(index)] = {};
            } else {
                state.errorPopupShown = false;
                state.lastSaveFailure.clear();
                state.saveCount = count;
                FileInfo& written = state.info[static_cast<std::size_t>(index)];
                written = FileInfo{true, true, true, count, std::nullopt};
            }
        }
    } catch (const std::exception& exception) {
        ReportWriteFailure(exception.what(), false);
        Platform::Log::Exception(exception);
    }
    state.lastGameStateSaveTime = Platform::Time::RealSinceStartup();
}

namespace {

// The other save file, after the current one failed; a failure of that one too gives up.
std::shared_ptr<Progress> LoadTheOtherFileOnce(ControllerState& state) {
    if (state.isRetryingLoad) {
        state.isRetryingLoad = false;
        return nullptr;
    }
    state.isRetryingLoad = true;
    state.files->SetCurrentIndex(state.files->CurrentIndex() + 1);
    std::shared_ptr<Progress> fallback = SavegameController::LoadProgress();
    state.isRetryingLoad = false;
    return fallback;
}

} // namespace

std::shared_ptr<Progress> SavegameController::LoadProgress() {
    EnsureSetUp();
    ControllerState& state = State();
    if (!state.isRetryingLoad) {
        state.unreadableFiles.clear();
        state.migrationFailure.clear();
    }
    const std::filesystem::path path = state.files->GetCurrentFilePath();
    if (!EntryExists(path)) {
        state.isRetryingLoad = false;
        return nullptr;
    }
    std::string error;
    std::optional<int> failedMigrationVersion;
    std::shared_ptr<Progress> progress = ReadProgressFile(path, error, failedMigrationVersion);
    if (progress == nullptr && failedMigrationVersion) {
        // Left exactly as it is, not set aside: it is copied before any save of this build writes over it.
        Platform::Log::Error("The save " + path.filename().string() + " is kept unchanged: " + error);
        state.migrationFailure = error;
        FileInfo& info = state.info[static_cast<std::size_t>(state.files->CurrentIndex())];
        info = LookAt(path);
        info.otherVersion = failedMigrationVersion;
        return LoadTheOtherFileOnce(state);
    }
    if (progress != nullptr) {
        if (progress->SaveCount) {
            state.saveCount = std::max(state.saveCount, *progress->SaveCount);
        }
        Run::Begin(progress);
        state.lastGameStateSaveTime = Platform::Time::RealSinceStartup();
        state.isRetryingLoad = false;
        return progress;
    }
    Platform::Log::Error("Exception while parsing progress from local save " + path.filename().string() + ": " + error);
    state.unreadableFiles.push_back(path);
    return LoadTheOtherFileOnce(state);
}

const std::vector<std::filesystem::path>& SavegameController::UnreadableFiles() {
    return State().unreadableFiles;
}

std::vector<std::filesystem::path> SavegameController::SetAsideUnreadableFiles(int64_t unixSeconds) {
    ControllerState& state = State();
    std::vector<std::filesystem::path> renamed;
    for (const std::filesystem::path& path : state.unreadableFiles) {
        std::string error;
        const std::filesystem::path target = Platform::SetAsideFile(path, ".unreadable", unixSeconds, &error);
        if (target.empty()) {
            // The next save would replace it: nothing is saved this run rather than a damaged save lost.
            state.savingBlocked = "the unreadable save " + path.filename().string() +
                                  " could not be moved aside, so nothing is saved over it (" + error + ")";
            Platform::Log::Error("Cannot rename the unreadable save " + path.filename().string() + ": " + error);
            continue;
        }
        Platform::Log::Warning("Renamed the unreadable save " + path.filename().string() + " to " +
                               target.filename().string());
        renamed.push_back(target);
    }
    state.unreadableFiles.clear();
    state.info = {};
    return renamed;
}

bool SavegameController::HasLegacySavegame() {
    std::error_code code;
    return std::filesystem::exists(FilePath(LegacySavegameFileName), code);
}

std::optional<LegacyGameState> SavegameController::LoadLegacySavegame(std::string* error) {
    const std::filesystem::path path = FilePath(LegacySavegameFileName);
    if (!EntryExists(path)) {
        throw std::runtime_error("no legacy savegame available!");
    }
    std::string text;
    if (!Platform::ReadOutsideFile(path, Platform::OutsideFiles::Save, text, error)) {
        return std::nullopt;
    }
    std::optional<LegacyGameState> legacy = LegacyGameState::FromJson(text, error);
    if (legacy) {
        LegacyGameState::Migrate(&*legacy);
    }
    return legacy;
}

const std::string& SavegameController::MigrationFailure() {
    return State().migrationFailure;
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

const std::string& SavegameController::LastSaveFailure() {
    return State().lastSaveFailure;
}

void SavegameController::ResetForTests() {
    State() = ControllerState{};
    SavegameCryptography::ResetForTests();
}

} // namespace Game::Persistence
