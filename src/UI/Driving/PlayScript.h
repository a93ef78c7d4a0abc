#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Platform {
class AppHost;
}

namespace UI::Driving {

// A play script: what a person does on the main screen, one action a line at a game time in seconds from the
// start ("12.5 tap MainScreen/TopPanel/CollectButton", "20 hold MainScreen/FieldHoldDown 3",
// "25 drag MainScreen/Popups/MarketplacePopup 0 -600 1", "30 back", "31 screenshot shot.png", "40 away 3600"). Blank
// lines and lines starting with '#' are left out. A script is read whole before anything runs, so a typing slip on line
// 40 is found before line 1 plays.
class PlayScript {
public:
    enum class Verb { Tap, Hold, Drag, Back, Screenshot, Away };
    struct Action {
        int line = 0;
        // Game seconds from the start at which the action begins.
        double time = 0.0;
        Verb verb = Verb::Back;
        // The widget path (tap, hold, drag) or the picture's file (screenshot).
        std::string argument;
        // How long a hold, a drag or an absence lasts.
        double seconds = 0.0;
        // How far a drag moves the finger, in canvas units (y downwards).
        float dx = 0.0f;
        float dy = 0.0f;
    };

    // name is what messages call the script (its file as given). Nullopt, with "NAME:LINE: message" in error, for
    // the first line that is not an action, a time that is not a finite non-negative number of seconds, or a time
    // before the end of the action above it (a hold or a drag lasts its seconds; an absence takes no game time).
    static std::optional<PlayScript> Parse(std::string_view text, const std::string& name,
                                           std::string* error = nullptr);
    // Parse of the file's text; a file that cannot be read is refused with its reason.
    static std::optional<PlayScript> Load(const std::filesystem::path& file, std::string* error = nullptr);

    const std::vector<Action>& Actions() const { return actions_; }
    bool TakesScreenshots() const;
    // The game time at which the last action is over; 0 without actions.
    double EndTime() const;

    // Plays the actions in order on the running headless app's main screen, running game time up to each one.
    // Stops at the first action that fails, with "NAME:LINE: message" in error; a quit ends the run early.
    bool Run(Platform::AppHost& host, std::string* error = nullptr) const;

private:
    std::string name_;
    std::vector<Action> actions_;
};

} // namespace UI::Driving
