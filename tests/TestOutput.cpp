/*
 * Works out the output paths from the test that is running at the moment of the call, and prepares
 * its folder through a listener that GoogleTest calls at each test start.
 */
#include "TestOutput.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <system_error>

namespace TestOutput {

namespace {

std::filesystem::path Root() {
    return std::filesystem::path(VELMORA_TEST_OUTPUT_DIR);
}

std::string FileSafe(std::string name) {
    std::replace(name.begin(), name.end(), '/', '-');
    return name;
}

class PerTestFolders : public testing::EmptyTestEventListener {
    // GoogleTest calls this before it constructs the fixture, so fixture members may already use
    // the folder.
    void OnTestStart(const testing::TestInfo&) override {
        const std::filesystem::path folder = Folder();
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
        std::filesystem::create_directories(folder, ec);
        if (ec) {
            ADD_FAILURE() << "cannot create the test's folder " << folder << ": " << ec.message();
        }
        // The last argument 1 overwrites, so values from the user's shell or the previous test
        // don't remain.
        setenv("XDG_CONFIG_HOME", (folder / "xdg-config").c_str(), 1);
        setenv("XDG_DATA_HOME", (folder / "xdg-data").c_str(), 1);
    }
};

} // namespace

std::filesystem::path Folder() {
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    if (test == nullptr) {
        // Reached when no test is running, for example from main or from suite-wide set-up.
        return Root() / "outside-tests";
    }
    return Root() / FileSafe(test->test_suite_name()) / FileSafe(test->name());
}

std::filesystem::path ScreenFile(const std::string& file) {
    const std::filesystem::path folder = Root() / "screens";
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
    const std::string owner =
        test != nullptr ? FileSafe(std::string(test->test_suite_name()) + "." + test->name()) : "outside-tests";
    return folder / (owner + "-" + file);
}

void InstallPerTestFolders() {
    // The listener list takes ownership and deletes the object.
    testing::UnitTest::GetInstance()->listeners().Append(new PerTestFolders);
}

} // namespace TestOutput
