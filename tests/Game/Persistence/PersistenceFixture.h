#pragma once

#include "Fakes/GameTestEnvironment.h"
#include "Game/Persistence/ProgressJson.h"
#include "Game/Persistence/SaveCipherSetting.h"
#include "Game/Persistence/SavegameController.h"
#include "Game/Persistence/SavegameCryptography.h"
#include "Game/Persistence/StateLoader.h"
#include "Game/Run.h"
#include "Platform/Storage/AtomicFile.h"
#include "Platform/Storage/DataFolder.h"
#include "Platform/Storage/Preferences.h"
#include "Platform/Storage/ScratchFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <optional>
#include <span>
#include <string>

namespace PersistenceTesting {

inline constexpr std::string_view TestKey = "k3y-for-tests-0123456789abcdefgh";
inline constexpr std::string_view TestIv = "iv-for-tests-012";

inline Game::Persistence::SaveCipherKey TestCipherKey() {
    return *Game::Persistence::SaveCipherSetting::FromTexts(TestKey, TestIv, nullptr);
}

inline std::string ReadBytes(const std::filesystem::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

inline void WriteBytes(const std::filesystem::path& path, std::string_view bytes) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// The plain text of a save file, deciphered with the test key; nullopt when it does not decipher.
inline std::optional<std::string> DecipherFile(const std::filesystem::path& path) {
    const std::string bytes = ReadBytes(path);
    return Game::Persistence::SavegameCryptography::Decrypt(
        std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()));
}

inline void WriteEncipheredFile(const std::filesystem::path& path, std::string_view json) {
    const std::vector<uint8_t> cipher = Game::Persistence::SavegameCryptography::Encrypt(json);
    WriteBytes(path, std::string_view(reinterpret_cast<const char*>(cipher.data()), cipher.size()));
}

// A scratch data folder, the test cipher key, the fake services of the game rules and clean persistence statics;
// everything is put back afterwards.
class PersistenceFixture : public ::testing::Test {
protected:
    PersistenceFixture() : Folder(::testing::UnitTest::GetInstance()->current_test_info()->name()) {
        Platform::DataFolder::Set(Folder.Path());
        Platform::Preferences::ResetForTests();
        Platform::Preferences::Open(Folder / "prefs.json");
        Game::Persistence::SavegameController::ResetForTests();
        Game::Persistence::StateLoader::ResetForTests();
        Game::Persistence::SavegameCryptography::Configure(TestCipherKey());
    }

    ~PersistenceFixture() override {
        Platform::SetAtomicWriteFaultForTests(nullptr);
        Game::Persistence::StateLoader::ResetForTests();
        Game::Persistence::SavegameController::ResetForTests();
        Platform::Preferences::ResetForTests();
        Platform::DataFolder::ResetForTests();
    }

    // Starts the way the game does: pick the save file, then load or create the state.
    void Boot(std::string_view lastGameStateId = "default") {
        Game::Persistence::SavegameController::Initialize();
        Game::Persistence::StateLoader::LoadOrInitialize(lastGameStateId);
    }

    // Forgets everything in memory, as a new process would, keeping the files and the key.
    void Restart() {
        Game::Persistence::StateLoader::ResetForTests();
        Game::Persistence::SavegameController::ResetForTests();
        Game::Persistence::SavegameCryptography::Configure(TestCipherKey());
        Game::Run::End();
    }

    std::filesystem::path SaveFile(int index) const { return Folder / ("progress.dat_" + std::to_string(index)); }

    Fakes::GameTestEnvironment Env;
    ScratchFolder Folder;
};

} // namespace PersistenceTesting
