/*
 * Checks a process-wide log from both ends: the entries handed to a replaced sink and the bytes
 * that land in crash-report.log. The fixture records the sink's entries and owns a scratch folder;
 * a test opens the log there, writes entries and reads the file back, often while the log still
 * holds it open. File, sink and metadata outlive a single test, so set-up and tear-down reset
 * them. Later tests cover rotation at MaxFileBytes and files that cannot be opened or moved aside.
 */
#include "Platform/Log/Log.h"

#include "Platform/Storage/AtomicFile.h"
#include "Platform/Storage/ScratchFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <stdexcept>
#include <sys/stat.h>
#include <vector>

namespace Log = Platform::Log;
using Log::LogType;

namespace {

class LogTest : public testing::Test {
protected:
    void SetUp() override {
        Log::ClearMetadataForTests();
        Log::SetSinkForTests([this](LogType type, std::string_view text) { seen_.emplace_back(type, text); });
    }
    // The sink's lambda holds this fixture's address, so it has to go before seen_ is destroyed.
    // Closing first also ends the use of a file whose folder is removed with folder_.
    void TearDown() override {
        Log::Close();
        Log::SetSinkForTests({});
        Log::ClearMetadataForTests();
    }

    // A failed read marks the test as failed but does not stop it, so the caller still gets a
    // string to compare.
    std::string FileText(const std::string& name = "crash-report.log") const {
        std::string bytes;
        EXPECT_TRUE(Platform::ReadWholeFile(folder_ / name, bytes));
        return bytes;
    }

    ScratchFolder folder_{"LogTest"};
    std::vector<std::pair<LogType, std::string>> seen_;
};

// No file is opened here: the sink works without one. An exception arrives as its what() text.
TEST_F(LogTest, SinkGetsEveryEntryWithItsType) {
    Log::Info("started");
    Log::Warning("slow frame");
    Log::Error("save failed");
    Log::Exception(std::runtime_error("bad state"));
    const std::vector<std::pair<LogType, std::string>> expected = {
        {LogType::Log, "started"},
        {LogType::Warning, "slow frame"},
        {LogType::Error, "save failed"},
        {LogType::Exception, "bad state"},
    };
    EXPECT_EQ(seen_, expected);
}

// Plain entries carry their type tag; errors and exceptions are written as the message and the stack trace.
TEST_F(LogTest, CrashReportFileHoldsEachEntryInItsForm) {
    ASSERT_TRUE(Log::OpenFile(folder_.Path()));
    Log::Info("started");
    Log::Warning("slow frame");
    Log::Error("save failed");
    Log::Exception(std::runtime_error("bad state"));
    Log::Close();
    Log::Info("after close"); // reaches the sink only

    const std::string text = FileText();
    // rfind with position 0 matches at the very start or not at all, which makes it a prefix test.
    EXPECT_EQ(text.rfind("[Log] started\n[Warning] slow frame\nsave failed\n", 0), 0u) << text;
    const std::size_t error = text.find("save failed\n");
    const std::size_t exception = text.find("\nbad state\n");
    ASSERT_NE(exception, std::string::npos) << text;
    // "save failed\n" is 12 characters. Without a trace the newline before "bad state" would be
    // found at error + 11, so a position beyond error + 12 proves that text lies between them.
    EXPECT_GT(exception, error + 12) << "the error's stack trace lies between the two";
    EXPECT_EQ(text.find("[Error]"), std::string::npos);
    EXPECT_EQ(text.find("after close"), std::string::npos);
    EXPECT_EQ(text.back(), '\n');
}

TEST_F(LogTest, ReopenedFileIsAppendedTo) {
    ASSERT_TRUE(Log::OpenFile(folder_.Path()));
    Log::Info("first run");
    // Opened again with no Close in between: the second call must neither truncate the file nor
    // lose the first entry.
    ASSERT_TRUE(Log::OpenFile(folder_.Path()));
    Log::Info("second run");
    // Read while the log is still open, so entries must reach the file without waiting for Close.
    EXPECT_EQ(FileText(), "[Log] first run\n[Log] second run\n");
}

TEST_F(LogTest, TheAccountIdsGoToTheFileOnlyWhichItsOwnerAloneReads) {
    // A log an older build left readable by everyone becomes private once it is opened.
    ASSERT_TRUE(Platform::WriteFileAtomically(folder_ / "crash-report.log", "[Log] before\n"));
    ::chmod((folder_ / "crash-report.log").c_str(), 0644);
    ASSERT_TRUE(Log::OpenFile(folder_.Path()));
    struct stat status {};
    ASSERT_EQ(::stat((folder_ / "crash-report.log").c_str(), &status), 0);
    // The mask drops the file type bits that st_mode also carries and leaves the permissions.
    EXPECT_EQ(status.st_mode & 0777, 0600u);

    Log::SetMetadata("LegacyUserId", "legacy-7");
    Log::SetMetadata("CloudUserId", "cloud-42");
    Log::SetMetadata("CloudUserId", "cloud-42"); // unchanged: not written again
    // The newline must come out as '?', or the value could begin a line of its own that reads like
    // a real error entry.
    Log::SetMetadata("CloudUserId", "cloud\n[Error] forged");
    EXPECT_EQ(FileText(), "[Log] before\n[Metadata] LegacyUserId: legacy-7\n[Metadata] CloudUserId: cloud-42\n"
                          "[Metadata] CloudUserId: cloud?[Error] forged\n");
    EXPECT_TRUE(seen_.empty()) << "the ids never reach stderr";

    // The file the log rotates to starts with them again.
    Log::SetMetadata("CloudUserId", "cloud-42");
    // An entry takes 6 bytes of "[Log] ", 1000 of text and a newline, 1007 in all. The loop writes
    // 1,107,700 bytes, which has to exceed MaxFileBytes for the file to rotate.
    const std::string line(1000, 'x');
    for (int i = 0; i < 1100; ++i) {
        Log::Info(line);
    }
    const std::string rotated = FileText();
    // One line for each key with its latest value: the earlier values are not repeated, and
    // CloudUserId comes first although LegacyUserId was set before it.
    EXPECT_EQ(rotated.rfind("[Metadata] CloudUserId: cloud-42\n[Metadata] LegacyUserId: legacy-7\n[Log] x", 0), 0u)
        << rotated.substr(0, 120);
    // The path now names a new file, so its mode is checked afresh.
    ASSERT_EQ(::stat((folder_ / "crash-report.log").c_str(), &status), 0);
    EXPECT_EQ(status.st_mode & 0777, 0600u);
}

TEST_F(LogTest, FileIsRotatedBeforeItPassesTheLimit) {
    ASSERT_TRUE(Log::OpenFile(folder_.Path()));
    const std::string line(1000, 'x');
    for (int i = 0; i < 2100; ++i) { // about 2 MiB in all
        Log::Info(line);
    }
    Log::Info("last");
    const std::string current = FileText();
    const std::string previous = FileText("crash-report.log.1");
    EXPECT_LE(current.size(), Log::MaxFileBytes);
    EXPECT_LE(previous.size(), Log::MaxFileBytes);
    // Rotation is due once fewer than 1007 bytes are left, so the old file ends less than one
    // entry short of the limit; 1010 adds a little slack.
    EXPECT_GT(previous.size(), Log::MaxFileBytes - 1010); // filled up to the last whole entry
    EXPECT_EQ(current.substr(current.size() - 11), "[Log] last\n");
    // The exact set also shows that older files do not pile up beyond one predecessor.
    EXPECT_EQ(folder_.Names(), (std::set<std::string>{"crash-report.log", "crash-report.log.1"}));

    Log::Info(std::string(3 * Log::MaxFileBytes, 'y')); // a single huge entry is cut to the limit
    // The size is exact because the type tag counts towards the limit and SetUp left no metadata
    // to write ahead of the entry.
    EXPECT_EQ(FileText().size(), Log::MaxFileBytes);
}

TEST_F(LogTest, UnopenableFolderIsReportedAndLeavesStderrOnly) {
    // OpenFile does not create the folder it is given.
    EXPECT_FALSE(Log::OpenFile(folder_ / "absent"));
    ASSERT_EQ(seen_.size(), 1u);
    EXPECT_EQ(seen_[0].first, LogType::Error);
    EXPECT_NE(seen_[0].second.find("crash-report.log"), std::string::npos);
    Log::Info("still works");
    EXPECT_EQ(seen_.size(), 2u);
}

// A link or a special file in the log's place is neither followed nor waited on: the log says so and goes on
// without its file, and what the link points to stays as it was.
TEST_F(LogTest, OnlyARegularFileOfItsOwnIsOpened) {
    // Stands beside the log's folder, so the link really leads out of it.
    ScratchFolder outside("LogTest-outside");
    { std::ofstream(outside / "elsewhere") << "not the log's"; }
    struct Case {
        const char* name;
        // Puts the obstacle at the log's path. An ASSERT in such a lambda leaves the lambda only,
        // not the test.
        std::function<void(const std::filesystem::path&)> make;
        const char* reason;
    };
    const Case cases[] = {
        {"link out of the folder",
         [&](const std::filesystem::path& log) { std::filesystem::create_symlink(outside / "elsewhere", log); },
         "symbolic link"},
        {"FIFO", [](const std::filesystem::path& log) { ASSERT_EQ(::mkfifo(log.c_str(), 0600), 0); },
         "not a regular file"},
        {"folder", [](const std::filesystem::path& log) { std::filesystem::create_directory(log); },
         "not a regular file"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::filesystem::path log = folder_ / "crash-report.log";
        // Clears the previous case's obstacle. remove_all deletes a link itself and not its
        // target, so the file outside survives for the check at the end.
        std::filesystem::remove_all(log);
        c.make(log);
        // The last case's entries would otherwise sit at index 0, where this case's report is
        // looked for.
        seen_.clear();
        // A plain blocking open of a FIFO for writing waits for a reader, so a mistake here would
        // show as a hang, not a failed check.
        EXPECT_FALSE(Log::OpenFile(folder_.Path()));
        ASSERT_FALSE(seen_.empty());
        EXPECT_NE(seen_[0].second.find(log.string()), std::string::npos) << seen_[0].second;
        EXPECT_NE(seen_[0].second.find(c.reason), std::string::npos) << seen_[0].second;
        // Would alter the file outside if the log had kept the link open.
        Log::Info("to stderr only");
    }
    std::string kept;
    ASSERT_TRUE(Platform::ReadWholeFile(outside / "elsewhere", kept));
    EXPECT_EQ(kept, "not the log's");
}

// When the full file cannot be moved aside, the file stops rather than growing past the limit.
TEST_F(LogTest, FileThatCannotBeRotatedStopsAtTheLimit) {
    // A directory with something in it cannot be replaced by renaming a file onto it, so the move
    // aside fails.
    std::filesystem::create_directories(folder_ / "crash-report.log.1" / "in the way");
    ASSERT_TRUE(Log::OpenFile(folder_.Path()));
    const std::string line(1000, 'x');
    for (int i = 0; i < 2100; ++i) {
        Log::Info(line);
    }
    EXPECT_LE(FileText().size(), Log::MaxFileBytes);
    // The log must not clear the obstacle away to make room either.
    EXPECT_TRUE(std::filesystem::is_directory(folder_ / "crash-report.log.1" / "in the way"));
}

} // namespace
