/*
 * Drives a whole application host through its public calls and checks what comes out: step and
 * frame counts, pixels, handler calls, pointer events and files on disk. Until the last test the
 * hosts run headless: RunFor advances time by exactly the amount asked and HandleEvent takes SDL
 * events built by hand, so results are fixed numbers. The last test opens a window and lets Run
 * take its close event from SDL's own queue. Data folders are emptied first, so nothing stored by
 * an earlier run leaks in. Handlers capture locals by reference and record into them.
 */
#include "Platform/App/AppHost.h"

#include "Platform/Device/Window.h"
#include "Platform/Render/Backdrop.h"
#include "Platform/Render/ColorConversion.h"
#include "Platform/Render/RenderPasses.h"
#include "Platform/Render/Renderer.h"
#include "Platform/Scene/Clock.h"
#include "Platform/Scene/MainLoop.h"
#include "Platform/Storage/AtomicFile.h"
#include "Platform/Storage/Preferences.h"
#include "Platform/Ui/Canvas.h"
#include "Platform/Ui/Image.h"
#include "Platform/Ui/RectTransform.h"
#include "Platform/Ui/UiObjects.h"
#include "TestOutput.h"

#include <SDL.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

namespace {

using Platform::AppHost;
using Platform::AppHostOptions;

// Returns the path without creating the folder, because the host makes it; a test that writes
// there first has to create it itself. remove_all accepts a path that does not exist, so the first
// run needs no special case.
std::filesystem::path FreshFolder(const std::string& name) {
    const std::filesystem::path dir = TestOutput::Folder() / "AppHost" / name;
    std::filesystem::remove_all(dir);
    return dir;
}

AppHostOptions Headless(const std::filesystem::path& dataFolder) {
    AppHostOptions options;
    options.mode = AppHostOptions::Mode::Headless;
    options.dataFolder = dataFolder;
    return options;
}

// An ASSERT macro returns without a value and would not compile in a function that returns a
// pointer. EXPECT reports the reason and lets the null through, so callers check the host before
// they use it.
std::unique_ptr<AppHost> MakeHost(const AppHostOptions& options) {
    std::string error;
    auto host = AppHost::Create(options, &error);
    EXPECT_NE(host, nullptr) << error;
    return host;
}

// Carries no window ID; the headless hosts act on it all the same.
SDL_Event WindowEvent(Uint8 which) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = which;
    return e;
}

// A step is 0.02 s (500 in 10 s) and a full frame 0.1 s (100 in 10 s). RunFor cuts its time into
// full frames and one shorter frame for the rest: 10.05 s gives 100 frames and one of 0.05 s, 101
// in all, and the 502 whole steps that fit.
TEST(AppHostTest, HeadlessRunsGameTimeInFramesOfFiveSteps) {
    struct Case {
        std::vector<double> runs;
        uint64_t steps;
        uint64_t frames;
        double gameTime;
    };
    // Game time counts what was asked for, not steps times step length: 0.05 s holds two steps,
    // 0.04 s, and still reads 0.05. Zero and negative lengths run no frame and leave the game time
    // at 0.
    const Case cases[] = {
        {{10.0}, 500, 100, 10.0},     {{0.1}, 5, 1, 0.1},         {{10.05}, 502, 101, 10.05}, // the last frame partial
        {{0.05}, 2, 1, 0.05},         {{0.0}, 0, 0, 0.0},         {{-1.0}, 0, 0, 0.0},
        {{5.0, 5.0}, 500, 100, 10.0}, {{0.01, 0.01}, 1, 2, 0.02}, // two short frames add up to one step
    };
    const std::filesystem::path folder = FreshFolder("RunFor");
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "runs " << c.runs.size() << ", first " << c.runs.front());
        // A new host for each case starts the counters at zero, so the expected totals cover this
        // case's runs alone.
        auto host = MakeHost(Headless(folder));
        ASSERT_NE(host, nullptr);
        for (double seconds : c.runs) {
            host->RunFor(seconds);
        }
        EXPECT_EQ(host->Loop().Steps(), c.steps);
        EXPECT_EQ(host->Loop().Frames(), c.frames);
        // EXPECT_DOUBLE_EQ tolerates only four units in the last place. A hundred frames of 0.1
        // added one by one drift further than that from 10.0, so the total must not be kept as
        // such a sum.
        EXPECT_DOUBLE_EQ(host->GameSecondsRun(), c.gameTime);
    }
}

TEST(AppHostTest, HeadlessFramesAreRenderedOffscreenWhenAsked) {
    AppHostOptions options = Headless(FreshFolder("Offscreen"));
    options.renderOffscreen = true;
    options.width = 1080;
    options.height = 1920;
    auto host = MakeHost(options);
    ASSERT_NE(host, nullptr);
    host->RunFor(AppHost::HeadlessFrameSeconds);
    const std::vector<uint8_t> pixels = host->GetRenderer().ReadPixels();
    ASSERT_EQ(pixels.size(), 1080u * 1920u * 4u);
    // Pixels lie row by row, four bytes each: column 540 of row 800 is pixel 800 * 1080 + 540 =
    // 864540, which starts at byte 3458160.
    const size_t centre = (800u * 1080u + 540u) * 4u;
    // No painter is set in this test, so the expected colour is the field fill of a default
    // Backdrop.
    const Platform::Color fill = Platform::Backdrop{}.fieldFill;
    EXPECT_EQ((Platform::Color{pixels[centre], pixels[centre + 1], pixels[centre + 2], pixels[centre + 3]}), fill);
}

// A frame that asks for what the frame on the screen asked for is not drawn again; any change of the painter's
// calls, of a render pass or of the UI draws it, and so does a forced redraw. The screen keeps showing the last
// drawn frame meanwhile.
TEST(AppHostTest, AFrameThatChangesNothingIsNotDrawnAgain) {
    AppHostOptions options = Headless(FreshFolder("Undrawn"));
    options.renderOffscreen = true;
    auto host = MakeHost(options);
    ASSERT_NE(host, nullptr);
    // The painter reads this through a reference each time it runs, so assigning a new colour
    // between frames changes the next frame's calls without setting the painter again. The pass
    // colour below works the same way.
    Platform::Color paint{200, 10, 10, 255};
    host->SetPainter([&](Platform::Renderer& renderer) {
        renderer.Clear({0, 0, 0, 255});
        renderer.FillRect({0.0f, 0.0f, 100.0f, 100.0f}, paint);
    });
    Platform::Ui::Canvas& canvas = Platform::Ui::UiObjects::CreateCanvas(host->Loop().GetScene());
    auto& rect = Platform::Ui::UiObjects::CreateRect(canvas.GetGameObject(), "Panel");
    // With anchors and pivot at the origin and y counted upwards, the panel covers canvas units
    // 400 to 500 both ways. At half scale that is columns 200 to 250 and, counted from the top of
    // 960 rows, rows 710 to 760. Pixel (225, 735), read below, is its centre.
    rect.anchorMin = rect.anchorMax = rect.pivot = {0.0f, 0.0f};
    rect.anchoredPosition = {400.0f, 400.0f};
    rect.sizeDelta = {100.0f, 100.0f};
    auto& panel = rect.GetGameObject().AddComponent<Platform::Ui::Image>();
    panel.color = {0.0f, 1.0f, 0.0f, 1.0f};
    host->SetUiCanvas(&canvas);
    Platform::Color pass{0, 0, 0, 255};
    Platform::RenderTargetId target = 0;
    const Platform::RenderPasses::PassId passId = Platform::RenderPasses::Add([&](Platform::Renderer& renderer) {
        // The target is made on the first call and reused afterwards; 0 marks it as not made yet.
        if (target == 0) {
            target = renderer.CreateTarget(8, 8);
        }
        renderer.SetTarget(target);
        // Only the 8 x 8 target is cleared, so a new pass colour shows in neither of the pixels
        // read below. The undrawn count alone tells that such a frame was drawn.
        renderer.Clear(pass);
    });
    const auto pixel = [&](int x, int y) {
        const std::vector<uint8_t> pixels = host->GetRenderer().ReadPixels();
        // 540 is the picture's default width, which the options above leave alone; setting another
        // width there would make this index read the wrong pixel.
        const std::size_t i = (static_cast<std::size_t>(y) * 540 + static_cast<std::size_t>(x)) * 4;
        return Platform::Color{pixels[i], pixels[i + 1], pixels[i + 2], pixels[i + 3]};
    };
    // Puts a first frame on the screen, so that the first "nothing" step has something to be equal
    // to.
    host->RunFor(AppHost::HeadlessFrameSeconds);
    struct Step {
        const char* change;
        std::function<void()> make;
        bool drawn;
    };
    const Step steps[] = {
        {"nothing", [] {}, false},
        {"the painter's colour",
         [&] {
             paint = {10, 10, 200, 255};
         },
         true},
        {"nothing again", [] {}, false},
        {"the UI",
         [&] {
             panel.color = {1.0f, 1.0f, 0.0f, 1.0f};
         },
         true},
        {"a render pass",
         [&] {
             pass = {9, 9, 9, 255};
         },
         true},
        {"a forced redraw", [&] { host->ForceRedraw(); }, true},
        {"nothing at last", [] {}, false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.change);
        // The count runs on across the steps, so each step is measured against its value just
        // before the change.
        const int64_t undrawn = host->FramesLeftUndrawn();
        step.make();
        host->RunFor(AppHost::HeadlessFrameSeconds);
        EXPECT_EQ(host->FramesLeftUndrawn(), undrawn + (step.drawn ? 0 : 1));
        EXPECT_EQ(pixel(10, 10), paint);
        EXPECT_EQ(pixel(225, 735), Platform::ToColor(panel.color));
    }
    // The painter and the pass refer to locals declared after the host, which would be destroyed
    // before it at the end of the scope. Removing the pass and resetting the host here ends both
    // while those locals still exist. Passes and preferences are reached without a host, so they
    // are reset separately.
    Platform::RenderPasses::Remove(passId);
    host.reset();
    Platform::RenderPasses::Reset();
    Platform::Preferences::ResetForTests();
}

TEST(AppHostTest, PauseStopsTheGameAndSavesAndResumeDoesNotCatchUp) {
    const std::filesystem::path folder = FreshFolder("Pause");
    auto host = MakeHost(Headless(folder));
    ASSERT_NE(host, nullptr);
    std::vector<std::string> calls;
    host->AddAppPauseHandler([&](bool paused) {
        calls.push_back(paused ? "pause" : "resume");
        // Storing a value inside the handler pins the order: the preferences have to be written
        // after the pause handlers have run, or this key would be missing from the file.
        if (paused) {
            Platform::Preferences::SetInt("pausedAt", static_cast<int>(host->Loop().Steps()));
        }
    });
    host->AddQuitHandler([&] { calls.push_back("quit"); });

    host->RunFor(1.0);
    host->HandleEvent(WindowEvent(SDL_WINDOWEVENT_MINIMIZED));
    EXPECT_TRUE(host->IsPaused());
    // What the pause handler stored is on disk before anything else happens.
    std::string prefs;
    ASSERT_TRUE(Platform::ReadWholeFile(folder / "prefs.json", prefs));
    EXPECT_NE(prefs.find("\"pausedAt\""), std::string::npos) << prefs;

    host->RunFor(60.0);
    EXPECT_EQ(host->Loop().Steps(), 50u) << "no step runs in the background";
    host->HandleEvent(WindowEvent(SDL_WINDOWEVENT_RESTORED));
    host->RunFor(0.1);
    EXPECT_EQ(host->Loop().Steps(), 55u) << "the minute away is not caught up";
    EXPECT_DOUBLE_EQ(host->GameSecondsRun(), 1.1);
    EXPECT_NEAR(host->GetClock().RealSeconds(), 61.1, 1e-9) << "but it passed on the clock";

    // Quitting a running host first reports a pause and then the quit. The second call must add
    // nothing, which the list of calls below confirms.
    host->Quit();
    host->Quit();
    host->RunFor(1.0);
    EXPECT_EQ(host->Loop().Steps(), 55u) << "nothing runs after the quit";
    EXPECT_EQ(calls, (std::vector<std::string>{"pause", "resume", "pause", "quit"}));
}

// A desktop window that loses the focus stays in sight beside the others: the game steps on. Minimised (hidden), it
// pauses, and steps again once restored.
TEST(AppHostTest, AWindowLosingFocusKeepsSteppingAndAMinimisedOnePauses) {
    auto host = MakeHost(Headless(FreshFolder("Focus")));
    ASSERT_NE(host, nullptr);
    std::vector<std::string> calls;
    host->AddAppPauseHandler([&](bool paused) { calls.push_back(paused ? "pause" : "resume"); });

    // A paused host accepts RunFor but adds no steps, so the step count tells the states apart: 50
    // after the lost focus, still 50 while minimised, 100 after the restore.
    host->HandleEvent(WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST));
    host->RunFor(1.0);
    EXPECT_FALSE(host->IsPaused());
    EXPECT_EQ(host->Loop().Steps(), 50u);

    host->HandleEvent(WindowEvent(SDL_WINDOWEVENT_MINIMIZED));
    host->RunFor(1.0);
    EXPECT_TRUE(host->IsPaused());
    EXPECT_EQ(host->Loop().Steps(), 50u);

    host->HandleEvent(WindowEvent(SDL_WINDOWEVENT_RESTORED));
    host->RunFor(1.0);
    EXPECT_EQ(host->Loop().Steps(), 100u);
    EXPECT_EQ(calls, (std::vector<std::string>{"pause", "resume"}));
}

TEST(AppHostTest, InputReachesItsHandlersInCanvasUnitsAndAThrowingHandlerDoesNotStopTheOthers) {
    AppHostOptions options = Headless(FreshFolder("Input"));
    auto host = MakeHost(options);
    ASSERT_NE(host, nullptr);
    std::vector<Platform::PointerEvent> pointers;
    int backKeys = 0;
    // The throwing handler is added first, so the count of 1 below shows that the exception was
    // contained and the next handler still ran.
    host->AddBackKeyHandler([] { throw std::runtime_error("a broken popup"); });
    host->AddBackKeyHandler([&] { ++backKeys; });
    host->AddPointerHandler([&](const Platform::PointerEvent& e) { pointers.push_back(e); });
    // A handler that quits while a pointer is held: the press is cancelled before the pause.
    host->AddPointerHandler([&](const Platform::PointerEvent& e) {
        // The recorder above was added earlier and has noted the Move before this quit brings on
        // the Cancel. Checking the phase keeps that Cancel from calling Quit again.
        if (e.phase == Platform::PointerPhase::Move) {
            host->Quit();
        }
    });

    SDL_Event key{};
    key.type = SDL_KEYDOWN;
    key.key.keysym.sym = SDLK_ESCAPE;
    host->HandleEvent(key);
    EXPECT_EQ(backKeys, 1);

    SDL_Event down{};
    down.type = SDL_MOUSEBUTTONDOWN;
    down.button.button = SDL_BUTTON_LEFT;
    down.button.x = 270; // the 540 x 960 picture is the canvas at half scale
    down.button.y = 100;
    host->HandleEvent(down);
    SDL_Event move{};
    move.type = SDL_MOUSEMOTION;
    move.motion.x = 280;
    move.motion.y = 110;
    host->HandleEvent(move);

    ASSERT_EQ(pointers.size(), 3u);
    EXPECT_EQ(pointers[0].phase, Platform::PointerPhase::Down);
    // Window pixels are doubled into canvas units, (270, 100) to (540, 200), and y still counts
    // from the top.
    EXPECT_FLOAT_EQ(pointers[0].position.x, 540.0f);
    EXPECT_FLOAT_EQ(pointers[0].position.y, 200.0f);
    EXPECT_EQ(pointers[1].phase, Platform::PointerPhase::Move);
    EXPECT_EQ(pointers[2].phase, Platform::PointerPhase::Cancel);
    EXPECT_TRUE(host->HasQuit());
}

TEST(AppHostTest, UnusableDataFoldersAreRefusedWithAReason) {
    const std::filesystem::path base = FreshFolder("DataFolders");
    // An ofstream does not create missing folders, so the base has to exist before the file is
    // written.
    std::filesystem::create_directories(base);
    std::ofstream(base / "a-file") << "not a folder";
    const std::filesystem::path locked = base / "locked";
    std::filesystem::create_directories(locked);
    // Read and enter but no write for the owner: the folder exists and can be listed, and only the
    // check for writing can refuse it.
    chmod(locked.c_str(), 0500);

    struct Case {
        const char* name;
        std::filesystem::path folder;
        const char* reason; // nullptr: accepted
        bool needsNonRoot = false;
    };
    const Case cases[] = {
        {"missing folders are created", base / "new" / "nested", nullptr},
        {"a file", base / "a-file", "is not a folder"},
        {"below a file", base / "a-file" / "sub", "cannot create the data folder"},
        {"empty", "", "no data folder"},
        {"read-only", locked, "is not writable", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.needsNonRoot && geteuid() == 0) {
            continue; // root may write anywhere
        }
        std::string error;
        auto host = AppHost::Create(Headless(c.folder), &error);
        if (c.reason == nullptr) {
            ASSERT_NE(host, nullptr) << error;
            EXPECT_TRUE(std::filesystem::is_directory(c.folder));
            // The host reports its folder as an absolute path, whatever form it was given in.
            EXPECT_EQ(host->DataFolder(), std::filesystem::absolute(c.folder));
        } else {
            EXPECT_EQ(host, nullptr);
            EXPECT_NE(error.find(c.reason), std::string::npos) << error;
        }
    }
    chmod(locked.c_str(), 0700);
}

// Leaves the mode at its default, which opens a window, and the size too, hence 540 x 960.
TEST(AppHostTest, WindowRunsFramesUntilQuitAndEndsWithAPause) {
    AppHostOptions options;
    options.dataFolder = FreshFolder("Window");
    auto host = MakeHost(options);
    ASSERT_NE(host, nullptr);
    ASSERT_NE(host->GetWindow(), nullptr);
    SDL_Window* window = host->GetWindow()->Handle();
    EXPECT_STREQ(SDL_GetWindowTitle(window), "Velmora");
    EXPECT_EQ(host->GetWindow()->Width(), 540);
    EXPECT_EQ(host->GetWindow()->Height(), 960);
    EXPECT_NE(SDL_GetWindowFlags(window) & SDL_WINDOW_RESIZABLE, 0u);

    std::vector<std::string> calls;
    host->AddAppPauseHandler([&](bool paused) { calls.push_back(paused ? "pause" : "resume"); });
    host->AddQuitHandler([&] { calls.push_back("quit"); });
    // The window manager's close button, as SDL reports it, three frames in.
    host->Loop().AddLateFrameHook(0, [&](float) {
        // SDL adds its own quit event when a user closes the last window, but not for an event
        // pushed by hand. The host therefore has to end on the close event itself, and before a
        // fourth frame is counted.
        if (host->Loop().Frames() == 3) {
            SDL_Event close{};
            close.type = SDL_WINDOWEVENT;
            close.window.event = SDL_WINDOWEVENT_CLOSE;
            close.window.windowID = SDL_GetWindowID(window);
            SDL_PushEvent(&close);
        }
    });
    EXPECT_EQ(host->Run(), 0);
    EXPECT_EQ(host->Loop().Frames(), 3u);
    EXPECT_EQ(calls, (std::vector<std::string>{"pause", "quit"}));
    // The test stores no preference itself, yet the closing pause leaves the file behind.
    EXPECT_TRUE(std::filesystem::exists(options.dataFolder / "prefs.json"));
}

} // namespace
