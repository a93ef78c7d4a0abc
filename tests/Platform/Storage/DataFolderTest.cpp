/*
 * Checks how the data folder is chosen and when it comes into being. The default is worked out
 * from environment variables, which a scope guard sets and puts back, while an explicit choice
 * takes precedence until it is reset. Both the environment and the choice are shared by the whole
 * process, so each test has to undo what it changes.
 */
#include "Platform/Storage/DataFolder.h"

#include "Platform/Storage/ScratchFolder.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <optional>

using Platform::DataFolder;

namespace {

// Sets an environment variable (or removes it, for nullopt) and restores the old value afterwards.
class ScopedVariable {
public:
    ScopedVariable(const char* name, std::optional<std::string> value) : name_(name) {
        // The old value is copied into a string before Apply runs, because setenv may invalidate
        // the pointer getenv returned.
        if (const char* old = std::getenv(name)) {
            old_ = old;
        }
        Apply(value);
    }
    ~ScopedVariable() { Apply(old_); }

private:
    // Without a value the variable is removed, not set to empty text, so a variable that was
    // absent before is absent again afterwards.
    void Apply(const std::optional<std::string>& value) {
        if (value) {
            ::setenv(name_, value->c_str(), 1);
        } else {
            ::unsetenv(name_);
        }
    }
    // Only the pointer is kept, so the name must outlive the guard; string literals do.
    const char* name_;
    std::optional<std::string> old_;
};

TEST(DataFolderTest, DefaultFollowsTheXdgRules) {
    struct Case {
        std::optional<std::string> dataHome;
        std::optional<std::string> home;
        std::string expected;
    };
    const Case cases[] = {
        {"/xdg/data", "/home/player", "/xdg/data/velmora"},
        {"relative/data", "/home/player", "/home/player/.local/share/velmora"}, // relative values are ignored
        {"", "/home/player", "/home/player/.local/share/velmora"},
        {std::nullopt, "/home/player", "/home/player/.local/share/velmora"},
        {std::nullopt, std::nullopt, "velmora-data"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        // Both guards end with each pass, in reverse order, so no row sees the values of the one
        // before.
        ScopedVariable dataHome("XDG_DATA_HOME", c.dataHome);
        ScopedVariable home("HOME", c.home);
        EXPECT_EQ(DataFolder::Default(), std::filesystem::path(c.expected));
    }
}

TEST(DataFolderTest, ChosenFolderIsCreatedOnDemand) {
    ScratchFolder scratch("DataFolderTest");
    const std::filesystem::path chosen = scratch / "nested/data";
    DataFolder::Set(chosen);
    // Set only records the path; the folder appears with the first Get.
    EXPECT_FALSE(std::filesystem::exists(chosen));
    EXPECT_EQ(DataFolder::Get(), chosen);
    EXPECT_TRUE(std::filesystem::is_directory(chosen));

    std::filesystem::remove_all(chosen); // removed while running: the next Get makes it again
    DataFolder::Get();
    EXPECT_TRUE(std::filesystem::is_directory(chosen));

    // Forgets the choice, so the next Get falls back to the default, here steered into the scratch
    // folder through XDG_DATA_HOME.
    DataFolder::ResetForTests();
    ScopedVariable dataHome("XDG_DATA_HOME", (scratch / "xdg").string());
    EXPECT_EQ(DataFolder::Get(), scratch / "xdg" / "velmora");
    DataFolder::ResetForTests();
}

} // namespace
