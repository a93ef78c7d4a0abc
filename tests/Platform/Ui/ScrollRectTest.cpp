/*
 * Drives a scroll view with synthetic pointer events and checks where its content ends up. The
 * fixture builds a masked viewport, a larger content and a button row inside it; the tests then
 * drag, tap or set the normalized position and read back the content's top-left corner in the
 * world. Pointer input and scrolling share the same objects, so the tests also cover how a press
 * is told apart from a drag. The inertia test needs frames between the pointer events, since
 * gliding depends on time passing.
 */
#include "UiTestSupport.h"

#include "Platform/Ui/Button.h"
#include "Platform/Ui/RectMask.h"
#include "Platform/Ui/ScrollRect.h"

namespace {

using Platform::PointerPhase;
using Platform::Vec2;
using Platform::Ui::Button;
using Platform::Ui::ScrollRect;

// A 300 x 400 viewport over a 900 x 1000 content, which starts with its top-left at the viewport's top-left.
class ScrollRectTest : public UiTest::UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        auto& viewport = Panel(Root(), "Viewport", 100, 100, 300, 400);
        viewport.GetGameObject().AddComponent<Platform::Ui::RectMask>();
        scroll = &viewport.GetGameObject().AddComponent<ScrollRect>();
        auto& content = Panel(viewport.GetGameObject(), "Content", 0, 0, 900, 1000);
        // With anchors and pivot all at the top-left, a zero anchoredPosition puts the content's
        // top-left exactly on the viewport's. It also makes sizeDelta the plain size, which a
        // later test uses to shrink the content.
        content.Rect()->anchorMin = content.Rect()->anchorMax = content.Rect()->pivot = {0.0f, 1.0f};
        content.Rect()->anchoredPosition = {0.0f, 0.0f};
        scroll->content = *content.Rect();
        // The row fills the top 100 units of the content, so at the start it covers x 100 to 400
        // and y 400 to 500 in the world.
        auto& row = Panel(content.GetGameObject(), "Row", 0, 900, 300, 100);
        row.GetGameObject().AddComponent<Button>().onClick.AddListener([this] { ++clicks; });
    }

    Vec2 ContentTopLeft() const { return scroll->content->WorldCorners()[1]; }

    // Moves in five equal steps, the last of which lands on the end point, so the release itself
    // adds no travel. No frame runs in between.
    void Drag(Vec2 from, Vec2 to) {
        Input().Handle(At(PointerPhase::Down, from.x, from.y));
        const int steps = 5;
        for (int i = 1; i <= steps; ++i) {
            const float t = static_cast<float>(i) / steps;
            Input().Handle(At(PointerPhase::Move, from.x + (to.x - from.x) * t, from.y + (to.y - from.y) * t));
        }
        Input().Handle(At(PointerPhase::Up, to.x, to.y));
    }

    ScrollRect* scroll = nullptr;
    int clicks = 0;
};

TEST_F(ScrollRectTest, DragMovesTheContentWithinItsBounds) {
    struct Case {
        const char* name;
        Vec2 drag;
        Vec2 topLeft; // of the content, world
        Vec2 normalized;
    };
    // The viewport's top-left is (100, 500); the content may go 600 left and 600 up.
    const Case cases[] = {
        {"up by 200", {0, 200}, {100, 700}, {0.0f, 1.0f - 200.0f / 600.0f}},
        {"left by 100", {-100, 0}, {0, 700}, {100.0f / 600.0f, 1.0f - 200.0f / 600.0f}},
        {"far up and left, clamped", {-5000, 5000}, {-500, 1100}, {1.0f, 0.0f}},
        {"far down and right, clamped", {5000, -5000}, {100, 500}, {0.0f, 1.0f}},
    };
    // The cases build on one another, so their order matters: "left by 100" still expects y = 700
    // from the drag before it. The expected shifts equal the full pointer travel, which means that
    // the distance spent crossing the drag threshold must not be lost.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Drag({250, 300}, Vec2{250, 300} + c.drag);
        EXPECT_NEAR(ContentTopLeft().x, c.topLeft.x, 0.01f);
        EXPECT_NEAR(ContentTopLeft().y, c.topLeft.y, 0.01f);
        EXPECT_NEAR(scroll->NormalizedPosition().x, c.normalized.x, 1e-4f);
        EXPECT_NEAR(scroll->NormalizedPosition().y, c.normalized.y, 1e-4f);
    }
    EXPECT_EQ(clicks, 0) << "a drag over a button is no click";
}

TEST_F(ScrollRectTest, NormalizedPositionAndSmallContent) {
    // The content can travel 900 - 300 = 600 sideways and 1000 - 400 = 600 upwards. Horizontally
    // 0.5 moves it left by 300; vertically the scale is reversed, with 1 at the top, so 0 moves it
    // up by the full 600.
    scroll->SetNormalizedPosition({0.5f, 0.0f});
    EXPECT_NEAR(ContentTopLeft().x, 100.0f - 300.0f, 0.01f);
    EXPECT_NEAR(ContentTopLeft().y, 500.0f + 600.0f, 0.01f) << "0 shows the bottom";
    scroll->SetNormalizedPosition({2.0f, -1.0f});
    EXPECT_NEAR(scroll->NormalizedPosition().x, 1.0f, 1e-4f) << "clamped";

    // A content smaller than the viewport sticks to its top-left whatever is asked.
    scroll->content->sizeDelta = {200.0f, 100.0f};
    scroll->SetNormalizedPosition({0.7f, 0.3f});
    EXPECT_NEAR(ContentTopLeft().x, 100.0f, 0.01f);
    EXPECT_NEAR(ContentTopLeft().y, 500.0f, 0.01f);
}

TEST_F(ScrollRectTest, ATapInsideTheViewportStillClicks) {
    Input().Handle(At(PointerPhase::Down, 150, 450));
    Input().Handle(At(PointerPhase::Move, 153, 452)); // under the drag threshold
    Input().Handle(At(PointerPhase::Up, 153, 452));
    EXPECT_EQ(clicks, 1);
}

TEST_F(ScrollRectTest, InertiaGlidesAndStopsAtTheEdge) {
    scroll->inertia = true;
    scroll->vertical = false;
    Input().Handle(At(PointerPhase::Down, 350, 300));
    // Time has to pass between the moves for the drag to have a speed that can carry on after the
    // release.
    Frame(0.02);
    Input().Handle(At(PointerPhase::Move, 320, 300));
    Frame(0.02);
    Input().Handle(At(PointerPhase::Move, 290, 300));
    Input().Handle(At(PointerPhase::Up, 290, 300));
    const float released = ContentTopLeft().x;
    Frame(0.05);
    EXPECT_LT(ContentTopLeft().x, released) << "it glides on after the release";
    EXPECT_NEAR(ContentTopLeft().y, 500.0f, 0.01f) << "the locked axis stays";
    // Runs long enough for the glide to end. The left edge is at 100 - 600 = -500, and the
    // velocity must be exactly zero by then, not merely small.
    for (int i = 0; i < 200; ++i) {
        Frame(0.05);
    }
    EXPECT_GE(ContentTopLeft().x, -500.0f - 0.01f) << "never past the edge";
    EXPECT_EQ(scroll->Velocity().x, 0.0f);
}

} // namespace
