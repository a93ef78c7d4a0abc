/*
 * Checks how raw SDL events become the game's own device events. Small builders make the SDL
 * events, Feed passes them in order through a device, and Describe turns the result into a short
 * text that the case tables compare. The device remembers what came before, such as a pause, a
 * quit, held pointers and the window size, so the order of events within a case matters. The last
 * test looks at pointer positions, which the text leaves out.
 */
#include "Platform/Device/Device.h"

#include <SDL_touch.h>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Platform::Device;
using Platform::DeviceEvent;
using Platform::DeviceEventType;
using Platform::PointerPhase;

SDL_Event WindowEvent(Uint8 which, Sint32 data1 = 0, Sint32 data2 = 0) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = which;
    e.window.data1 = data1;
    e.window.data2 = data2;
    return e;
}

SDL_Event Quit() {
    SDL_Event e{};
    e.type = SDL_QUIT;
    return e;
}

SDL_Event Key(SDL_Keycode key, Uint8 repeat = 0) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = key;
    e.key.repeat = repeat;
    return e;
}

// The default which of 0 stands for an ordinary mouse; SDL_TOUCH_MOUSEID marks mouse events that
// SDL made from touches.
SDL_Event Mouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    // SDL_Event is a union, so only the member that belongs to the event type may be filled.
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = x;
        e.motion.y = y;
        e.motion.which = which;
    } else {
        e.button.x = x;
        e.button.y = y;
        e.button.button = button;
        e.button.which = which;
    }
    return e;
}

// x and y are fractions of the window from 0 to 1, as SDL reports touches, not pixels as for the
// mouse. The default touch id only has to differ from SDL_MOUSE_TOUCHID.
SDL_Event Finger(Uint32 type, SDL_FingerID finger, float x, float y, SDL_TouchID touch = 7) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = touch;
    e.tfinger.fingerId = finger;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

// One letter per event, so a sequence reads as a word: P pause, R resume, Q quit, B back, L low memory,
// D redraw, K and the letter for a letter key; pointers as phase letter and id: d0 m0 u0 c0.
std::string Describe(const std::vector<DeviceEvent>& events) {
    std::string text;
    for (const DeviceEvent& e : events) {
        if (!text.empty()) {
            text += ' ';
        }
        switch (e.type) {
        case DeviceEventType::AppPause:
            text += 'P';
            break;
        case DeviceEventType::AppResume:
            text += 'R';
            break;
        case DeviceEventType::Quit:
            text += 'Q';
            break;
        case DeviceEventType::BackKey:
            text += 'B';
            break;
        case DeviceEventType::LowMemory:
            text += 'L';
            break;
        case DeviceEventType::Redraw:
            text += 'D';
            break;
        case DeviceEventType::Key:
            text += 'K';
            text += e.key;
            break;
        case DeviceEventType::Pointer:
            // The phase is used as an index, so its values must stay 0 to 3 in the order down,
            // move, up, cancel.
            text += "dmuc"[static_cast<int>(e.pointer.phase)];
            text += std::to_string(e.pointer.id);
            break;
        }
    }
    return text;
}

// The text covers only this call, but the device keeps its state, so a second call on the same
// device goes on from where the first one ended.
std::string Feed(Device& device, const std::vector<SDL_Event>& events) {
    std::vector<DeviceEvent> out;
    for (const SDL_Event& e : events) {
        device.Translate(e, out);
    }
    return Describe(out);
}

TEST(DeviceTest, BackgroundReasonsGiveOnePauseAndOneResume) {
    struct Case {
        const char* name;
        std::vector<SDL_Event> events;
        const char* expected;
    };
    // Minimising or hiding starts a pause, and the first restored or shown event ends it. Focus
    // changes do neither. An exposed event asks for a redraw only during a pause: in the last case
    // the one before minimising gives nothing.
    const Case cases[] = {
        {"minimise then restore",
         {WindowEvent(SDL_WINDOWEVENT_MINIMIZED), WindowEvent(SDL_WINDOWEVENT_RESTORED)},
         "P R"},
        {"minimise takes the focus too",
         {WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST), WindowEvent(SDL_WINDOWEVENT_MINIMIZED),
          WindowEvent(SDL_WINDOWEVENT_RESTORED), WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED)},
         "P R"},
        {"restored without the focus plays on",
         {WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST), WindowEvent(SDL_WINDOWEVENT_MINIMIZED),
          WindowEvent(SDL_WINDOWEVENT_RESTORED)},
         "P R"},
        {"hidden then shown", {WindowEvent(SDL_WINDOWEVENT_HIDDEN), WindowEvent(SDL_WINDOWEVENT_SHOWN)}, "P R"},
        {"losing the focus alone plays on",
         {WindowEvent(SDL_WINDOWEVENT_FOCUS_LOST), WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED)},
         ""},
        {"restored twice resumes once",
         {WindowEvent(SDL_WINDOWEVENT_MINIMIZED), WindowEvent(SDL_WINDOWEVENT_RESTORED),
          WindowEvent(SDL_WINDOWEVENT_SHOWN)},
         "P R"},
        {"a focused window needs no resume", {WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED)}, ""},
        {"exposed while paused asks for a drawing",
         {WindowEvent(SDL_WINDOWEVENT_EXPOSED), WindowEvent(SDL_WINDOWEVENT_MINIMIZED),
          WindowEvent(SDL_WINDOWEVENT_EXPOSED)},
         "P D"},
    };
    for (const Case& c : cases) {
        // A new device for each case, so that no pause or held pointer is carried over.
        Device device(540, 960);
        EXPECT_EQ(Feed(device, c.events), c.expected) << c.name;
    }
}

TEST(DeviceTest, QuitAlwaysFollowsAPauseAndEndsTheStream) {
    struct Case {
        const char* name;
        std::vector<SDL_Event> events;
        const char* expected;
    };
    // A device that is already paused adds no second P before the Q. In the last case the mouse
    // holds id 0 and finger 3 got id 1, and both are cancelled before the pause, so no press stays
    // open.
    const Case cases[] = {
        {"close while running", {WindowEvent(SDL_WINDOWEVENT_CLOSE)}, "P Q"},
        {"close while minimised", {WindowEvent(SDL_WINDOWEVENT_MINIMIZED), WindowEvent(SDL_WINDOWEVENT_CLOSE)}, "P Q"},
        {"window close then SDL quit", {WindowEvent(SDL_WINDOWEVENT_CLOSE), Quit()}, "P Q"},
        {"nothing after the quit",
         {Quit(), WindowEvent(SDL_WINDOWEVENT_RESTORED), WindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED), Key(SDLK_ESCAPE),
          Mouse(SDL_MOUSEBUTTONDOWN, 10, 10)},
         "P Q"},
        {"a held press is cancelled before the pause",
         {Mouse(SDL_MOUSEBUTTONDOWN, 10, 10), Finger(SDL_FINGERDOWN, 3, 0.5f, 0.5f), Quit()},
         "d0 d1 c0 c1 P Q"},
    };
    for (const Case& c : cases) {
        Device device(540, 960);
        EXPECT_EQ(Feed(device, c.events), c.expected) << c.name;
        EXPECT_TRUE(device.HasQuit()) << c.name;
    }

    // A quit asked for by the program takes the same path as one from SDL: the pause comes first,
    // and asking twice gives one quit.
    Device device(540, 960);
    std::vector<DeviceEvent> out;
    device.RequestQuit(out);
    device.RequestQuit(out);
    EXPECT_EQ(Describe(out), "P Q");
}

TEST(DeviceTest, BackKeyIsOnePressOfEscapeWhileRunning) {
    Device device(540, 960);
    // The B events come from the first Escape and from SDLK_AC_BACK. The Escape with repeat set is
    // a held key and gives nothing, and neither does the space, which is no letter.
    EXPECT_EQ(Feed(device, {Key(SDLK_ESCAPE), Key(SDLK_ESCAPE, 1), Key(SDLK_AC_BACK), Key(SDLK_SPACE)}), "B B");
    // The same device is now paused and swallows the Escape.
    EXPECT_EQ(Feed(device, {WindowEvent(SDL_WINDOWEVENT_MINIMIZED), Key(SDLK_ESCAPE)}), "P");
    std::vector<DeviceEvent> out;
    SDL_Event lowMemory{};
    lowMemory.type = SDL_APP_LOWMEMORY;
    // The device is still paused from the call above, yet low memory is reported.
    device.Translate(lowMemory, out);
    EXPECT_EQ(Describe(out), "L");
}

TEST(DeviceTest, PressesPairUpWithTheirReleasesById) {
    struct Case {
        const char* name;
        std::vector<SDL_Event> events;
        const char* expected;
    };
    // The mouse has id 0 and fingers count from 1. In the case of the smallest free id, finger 100
    // gets 1 and finger 200 gets 2; once 100 lifts, finger 300 takes 1 while 200 keeps 2. A finger
    // is known by its touch device and finger id together. Motion and release count only for a
    // pointer whose press was reported and not cancelled, so mouse moves without a button and
    // releases after a pause vanish.
    const Case cases[] = {
        {"mouse press, drag, release",
         {Mouse(SDL_MOUSEMOTION, 1, 1), Mouse(SDL_MOUSEBUTTONDOWN, 10, 10), Mouse(SDL_MOUSEMOTION, 20, 20),
          Mouse(SDL_MOUSEBUTTONUP, 20, 20), Mouse(SDL_MOUSEMOTION, 30, 30)},
         "d0 m0 u0"},
        {"other buttons are not pointers",
         {Mouse(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_BUTTON_RIGHT), Mouse(SDL_MOUSEBUTTONUP, 10, 10, SDL_BUTTON_RIGHT)},
         ""},
        {"a release without a press is dropped", {Mouse(SDL_MOUSEBUTTONUP, 10, 10)}, ""},
        {"mouse events SDL makes from touches are dropped",
         {Finger(SDL_FINGERDOWN, 5, 0.1f, 0.1f), Mouse(SDL_MOUSEBUTTONDOWN, 54, 96, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID),
          Mouse(SDL_MOUSEBUTTONUP, 54, 96, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID), Finger(SDL_FINGERUP, 5, 0.1f, 0.1f)},
         "d1 u1"},
        {"touches SDL makes from the mouse are dropped",
         {Finger(SDL_FINGERDOWN, 0, 0.1f, 0.1f, SDL_MOUSE_TOUCHID),
          Finger(SDL_FINGERUP, 0, 0.1f, 0.1f, SDL_MOUSE_TOUCHID)},
         ""},
        {"fingers take the smallest free id",
         {Finger(SDL_FINGERDOWN, 100, 0.1f, 0.1f), Finger(SDL_FINGERDOWN, 200, 0.2f, 0.2f),
          Finger(SDL_FINGERMOTION, 200, 0.3f, 0.3f), Finger(SDL_FINGERUP, 100, 0.1f, 0.1f),
          Finger(SDL_FINGERDOWN, 300, 0.4f, 0.4f), Finger(SDL_FINGERUP, 200, 0.3f, 0.3f),
          Finger(SDL_FINGERUP, 300, 0.4f, 0.4f)},
         "d1 d2 m2 u1 d1 u2 u1"},
        {"the same finger id on two touch devices is two pointers",
         {Finger(SDL_FINGERDOWN, 1, 0.1f, 0.1f, 7), Finger(SDL_FINGERDOWN, 1, 0.1f, 0.1f, 8)},
         "d1 d2"},
        {"presses during a pause and their releases are dropped",
         {WindowEvent(SDL_WINDOWEVENT_MINIMIZED), Mouse(SDL_MOUSEBUTTONDOWN, 10, 10),
          Finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f), WindowEvent(SDL_WINDOWEVENT_RESTORED),
          Mouse(SDL_MOUSEBUTTONUP, 10, 10), Finger(SDL_FINGERUP, 1, 0.5f, 0.5f)},
         "P R"},
        {"a cancelled press gets no release after the resume",
         {Finger(SDL_FINGERDOWN, 1, 0.5f, 0.5f), WindowEvent(SDL_WINDOWEVENT_MINIMIZED),
          WindowEvent(SDL_WINDOWEVENT_RESTORED), Finger(SDL_FINGERMOTION, 1, 0.6f, 0.6f),
          Finger(SDL_FINGERUP, 1, 0.6f, 0.6f)},
         "d1 c1 P R"},
    };
    for (const Case& c : cases) {
        Device device(540, 960);
        EXPECT_EQ(Feed(device, c.events), c.expected) << c.name;
    }
}

TEST(DeviceTest, PointerPositionsAreCanvasUnitsOfTheCurrentWindowSize) {
    Device device(540, 960);
    std::vector<DeviceEvent> out;
    // At 540 by 960 one pixel is two canvas units, so 270, 480 becomes 540, 960. The finger below
    // is at 0.25 * 540 = 135 and 0.75 * 960 = 720 pixels, which gives 270, 1440.
    device.Translate(Mouse(SDL_MOUSEBUTTONDOWN, 270, 480), out);
    device.Translate(Finger(SDL_FINGERDOWN, 1, 0.25f, 0.75f), out);
    // A square window: the canvas is 562.5 px wide, centred, so window x 218.75 is canvas x 0.
    device.Translate(WindowEvent(SDL_WINDOWEVENT_SIZE_CHANGED, 1000, 1000), out);
    // Both pointers were pressed at the old size, but their releases are measured with the new
    // one: (500 - 218.75) * 1.92 = 540.
    device.Translate(Mouse(SDL_MOUSEBUTTONUP, 500, 500), out);
    // This is window x 100, left of the canvas, so the expected x is negative, (100 - 218.75) *
    // 1.92 = -228: positions are not clamped to the canvas.
    device.Translate(Finger(SDL_FINGERUP, 1, 0.1f, 0.5f), out);
    // Two presses and two releases; the size change itself gives no event. ASSERT keeps the loop
    // below within the four expected entries.
    ASSERT_EQ(out.size(), 4u);
    const struct {
        float x;
        float y;
    } expected[] = {{540.0f, 960.0f}, {270.0f, 1440.0f}, {540.0f, 960.0f}, {(100.0f - 218.75f) * 1.92f, 960.0f}};
    for (size_t i = 0; i < out.size(); ++i) {
        EXPECT_NEAR(out[i].pointer.position.x, expected[i].x, 1e-2f) << i;
        EXPECT_NEAR(out[i].pointer.position.y, expected[i].y, 1e-2f) << i;
    }
}

} // namespace
