// Every file the game reads, replaced by what no such file should be: a FIFO (which blocks an ordinary open for
// ever), a link to an endless device, a huge sparse file, a folder, a link out of the data folder. Each reader
// gives a clear error naming the file and the reason, nothing hangs, and nothing is lost: the entry is still there
// (moved aside where the game would otherwise write over it) and what a link points to is as it was.

#include "Game/GameState.h"
#include "PersistenceFixture.h"
#include "Platform/Localization/Localization.h"
#include "Platform/Log/Log.h"
#include "Platform/Scene/Resources.h"
#include "UI/Driving/PlayScript.h"

#include <gtest/gtest.h>

#include <functional>
#include <sys/stat.h>

namespace {

using PersistenceTesting::ReadBytes;
using PersistenceTesting::WriteBytes;

enum class Special { Fifo, EndlessDevice, HugeSparseFile, Folder, LinkOutOfTheFolder };

struct SpecialCase {
    const char* name;
    Special kind;
};
constexpr SpecialCase Specials[] = {
    {"FIFO", Special::Fifo},
    {"link to an endless device", Special::EndlessDevice},
    {"huge sparse file", Special::HugeSparseFile},
    {"folder", Special::Folder},
    {"link out of the data folder", Special::LinkOutOfTheFolder},
};

void Make(Special kind, const std::filesystem::path& path, const std::filesystem::path& outside) {
    std::filesystem::create_directories(path.parent_path());
    switch (kind) {
    case Special::Fifo:
        ASSERT_EQ(::mkfifo(path.c_str(), 0600), 0);
        break;
    case Special::EndlessDevice:
        std::filesystem::create_symlink("/dev/zero", path);
        break;
    case Special::HugeSparseFile:
        WriteBytes(path, "");
        std::filesystem::resize_file(path, std::uintmax_t{64} << 30);
        break;
    case Special::Folder:
        std::filesystem::create_directory(path);
        break;
    case Special::LinkOutOfTheFolder:
        std::filesystem::create_symlink(outside, path);
        break;
    }
}

// What the reader refuses the entry for; links are refused unread by readers of files the game also writes.
std::string Reason(Special kind, bool followsLinks) {
    switch (kind) {
    case Special::Fifo:
        return "it is a FIFO, not a regular file";
    case Special::EndlessDevice:
        return followsLinks ? "it is a character device, not a regular file" : "it is a symbolic link";
    case Special::HugeSparseFile:
        return "it holds 68719476736 bytes, more than the";
    case Special::Folder:
        return "it is a folder, not a regular file";
    case Special::LinkOutOfTheFolder:
        return "it is a symbolic link";
    }
    return {};
}

// The entry at path, or under a name made from it (a set-aside one), has the kind of the one made.
bool StillThere(const std::filesystem::path& path, Special kind) {
    for (const auto& entry : std::filesystem::directory_iterator(path.parent_path())) {
        if (entry.path().filename().string().rfind(path.filename().string(), 0) != 0) {
            continue;
        }
        const std::filesystem::file_status status = std::filesystem::symlink_status(entry.path());
        switch (kind) {
        case Special::Fifo:
            if (std::filesystem::is_fifo(status)) {
                return true;
            }
            break;
        case Special::EndlessDevice:
        case Special::LinkOutOfTheFolder:
            if (std::filesystem::is_symlink(status)) {
                return true;
            }
            break;
        case Special::HugeSparseFile:
            if (std::filesystem::is_regular_file(status) && std::filesystem::file_size(entry.path()) > (1u << 30)) {
                return true;
            }
            break;
        case Special::Folder:
            if (std::filesystem::is_directory(status)) {
                return true;
            }
            break;
        }
    }
    return false;
}

class SpecialFilesTest : public PersistenceTesting::PersistenceFixture {
protected:
    ~SpecialFilesTest() override {
        Platform::Log::Close();
        Platform::Localization::ResetForTests();
        Platform::Resources::SetRoot(VELMORA_ASSETS_DIR);
    }

    // One reader: where it reads, whether it follows links, and a read that reports its error (empty when it
    // read the file).
    struct Reader {
        const char* name;
        std::function<std::filesystem::path()> path;
        bool followsLinks;
        std::function<std::string()> read;
    };

    ScratchFolder Outside{"SpecialFilesTest-outside"};
    ScratchFolder Config{"SpecialFilesTest-config"};
    ScratchFolder Assets{"SpecialFilesTest-assets"};
};

TEST_F(SpecialFilesTest, EveryReaderRefusesThemClearlyAndLosesNothing) {
    const auto errorLogged = [this]() -> std::string {
        for (const auto& line : Env.Log) {
            if (line.Text.find("Cannot read the") != std::string::npos ||
                line.Text.find("Cannot open") != std::string::npos) {
                return line.Text;
            }
        }
        return {};
    };
    const Reader readers[] = {
        {"save file", [this] { return SaveFile(0); }, false,
         [&] {
             Boot();
             // The run goes on: a new game, the entry kept aside.
             EXPECT_EQ(Game::GameState::Instance->CurrentLevel, 1);
             return errorLogged();
         }},
        {"preferences", [this] { return Folder / "prefs.json"; }, false,
         [&] {
             Platform::Preferences::ResetForTests();
             Platform::Preferences::Open(Folder / "prefs.json");
             Platform::Preferences::SetInt("after", 1);
             EXPECT_TRUE(Platform::Preferences::Save());
             return errorLogged();
         }},
        {"save cipher setting", [this] { return Config / "save-cipher"; }, false,
         [&] {
             std::string error;
             EXPECT_FALSE(Game::Persistence::SaveCipherSetting::Load(Config.Path(), &error).has_value());
             return error;
         }},
        {"play script", [this] { return Folder / "play.txt"; }, true,
         [&] {
             std::string error;
             return UI::Driving::PlayScript::Load(Folder / "play.txt", &error).has_value() ? std::string() : error;
         }},
        {"term table", [this] { return Assets / "Languages" / "lang-en.json"; }, true,
         [&] {
             Platform::Resources::SetRoot(Assets.Path());
             return Platform::Localization::LoadLanguage("en") ? std::string() : errorLogged();
         }},
        {"log", [this] { return Folder / "crash-report.log"; }, false,
         [&] { return Platform::Log::OpenFile(Folder.Path()) ? std::string() : errorLogged(); }},
    };

    // What a link out of the folder points to: a file each reader could take.
    const std::filesystem::path target = Outside / "target";
    WriteBytes(target, "1 back\n");
    for (const Reader& reader : readers) {
        for (const SpecialCase& special : Specials) {
            SCOPED_TRACE(std::string(reader.name) + ", " + special.name);
            Restart();
            Env.Log.clear();
            std::filesystem::remove_all(Folder.Path());
            std::filesystem::create_directories(Folder.Path());
            std::filesystem::remove_all(Config.Path());
            std::filesystem::remove_all(Assets.Path());
            const std::filesystem::path path = reader.path();
            Make(special.kind, path, target);

            const std::string error = reader.read();
            const bool huge = special.kind == Special::HugeSparseFile;
            if (special.kind == Special::LinkOutOfTheFolder && reader.followsLinks) {
                // A link to a file the game never writes is followed like any path given to it.
                EXPECT_EQ(error.find("Cannot read"), std::string::npos) << error;
            } else if (huge && std::string(reader.name) == "log") {
                // A big log is a log: it is moved aside by the next entry, not read.
                EXPECT_EQ(error, "");
                Platform::Log::Info("one entry");
                EXPECT_LT(std::filesystem::file_size(path), 100u);
                EXPECT_TRUE(StillThere(Folder / "crash-report.log.1", special.kind));
            } else {
                EXPECT_NE(error.find(path.string()), std::string::npos) << error;
                EXPECT_NE(error.find(Reason(special.kind, reader.followsLinks)), std::string::npos) << error;
            }
            if (!(huge && std::string(reader.name) == "log")) {
                EXPECT_TRUE(StillThere(path, special.kind));
            }
            EXPECT_EQ(ReadBytes(target), "1 back\n");
            Platform::Log::Close();
        }
    }
}

} // namespace
