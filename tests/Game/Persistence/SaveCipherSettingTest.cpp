/*
 * Checks where the save cipher's key and IV come from: two environment variables first, then a
 * two-line file in the given folder, and a newly created file when neither exists. Each test sets
 * the variables through a scoped helper and works in its own scratch folder, then calls
 * SaveCipherSetting::Load and inspects the returned bytes, the error text or the file left on
 * disk. The helper must be alive when Load runs, because its destructor clears the variables
 * again.
 */
#include "Game/Persistence/SaveCipherSetting.h"

#include "Fakes/GameTestEnvironment.h"
#include "PersistenceFixture.h"
#include "Platform/Storage/ScratchFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/stat.h>

namespace {

using Game::Persistence::SaveCipherSetting;
using PersistenceTesting::ReadBytes;
using PersistenceTesting::WriteBytes;

// Sets the two variables for one test (nullptr: unset) and clears them afterwards.
class CipherEnvironment {
public:
    // Environment variables belong to the whole process, so both are set or removed here, whatever
    // the shell or an earlier test left behind. The destructor unsets them and does not restore
    // former values.
    CipherEnvironment(const char* key, const char* iv) {
        Set("VELMORA_SAVE_KEY", key);
        Set("VELMORA_SAVE_IV", iv);
    }
    ~CipherEnvironment() {
        ::unsetenv("VELMORA_SAVE_KEY");
        ::unsetenv("VELMORA_SAVE_IV");
    }
    // A copy would clear the variables when destroyed, while the original is still meant to hold
    // them.
    CipherEnvironment(const CipherEnvironment&) = delete;
    CipherEnvironment& operator=(const CipherEnvironment&) = delete;

private:
    static void Set(const char* name, const char* value) {
        if (value != nullptr) {
            ::setenv(name, value, 1);
        } else {
            ::unsetenv(name);
        }
    }
};

class SaveCipherSettingTest : public ::testing::Test {
protected:
    // The folder is named after the running test, which keeps files of different tests apart.
    // gtest has set current_test_info by the time it constructs a fixture.
    SaveCipherSettingTest() : Folder(::testing::UnitTest::GetInstance()->current_test_info()->name()) {}

    Fakes::GameTestEnvironment Env;
    ScratchFolder Folder;
};

TEST_F(SaveCipherSettingTest, EnvironmentWinsOverTheFile) {
    // Both lines have valid lengths, 32 and 16, so this file would be accepted by itself; the
    // result can differ from it only because the environment goes first.
    WriteBytes(Folder / "save-cipher", "ffffffffffffffffffffffffffffffff\nffffffffffffffff\n");
    const CipherEnvironment environment(PersistenceTesting::TestKey.data(), PersistenceTesting::TestIv.data());
    std::string error;
    const auto key = SaveCipherSetting::Load(Folder.Path(), &error);
    ASSERT_TRUE(key.has_value()) << error;
    // The key is the text's own characters, one byte each, and is not decoded from hexadecimal: 32
    // characters make 32 bytes.
    EXPECT_EQ(std::string(key->Key.begin(), key->Key.end()), PersistenceTesting::TestKey);
    EXPECT_EQ(std::string(key->Iv.begin(), key->Iv.end()), PersistenceTesting::TestIv);
}

// Without any setting the file is made once, private, with random printable text that is never logged; later
// starts read the same values.
TEST_F(SaveCipherSettingTest, MissingSettingIsCreatedOnceAndPrivately) {
    const CipherEnvironment environment(nullptr, nullptr);
    std::string error;
    // The test does not create "nested" itself, so Load has to make the folder as well as the
    // file.
    const auto first = SaveCipherSetting::Load(Folder / "nested", &error);
    ASSERT_TRUE(first.has_value()) << error;
    const std::filesystem::path file = Folder / "nested" / "save-cipher";
    struct stat info {};
    ASSERT_EQ(::stat(file.c_str(), &info), 0);
    // The mask drops the file type bits from st_mode; what remains must be read and write for the
    // owner alone.
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    const std::string text = ReadBytes(file);
    // 32 key characters, a newline, 16 IV characters and a newline: 50 bytes.
    ASSERT_EQ(text.size(), 32u + 1 + 16 + 1);
    for (const char c : text) {
        EXPECT_TRUE(c == '\n' || (c >= '!' && c <= '~')) << static_cast<int>(c);
    }
    const std::string keyText(first->Key.begin(), first->Key.end());
    EXPECT_TRUE(Env.Logged("Created the save cipher setting"));
    // Goes through every captured line, including the creation message that was just found.
    for (const auto& line : Env.Log) {
        EXPECT_EQ(line.Text.find(keyText), std::string::npos);
    }

    const auto second = SaveCipherSetting::Load(Folder / "nested", &error);
    ASSERT_TRUE(second.has_value()) << error;
    EXPECT_EQ(second->Key, first->Key);
    EXPECT_EQ(second->Iv, first->Iv);
}

// A wrong setting is an error, never a reason to use another key: no file is made or replaced.
TEST_F(SaveCipherSettingTest, WrongLengthsAreErrors) {
    struct Case {
        const char* name;
        const char* key; // environment; nullptr: unset
        const char* iv;
        const char* file; // nullptr: no file
        const char* reason;
    };
    const Case cases[] = {
        {"short key", "0123456789abcdef0123456789abcde", "0123456789abcdef", nullptr, "key must be 32"},
        {"long iv", "0123456789abcdef0123456789abcdef", "0123456789abcdef0", nullptr, "IV must be 16"},
        {"key without iv", "0123456789abcdef0123456789abcdef", nullptr, nullptr, "set both"},
        {"non-ASCII key", "0123456789abcdef0123456789abcd\xc3\xa9", "0123456789abcdef", nullptr, "ASCII"},
        {"file on one line", nullptr, nullptr, "0123456789abcdef0123456789abcdef0123456789abcdef", "two lines"},
        {"file with a short iv", nullptr, nullptr, "0123456789abcdef0123456789abcdef\n0123\n", "IV must be 16"},
    };
    for (const Case& c : cases) {
        // The folder is shared by all cases, so a file from the case before must go first, or a
        // case with no file would find one.
        std::filesystem::remove(Folder / "save-cipher");
        if (c.file != nullptr) {
            WriteBytes(Folder / "save-cipher", c.file);
        }
        const CipherEnvironment environment(c.key, c.iv);
        std::string error;
        EXPECT_FALSE(SaveCipherSetting::Load(Folder.Path(), &error).has_value()) << c.name;
        // The reason ties each failure to its own rule. The non-ASCII key, for example, is 30
        // characters plus one two-byte character: 32 bytes, so its length passes and the ASCII
        // rule must be what refuses it.
        EXPECT_NE(error.find(c.reason), std::string::npos) << c.name << ": " << error;
        EXPECT_EQ(c.file != nullptr, std::filesystem::exists(Folder / "save-cipher")) << c.name;
        if (c.file != nullptr) {
            EXPECT_EQ(ReadBytes(Folder / "save-cipher"), c.file) << c.name;
        }
    }
}

} // namespace
