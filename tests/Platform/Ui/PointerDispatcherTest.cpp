/*
 * Sends Down, Move, Up and Cancel events by hand into a dispatcher built over the fixture's canvas
 * and checks which widget hears of them. A Down picks the topmost widget hit, and the release of
 * that pointer id goes to it wherever it happens; a click also needs the release to lie over it.
 * No frames run in between, so a change in the tree has to show at the very next event.
 */
#include "UiTestSupport.h"

#include "Platform/Ui/Button.h"
#include "Platform/Ui/CanvasGroup.h"
#include "Platform/Ui/HoldDownButton.h"
#include "Platform/Ui/PointerDispatcher.h"
#include "Platform/Ui/RectMask.h"

#include <string>
#include <vector>

namespace {

using Platform::PointerPhase;
using Platform::Ui::Button;
using Platform::Ui::CanvasGroup;
using Platform::Ui::HoldDownButton;
using Platform::Ui::PointerData;
using Platform::Ui::PointerDispatcher;
using Platform::Ui::RectMask;

class PointerDispatcherTest : public UiTest::UiFixture {
protected:
    // A button over a panel at the given place whose clicks are written to the log by name.
    Button& MakeButton(Platform::GameObject& parent, const std::string& name, float x, float y, float w, float h) {
        auto& image = Panel(parent, name, x, y, w, h);
        auto& button = image.GetGameObject().AddComponent<Button>();
        button.targetGraphic = image;
        // `name` is captured by value because the parameter is gone by the time a click comes.
        button.onClick.AddListener([this, name] { log.push_back(name); });
        return button;
    }

    void Tap(PointerDispatcher& input, float x, float y, int id = 0) {
        input.Handle(At(PointerPhase::Down, x, y, id));
        input.Handle(At(PointerPhase::Up, x, y, id));
    }

    std::vector<std::string> log;
};

TEST_F(PointerDispatcherTest, ReleaseReachesThePressedWidgetAndClicksOnlyOverIt) {
    PointerDispatcher input(*canvas);
    auto& a = MakeButton(Root(), "A", 100, 100, 200, 100);
    MakeButton(Root(), "B", 400, 100, 200, 100);

    Tap(input, 150, 150);
    EXPECT_EQ(log, (std::vector<std::string>{"A"}));

    // Pressed on A, moved away and released over B: A sees its release and nobody clicks.
    input.Handle(At(PointerPhase::Down, 150, 150));
    EXPECT_TRUE(a.IsPressed());
    EXPECT_EQ(a.targetGraphic->tint, a.colors.pressed);
    input.Handle(At(PointerPhase::Move, 450, 150));
    input.Handle(At(PointerPhase::Up, 450, 150));
    EXPECT_FALSE(a.IsPressed());
    EXPECT_EQ(a.targetGraphic->tint, a.colors.normal);
    EXPECT_EQ(log.size(), 1u);

    // Moving out and back before the release still clicks.
    input.Handle(At(PointerPhase::Down, 150, 150));
    input.Handle(At(PointerPhase::Move, 900, 900));
    // A different spot from the press, which is fine: the release need only lie on A, which covers
    // 100..300 by 100..200.
    input.Handle(At(PointerPhase::Up, 160, 140));
    EXPECT_EQ(log, (std::vector<std::string>{"A", "A"}));

    // A cancelled press never clicks; a disabled button neither.
    input.Handle(At(PointerPhase::Down, 150, 150));
    input.Handle(At(PointerPhase::Cancel, 150, 150));
    a.SetInteractable(false);
    Tap(input, 150, 150);
    EXPECT_EQ(log.size(), 2u);
    EXPECT_EQ(a.targetGraphic->tint, a.colors.disabled);
}

TEST_F(PointerDispatcherTest, RaycastTakesTheTopmostAndSkipsWhatCannotBeHit) {
    PointerDispatcher input(*canvas);
    auto& under = MakeButton(Root(), "Under", 0, 0, 500, 500);
    auto& over = MakeButton(Root(), "Over", 100, 100, 300, 300);
    struct Case {
        const char* name;
        // Changes the scene for this row on top of what earlier rows did, so the order of the rows
        // matters: several first undo the change made by the row before.
        std::function<void()> arrange;
        const char* expected; // the button that clicks at (200, 200), or "" for none
    };
    const Case cases[] = {
        {"later sibling is on top", [] {}, "Over"},
        {"moved below", [&] { over.GetGameObject().SetAsFirstSibling(); }, "Under"},
        {"back on top", [&] { over.GetGameObject().SetAsLastSibling(); }, "Over"},
        {"inactive", [&] { over.GetGameObject().SetActive(false); }, "Under"},
        {"graphic not a raycast target",
         [&] {
             over.GetGameObject().SetActive(true);
             over.targetGraphic->raycastTarget = false;
         },
         "Under"},
        {"group lets pointers through",
         [&] {
             over.targetGraphic->raycastTarget = true;
             over.GetGameObject().AddComponent<CanvasGroup>().blocksRaycasts = false;
         },
         "Under"},
        {"group not interactable blocks but ignores",
         [&] {
             // Found here because the row before added it.
             auto* group = over.GetGameObject().GetComponent<CanvasGroup>();
             group->blocksRaycasts = true;
             // Over still takes the hit but does not click, and Under gets nothing either, so no
             // name is logged.
             group->interactable = false;
         },
         ""},
        {"destroyed",
         [&] {
             over.GetGameObject().Destroy();
             under.GetGameObject().SetAsLastSibling();
         },
         "Under"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.arrange();
        log.clear();
        Tap(input, 200, 200);
        EXPECT_EQ(log, c.expected[0] == '\0' ? std::vector<std::string>{} : std::vector<std::string>{c.expected});
    }
}

TEST_F(PointerDispatcherTest, MasksHideWhatLiesOutsideThem) {
    PointerDispatcher input(*canvas);
    auto& viewport = Box(Root(), "Viewport", 100, 100, 200, 200);
    viewport.GetGameObject().AddComponent<RectMask>();
    // Half of this button sticks out of the viewport's right side.
    MakeButton(viewport.GetGameObject(), "Inside", 150, 50, 100, 100);
    auto& behind = MakeButton(Root(), "Behind", 0, 0, 1080, 1920);
    // Made last, it would otherwise lie over the viewport and take both taps.
    behind.GetGameObject().SetAsFirstSibling();

    // Positions are relative to the parent, so Inside covers x 250..350, of which the viewport
    // shows the part up to 300. x = 280 hits it; x = 330 is on the button but outside the mask and
    // falls through to Behind.
    Tap(input, 280, 200);
    Tap(input, 330, 200);
    EXPECT_EQ(log, (std::vector<std::string>{"Inside", "Behind"}));
}

TEST_F(PointerDispatcherTest, HoldDownCountsEveryPointerAndReleasesThemWhenDisabled) {
    PointerDispatcher input(*canvas);
    auto& image = Panel(Root(), "SpeedUp", 100, 100, 300, 300);
    auto& button = image.GetGameObject().AddComponent<HoldDownButton>();
    button.SetInteractable(false); // pointer events come all the same
    std::vector<std::string> events;
    button.onPointerDown.AddListener(
        [&](const PointerData& d) { events.push_back("down" + std::to_string(d.pointerId)); });
    button.onPointerUp.AddListener(
        [&](const PointerData& d) { events.push_back((d.cancelled ? "cancel" : "up") + std::to_string(d.pointerId)); });

    input.Handle(At(PointerPhase::Down, 150, 150, 0));
    input.Handle(At(PointerPhase::Down, 200, 200, 1));
    input.Handle(At(PointerPhase::Up, 900, 900, 0)); // released outside
    input.Handle(At(PointerPhase::Down, 250, 250, 2));
    // Pointers 1 and 2 are still down, so the disable releases both as cancelled, in the order
    // they were pressed. Pointer 0 had its own release already and gets none.
    button.GetGameObject().SetActive(false);
    input.Handle(At(PointerPhase::Up, 200, 200, 1)); // already released by the disable
    button.GetGameObject().SetActive(true);
    // The button is active again, yet this adds no event, because the disable already ended that
    // press.
    input.Handle(At(PointerPhase::Up, 250, 250, 2));
    EXPECT_EQ(events, (std::vector<std::string>{"down0", "down1", "up0", "down2", "cancel1", "cancel2"}));
    EXPECT_FALSE(button.IsPressed());
    // The dispatcher itself must not keep a pointer as pressed once its Up has come, even if the
    // button had let go earlier.
    EXPECT_EQ(input.PressedCount(), 0u);
}

} // namespace
