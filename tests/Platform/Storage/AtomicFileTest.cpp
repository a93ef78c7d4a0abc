/*
 * Checks that a file is replaced either completely or not at all, with errors reported and
 * permissions respected. The cases write into a scratch folder and read back the bytes, the mode
 * bits and the list of names, where a leftover temp file would show up. Broken writes are
 * simulated by a process-wide hook that is asked at each step whether to fail, so it has to be
 * cleared before a write that should succeed.
 */
#include "Platform/Storage/AtomicFile.h"

#include "Platform/Storage/ScratchFolder.h"

#include <gtest/gtest.h>

#include <sys/stat.h>

using Platform::AtomicWriteStep;

namespace {

// A failed read is recorded as a test failure but still returns, so the caller's comparison runs
// as well.
std::string Contents(const std::filesystem::path& path) {
    std::string bytes;
    EXPECT_TRUE(Platform::ReadWholeFile(path, bytes));
    return bytes;
}

// The mask drops the file type bits from st_mode and keeps the permission, setuid, setgid and
// sticky bits.
mode_t Permissions(const std::filesystem::path& path) {
    struct stat status {};
    EXPECT_EQ(::stat(path.c_str(), &status), 0);
    return status.st_mode & 07777;
}

class AtomicFileTest : public testing::Test {
protected:
    // Clears the hook even when an ASSERT has ended a case early; otherwise it would break writes
    // in later tests.
    void TearDown() override { Platform::SetAtomicWriteFaultForTests({}); }
    ScratchFolder folder_{"AtomicFileTest"};
};

TEST_F(AtomicFileTest, CreatesAndReplacesWholeFiles) {
    const std::filesystem::path file = folder_ / "save.dat";
    std::string error;
    // The explicit length carries the bytes past the embedded NUL: 5 + 1 + 6 = 12. Built from the
    // bare literal, the string would stop at "first".
    ASSERT_TRUE(Platform::WriteFileAtomically(file, std::string("first\0binary", 12), &error)) << error;
    EXPECT_EQ(Contents(file), std::string("first\0binary", 12));
    ASSERT_TRUE(Platform::WriteFileAtomically(file, "second", &error)) << error;
    EXPECT_EQ(Contents(file), "second");
    ASSERT_TRUE(Platform::WriteFileAtomically(file, "", &error)) << error;
    EXPECT_EQ(Contents(file), "");
    // Three writes leave one name, so each temp file was renamed or removed.
    EXPECT_EQ(folder_.Names(), (std::set<std::string>{"save.dat"}));
}

// A write broken off at any step before the rename leaves the old file as it was and no temp file behind.
TEST_F(AtomicFileTest, FailedStepKeepsTheOldFileAndLeavesNoTempFile) {
    const std::filesystem::path file = folder_ / "save.dat";
    for (AtomicWriteStep failing :
         {AtomicWriteStep::Open, AtomicWriteStep::Write, AtomicWriteStep::Sync, AtomicWriteStep::Rename}) {
        SCOPED_TRACE(static_cast<int>(failing));
        // Restores the starting state on each pass; it relies on the hook being clear, which the
        // end of the previous pass sees to.
        ASSERT_TRUE(Platform::WriteFileAtomically(file, "old contents"));
        Platform::SetAtomicWriteFaultForTests([failing](AtomicWriteStep step) { return step == failing; });
        std::string error;
        EXPECT_FALSE(Platform::WriteFileAtomically(file, "new contents that never land", &error));
        EXPECT_NE(error.find("save.dat"), std::string::npos) << error;
        Platform::SetAtomicWriteFaultForTests({});
        EXPECT_EQ(Contents(file), "old contents");
        EXPECT_EQ(folder_.Names(), (std::set<std::string>{"save.dat"}));
    }
}

// After the rename the new file is in place; a failing folder sync is still reported, as the file may not last.
TEST_F(AtomicFileTest, FailedFolderSyncIsReportedWithTheNewFileInPlace) {
    const std::filesystem::path file = folder_ / "save.dat";
    ASSERT_TRUE(Platform::WriteFileAtomically(file, "old"));
    // Only the step after the rename fails, so the call returns false although the new contents
    // can already be read.
    Platform::SetAtomicWriteFaultForTests([](AtomicWriteStep step) { return step == AtomicWriteStep::SyncFolder; });
    std::string error;
    EXPECT_FALSE(Platform::WriteFileAtomically(file, "new", &error));
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(Contents(file), "new");
    EXPECT_EQ(folder_.Names(), (std::set<std::string>{"save.dat"}));
}

TEST_F(AtomicFileTest, MissingFolderIsAnErrorWithTheSystemReason) {
    std::string error;
    // The parent folder is not created on the way; the system's own error text has to reach the
    // caller.
    EXPECT_FALSE(Platform::WriteFileAtomically(folder_ / "absent" / "save.dat", "x", &error));
    EXPECT_NE(error.find("No such file or directory"), std::string::npos) << error;
}

TEST_F(AtomicFileTest, PermissionsAreKeptAndPrivateFilesStayPrivate) {
    const std::filesystem::path shared = folder_ / "shared.json";
    ASSERT_TRUE(Platform::WriteFileAtomically(shared, "1"));
    // A mode unlike the usual creation defaults, so finding it again after the second write shows
    // it was carried over to the replacement.
    ASSERT_EQ(::chmod(shared.c_str(), 0640), 0);
    ASSERT_TRUE(Platform::WriteFileAtomically(shared, "2"));
    EXPECT_EQ(Permissions(shared), 0640u);

    // Even with a permissive umask and an existing world-readable file, the key file ends up 0600.
    const mode_t oldMask = ::umask(0);
    const std::filesystem::path key = folder_ / "save-cipher";
    // With the umask at 0 nothing is masked out, so the 0600 found later must come from the
    // private write itself.
    ASSERT_TRUE(Platform::WriteFileAtomically(key, "public"));
    ASSERT_TRUE(Platform::WritePrivateFileAtomically(key, "secret"));
    ::umask(oldMask);
    EXPECT_EQ(Permissions(key), 0600u);
    EXPECT_EQ(Contents(key), "secret");
}

TEST_F(AtomicFileTest, ReadingAMissingFileIsAnError) {
    std::string bytes = "unchanged";
    std::string error;
    EXPECT_FALSE(Platform::ReadWholeFile(folder_ / "absent", bytes, &error));
    // A failed read must leave the caller's buffer as it was.
    EXPECT_EQ(bytes, "unchanged");
    EXPECT_FALSE(error.empty());
}

} // namespace
