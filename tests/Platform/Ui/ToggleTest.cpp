/*
 * Checks that toggles in a group keep at most one on, and in what order their changes are
 * reported. The fixture puts four toggles into one group and has their listeners append to a
 * shared log, so a test can compare whole sequences of changes. Changes come from taps, from code
 * with and without notification, and from inside a listener. Tests clear the log after their setup
 * steps so that it holds just the changes under examination.
 */
#include "UiTestSupport.h"

#include "Platform/Ui/Toggle.h"
#include "Platform/Ui/ToggleGroup.h"

#include <string>
#include <vector>

namespace {

using Platform::PointerPhase;
using Platform::Ui::Toggle;
using Platform::Ui::ToggleGroup;

class ToggleTest : public UiTest::UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        group = &Root().AddComponent<ToggleGroup>();
        for (int i = 0; i < 4; ++i) {
            auto& image =
                Panel(Root(), "Tab" + std::to_string(i), 100.0f + 200.0f * static_cast<float>(i), 100, 150, 100);
            auto& check = Panel(image.GetGameObject(), "Check", 0, 0, 20, 20);
            auto& toggle = image.GetGameObject().AddComponent<Toggle>();
            // The graphic is assigned after the component was added, so the toggle cannot rely on
            // having it at creation; the last test depends on this order.
            toggle.graphic = check;
            toggle.SetGroup(group);
            toggle.onValueChanged.AddListener(
                [this, i](bool on) { log.push_back(std::to_string(i) + (on ? " on" : " off")); });
            tabs.push_back(&toggle);
        }
    }

    // Tabs start 200 apart and are 150 wide, so tab 2 covers x 500 to 650 and is tapped at 550.
    // That point also lies clear of the 20-unit check in the corner.
    void Tap(int tab) {
        const float x = 150.0f + 200.0f * static_cast<float>(tab);
        Input().Handle(At(PointerPhase::Down, x, 150));
        Input().Handle(At(PointerPhase::Up, x, 150));
    }

    ToggleGroup* group = nullptr;
    std::vector<Toggle*> tabs;
    std::vector<std::string> log;
};

TEST_F(ToggleTest, GroupKeepsOneOnAndReportsTheOthersFirst) {
    tabs[1]->SetIsOn(true);
    EXPECT_EQ(log, (std::vector<std::string>{"1 on"}));
    log.clear();

    Tap(2);
    EXPECT_EQ(log, (std::vector<std::string>{"1 off", "2 on"}));
    EXPECT_EQ(group->ActiveToggle(), tabs[2]);
    EXPECT_TRUE(tabs[2]->graphic->IsEnabled());
    EXPECT_FALSE(tabs[1]->graphic->IsEnabled()) << "the check shows only while on";

    log.clear();
    Tap(2);
    EXPECT_TRUE(tabs[2]->IsOn()) << "a click cannot switch off the only one on";
    EXPECT_TRUE(log.empty());
    group->allowSwitchOff = true;
    Tap(2);
    EXPECT_FALSE(group->AnyTogglesOn());

    // Tabs set in code in the order the menu does it: 1, 2, 3 off, then 0 on.
    log.clear();
    tabs[3]->SetIsOn(true);
    log.clear();
    // Tabs 1 and 2 are already off and log nothing. Tab 3 may go off with no other on because
    // allowSwitchOff is still true from above.
    for (int i = 1; i <= 3; ++i) {
        tabs[static_cast<std::size_t>(i)]->SetIsOn(false);
    }
    tabs[0]->SetIsOn(true);
    EXPECT_EQ(log, (std::vector<std::string>{"3 off", "0 on"}));
}

TEST_F(ToggleTest, SetWithoutNotifyTellsNobody) {
    tabs[0]->SetIsOn(true);
    log.clear();
    // Tab 0 is switched off by this call as well, and the empty log shows that its listener is not
    // told either.
    tabs[3]->SetIsOnWithoutNotify(true);
    EXPECT_TRUE(log.empty());
    EXPECT_TRUE(tabs[3]->IsOn());
    EXPECT_FALSE(tabs[0]->IsOn()) << "the group still keeps one on";

    // A listener may set another toggle from inside its own change.
    tabs[1]->onValueChanged.AddListener([this](bool on) {
        // Switching tab 2 on turns tab 1 off again, which calls this listener a second time with
        // false; the condition keeps that call from setting tab 2 again.
        if (on) {
            tabs[2]->SetIsOn(true);
        }
    });
    tabs[1]->SetIsOn(true);
    EXPECT_TRUE(tabs[2]->IsOn());
    EXPECT_FALSE(tabs[1]->IsOn());
    EXPECT_EQ(group->ActiveToggle(), tabs[2]);

    // A destroyed toggle leaves the group.
    tabs[2]->GetGameObject().Destroy();
    // The frame completes the destruction. The vector still holds the old pointer, so the checks
    // after it go through the group instead.
    Frame();
    EXPECT_FALSE(group->AnyTogglesOn());
    EXPECT_EQ(group->Toggles().size(), 3u);
}

// The check graphic is given after the toggle was added, as views build it: the toggles left off must not show it.
TEST_F(ToggleTest, ACheckGivenAfterTheToggleWasAddedShowsTheStateFromTheStart) {
    for (std::size_t i = 0; i < tabs.size(); ++i) {
        // For the tabs other than 1 this sets a state they already have, so their checks have to
        // be hidden without any change of value to trigger it.
        tabs[i]->SetIsOnWithoutNotify(i == 1);
    }
    Frame();
    for (std::size_t i = 0; i < tabs.size(); ++i) {
        EXPECT_EQ(tabs[i]->graphic->IsEnabled(), i == 1) << "tab " << i;
    }
}

} // namespace
