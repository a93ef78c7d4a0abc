/*
 * Acts as a person at the main screen by building SDL events and giving them to the app host. Tap,
 * Hold and Drag all start with Aim, which finds the widget by its path, refuses it with a reason
 * if a press could not reach it, and yields the window pixel to press. Hold and Drag also run game
 * time between press and release, and Away moves the manual clock, so these three need a headless
 * app. Screenshot sends no event; it draws a frame and writes its pixels to a file.
 */
#include "UI/Driving/UiDriver.h"

#include "AppController.h"
#include "Platform/App/AppHost.h"
#include "Platform/Device/Window.h"
#include "Platform/Render/CanvasTransform.h"
#include "Platform/Render/Png.h"
#include "Platform/Render/ReferenceCanvas.h"
#include "Platform/Render/Renderer.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/Scene/ManualClock.h"
#include "Platform/Ui/Canvas.h"
#include "Platform/Ui/CanvasGroup.h"
#include "Platform/Ui/PointerDispatcher.h"
#include "Platform/Ui/RectTransform.h"
#include "Platform/Ui/Selectable.h"

#include <SDL_events.h>

#include <algorithm>
#include <cmath>
#include <sstream>

namespace UI::Driving {

namespace {

bool Fail(std::string* error, std::string message) {
    if (error != nullptr) {
        *error = std::move(message);
    }
    return false;
}

std::string Quoted(std::string_view text) {
    std::string quoted = "'";
    quoted += text;
    quoted += '\'';
    return quoted;
}

std::string PointText(Platform::RenderPoint point) {
    std::ostringstream text;
    text << "(" << point.x << ", " << point.y << ")";
    return text.str();
}

// Climbs from node through its parents; a node counts as being within itself.
bool IsWithin(const Platform::GameObject& node, const Platform::GameObject& root) {
    for (const Platform::GameObject* above = &node; above != nullptr; above = above->Parent()) {
        if (above == &root) {
            return true;
        }
    }
    return false;
}

// How the reference canvas sits in the window (or the offscreen picture).
Platform::CanvasTransform WindowFit(Platform::AppHost& host) {
    const Platform::Window* window = host.GetWindow();
    const int width = window != nullptr ? window->Width() : host.GetRenderer().OutputWidth();
    const int height = window != nullptr ? window->Height() : host.GetRenderer().OutputHeight();
    // Worked out on each call from the current size, so a resized window is taken into account.
    // Both directions, canvas to pixel and back, use this same fit.
    return Platform::CanvasTransform::Letterbox(static_cast<float>(width), static_cast<float>(height),
                                                Platform::ReferenceCanvas::Width, Platform::ReferenceCanvas::Height);
}

} // namespace

UiDriver::UiDriver(Platform::AppHost& host, Platform::Ui::Canvas* canvas) : host_(host), canvas_(canvas) {}

UiDriver UiDriver::ForMainScreen(Platform::AppHost& host) {
    // Without a controller the canvas is null; the driver is still made, and Find reports the
    // missing screen.
    return UiDriver(host, AppController::Instance != nullptr ? AppController::Instance->MainCanvas() : nullptr);
}

Platform::GameObject* UiDriver::Find(std::string_view path, std::string* error) const {
    Platform::Ui::Canvas* canvas = canvas_.Get();
    if (canvas == nullptr) {
        Fail(error, "no widget " + Quoted(path) + ": there is no main screen");
        return nullptr;
    }
    Platform::GameObject* node = &canvas->GetGameObject();
    std::string_view rest = path;
    // find gives npos when no slash is left, and substr then takes all of the rest, so the last
    // part needs no case of its own.
    std::string_view part = rest.substr(0, rest.find('/'));
    if (part != node->Name()) {
        Fail(error, "no widget " + Quoted(path) + ": paths start at the screen " + Quoted(node->Name()));
        return nullptr;
    }
    // Part by part, so that the message says how far the path got.
    while (part.size() < rest.size()) {
        // part is the front of rest, and being shorter means that a slash follows it, so dropping
        // one character more is within bounds. On the last part the two are equally long and the
        // loop ends.
        rest.remove_prefix(part.size() + 1);
        part = rest.substr(0, rest.find('/'));
        // A doubled or trailing slash gives an empty part, which is refused here without asking
        // the node for a child with no name.
        Platform::GameObject* child = part.empty() ? nullptr : node->Find(part);
        if (child == nullptr) {
            Fail(error, "no widget " + Quoted(path) + ": " + Quoted(node->Path()) + " has no child " + Quoted(part));
            return nullptr;
        }
        node = child;
    }
    return node;
}

// Quit is asked before pause, so an app that has quit is reported as such even if it also counts
// as paused.
bool UiDriver::CanSendInput(std::string* error) const {
    if (host_.HasQuit()) {
        return Fail(error, "the app has quit");
    }
    if (host_.IsPaused()) {
        return Fail(error, "the app is paused and takes no input");
    }
    return true;
}

bool UiDriver::Aim(std::string_view path, PressPoint& point, std::string* error) {
    // The reason goes into a local string first, so that the widget's path can be put in front of
    // it.
    if (std::string reason; !CanSendInput(&reason)) {
        return Fail(error, "cannot press " + Quoted(path) + ": " + reason);
    }
    Platform::GameObject* widget = Find(path, error);
    if (widget == nullptr) {
        return false;
    }
    if (!widget->ActiveInHierarchy()) {
        return Fail(error, Quoted(path) + " is inactive");
    }
    // Only an enabled Selectable that is not interactable refuses the press. A widget without one
    // passes, because other components can take a pointer too; the raycast further down decides.
    for (const auto& component : widget->Components()) {
        const auto* selectable = dynamic_cast<const Platform::Ui::Selectable*>(component.get());
        if (selectable != nullptr && selectable->IsEnabled() && !selectable->IsInteractable()) {
            return Fail(error, Quoted(path) + " is not interactable");
        }
    }
    if (!Platform::Ui::CanvasGroup::InteractableAt(*widget)) {
        return Fail(error, Quoted(path) + " is not interactable (a canvas group above switches it off)");
    }
    const auto* rect = widget->GetComponent<Platform::Ui::RectTransform>();
    if (rect == nullptr) {
        return Fail(error, Quoted(path) + " is not a widget (it has no rectangle)");
    }

    Platform::Ui::Canvas* screen = canvas_.Get();
    if (screen == nullptr) {
        return Fail(error, "cannot press " + Quoted(path) + ": there is no main screen");
    }
    Platform::Ui::Canvas& canvas = *screen;
    // What the player sees is laid out; without a painted frame (headless) nothing else lays it out.
    canvas.RebuildLayout();
    const Platform::RenderPoint centre = canvas.WorldToCanvas(rect->LocalToWorld().Apply(rect->Rect().Center()));
    const Platform::Vec2 size = canvas.ReferenceSize();
    // Written as a negation so that a NaN coordinate is refused as well, since its comparisons are
    // all false. The right and bottom edges are outside: x equal to the width does not count as on
    // the screen.
    if (!(centre.x >= 0.0f && centre.x < size.x && centre.y >= 0.0f && centre.y < size.y)) {
        return Fail(error, Quoted(path) + " lies outside the screen: its centre is at " + PointText(centre) +
                               " on a screen of " + PointText({size.x, size.y}));
    }

    point = ToWindow(centre.x, centre.y);

    // Where the press lands after the window's whole pixels: that point must be the widget's, not something above.
    const Platform::Vec2 landing =
        canvas.CanvasToWorld(WindowFit(host_).ToCanvas({static_cast<float>(point.x), static_cast<float>(point.y)}));
    // The test uses the rounded pixel turned back into the world, the same one the mouse events
    // will carry.
    const Platform::GameObject* hit = Platform::Ui::PointerDispatcher(canvas).Raycast(landing);
    if (hit == nullptr) {
        return Fail(error, "nothing at the centre of " + Quoted(path) + " takes a pointer");
    }
    // A press reaches the handlers from the hit object upwards: a hit outside the widget's subtree, even on one
    // of its parents (a scrolled-out button under its list's background), never reaches the widget.
    if (IsWithin(*hit, *widget)) {
        return true;
    }
    // Here the hit is one of the widget's parents, so nothing in the widget caught the pointer. A
    // hit in another branch falls through to the last message, which calls the widget covered.
    if (IsWithin(*widget, *hit)) {
        return Fail(error, "a press at the centre of " + Quoted(path) + " reaches " + Quoted(hit->Path()) +
                               " instead: nothing of the widget takes a pointer there");
    }
    return Fail(error, Quoted(path) + " is covered by " + Quoted(hit->Path()) + " at its centre");
}

UiDriver::PressPoint UiDriver::ToWindow(float canvasX, float canvasY) {
    const Platform::RenderPoint pixel = WindowFit(host_).ToOutput({canvasX, canvasY});
    // Rounding moves the point by up to half a pixel on each axis: 412.6 becomes 413. That is why
    // Aim and Drag turn the pixel back into canvas units before relying on it.
    return {static_cast<int>(std::lround(pixel.x)), static_cast<int>(std::lround(pixel.y))};
}

void UiDriver::SendMouseButton(bool down, PressPoint point) {
    SDL_Event event{};
    event.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
    event.button.type = event.type;
    // Device 0 and not SDL_TOUCH_MOUSEID, the id SDL gives to mouse events that it makes from
    // touches.
    event.button.which = 0;
    event.button.button = SDL_BUTTON_LEFT;
    event.button.state = down ? SDL_PRESSED : SDL_RELEASED;
    event.button.clicks = 1;
    event.button.x = point.x;
    event.button.y = point.y;
    host_.HandleEvent(event);
}

void UiDriver::SendMouseMotion(PressPoint point) {
    SDL_Event event{};
    event.type = SDL_MOUSEMOTION;
    event.motion.type = SDL_MOUSEMOTION;
    event.motion.which = 0;
    // In a motion event state is a mask of the buttons held down, so this says that the left one
    // is still pressed.
    event.motion.state = SDL_BUTTON_LMASK;
    event.motion.x = point.x;
    event.motion.y = point.y;
    host_.HandleEvent(event);
}

bool UiDriver::Tap(std::string_view path, std::string* error) {
    PressPoint point;
    if (!Aim(path, point, error)) {
        return false;
    }
    // Press and release follow each other at one point with no game time between them, so a tap
    // does not need a headless app.
    SendMouseButton(true, point);
    SendMouseButton(false, point);
    return true;
}

bool UiDriver::Hold(std::string_view path, double seconds, std::string* error) {
    // The negated comparison also catches NaN, and the second test catches infinity. Zero seconds
    // is allowed.
    if (!(seconds >= 0.0) || !std::isfinite(seconds)) {
        return Fail(error, "cannot hold " + Quoted(path) + " for " + std::to_string(seconds) + " seconds");
    }
    // Refused before aiming, so no button is left pressed.
    if (!host_.IsHeadless()) {
        return Fail(error, "holding " + Quoted(path) + " needs a headless app, whose time the driver moves");
    }
    PressPoint point;
    if (!Aim(path, point, error)) {
        return false;
    }
    SendMouseButton(true, point);
    // The widget is not aimed at again after this: the release goes to the pixel of the press,
    // even if the screen has changed in the meantime.
    host_.RunFor(seconds);
    // A pause or quit during the hold has cancelled the press already; the release then changes nothing.
    SendMouseButton(false, point);
    return true;
}

bool UiDriver::Drag(std::string_view path, float dx, float dy, double seconds, std::string* error) {
    if (!(seconds >= 0.0) || !std::isfinite(seconds) || !std::isfinite(dx) || !std::isfinite(dy)) {
        return Fail(error, "cannot drag " + Quoted(path) + " by " + std::to_string(dx) + ", " + std::to_string(dy) +
                               " over " + std::to_string(seconds) + " seconds");
    }
    if (!host_.IsHeadless()) {
        return Fail(error, "dragging " + Quoted(path) + " needs a headless app, whose time the driver moves");
    }
    PressPoint start;
    if (!Aim(path, start, error)) {
        return false;
    }
    // The path starts from the pixel really pressed, not from the widget's exact centre, so the
    // drag moves by dx and dy from where the finger went down.
    const Platform::RenderPoint from =
        WindowFit(host_).ToCanvas({static_cast<float>(start.x), static_cast<float>(start.y)});
    SendMouseButton(true, start);
    // One step a frame, so a list follows the finger and keeps the speed of its last frame when let go.
    const int steps = std::max(1, static_cast<int>(std::lround(seconds / Platform::AppHost::HeadlessFrameSeconds)));
    PressPoint point = start;
    // Each point is reckoned from the start, so rounding does not add up: -600 in 4 steps gives
    // -150, -300, -450 and -600. A drag of 0 seconds still gets one step, which goes the whole
    // way.
    for (int step = 1; step <= steps; ++step) {
        // Time runs before the move, so the release follows the last move with no game time
        // between them.
        host_.RunFor(seconds / steps);
        const float done = static_cast<float>(step) / static_cast<float>(steps);
        point = ToWindow(from.x + dx * done, from.y + dy * done);
        SendMouseMotion(point);
    }
    SendMouseButton(false, point);
    return true;
}

bool UiDriver::Back(std::string* error) {
    // The reason is passed on unchanged, since there is no widget path to put in front of it.
    if (!CanSendInput(error)) {
        return false;
    }
    SDL_Event event{};
    event.type = SDL_KEYDOWN;
    event.key.type = SDL_KEYDOWN;
    event.key.state = SDL_PRESSED;
    event.key.keysym.sym = SDLK_ESCAPE;
    event.key.keysym.scancode = SDL_SCANCODE_ESCAPE;
    host_.HandleEvent(event);
    // The same event is used again for the release, so the key and scancode set above still hold.
    event.type = SDL_KEYUP;
    event.key.type = SDL_KEYUP;
    event.key.state = SDL_RELEASED;
    host_.HandleEvent(event);
    return true;
}

bool UiDriver::Away(double seconds, std::string* error) {
    if (!(seconds >= 0.0) || !std::isfinite(seconds)) {
        return Fail(error, "cannot be away for " + std::to_string(seconds) + " seconds");
    }
    // A null clock means that time is not the driver's to move, so nothing is sent.
    Platform::ManualClock* clock = host_.GetManualClock();
    if (clock == nullptr) {
        return Fail(error, "being away needs a headless app, whose clock the driver moves");
    }
    // An app that is already paused is refused, so the minimize below starts from a running app.
    if (!CanSendInput(error)) {
        return false;
    }
    SDL_Event event{};
    event.type = SDL_WINDOWEVENT;
    event.window.event = SDL_WINDOWEVENT_MINIMIZED;
    host_.HandleEvent(event);
    // The clock jumps between minimize and restore, so the whole absence falls while the app has
    // been told it is minimized. No frames are run here for that time.
    clock->Advance(seconds);
    event.window.event = SDL_WINDOWEVENT_RESTORED;
    host_.HandleEvent(event);
    return true;
}

bool UiDriver::Screenshot(const std::filesystem::path& file, std::string* error) {
    Platform::Renderer& renderer = host_.GetRenderer();
    if (!renderer.DrawsPixels()) {
        return Fail(error, "cannot take a screenshot into " + file.string() +
                               ": the app draws no pixels (start it with offscreen pictures)");
    }
    // Actions such as a tap draw nothing themselves, so a new frame is drawn to show their effect
    // in the picture.
    host_.DrawFrame();
    const int width = renderer.OutputWidth();
    const int height = renderer.OutputHeight();
    const std::vector<uint8_t> pixels = renderer.ReadPixels();
    std::string writeError;
    // The writer's reason is kept in its own string and put behind a prefix, so the caller can
    // tell that it was the screenshot that failed.
    if (!Platform::WritePng(file, width, height, pixels, &writeError)) {
        return Fail(error, "cannot take a screenshot: " + writeError);
    }
    return true;
}

} // namespace UI::Driving
