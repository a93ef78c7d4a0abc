#pragma once

#include "Platform/App/AppHostOptions.h"
#include "Platform/App/FramePacer.h"
#include "Platform/Device/Device.h"
#include "Platform/Device/PointerEvent.h"
#include "Platform/Render/FrameRecorder.h"
#include "Platform/Scene/Ref.h"
#include "Platform/Ui/UiRenderPass.h"

#include <SDL_events.h>

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace Platform {

class Clock;
class DataFolderLock;
class MainLoop;
class ManualClock;
class Renderer;
class Window;
namespace Ui {
class Canvas;
class SdlUiPainter;
} // namespace Ui

// The running app: owns the clock, the main loop, the window and its renderer (or a headless renderer), and the
// data folder with the log and the preferences in it. It turns device events into app pause, resume, quit, back
// key and pointer notices, and paces frames. Run() drives a window until quit; RunFor() runs headless game time
// as fast as the machine allows.
class AppHost {
public:
    // Game seconds one headless frame covers: five fixed steps.
    static constexpr double HeadlessFrameSeconds = 0.1;

    // nullptr, with error set to a sentence for the user, when there is no display (window mode) or the data
    // folder cannot be used, also when another process holds it (the host locks its folder until it is gone).
    // Only one host should exist at a time: the log, preferences and Time are global.
    static std::unique_ptr<AppHost> Create(const AppHostOptions& options, std::string* error = nullptr);
    ~AppHost();
    AppHost(const AppHost&) = delete;
    AppHost& operator=(const AppHost&) = delete;

    // Window mode: frames until the window closes or Quit() is called, then the shutdown. Returns the exit status.
    int Run();
    // Headless mode: moves the clock gameSeconds (to the microsecond) in frames of HeadlessFrameSeconds, the last
    // one partial, running a frame for each while the app is not paused, then returns; it may be called again to
    // go on. Stops early after a quit or a stop signal.
    void RunFor(double gameSeconds);
    // A stop signal arrived (StopSignals, installed by a headless program): the run is to end as a quit does.
    bool StopRequested() const;
    // Ends the app as closing the window does: an app pause first when running, then the quit notice.
    void Quit();
    // Handles one SDL event as if it came from the window (headless runs and tests inject events this way).
    void HandleEvent(const SDL_Event& event);

    // Called with true when the app goes to the background (and before a quit), false when it comes back.
    void AddAppPauseHandler(std::function<void(bool paused)> handler);
    // Runs about four times a second while the app is in the background (the window minimised), when no frame runs.
    void AddPausedTickHandler(std::function<void()> handler);
    void AddQuitHandler(std::function<void()> handler);
    void AddBackKeyHandler(std::function<void()> handler);
    // The letter keys of a developer build's tools.
    void AddKeyHandler(std::function<void(char key)> handler);
    void AddPointerHandler(std::function<void(const PointerEvent&)> handler);
    void AddLowMemoryHandler(std::function<void()> handler);
    // Draws the screen in canvas units; the default draws the field backdrop with the field's picture
    // (RenderPasses::FieldPicture) in its square.
    void SetPainter(std::function<void(Renderer&)> painter);
    // The UI tree drawn over the painted screen every frame, fitted to the output; nullptr for none. A frame
    // draws, in order: the render passes (the field camera into its target), the painter, then this canvas.
    void SetUiCanvas(Ui::Canvas* canvas);
    // Draws that frame into the main output now, without presenting it, so its pixels can be read back.
    void DrawFrame();
    // Draws and presents a frame, unless it asks for exactly what the frame on the screen asked for: a screen that
    // changes nothing costs no drawing. The loop calls it after every frame.
    void RenderFrame();
    // The next RenderFrame draws whatever it asks for (the window's pixels may have been lost).
    void ForceRedraw() { frames_.Invalidate(); }
    // Frames RenderFrame left undrawn, as the same as the one on the screen.
    int64_t FramesLeftUndrawn() const { return framesLeftUndrawn_; }
    // Keeps the screen awake while the app runs, or leaves sleeping to the system's setting. Nothing happens
    // without a display (headless).
    static void SetKeepScreenOn(bool keepOn);

    bool IsHeadless() const { return manualClock_ != nullptr; }
    bool IsPaused() const { return device_.IsPaused(); }
    bool HasQuit() const { return device_.HasQuit(); }
    MainLoop& Loop() { return *loop_; }
    Clock& GetClock() { return *clock_; }
    // Headless only; nullptr with a window.
    ManualClock* GetManualClock() { return manualClock_; }
    Renderer& GetRenderer() { return *renderer_; }
    // nullptr when headless.
    Window* GetWindow() { return window_.get(); }
    const std::filesystem::path& DataFolder() const { return dataFolder_; }
    const std::optional<std::string>& BackendUrl() const { return backendUrl_; }
    // Seconds of frames RunFor has run so far: time spent paused is left out.
    double GameSecondsRun() const;

private:
    AppHost(int windowWidth, int windowHeight);
    void DispatchPending();
    void Dispatch(const DeviceEvent& event);
    void PumpEvents();
    // Draws the frame through the recorder; false when its calls and its UI are those of the frame on the screen.
    bool DrawFrameIfChanged();
    void PaceFrame();
    void Shutdown();

    // First, so that it goes last: the folder stays this process's until everything in it is written.
    std::unique_ptr<DataFolderLock> folderLock_;
    bool videoStarted_ = false;
    std::filesystem::path dataFolder_;
    std::optional<std::string> backendUrl_;
    std::unique_ptr<Clock> clock_;
    ManualClock* manualClock_ = nullptr;
    std::unique_ptr<Window> window_;
    std::unique_ptr<Renderer> renderer_;
    std::unique_ptr<MainLoop> loop_;
    Device device_;
    std::vector<DeviceEvent> pending_;
    std::vector<std::function<void(bool)>> pauseHandlers_;
    std::vector<std::function<void()>> pausedTickHandlers_;
    std::vector<std::function<void()>> quitHandlers_;
    std::vector<std::function<void()>> backKeyHandlers_;
    std::vector<std::function<void(char)>> keyHandlers_;
    std::vector<std::function<void(const PointerEvent&)>> pointerHandlers_;
    std::vector<std::function<void()>> lowMemoryHandlers_;
    std::function<void(Renderer&)> painter_;
    Ref<Ui::Canvas> uiCanvas_;
    Ui::UiRenderPass uiPass_;
    // Made on first use when the renderer draws through SDL; the headless null renderer has none.
    std::unique_ptr<Ui::SdlUiPainter> uiPainter_;
    // The last drawn frame's calls and UI, to tell whether the next one changes anything.
    FrameRecorder frames_;
    Ui::UiDrawList drawnUi_;
    std::vector<uint64_t> drawnUiVersions_;
    std::vector<uint64_t> uiVersionsNow_;
    CanvasTransform drawnUiTransform_;
    int64_t framesLeftUndrawn_ = 0;
    FramePacer pacer_;
    int64_t gameMicrosRun_ = 0;
    bool dispatching_ = false;
    bool shutDown_ = false;
};

} // namespace Platform
