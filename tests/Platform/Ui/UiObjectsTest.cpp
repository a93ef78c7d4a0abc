/*
 * Checks what a copied UI object shares with its template and what becomes its own. One test
 * copies an inactive row and looks at its state, its texts and a reference between its components,
 * then taps the copy in its new place. The other copies a toggle whose group lies outside the
 * copied tree. Together they fix the rule for references: a target inside the tree is replaced by
 * its counterpart in the copy, and one outside stays as it was.
 */
#include "UiTestSupport.h"

#include "Platform/Ui/Button.h"
#include "Platform/Ui/Label.h"
#include "Platform/Ui/Toggle.h"
#include "Platform/Ui/ToggleGroup.h"

#include <string>

namespace {

using Platform::GameObject;
using Platform::PointerPhase;
using Platform::Ui::Button;
using Platform::Ui::Image;
using Platform::Ui::Label;
using Platform::Ui::Toggle;
using Platform::Ui::ToggleGroup;
using Platform::Ui::UiObjects;

class UiObjectsTest : public UiTest::UiFixture {};

TEST_F(UiObjectsTest, InstantiateCopiesATemplateAndPointsItsReferencesIntoTheCopy) {
    // An inactive template: a row with a background, a title and a button aimed at the background.
    auto& templates = Box(Root(), "Templates", 0, 0, 10, 10);
    auto& background = Panel(templates.GetGameObject(), "Row", 0, 0, 400, 100, {0.2f, 0.3f, 0.4f, 1.0f});
    GameObject& row = background.GetGameObject();
    row.SetActive(false);
    auto& title = Box(row, "Title", 10, 10, 200, 50).GetGameObject().AddComponent<Label>();
    title.SetText("<b>Row</b>");
    title.SetFontSize(28.0f);
    auto& hidden = Box(row, "Badge", 300, 10, 40, 40);
    // The badge has its own inactive flag besides the row's, so activating the copy later must not
    // reveal it.
    hidden.GetGameObject().SetActive(false);
    auto& button = row.AddComponent<Button>();
    button.targetGraphic = background;
    auto& list = Box(Root(), "List", 0, 500, 1080, 800);

    GameObject& copy = UiObjects::Instantiate(row, list.GetGameObject());
    EXPECT_EQ(copy.Parent(), &list.GetGameObject());
    EXPECT_FALSE(copy.ActiveSelf()) << "a copy of an inactive template starts inactive";
    copy.SetActive(true);
    ASSERT_NE(copy.Find("Title"), nullptr);
    ASSERT_NE(copy.Find("Badge"), nullptr);
    EXPECT_FALSE(copy.Find("Badge")->ActiveSelf());

    const auto* copiedTitle = copy.Find("Title")->GetComponent<Label>();
    ASSERT_NE(copiedTitle, nullptr);
    EXPECT_EQ(copiedTitle->Text(), "<b>Row</b>");
    EXPECT_FLOAT_EQ(copiedTitle->FontSize(), 28.0f);
    auto* copiedButton = copy.GetComponent<Button>();
    ASSERT_NE(copiedButton, nullptr);
    // The image is on the copied object itself, so the reference has to move along. Left on the
    // template's image, the copied button would affect the wrong row.
    EXPECT_EQ(copiedButton->targetGraphic.Get(), copy.GetComponent<Image>()) << "aimed at the copy's own image";
    EXPECT_EQ(copy.GetComponent<Image>()->color, background.color);
    EXPECT_EQ(copiedButton->onClick.ListenerCount(), 0u) << "listeners belong to the original";

    // The copy sits where the template's placement puts it in its new parent, and takes taps there.
    int clicks = 0;
    copiedButton->onClick.AddListener([&] { ++clicks; });
    // The list starts at y = 500, so the copied row covers y 500 to 600 and x 0 to 400. The point
    // (50, 550) also lies over the title, which covers x 10 to 210 and y 510 to 560, so the label
    // must not keep the press from the button.
    Input().Handle(At(PointerPhase::Down, 50, 550));
    Input().Handle(At(PointerPhase::Up, 50, 550));
    EXPECT_EQ(clicks, 1);
    // The path works because the copy keeps the template's name, "Row", without a suffix.
    EXPECT_EQ(Root().Find("List/Row/Title"), copy.Find("Title")) << "found by path";
}

TEST_F(UiObjectsTest, CopiedTogglesJoinTheGroupTheTemplateNames) {
    auto& bar = Box(Root(), "Bar", 0, 0, 1080, 100);
    auto& group = bar.GetGameObject().AddComponent<ToggleGroup>();
    auto& image = Panel(bar.GetGameObject(), "Tab", 0, 0, 100, 100);
    auto& tab = image.GetGameObject().AddComponent<Toggle>();
    tab.SetGroup(&group);
    tab.SetIsOn(true);

    // The template is on when it is copied, so carrying its state over unchanged would leave two
    // toggles on in one group.
    GameObject& copy = UiObjects::Instantiate(image.GetGameObject(), bar.GetGameObject());
    auto* second = copy.GetComponent<Toggle>();
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(second->Group(), &group);
    EXPECT_FALSE(second->IsOn()) << "the copy yields to the toggle already on";
    EXPECT_TRUE(tab.IsOn());
    second->SetIsOn(true);
    EXPECT_FALSE(tab.IsOn()) << "one group for both";
    EXPECT_EQ(group.Toggles().size(), 2u);
}

} // namespace
