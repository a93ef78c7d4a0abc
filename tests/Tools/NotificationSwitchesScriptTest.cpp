/*
 * Runs the simulator on an emptied data folder with a script that works the notification options,
 * then reads what the run left on disk. Two files carry the result: prefs.json holds the stored
 * switch, and the notification schedule holds the notices still planned when the run ended.
 * Checking both shows that the switch was saved and that it had its effect on the planned notices.
 */
#include "Tools/ChildProcess.h"

#include "Platform/Json/JsonValue.h"
#include "Platform/Notifications/NotificationSchedule.h"
#include "TestOutput.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>

namespace {

using Tools::ChildProcess;

std::filesystem::path Script() {
    return std::filesystem::path(VELMORA_ASSETS_DIR).parent_path() / "tools" / "velmora-sim" / "scripts" /
           "notification-switches.txt";
}

// A missing file reads as empty text and so ends as a failed parse; callers need only test the
// optional.
std::optional<Platform::JsonValue> ReadJson(const std::filesystem::path& file) {
    std::ifstream in(file);
    std::stringstream text;
    text << in.rdbuf();
    return Platform::JsonValue::Parse(text.str());
}

TEST(NotificationSwitchesScriptTest, TheRemindersSwitchedOffInTheOptionsLeaveOnlyTheBoostsNotice) {
    ASSERT_TRUE(std::filesystem::exists(Script())) << Script();
    const std::filesystem::path folder = TestOutput::Folder() / "NotificationSwitchesScript" / "data";
    // Preferences or planned notices of an earlier run would otherwise mix with those checked
    // below.
    std::filesystem::remove_all(folder);
    const ChildProcess::Result r = ChildProcess::Run(ChildProcess::BuiltProgram("velmora-sim"),
                                                     {"--script", Script().string(), "--data-dir", folder.string()},
                                                     {{"VELMORA_SAVE_KEY", "sim-notif-key-0123456789abcdefgh"},
                                                      {"VELMORA_SAVE_IV", "sim-notif-iv-012"},
                                                      {"LANG", "en_US.UTF-8"}});
    ASSERT_EQ(r.status, 0) << r.err;

    const std::optional<Platform::JsonValue> prefs = ReadJson(folder / "prefs.json");
    ASSERT_TRUE(prefs.has_value() && prefs->IsObject());
    const Platform::JsonValue* reminders = prefs->Find("notif.reminders");
    ASSERT_NE(reminders, nullptr);
    // The fallback is -1 because 0 is the expected value: a member that is not an integer must not
    // pass as switched off.
    EXPECT_EQ(reminders->AsInt64().value_or(-1), 0);

    // The run's end put the game in the background: the double damage boost's notice (id 5) alone, named whole.
    const Platform::NotificationSchedule schedule(folder / Platform::NotificationSchedule::FileName);
    const auto entries = schedule.Load();
    // This has to stop the test on a mismatch, since entries[0] is read next and an empty schedule
    // has no such element.
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].Id, 5);
    EXPECT_EQ(entries[0].Title, "Double Damage ended");
    EXPECT_NE(entries[0].Text.find("Double Damage"), std::string::npos) << entries[0].Text;
}

} // namespace
