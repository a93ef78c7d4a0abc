#include "Platform/App/AppHost.h"

#include "Platform/App/StopSignals.h"
#include "Platform/Device/Display.h"
#include "Platform/Device/Window.h"
#include "Platform/Log/Log.h"
#include "Platform/Render/Backdrop.h"
#include "Platform/Render/NullRenderer.h"
#include "Platform/Render/ReferenceCanvas.h"
#include "Platform/Render/RenderPasses.h"
#include "Platform/Render/SdlRenderer.h"
#include "Platform/Scene/MainLoop.h"
#include "Platform/Scene/ManualClock.h"
#include "Platform/Scene/Resources.h"
#include "Platform/Scene/SystemClock.h"
#include "Platform/Storage/DataFolder.h"
#include "Platform/Storage/DataFolderLock.h"
#include "Platform/Storage/Preferences.h"
#include "Platform/Tween/Tweens.h"
#include "Platform/Ui/Canvas.h"
#include "Platform/Ui/SdlUiPainter.h"

#include <SDL.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <optional>
#include <string_view>
#include <system_error>

namespace Platform {

namespace {

constexpr int TweenHookOrder = 100;
constexpr int RenderHookOrder = 1000;
constexpr double MicrosPerSecond = 1e6;
constexpr int64_t MicrosPerFrame = 100'000;
static_assert(MicrosPerFrame == static_cast<int64_t>(AppHost::HeadlessFrameSeconds * MicrosPerSecond));
// Far beyond any run a person asks for, and far inside what microseconds in 64 bits can count.
constexpr double MaxRunSeconds = 1e12;
// While paused no frame runs; the loop only waits for the window to come back.
constexpr int PausedWaitMilliseconds = 250;

bool Fail(std::string* error, std::string message) {
    if (error != nullptr) {
        *error = std::move(message);
    }
    return false;
}

bool IsUnset(const char* name) {
    const char* value = std::getenv(name);
    return value == nullptr || *value == '\0';
}

// SDL would otherwise try a console driver and fail late or take over the screen; with nothing asked for and
// no desktop session there is no display to open a window on.
std::optional<std::string> MissingDisplayReason() {
    if (IsUnset("SDL_VIDEODRIVER") && IsUnset("DISPLAY") && IsUnset("WAYLAND_DISPLAY")) {
        return "neither DISPLAY nor WAYLAND_DISPLAY is set";
    }
    return std::nullopt;
}

bool PrepareDataFolder(const std::filesystem::path& requested, std::filesystem::path& folder, std::string* error) {
    if (requested.empty()) {
        return Fail(error, "no data folder given");
    }
    std::error_code ec;
    folder = std::filesystem::absolute(requested, ec);
    if (ec) {
        return Fail(error, "cannot use the data folder '" + requested.string() + "': " + ec.message());
    }
    if (std::filesystem::exists(folder, ec) && !std::filesystem::is_directory(folder, ec)) {
        return Fail(error, "the data folder '" + folder.string() + "' is not a folder");
    }
    std::filesystem::create_directories(folder, ec);
    if (ec) {
        return Fail(error, "cannot create the data folder '" + folder.string() + "': " + ec.message());
    }
    if (access(folder.c_str(), W_OK | X_OK) != 0) {
        return Fail(error, "the data folder '" + folder.string() +
                               "' is not writable: " + std::generic_category().message(errno));
    }
    return true;
}

template <class Handlers, class... Args> void CallAll(const Handlers& handlers, const Args&... args) {
    for (const auto& handler : handlers) {
        try {
            handler(args...);
        } catch (const std::exception& exception) {
            Log::Exception(exception);
        }
    }
}

} // namespace

AppHost::AppHost(int windowWidth, int windowHeight)
    : device_(windowWidth, windowHeight), painter_([](Renderer& renderer) {
          Backdrop backdrop;
          backdrop.fieldPicture = RenderPasses::FieldPicture();
          backdrop.Draw(renderer);
      }) {}

std::unique_ptr<AppHost> AppHost::Create(const AppHostOptions& options, std::string* error) {
    const bool windowed = options.mode == AppHostOptions::Mode::Window;
    // Headless events are read as if from a window of the picture's size, so injected taps land where they would.
    std::unique_ptr<AppHost> host(new AppHost(options.width, options.height));

    if (windowed) {
        if (const std::optional<std::string> reason = MissingDisplayReason()) {
            Fail(error, "no display available (" + *reason + ")");
            return nullptr;
        }
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            Fail(error, std::string("no display available (") + SDL_GetError() + ")");
            return nullptr;
        }
        host->videoStarted_ = true;
        // With the desktop's display out of reach SDL settles for a driver that draws into memory: the game
        // would run on, invisible. Such a driver is used only when asked for by name (SDL_VIDEODRIVER).
        const std::string_view driver = SDL_GetCurrentVideoDriver() != nullptr ? SDL_GetCurrentVideoDriver() : "";
        if ((driver == "offscreen" || driver == "dummy") && IsUnset("SDL_VIDEODRIVER")) {
            const char* display = std::getenv("DISPLAY");
            const char* wayland = std::getenv("WAYLAND_DISPLAY");
            const std::string named = !IsUnset("WAYLAND_DISPLAY") ? std::string("WAYLAND_DISPLAY=") + wayland
                                                                  : std::string("DISPLAY=") + display;
            Fail(error, "no display available (cannot reach the display " + named + ")");
            return nullptr;
        }
        // Without a screen a GL context buys nothing, and SDL would load a GL stack just to draw into memory.
        if (std::string_view(SDL_GetCurrentVideoDriver()) == "offscreen") {
            SDL_SetHint(SDL_HINT_RENDER_DRIVER, "software");
            SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        }
    }

    std::filesystem::path folder;
    if (!PrepareDataFolder(options.dataFolder, folder, error)) {
        return nullptr;
    }
    // Before anything in the folder is opened: a second game on it must leave everything as it is.
    host->folderLock_ = DataFolderLock::Acquire(folder, error);
    if (host->folderLock_ == nullptr) {
        return nullptr;
    }
    host->dataFolder_ = folder;
    host->backendUrl_ = options.backendUrl;
    DataFolder::Set(folder);
    Log::OpenFile(folder);
    Preferences::Open(folder / Preferences::FileName);
    if (!options.assetsRoot.empty()) {
        Resources::SetRoot(options.assetsRoot);
    }

    if (windowed) {
        host->clock_ = std::make_unique<SystemClock>();
        host->window_ = Window::Open(options.title, options.width, options.height, error);
        if (host->window_ == nullptr) {
            return nullptr;
        }
        host->device_.SetWindowSize(host->window_->Width(), host->window_->Height());
        host->renderer_ = SdlRenderer::ForWindow(host->window_->Handle(), true, error);
    } else {
        auto manual = std::make_unique<ManualClock>();
        // A headless run stands for playing now, unless it is asked to start at a given time.
        manual->SetDeviceUnixSeconds(options.headlessStartUnixSeconds.value_or(SystemClock().DeviceUnixSeconds()));
        host->manualClock_ = manual.get();
        host->clock_ = std::move(manual);
        if (options.renderOffscreen) {
            host->renderer_ = SdlRenderer::Offscreen(options.width, options.height, error);
        } else {
            host->renderer_ = std::make_unique<NullRenderer>(options.width, options.height);
        }
    }
    if (host->renderer_ == nullptr) {
        return nullptr;
    }
    Display::SetScreenSize(Display::ScreenPixels{host->renderer_->OutputWidth(), host->renderer_->OutputHeight()});

    host->loop_ = std::make_unique<MainLoop>(*host->clock_);
    host->loop_->AddLateFrameHook(TweenHookOrder, [](float dt) { Tweens::Update(dt); });
    host->loop_->AddLateFrameHook(RenderHookOrder, [raw = host.get()](float) { raw->RenderFrame(); });
    Log::Info("Started with the data folder " + folder.string());
    return host;
}

AppHost::~AppHost() {
    if (loop_ != nullptr) {
        Shutdown();
    } else if (!dataFolder_.empty()) {
        // Create gave up after opening the log: nothing ran, so there is nothing to save.
        Log::Close();
    }
    // Scene objects may still reach the clock and the renderer while they are destroyed.
    loop_.reset();
    // The UI painter's textures belong to the renderer.
    uiPainter_.reset();
    if (renderer_ != nullptr) {
        Display::SetScreenSize(std::nullopt);
    }
    renderer_.reset();
    window_.reset();
    clock_.reset();
    if (videoStarted_) {
        SDL_QuitSubSystem(SDL_INIT_VIDEO);
    }
}

int AppHost::Run() {
    if (IsHeadless()) {
        Log::Error("AppHost::Run needs a window; a headless host runs with RunFor");
        return 1;
    }
    pacer_.Restart(clock_->RealSeconds());
    while (!device_.HasQuit()) {
        PumpEvents();
        if (device_.HasQuit()) {
            break;
        }
        if (device_.IsPaused()) {
            SDL_Event event;
            if (SDL_WaitEventTimeout(&event, PausedWaitMilliseconds) != 0) {
                HandleEvent(event);
            }
            for (const auto& tick : pausedTickHandlers_) {
                tick();
            }
            pacer_.Restart(clock_->RealSeconds());
            continue;
        }
        loop_->RunFrame();
        PaceFrame();
    }
    Shutdown();
    return 0;
}

void AppHost::RunFor(double gameSeconds) {
    if (!IsHeadless()) {
        Log::Error("AppHost::RunFor needs a headless host");
        return;
    }
    if (!(gameSeconds > 0.0) || !(gameSeconds <= MaxRunSeconds)) {
        return;
    }
    // Whole microseconds, so that a hundred frames of 0.1 s make exactly 10 s and not 9.999999999999998.
    const auto total = static_cast<int64_t>(std::llround(gameSeconds * MicrosPerSecond));
    for (int64_t done = 0; done < total && !device_.HasQuit() && !StopRequested();) {
        const int64_t frame = std::min(MicrosPerFrame, total - done);
        done += frame;
        manualClock_->Advance(static_cast<double>(frame) / MicrosPerSecond);
        // Time in the background passes on the clock, but it is not game time.
        if (!loop_->IsSuspended()) {
            gameMicrosRun_ += frame;
            loop_->RunFrame();
        }
    }
}

bool AppHost::StopRequested() const {
    return StopSignals::Received() != 0;
}

double AppHost::GameSecondsRun() const {
    return static_cast<double>(gameMicrosRun_) / MicrosPerSecond;
}

void AppHost::Quit() {
    device_.RequestQuit(pending_);
    DispatchPending();
}

void AppHost::HandleEvent(const SDL_Event& event) {
    device_.Translate(event, pending_);
    DispatchPending();
}

void AppHost::DispatchPending() {
    // A handler that injects events or quits only queues them: they are dispatched after the current one, in
    // order, by the outermost call.
    if (dispatching_) {
        return;
    }
    dispatching_ = true;
    for (size_t i = 0; i < pending_.size(); ++i) {
        const DeviceEvent event = pending_[i];
        Dispatch(event);
    }
    pending_.clear();
    dispatching_ = false;
}

void AppHost::Dispatch(const DeviceEvent& event) {
    switch (event.type) {
    case DeviceEventType::AppPause:
        loop_->Suspend();
        CallAll(pauseHandlers_, true);
        // A paused app may never come back: what the handlers set must be on disk now.
        Preferences::Save();
        return;
    case DeviceEventType::AppResume:
        // Before any handler, so that the first frame after the resume does not catch up the absence.
        loop_->Resume();
        CallAll(pauseHandlers_, false);
        return;
    case DeviceEventType::Quit:
        CallAll(quitHandlers_);
        return;
    case DeviceEventType::BackKey:
        CallAll(backKeyHandlers_);
        return;
    case DeviceEventType::Key:
        CallAll(keyHandlers_, event.key);
        return;
    case DeviceEventType::Pointer:
        CallAll(pointerHandlers_, event.pointer);
        return;
    case DeviceEventType::LowMemory:
        CallAll(lowMemoryHandlers_);
        return;
    case DeviceEventType::Redraw:
        ForceRedraw();
        RenderFrame();
        return;
    }
}

void AppHost::PumpEvents() {
    SDL_Event event;
    while (!device_.HasQuit() && SDL_PollEvent(&event) != 0) {
        HandleEvent(event);
    }
}

void AppHost::RenderFrame() {
    if (!renderer_->DrawsPixels()) {
        DrawFrame();
        renderer_->Present();
        return;
    }
    if (!DrawFrameIfChanged()) {
        ++framesLeftUndrawn_;
        return;
    }
    renderer_->Present();
}

namespace {

// The versions of the textures a UI list draws, batch by batch: a texture's pixels may change under the same list.
void TextureVersions(const Ui::UiDrawList& list, std::vector<uint64_t>& versions) {
    versions.clear();
    for (const Ui::UiDrawBatch& batch : list.Batches()) {
        versions.push_back(batch.texture != nullptr ? batch.texture->Version() : 0);
    }
}

bool SameBatches(const Ui::UiDrawList& a, const Ui::UiDrawList& b) {
    if (a.Batches().size() != b.Batches().size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.Batches().size(); ++i) {
        const Ui::UiDrawBatch& x = a.Batches()[i];
        const Ui::UiDrawBatch& y = b.Batches()[i];
        if (x.texture != y.texture || x.target != y.target || x.clipped != y.clipped || x.firstIndex != y.firstIndex ||
            x.indexCount != y.indexCount || std::memcmp(&x.dest, &y.dest, sizeof(x.dest)) != 0 ||
            std::memcmp(&x.clip, &y.clip, sizeof(x.clip)) != 0) {
            return false;
        }
    }
    return true;
}

template <class T> bool SameItems(const std::vector<T>& a, const std::vector<T>& b) {
    return a.size() == b.size() && (a.empty() || std::memcmp(a.data(), b.data(), a.size() * sizeof(T)) == 0);
}

} // namespace

bool AppHost::DrawFrameIfChanged() {
    // A window may have been resized since.
    Display::SetScreenSize(Display::ScreenPixels{renderer_->OutputWidth(), renderer_->OutputHeight()});
    frames_.Begin(*renderer_);
    frames_.SetTarget(Renderer::MainOutput);
    RenderPasses::RunAll(frames_);
    frames_.SetTarget(Renderer::MainOutput);
    frames_.SetTransform(CanvasTransform::Letterbox(static_cast<float>(renderer_->OutputWidth()),
                                                    static_cast<float>(renderer_->OutputHeight()),
                                                    ReferenceCanvas::Width, ReferenceCanvas::Height));
    painter_(frames_);
    Ui::Canvas* canvas = uiCanvas_.Get();
    if (canvas != nullptr && uiPainter_ == nullptr) {
        if (auto* sdl = dynamic_cast<SdlRenderer*>(renderer_.get())) {
            uiPainter_ = std::make_unique<Ui::SdlUiPainter>(*sdl);
        }
    }
    const Ui::UiDrawList* ui = nullptr;
    if (canvas != nullptr && uiPainter_ != nullptr) {
        canvas->SetScreenSize(renderer_->OutputWidth(), renderer_->OutputHeight());
        ui = &uiPass_.Build(*canvas);
    }
    const Ui::UiDrawList empty;
    const Ui::UiDrawList& list = ui != nullptr ? *ui : empty;
    const CanvasTransform uiTransform = canvas != nullptr ? canvas->ScreenTransform() : CanvasTransform{};
    std::vector<uint64_t>& versions = uiVersionsNow_;
    TextureVersions(list, versions);
    if (frames_.SameAsLastDrawn() && SameItems(list.Vertices(), drawnUi_.Vertices()) &&
        SameItems(list.Indices(), drawnUi_.Indices()) && SameBatches(list, drawnUi_) && versions == drawnUiVersions_ &&
        std::memcmp(&uiTransform, &drawnUiTransform_, sizeof(uiTransform)) == 0) {
        return false;
    }
    frames_.Replay();
    // The UI draws the render targets it shows through the renderer, fitted to the output as the painter was.
    renderer_->SetTarget(Renderer::MainOutput);
    renderer_->SetTransform(frames_.Transform());
    if (ui != nullptr) {
        uiPainter_->Paint(*ui, uiTransform);
    }
    drawnUi_ = list;
    drawnUiVersions_.swap(versions);
    drawnUiTransform_ = uiTransform;
    return true;
}

void AppHost::DrawFrame() {
    // Drawn past the recorder: the next frame cannot be told from this one by what it asks for.
    frames_.Invalidate();
    // A window may have been resized since.
    Display::SetScreenSize(Display::ScreenPixels{renderer_->OutputWidth(), renderer_->OutputHeight()});
    renderer_->SetTarget(Renderer::MainOutput);
    RenderPasses::RunAll(*renderer_);
    renderer_->SetTarget(Renderer::MainOutput);
    renderer_->SetTransform(CanvasTransform::Letterbox(static_cast<float>(renderer_->OutputWidth()),
                                                       static_cast<float>(renderer_->OutputHeight()),
                                                       ReferenceCanvas::Width, ReferenceCanvas::Height));
    painter_(*renderer_);
    if (Ui::Canvas* canvas = uiCanvas_.Get()) {
        if (uiPainter_ == nullptr) {
            if (auto* sdl = dynamic_cast<SdlRenderer*>(renderer_.get())) {
                uiPainter_ = std::make_unique<Ui::SdlUiPainter>(*sdl);
            }
        }
        if (uiPainter_ != nullptr) {
            canvas->SetScreenSize(renderer_->OutputWidth(), renderer_->OutputHeight());
            uiPass_.Draw(*canvas, *uiPainter_);
        }
    }
}

void AppHost::PaceFrame() {
    const double wait = pacer_.WaitAfterFrame(clock_->RealSeconds(), Display::TargetFrameRate());
    // Rounded down: waking a little early costs a spin of the loop, waking late costs a frame.
    const auto milliseconds = static_cast<Uint32>(wait * 1000.0);
    if (milliseconds > 0) {
        SDL_Delay(milliseconds);
    }
}

void AppHost::Shutdown() {
    if (shutDown_) {
        return;
    }
    shutDown_ = true;
    Preferences::Save();
    Log::Info("Stopped");
    Log::Close();
}

void AppHost::AddAppPauseHandler(std::function<void(bool paused)> handler) {
    pauseHandlers_.push_back(std::move(handler));
}

void AppHost::AddPausedTickHandler(std::function<void()> handler) {
    pausedTickHandlers_.push_back(std::move(handler));
}

void AppHost::AddQuitHandler(std::function<void()> handler) {
    quitHandlers_.push_back(std::move(handler));
}

void AppHost::AddBackKeyHandler(std::function<void()> handler) {
    backKeyHandlers_.push_back(std::move(handler));
}

void AppHost::AddKeyHandler(std::function<void(char key)> handler) {
    keyHandlers_.push_back(std::move(handler));
}

void AppHost::AddPointerHandler(std::function<void(const PointerEvent&)> handler) {
    pointerHandlers_.push_back(std::move(handler));
}

void AppHost::AddLowMemoryHandler(std::function<void()> handler) {
    lowMemoryHandlers_.push_back(std::move(handler));
}

void AppHost::SetKeepScreenOn(bool keepOn) {
    if (SDL_WasInit(SDL_INIT_VIDEO) == 0) {
        return;
    }
    if (keepOn) {
        SDL_DisableScreenSaver();
    } else {
        SDL_EnableScreenSaver();
    }
}

void AppHost::SetUiCanvas(Ui::Canvas* canvas) {
    uiCanvas_ = Ref<Ui::Canvas>(canvas);
}

void AppHost::SetPainter(std::function<void(Renderer&)> painter) {
    if (painter) {
        painter_ = std::move(painter);
    }
}

} // namespace Platform
