/*
 * Checks that a data folder has at most one holder at a time, whether the lock is taken directly
 * or by an application host. The lock lives as long as the returned object, so the cases release
 * it by resetting the pointer and then try again. A refusal yields null and a message, and must
 * leave the folder's contents alone.
 */
#include "Platform/Storage/DataFolderLock.h"

#include "Platform/App/AppHost.h"
#include "Platform/Storage/DataFolder.h"
#include "Platform/Storage/OutsideFile.h"
#include "Platform/Storage/Preferences.h"
#include "Platform/Storage/ScratchFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <unistd.h>

namespace {

using Platform::DataFolderLock;

class DataFolderLockTest : public testing::Test {
protected:
    // The body runs before folder_ is destroyed, so preferences and the data folder setting are
    // dropped while the folder they may refer to still exists.
    ~DataFolderLockTest() override {
        Platform::Preferences::ResetForTests();
        Platform::DataFolder::ResetForTests();
    }
    ScratchFolder folder_{"DataFolderLockTest"};
};

// A second holder is refused with a sentence that names the folder and the holder's process, until the first goes.
TEST_F(DataFolderLockTest, OneHolderAtATime) {
    std::string error;
    std::unique_ptr<DataFolderLock> first = DataFolderLock::Acquire(folder_.Path(), &error);
    ASSERT_NE(first, nullptr) << error;
    // The refusal applies inside one process too, which is why the expected message carries this
    // test's own process number.
    EXPECT_EQ(DataFolderLock::Acquire(folder_.Path(), &error), nullptr);
    EXPECT_EQ(error, "the data folder '" + folder_.Path().string() + "' is in use by another Velmora (process " +
                         std::to_string(::getpid()) + "); only one game at a time can use a data folder");
    first.reset();
    // The new lock is a temporary and is released again at the end of this statement.
    EXPECT_NE(DataFolderLock::Acquire(folder_.Path(), &error), nullptr) << error;
}

TEST_F(DataFolderLockTest, ALinkInPlaceOfTheLockFileIsRefused) {
    ScratchFolder elsewhere("DataFolderLockTest-elsewhere");
    // The target does not exist, so opening the lock file through the link could create it; the
    // empty folder checked below shows that this did not happen.
    std::filesystem::create_symlink(elsewhere / "target", folder_ / std::string(DataFolderLock::FileName));
    std::string error;
    EXPECT_EQ(DataFolderLock::Acquire(folder_.Path(), &error), nullptr);
    EXPECT_NE(error.find("symbolic link"), std::string::npos) << error;
    EXPECT_TRUE(elsewhere.Names().empty());
}

// The host of a second game on the folder is not made, and nothing in the folder changes: no log, no
// preferences written, no file touched.
TEST_F(DataFolderLockTest, ASecondHostOnTheFolderIsRefusedAndTouchesNothing) {
    Platform::AppHostOptions options;
    options.mode = Platform::AppHostOptions::Mode::Headless;
    options.dataFolder = folder_.Path();
    std::string error;
    std::unique_ptr<DataFolderLock> other = DataFolderLock::Acquire(folder_.Path(), &error);
    ASSERT_NE(other, nullptr) << error;
    { std::ofstream(folder_ / "prefs.json") << R"({"kept":1})"; }
    // Taken after the lock and the preferences file are in place, so a difference later can only
    // come from the refused host.
    const std::set<std::string> before = folder_.Names();

    EXPECT_EQ(Platform::AppHost::Create(options, &error), nullptr);
    EXPECT_NE(error.find("is in use by another Velmora"), std::string::npos) << error;
    EXPECT_EQ(folder_.Names(), before);
    std::string prefs;
    ASSERT_TRUE(Platform::ReadOutsideFile(folder_ / "prefs.json", Platform::OutsideFiles::Preferences, prefs));
    EXPECT_EQ(prefs, R"({"kept":1})");

    other.reset();
    // The same options succeed once the other holder has gone, so the lock was the only obstacle.
    std::unique_ptr<Platform::AppHost> host = Platform::AppHost::Create(options, &error);
    ASSERT_NE(host, nullptr) << error;
    // While it runs, the folder is its own.
    EXPECT_EQ(DataFolderLock::Acquire(folder_.Path(), &error), nullptr);
    // Destroying the host gives up its lock, and the folder can be taken again.
    host.reset();
    EXPECT_NE(DataFolderLock::Acquire(folder_.Path(), &error), nullptr) << error;
}

} // namespace
