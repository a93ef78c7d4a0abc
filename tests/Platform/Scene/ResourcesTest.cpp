/*
 * Checks that resources are read from below a set root folder and that a path leading out of it
 * gives an empty path and no text.
 */
#include "Platform/Scene/Resources.h"
#include "TestOutput.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace {

using Platform::Resources;

class SceneResourcesTest : public testing::Test {
protected:
    void SetUp() override {
        // The root is shared by the whole process, so TearDown puts the old one back for other
        // tests.
        previous_ = Resources::Root();
        root_ = TestOutput::Folder() / "scene-resources";
        std::filesystem::remove_all(root_);
        std::filesystem::create_directories(root_ / "Languages");
        // Binary mode keeps the line end a single byte on Windows, as the exact text compare
        // expects.
        std::ofstream(root_ / "Languages" / "lang-en.json", std::ios::binary) << "{\"Main/Ok\":\"Ok\"}\n";
        // A real file just outside the root, so the refusal cannot be mistaken for a missing file.
        std::ofstream(root_.parent_path() / "outside.txt") << "secret";
        Resources::SetRoot(root_);
    }
    void TearDown() override { Resources::SetRoot(previous_); }

    std::filesystem::path root_;
    std::filesystem::path previous_;
};

TEST_F(SceneResourcesTest, ReadsFilesUnderTheRoot) {
    EXPECT_EQ(Resources::Path("Languages/lang-en.json"), root_ / "Languages" / "lang-en.json");
    EXPECT_EQ(Resources::ReadText("Languages/lang-en.json"), std::optional<std::string>("{\"Main/Ok\":\"Ok\"}\n"));
    EXPECT_EQ(Resources::ReadText("Languages/lang-xx.json"), std::nullopt);
    EXPECT_EQ(Resources::ReadText("Languages"), std::nullopt) << "a folder is not a resource";
}

TEST_F(SceneResourcesTest, PathsThatLeaveTheRootAreRefused) {
    // Covers climbing directly, climbing after entering a folder, an absolute path and an empty
    // one.
    for (const char* path : {"../outside.txt", "Languages/../../outside.txt", "/etc/passwd", ""}) {
        EXPECT_TRUE(Resources::Path(path).empty()) << path;
        EXPECT_EQ(Resources::ReadText(path), std::nullopt) << path;
    }
    EXPECT_FALSE(Resources::Path("Languages/./lang-en.json").empty()) << "a \".\" part stays inside";
}

} // namespace
