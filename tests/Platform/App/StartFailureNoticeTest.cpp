/*
 * Sets the display variables to a row of environments and checks in which of them a failed start
 * is shown as a box. A guard object saves the variables and puts them back, and a handler
 * installed for each case records the text instead of a person reading it. DisplayAvailable and
 * Show must give the same answer for a case, and the wording differs between a failed start and an
 * error while running.
 */
#include "Platform/App/StartFailureNotice.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

namespace {

using Platform::StartFailureNotice;

// Sets the display variables for one case and puts back what was there.
class DisplayVariables {
public:
    DisplayVariables() {
        for (std::size_t i = 0; i < Names.size(); ++i) {
            const char* value = std::getenv(Names[i]);
            // An unset variable is kept apart from an empty one, so that the destructor unsets it
            // again and does not leave it set to "".
            saved_[i] = value != nullptr ? std::optional<std::string>(value) : std::nullopt;
        }
    }
    ~DisplayVariables() {
        for (std::size_t i = 0; i < Names.size(); ++i) {
            Set(Names[i], saved_[i]);
        }
        // The handler holds a reference to a vector local to the loop body, so none may stay
        // installed for later tests.
        StartFailureNotice::SetHandlerForTests({});
    }
    static void Set(const char* name, const std::optional<std::string>& value) {
        if (value.has_value()) {
            setenv(name, value->c_str(), 1);
        } else {
            unsetenv(name);
        }
    }
    static constexpr std::array<const char*, 3> Names{"SDL_VIDEODRIVER", "DISPLAY", "WAYLAND_DISPLAY"};

private:
    std::array<std::optional<std::string>, 3> saved_;
};

TEST(StartFailureNoticeTest, TheReasonComesInABoxOnlyWhereADisplayIsThere) {
    // Declared first: the variables are saved before a case changes them, and put back even when
    // an ASSERT leaves the test early.
    DisplayVariables restore;
    struct Case {
        const char* name;
        std::optional<std::string> driver, display, wayland;
        bool shown;
    };
    const std::vector<Case> cases = {
        {"a desktop session", std::nullopt, ":0", std::nullopt, true},
        {"a Wayland session", std::nullopt, std::nullopt, "wayland-0", true},
        {"a driver named by the player", "x11", ":0", std::nullopt, true},
        {"no session (a console, a service)", std::nullopt, std::nullopt, std::nullopt, false},
        {"an empty display name", std::nullopt, "", std::nullopt, false},
        {"drawing into memory", "offscreen", ":0", std::nullopt, false},
        {"no video at all", "dummy", ":0", "wayland-0", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DisplayVariables::Set("SDL_VIDEODRIVER", c.driver);
        DisplayVariables::Set("DISPLAY", c.display);
        DisplayVariables::Set("WAYLAND_DISPLAY", c.wayland);
        std::vector<std::string> boxes;
        StartFailureNotice::SetHandlerForTests([&boxes](const std::string& text) { boxes.push_back(text); });
        const std::string reason = "the data folder '/tmp/x' is in use by another Velmora";
        EXPECT_EQ(StartFailureNotice::DisplayAvailable(), c.shown);
        EXPECT_EQ(StartFailureNotice::Show(reason), c.shown);
        ASSERT_EQ(boxes.size(), c.shown ? 1u : 0u);
        if (c.shown) {
            EXPECT_EQ(boxes[0], "Velmora could not start:\n\n" + reason);
        }
    }
    EXPECT_EQ(StartFailureNotice::Message("out of memory", StartFailureNotice::When::WhileRunning),
              "Velmora stopped on an error:\n\nout of memory");
}

} // namespace
