#include "Tools/ChildProcess.h"

#include "AppInfo.h"
#include "TestOutput.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

namespace {

using Tools::ChildProcess;

const std::filesystem::path& Velmora() {
    static const std::filesystem::path path = ChildProcess::BuiltProgram("velmora");
    return path;
}

std::filesystem::path FreshFolder(const std::string& name) {
    const std::filesystem::path dir = TestOutput::Folder() / "VelmoraProgram" / name;
    std::filesystem::remove_all(dir);
    return dir;
}

// No desktop and no driver asked for: what a terminal on a server gives.
const std::vector<ChildProcess::EnvChange> NoDisplay = {
    {"SDL_VIDEODRIVER", std::nullopt}, {"DISPLAY", std::nullopt}, {"WAYLAND_DISPLAY", std::nullopt}};

TEST(VelmoraProgramTest, AnswersItsCommandLineWithoutOpeningAWindow) {
    ASSERT_TRUE(std::filesystem::exists(Velmora())) << Velmora();
    const std::string version =
        "Velmora " + std::string(AppInfo::VersionString) + " (" + std::to_string(AppInfo::InternalVersion) + ")\n";
    const std::filesystem::path file = FreshFolder("CommandLine") / "a-file";
    std::filesystem::create_directories(file.parent_path());
    std::ofstream(file) << "x";
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string out; // exact stdout, or a piece of it for help
        std::string err; // a piece of stderr
    };
    const Case cases[] = {
        {{"--version"}, 0, version, ""},
        {{"--help"}, 0, "Usage: velmora [options]", ""},
        {{"--frobnicate"}, 2, "", "velmora: unknown option '--frobnicate'"},
        {{"--data-dir"}, 2, "", "velmora: missing value for --data-dir"},
        {{}, 1, "", "velmora: no display available (neither DISPLAY nor WAYLAND_DISPLAY is set)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.empty() ? std::string("no arguments") : c.args.front());
        const ChildProcess::Result r = ChildProcess::Run(Velmora(), c.args, NoDisplay);
        EXPECT_EQ(r.status, c.status) << r.err;
        if (c.args == std::vector<std::string>{"--version"}) {
            EXPECT_EQ(r.out, c.out);
        } else {
            EXPECT_NE(r.out.find(c.out), std::string::npos) << r.out;
        }
        EXPECT_NE(r.err.find(c.err), std::string::npos) << r.err;
    }

    // A display named but out of reach: SDL would settle for drawing into memory, a game nobody sees.
    {
        const ChildProcess::Result r = ChildProcess::Run(
            Velmora(), {"--data-dir", (FreshFolder("UnreachableDisplay") / "data").string()},
            {{"SDL_VIDEODRIVER", std::nullopt}, {"DISPLAY", ":97"}, {"WAYLAND_DISPLAY", std::nullopt}});
        EXPECT_EQ(r.status, 1) << r.err;
        EXPECT_NE(r.err.find("velmora: no display available (cannot reach the display DISPLAY=:97)"), std::string::npos)
            << r.err;
    }

    // An unusable data folder is reported as such when a display exists.
    const ChildProcess::Result r =
        ChildProcess::Run(Velmora(), {"--data-dir", file.string()}, {{"SDL_VIDEODRIVER", "offscreen"}});
    EXPECT_EQ(r.status, 1);
    EXPECT_NE(r.err.find("is not a folder"), std::string::npos) << r.err;
}

TEST(VelmoraProgramTest, RunsInAWindowUntilTerminatedAndEndsCleanly) {
    const std::filesystem::path folder = FreshFolder("Window") / "data";
    ChildProcess child(Velmora(), {"--data-dir", folder.string()}, {{"SDL_VIDEODRIVER", "offscreen"}});
    ASSERT_TRUE(child.Started());
    // The log's first line is written once the window is up and the loop about to start.
    std::string log = Tools::WaitForLogText(folder / "crash-report.log", "Started", 30.0);
    ASSERT_NE(log.find("Started"), std::string::npos) << "the game did not start within 30 s";
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    // SDL turns SIGTERM into a quit, the same path as the window's close button.
    child.Signal(SIGTERM);
    const ChildProcess::Result r = child.Wait(30.0);
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_TRUE(std::filesystem::exists(folder / "prefs.json"));
    std::ifstream in(folder / "crash-report.log");
    log.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    EXPECT_NE(log.find("Stopped"), std::string::npos) << log;
}

} // namespace
