/*
 * Builds small trees of rectangles, sets the public fields of layout groups, fitters and labels on
 * them, and checks the rectangles that come out. Field changes are followed by
 * LayoutRebuilder::ForceRebuildLayoutImmediate before a rectangle is read back. World y points up,
 * so a top edge is YMax and columns run towards smaller y. The last test counts label layouts
 * instead, with UiRenderPass::Build standing for a frame.
 */
#include "UiTestSupport.h"

#include "Platform/Ui/ContentSizeFitter.h"
#include "Platform/Ui/GridLayoutGroup.h"
#include "Platform/Ui/HorizontalLayoutGroup.h"
#include "Platform/Ui/Label.h"
#include "Platform/Ui/LayoutElement.h"
#include "Platform/Ui/LayoutRebuilder.h"
#include "Platform/Ui/UiRenderPass.h"
#include "Platform/Ui/VerticalLayoutGroup.h"

namespace {

using Platform::Vec2;
using Platform::Ui::ContentSizeFitter;
using Platform::Ui::GridLayoutGroup;
using Platform::Ui::HorizontalLayoutGroup;
using Platform::Ui::Label;
using Platform::Ui::LayoutElement;
using Platform::Ui::LayoutRebuilder;
using Platform::Ui::RectTransform;
using Platform::Ui::UiObjects;
using Platform::Ui::UiRect;
using Platform::Ui::VerticalLayoutGroup;

class LayoutTest : public UiTest::UiFixture {
protected:
    // A child's rectangle in the world, rounded to hundredths.
    static UiRect Placed(const RectTransform& rect) { return rect.WorldBounds(); }
};

TEST_F(LayoutTest, HorizontalRowWithPaddingSpacingAndAlignment) {
    // Group 500 x 100 at the world origin; children 100, 50 and (hidden) 70 wide.
    auto& group = Box(Root(), "Row", 0.0f, 0.0f, 500.0f, 100.0f);
    auto& row = group.GetGameObject().AddComponent<HorizontalLayoutGroup>();
    // In the order left, right, top, bottom.
    row.padding = {10.0f, 20.0f, 5.0f, 15.0f};
    row.spacing = 8.0f;
    // Children keep their own sizes; the group only places them.
    row.childControlWidth = false;
    row.childControlHeight = false;
    auto& a = Box(group.GetGameObject(), "A", 0, 0, 100.0f, 40.0f);
    auto& hidden = Box(group.GetGameObject(), "Hidden", 0, 0, 70.0f, 40.0f);
    auto& b = Box(group.GetGameObject(), "B", 0, 0, 50.0f, 20.0f);
    hidden.GetGameObject().SetActive(false);
    // Destroyed but given no frame afterwards; like the hidden child it must take up neither width
    // nor spacing, or the run would be longer than 158.
    auto& dying = Box(group.GetGameObject(), "Dying", 0, 0, 90.0f, 40.0f);
    dying.GetGameObject().Destroy();

    struct Case {
        Platform::Ui::ChildAlignment alignment;
        float aX, aTop, bX, bTop;
    };
    // Inner box: x 10..480, top 95 down to 15. Run width 100 + 8 + 50 = 158.
    const Case cases[] = {
        {Platform::Ui::ChildAlignment::UpperLeft, 10.0f, 95.0f, 118.0f, 95.0f},
        {Platform::Ui::ChildAlignment::MiddleCenter, 166.0f, 75.0f, 274.0f, 65.0f},
        {Platform::Ui::ChildAlignment::LowerRight, 322.0f, 55.0f, 430.0f, 35.0f},
    };
    // In the centred case the spare width is 470 - 158 = 312, so A starts at 10 + 156 = 166 and B
    // 108 further on. Heights are aligned child by child about y = 55: A's 40 puts its top at 75,
    // B's 20 at 65.
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.alignment));
        row.childAlignment = c.alignment;
        LayoutRebuilder::ForceRebuildLayoutImmediate(group);
        EXPECT_FLOAT_EQ(Placed(a).x, c.aX);
        EXPECT_FLOAT_EQ(Placed(a).YMax(), c.aTop);
        EXPECT_FLOAT_EQ(Placed(b).x, c.bX);
        EXPECT_FLOAT_EQ(Placed(b).YMax(), c.bTop);
        EXPECT_FLOAT_EQ(Placed(a).width, 100.0f) << "sizes are left alone";
    }
    // Preferred height takes the tallest child, not the sum.
    const Vec2 preferred = row.PreferredSize();
    EXPECT_FLOAT_EQ(preferred.x, 10.0f + 158.0f + 20.0f) << "only active, live children count";
    EXPECT_FLOAT_EQ(preferred.y, 5.0f + 40.0f + 15.0f);
}

TEST_F(LayoutTest, ControlledChildrenShareTheSpareRoom) {
    auto& group = Box(Root(), "Row", 0.0f, 0.0f, 400.0f, 50.0f);
    auto& row = group.GetGameObject().AddComponent<HorizontalLayoutGroup>();
    row.childForceExpandHeight = true;
    auto& fixed = Box(group.GetGameObject(), "Fixed", 0, 0, 10.0f, 10.0f);
    fixed.GetGameObject().AddComponent<LayoutElement>().preferredWidth = 100.0f;
    auto& one = Box(group.GetGameObject(), "One", 0, 0, 10.0f, 10.0f);
    auto& oneElement = one.GetGameObject().AddComponent<LayoutElement>();
    oneElement.preferredWidth = 50.0f;
    oneElement.flexibleWidth = 1.0f;
    auto& two = Box(group.GetGameObject(), "Two", 0, 0, 10.0f, 10.0f);
    auto& twoElement = two.GetGameObject().AddComponent<LayoutElement>();
    twoElement.preferredWidth = 50.0f;
    twoElement.flexibleWidth = 3.0f;
    LayoutRebuilder::ForceRebuildLayoutImmediate(group);
    // Spare room 200 goes 1 : 3 to the flexible children.
    EXPECT_FLOAT_EQ(Placed(fixed).width, 100.0f);
    // Preferred widths use 100 + 50 + 50 of the 400. `one` gets 50 + 200 / 4 = 100 and `two` 50 +
    // 200 * 3 / 4 = 200, while `fixed`, with no flexible width, gets nothing extra.
    EXPECT_FLOAT_EQ(Placed(one).width, 100.0f);
    EXPECT_FLOAT_EQ(Placed(two).width, 200.0f);
    EXPECT_FLOAT_EQ(Placed(two).x, 200.0f);
    EXPECT_FLOAT_EQ(Placed(one).height, 50.0f) << "forced to the group's height";
}

TEST_F(LayoutTest, VerticalColumnFollowsSiblingOrderAndFitsItsContent) {
    auto& column = Box(Root(), "Column", 100.0f, 1000.0f, 300.0f, 10.0f);
    column.pivot = {0.0f, 1.0f}; // grows downwards from its top
    auto& layout = column.GetGameObject().AddComponent<VerticalLayoutGroup>();
    layout.spacing = 10.0f;
    layout.padding.top = 20.0f;
    layout.childForceExpandWidth = true;
    auto& fitter = column.GetGameObject().AddComponent<ContentSizeFitter>();
    fitter.verticalFit = ContentSizeFitter::Fit::PreferredSize;
    auto& first = Box(column.GetGameObject(), "First", 0, 0, 50.0f, 40.0f);
    auto& second = Box(column.GetGameObject(), "Second", 0, 0, 50.0f, 60.0f);
    // Made second but moved to the front, so a layout that went by creation order would put it
    // below.
    second.GetGameObject().SetAsFirstSibling();
    LayoutRebuilder::ForceRebuildLayoutImmediate(column);

    EXPECT_FLOAT_EQ(column.Size().y, 20.0f + 60.0f + 10.0f + 40.0f);
    EXPECT_FLOAT_EQ(Placed(column).YMax(), 1000.0f) << "grew downwards, top kept";
    EXPECT_FLOAT_EQ(Placed(second).YMax(), 980.0f) << "moved first, so placed first";
    EXPECT_FLOAT_EQ(Placed(first).YMax(), 980.0f - 60.0f - 10.0f);
    EXPECT_FLOAT_EQ(Placed(first).width, 300.0f);

    // A label's text height feeds the fitter: a longer text makes a taller column.
    auto& label = UiObjects::CreateRect(column.GetGameObject(), "Text").GetGameObject().AddComponent<Label>();
    label.SetText("one line");
    LayoutRebuilder::ForceRebuildLayoutImmediate(column);
    const float oneLine = column.Size().y;
    label.SetText("one line\nand another");
    LayoutRebuilder::ForceRebuildLayoutImmediate(column);
    // 20 is a loose lower bound, so the check does not hang on the exact line height.
    EXPECT_GT(column.Size().y, oneLine + 20.0f);
}

TEST_F(LayoutTest, GridFillsRowsFromTheTopLeft) {
    auto& area = Box(Root(), "Grid", 0.0f, 0.0f, 350.0f, 400.0f);
    auto& grid = area.GetGameObject().AddComponent<GridLayoutGroup>();
    grid.cellSize = {100.0f, 50.0f};
    grid.spacing = {10.0f, 5.0f};
    grid.padding.left = 10.0f;
    // Holds pointers, so the rectangles must stay where they are while more cells are added.
    std::vector<RectTransform*> cells;
    for (int i = 0; i < 7; ++i) {
        cells.push_back(&Box(area.GetGameObject(), "Cell" + std::to_string(i), 0, 0, 1.0f, 1.0f));
    }
    struct Case {
        GridLayoutGroup::Constraint constraint;
        int count;
        int columns;
    };
    const Case cases[] = {
        {GridLayoutGroup::Constraint::Flexible, 0, 3}, // (340 + 10) / 110 = 3 columns fit
        {GridLayoutGroup::Constraint::FixedColumnCount, 2, 2},
        {GridLayoutGroup::Constraint::FixedRowCount, 2, 4},
    };
    // The fixed row count puts 7 cells in 2 rows, rounded up to 4 columns. These need 10 + 4 * 100
    // + 3 * 10 = 440 and overrun the 350 wide area: a fixed count does not bend to the width.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.columns);
        grid.constraint = c.constraint;
        grid.constraintCount = c.count;
        LayoutRebuilder::ForceRebuildLayoutImmediate(area);
        for (int i = 0; i < 7; ++i) {
            const UiRect r = Placed(*cells[static_cast<std::size_t>(i)]);
            // Columns are 100 + 10 apart and rows 50 + 5. With 3 columns, cell 4 is in column 1 of
            // row 1: x = 120, top = 345.
            EXPECT_FLOAT_EQ(r.x, 10.0f + static_cast<float>(i % c.columns) * 110.0f);
            EXPECT_FLOAT_EQ(r.YMax(), 400.0f - static_cast<float>(i / c.columns) * 55.0f);
            EXPECT_FLOAT_EQ(r.width, 100.0f);
        }
    }
}

TEST_F(LayoutTest, LabelLaysOutOnlyWhenItsTextSizeOrWidthChanges) {
    auto& rect = Box(Root(), "Money", 0.0f, 0.0f, 300.0f, 60.0f);
    auto& label = rect.GetGameObject().AddComponent<Label>();
    Platform::Ui::UiRenderPass pass;
    label.SetText("100");
    // Gets the first layout out of the way; the counter is static and not tied to this label, so
    // the test compares differences from here on.
    pass.Build(*canvas);
    const uint64_t start = Label::LayoutCount();

    for (int i = 0; i < 5; ++i) {
        label.SetText("1" + std::to_string(i)); // set many times between two frames
    }
    pass.Build(*canvas);
    pass.Build(*canvas);
    EXPECT_EQ(Label::LayoutCount() - start, 1u) << "one layout for five changes, none for a frame without one";

    rect.sizeDelta.x = 500.0f;
    pass.Build(*canvas);
    EXPECT_EQ(Label::LayoutCount() - start, 1u) << "a text that does not wrap ignores its width";

    label.wrap = true;
    // Turning wrap on costs one layout and the narrower width another: 1 + 2 = 3.
    pass.Build(*canvas);
    rect.sizeDelta.x = 400.0f;
    pass.Build(*canvas);
    EXPECT_EQ(Label::LayoutCount() - start, 3u) << "a wrapping text depends on it";

    label.SetFontSize(50.0f);
    pass.Build(*canvas);
    EXPECT_EQ(Label::LayoutCount() - start, 4u);
}

} // namespace
