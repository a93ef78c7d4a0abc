/*
 * Checks how files from outside the program are read under a limit and how unusable ones are moved
 * out of the way. Each read is governed by a kind, which gives the word used in messages, the most
 * bytes allowed and whether links are followed. The first case runs a table of ordinary, oversized
 * and special files; the second checks the names given to files set aside. A second scratch folder
 * holds link targets, so following a link would lead out of the first.
 */
#include "Platform/Storage/OutsideFile.h"
#include "Platform/Storage/SetAside.h"

#include "Platform/Storage/ScratchFolder.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sys/stat.h>

namespace {

using Platform::OutsideFileKind;

// The stream is a temporary, so the bytes are flushed and the file closed before the function
// returns.
void Write(const std::filesystem::path& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
}

class OutsideFileTest : public testing::Test {
protected:
    ScratchFolder folder_{"OutsideFileTest"};
    ScratchFolder outside_{"OutsideFileTest-outside"};
};

// No special file holds the reader up or makes it read more than the kind allows, and each refusal names the file
// and why; a link is followed only where the kind allows it.
TEST_F(OutsideFileTest, OnlyRegularFilesWithinTheLimitAreRead) {
    // The two kinds share the 64-byte limit and differ in whether links are followed, so the same
    // name can be tried both ways.
    constexpr OutsideFileKind Linked{"script", 64, true};
    constexpr OutsideFileKind Unlinked{"save", 64, false};
    Write(folder_ / "plain", "plain text");
    Write(folder_ / "exact", std::string(64, 'x'));
    // One byte over the limit, next to "exact", which sits right on it and is accepted.
    Write(folder_ / "big", std::string(65, 'x'));
    // Opening a FIFO for reading normally blocks until a writer appears, so a careless reader
    // would hang here.
    ASSERT_EQ(::mkfifo((folder_ / "fifo").c_str(), 0600), 0);
    // Sparse: a huge file that takes no room, so nothing may read it to find out.
    Write(folder_ / "huge", "");
    // 64 << 30 is 68719476736 bytes, the size the message must quote. The wide type is needed
    // because the result does not fit in 32 bits.
    std::filesystem::resize_file(folder_ / "huge", std::uintmax_t{64} << 30);
    std::filesystem::create_directory(folder_ / "folder");
    Write(outside_ / "target", "outside text");
    std::filesystem::create_symlink(outside_ / "target", folder_ / "link-out");
    // This device delivers zero bytes without end, so reading until end of file would not finish.
    std::filesystem::create_symlink("/dev/zero", folder_ / "endless");
    // Following the link must not skip the check of what it leads to.
    std::filesystem::create_symlink(folder_ / "fifo", folder_ / "link-to-fifo");

    struct Case {
        const char* name;
        OutsideFileKind kind;
        const char* read; // the bytes read, or nullptr when refused
        const char* reason;
    };
    const Case cases[] = {
        {"plain", Unlinked, "plain text", nullptr},
        {"exact", Unlinked, "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx", nullptr},
        {"big", Unlinked, nullptr, "it holds 65 bytes, more than the 64 bytes allowed"},
        {"huge", Linked, nullptr, "it holds 68719476736 bytes, more than the 64 bytes allowed"},
        {"fifo", Linked, nullptr, "it is a FIFO, not a regular file"},
        {"folder", Linked, nullptr, "it is a folder, not a regular file"},
        {"endless", Linked, nullptr, "it is a character device, not a regular file"},
        {"endless", Unlinked, nullptr, "it is a symbolic link, and the game does not follow links to this file"},
        {"link-to-fifo", Linked, nullptr, "it is a FIFO, not a regular file"},
        {"link-out", Linked, "outside text", nullptr},
        {"link-out", Unlinked, nullptr, "it is a symbolic link"},
        {"missing", Linked, nullptr, "No such file or directory"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.kind.followLinks ? " (links followed)" : ""));
        // A marker value, to show that a refusal leaves the caller's buffer alone.
        std::string bytes = "untouched";
        std::string error;
        const bool read = Platform::ReadOutsideFile(folder_ / c.name, c.kind, bytes, &error);
        if (c.read != nullptr) {
            ASSERT_TRUE(read) << error;
            EXPECT_EQ(bytes, c.read);
        } else {
            ASSERT_FALSE(read);
            EXPECT_EQ(bytes, "untouched");
            const std::string prefix =
                "Cannot read the " + std::string(c.kind.what) + " " + (folder_ / c.name).string() + ": ";
            // A result of 0 from rfind with start position 0 means the message begins with the
            // prefix.
            EXPECT_EQ(error.rfind(prefix, 0), 0u) << error;
            EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        }
    }
    std::string kept;
    // The kind that refused "link-out" reads its target directly, so the refusal was about the
    // link and not the contents.
    ASSERT_TRUE(Platform::ReadOutsideFile(outside_ / "target", Unlinked, kept));
    EXPECT_EQ(kept, "outside text");
}

// Set-asides within one second each get a name of their own; a link is moved, never what it points to.
TEST_F(OutsideFileTest, SetAsideNeverReplacesAnEarlierOne) {
    const std::filesystem::path file = folder_ / "progress.dat_0";
    // Each call moves the file away, so the next pass writes a new one under the old name. With
    // the same time each pass, the names end in 1700000000, then 1700000000-1, then 1700000000-2.
    for (const char* contents : {"first", "second", "third"}) {
        Write(file, contents);
        std::string error;
        EXPECT_FALSE(Platform::SetAsideFile(file, ".unreadable", 1700000000, &error).empty()) << error;
    }
    Write(outside_ / "target", "outside");
    std::filesystem::create_symlink(outside_ / "target", file);
    // The fourth move in the same second gets -3, and what moves is the link itself.
    EXPECT_EQ(Platform::SetAsideFile(file, ".unreadable", 1700000000).filename(),
              "progress.dat_0.unreadable-1700000000-3");
    EXPECT_EQ(
        folder_.Names(),
        (std::set<std::string>{"progress.dat_0.unreadable-1700000000", "progress.dat_0.unreadable-1700000000-1",
                               "progress.dat_0.unreadable-1700000000-2", "progress.dat_0.unreadable-1700000000-3"}));
    std::string bytes;
    ASSERT_TRUE(
        Platform::ReadOutsideFile(folder_ / "progress.dat_0.unreadable-1700000000-1", {"save", 64, false}, bytes));
    EXPECT_EQ(bytes, "second");
    EXPECT_TRUE(std::filesystem::is_symlink(folder_ / "progress.dat_0.unreadable-1700000000-3"));

    std::string error;
    // A file that does not exist gives an empty path and an error naming it.
    EXPECT_TRUE(Platform::SetAsideFile(folder_ / "nothing", ".unreadable", 1, &error).empty());
    EXPECT_NE(error.find("nothing"), std::string::npos) << error;

    // A dangling link takes its name as well.
    std::filesystem::create_symlink(folder_ / "gone", folder_ / "copy");
    // The target of "copy" does not exist, so a check that followed the link would call the name
    // free and could hand it out again.
    EXPECT_EQ(Platform::UnusedName(folder_ / "copy").filename(), "copy-1");
}

} // namespace
