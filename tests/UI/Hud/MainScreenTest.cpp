/*
 * Builds the real main screen and checks it in two ways: by sending pointer events through a
 * dispatcher and by drawing the canvas into a picture and counting or sampling its pixels. Pointer
 * tests find controls by their scene path and press at points taken from their world bounds.
 * Picture tests fill the game state first, build the screen, give the canvas the picture's size
 * and run a moment before drawing, because the picture holds only what the HUD shows at that time.
 * The pixel helpers tell coin, prism and warning red apart by colour ranges that do not overlap.
 */
#include "UI/MainScreen.h"
#include "EventBus.h"
#include "Fakes/GameTestEnvironment.h"
#include "Game/Collectibles/LevelThemeController.h"
#include "Game/FieldController.h"
#include "Game/Format.h"
#include "Game/GameState.h"
#include "Game/Persistence/MetaState.h"
#include "Platform/Device/PointerEvent.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/Ui/Button.h"
#include "Platform/Ui/Canvas.h"
#include "Platform/Ui/Label.h"
#include "Platform/Ui/PointerDispatcher.h"
#include "Platform/Ui/RectTransform.h"
#include "Platform/Ui/Selectable.h"
#include "Platform/Ui/Slider.h"
#include "UI/ScreenPicture.h"
#include "UI/TopPanelController.h"
#include "UI/UIController.h"
#include "UI/UiFixture.h"

#include <cstdint>
#include <string>
#include <vector>

namespace {

// There is no SetUp here: each test builds the screen itself, so it can fill the game state
// beforehand.
class MainScreenTest : public UiFixture {
protected:
    Platform::Vec2 CentreOf(const std::string& path) {
        Platform::GameObject* object = GetScene().Find(path);
        EXPECT_NE(object, nullptr) << path;
        return object->GetComponent<Platform::Ui::RectTransform>()->WorldBounds().Center();
    }
    static Platform::PointerEvent Pointer(Platform::PointerPhase phase, int id, Platform::Vec2 at) {
        return {phase, id, {at.x, at.y}};
    }
};

TEST_F(MainScreenTest, TheEventButtonLeavesEveryCornerOfTheCollectButtonToIt) {
    UI::UIController& ui = root.BuildMainScreen(GetScene());
    Run(0.04);
    Platform::GameObject* events = GetScene().Find("MainScreen/SwitchEventsButton");
    ASSERT_NE(events, nullptr);
    // The event button must be active to compete for the press; a hidden one would prove nothing.
    // The run after it comes before any bounds are read.
    events->SetActive(true);
    Run(0.04);
    Platform::Ui::PointerDispatcher pointers(*UI::MainScreen::CanvasOf(ui));
    Platform::GameObject* collect = GetScene().Find("MainScreen/TopPanel/CollectButton");
    ASSERT_NE(collect, nullptr);
    auto* button = collect->GetComponent<Platform::Ui::Selectable>();
    const Platform::Ui::UiRect box = collect->GetComponent<Platform::Ui::RectTransform>()->WorldBounds();
    const Platform::Ui::Canvas& canvas = *UI::MainScreen::CanvasOf(ui);
    // Each point lies 4 units inside the box, so it tests the corner and not the edge itself.
    for (const Platform::Vec2 corner : {Platform::Vec2{box.x + 4.0f, box.y + 4.0f},
                                        {box.XMax() - 4.0f, box.y + 4.0f},
                                        {box.x + 4.0f, box.YMax() - 4.0f},
                                        {box.XMax() - 4.0f, box.YMax() - 4.0f}}) {
        SCOPED_TRACE(testing::Message() << corner.x << ", " << corner.y);
        const Platform::RenderPoint at = canvas.WorldToCanvas(corner);
        pointers.Handle({Platform::PointerPhase::Down, 1, at});
        EXPECT_TRUE(button->IsPressed());
        // The press is ended before the next corner. Otherwise a button still held from the last
        // one would pass the check without taking the new press.
        pointers.Handle({Platform::PointerPhase::Cancel, 1, at});
    }
    // The event button still takes its own middle.
    const Platform::RenderPoint middle =
        canvas.WorldToCanvas(events->GetComponent<Platform::Ui::RectTransform>()->WorldBounds().Center());
    // The counterpart to the corners: the event button must give way there without losing its own
    // area.
    pointers.Handle({Platform::PointerPhase::Down, 1, middle});
    EXPECT_TRUE(events->GetComponent<Platform::Ui::Selectable>()->IsPressed());
    pointers.Handle({Platform::PointerPhase::Cancel, 1, middle});
}

TEST_F(MainScreenTest, HoldingTheFieldOrTheSpeedUpButtonSpeedsUpButNotTheHud) {
    UI::UIController& ui = root.BuildMainScreen(GetScene());
    ui.EvaluateScreenSize({1080.0f, 1920.0f}); // narrow: the separate button shows
    Game::FieldController* field = nullptr;
    // The setup callback runs while the object is created and hands out the component. It must
    // become the shared instance before the first press, since the presses are judged by this
    // field's IsBashing.
    GetScene().Instantiate(
        "Field", nullptr, [&](Platform::GameObject& object) { field = &object.AddComponent<Game::FieldController>(); },
        false);
    root.Use(Game::FieldController::Instance, field);
    Run(0.04);
    Platform::Ui::PointerDispatcher pointers(*UI::MainScreen::CanvasOf(ui));
    using Platform::PointerPhase;

    struct Case {
        std::string path;
        bool speedsUp;
    };
    // The first two paths speed the field up; the other three lie on the HUD and must leave it
    // alone, whether they are buttons or plain text.
    const std::vector<Case> cases{
        {"MainScreen/FieldHoldDown", true},        {"MainScreen/SpeedUpButtonParent/SpeedUpButton", true},
        {"MainScreen/TopPanel/Money", false},      {"MainScreen/TopPanel/CollectButton", false},
        {"MainScreen/TopPanel/ShopButton", false},
    };
    for (const Case& c : cases) {
        const Platform::Vec2 at = CentreOf(c.path);
        pointers.Handle(Pointer(PointerPhase::Down, 1, at));
        EXPECT_EQ(field->IsBashing(), c.speedsUp) << c.path << " pressed";
        pointers.Handle(Pointer(PointerPhase::Up, 1, at));
        // Checked for every path, so no speed-up is carried over into the next case.
        EXPECT_FALSE(field->IsBashing()) << c.path << " released";
    }

    // Two fingers: the speed-up lasts until the last one lets go, also when one slides off onto the HUD.
    const Platform::Vec2 onField = CentreOf("MainScreen/FieldHoldDown");
    const Platform::Vec2 onButton = CentreOf("MainScreen/SpeedUpButtonParent/SpeedUpButton");
    pointers.Handle(Pointer(PointerPhase::Down, 1, onField));
    pointers.Handle(Pointer(PointerPhase::Down, 2, onButton));
    // Pointer 1 went down on the field but lets go over the money, so its press has to be ended by
    // its id and not by where it is released. Pointer 2 still holds the button, so the speed-up
    // goes on. If this release were lost, the last check would still find the field bashing.
    pointers.Handle(Pointer(PointerPhase::Up, 1, CentreOf("MainScreen/TopPanel/Money")));
    EXPECT_TRUE(field->IsBashing());
    pointers.Handle(Pointer(PointerPhase::Up, 2, onButton));
    EXPECT_FALSE(field->IsBashing());
}

TEST_F(MainScreenTest, HudDrawsMoneyCollectButtonLevelAndProgressOverTheField) {
    Fakes::GameTestEnvironment env;
    Game::Format::Initialize();
    env.State().Money = 1234567.0;
    env.State().UncollectedMoney = 250.0;
    env.State().CurrentLevel = 250;
    env.State().NumAscensions = 1;
    env.State().CurrentLevelState.TotalHitpoints = 100.0;
    // 75 of 100 hit points are left, so the progress is 1 - 75 / 100 = 0.25, the value expected of
    // the slider below.
    env.State().CurrentLevelState.Sites[0] = Game::ObstacleState{75.0};
    env.Meta().Premium = 1500;
    UI::UIController& ui = root.BuildMainScreen(GetScene());
    Platform::Ui::Canvas* canvas = UI::MainScreen::CanvasOf(ui);
    // The canvas takes the picture's size before the run, so the bounds read later match the
    // points in the picture.
    canvas->SetScreenSize(ScreenPicture::Width, ScreenPicture::Height);
    Run(0.04);
    UI::TopPanelController* panel = UI::TopPanelController::Instance;
    ASSERT_NE(panel, nullptr);
    EXPECT_FLOAT_EQ(panel->LevelProgressSlider()->Value(), 0.25f);

    // The background is nearly black and opaque, so bright pixels can only come from what the HUD
    // draws.
    const ScreenPicture picture = ScreenPicture::Of(*canvas, {10, 10, 10, 255});
    ASSERT_FALSE(picture.Empty());
    picture.Save("hud.png");

    auto bounds = [](const Platform::Ui::Graphic* graphic) {
        return graphic->GetGameObject().GetComponent<Platform::Ui::RectTransform>()->WorldBounds();
    };
    EXPECT_GT(picture.BrightPixelsIn(bounds(panel->MoneyText()), 600), 40) << "the money is written";
    EXPECT_GT(picture.BrightPixelsIn(bounds(panel->LevelTextLabel()), 600), 20) << "the level is written";
    EXPECT_GT(picture.BrightPixelsIn(bounds(panel->CollectButtonText()), 600), 20) << "the collect text is written";

    // The collect button's orange at its left end, beside its centred text.
    const Platform::Ui::UiRect collect = bounds(panel->CollectButtonText());
    // The sample lies 8 units in from the left edge at half height. The bytes are red, green and
    // blue in that order.
    const uint8_t* button = picture.At({collect.x + 8.0f, collect.Center().y});
    EXPECT_GT(button[0], 200);
    EXPECT_NEAR(button[1], 153, 20);
    EXPECT_LT(button[2], 60);

    // A quarter of the level destroyed: the fill covers the left quarter of the bar only.
    const Platform::Ui::UiRect bar =
        panel->LevelProgressSlider()->GetGameObject().GetComponent<Platform::Ui::RectTransform>()->WorldBounds();
    // The fill ends at 0.25 of the width, so 0.1 lies well inside it and 0.6 well outside.
    const uint8_t* filled = picture.At({bar.x + bar.width * 0.1f, bar.Center().y});
    const uint8_t* empty = picture.At({bar.x + bar.width * 0.6f, bar.Center().y});
    // The fill wears the level theme's main gradient at the three quarters of hit points left.
    const Game::Collectibles::Gradient* main = Game::Collectibles::LevelThemeController::Current().MainGradient();
    ASSERT_NE(main, nullptr);
    // The gradient is read at the share of hit points left, 0.75, and not at the progress of 0.25.
    // Its channels run from 0 to 1 and are scaled to bytes, with 12 steps of tolerance.
    const Platform::ColorF expected = main->Evaluate(0.75f);
    EXPECT_NEAR(filled[0], expected.r * 255.0f, 12.0f);
    EXPECT_NEAR(filled[1], expected.g * 255.0f, 12.0f);
    EXPECT_NEAR(filled[2], expected.b * 255.0f, 12.0f);
    EXPECT_LT(empty[0] + empty[1] + empty[2], filled[0] + filled[1] + filled[2]);

    // The top strip sits above the field picture: nothing of the HUD lies over the field's press area.
    const Platform::Ui::UiRect fieldArea =
        GetScene().Find("MainScreen/FieldHoldDown")->GetComponent<Platform::Ui::RectTransform>()->WorldBounds();
    // World y grows upwards: the field's upper edge may touch the lower edge of the collect text
    // or of the bar but not pass it.
    EXPECT_LE(fieldArea.YMax(), bounds(panel->CollectButtonText()).y);
    EXPECT_LE(fieldArea.YMax(), bar.y);
}

// Pixels of the icon colours in a rectangle: gold of a coin, violet or cyan of a prism.
int GoldPixelsIn(const ScreenPicture& picture, const Platform::Ui::UiRect& area) {
    // Every second unit is sampled both ways, so a 20 by 20 area gives 100 samples and the count
    // is about a quarter of the matching area. An area without width or height gives 0. A pixel of
    // 230, 170, 40 counts; white does not, as its green and blue are too high.
    int n = 0;
    for (float x = area.x; x < area.x + area.width; x += 2.0f) {
        for (float y = area.y; y < area.y + area.height; y += 2.0f) {
            const uint8_t* p = picture.At({x, y});
            n += p[0] > 200 && p[1] > 140 && p[1] < 220 && p[2] < 90 ? 1 : 0;
        }
    }
    return n;
}

// Uses the same grid as the gold count, so its limits are on the same scale. 140, 90, 240 counts
// as violet and 80, 220, 240 as cyan. Both ranges cap the red, which keeps white text out.
int PrismPixelsIn(const ScreenPicture& picture, const Platform::Ui::UiRect& area) {
    int n = 0;
    for (float x = area.x; x < area.x + area.width; x += 2.0f) {
        for (float y = area.y; y < area.y + area.height; y += 2.0f) {
            const uint8_t* p = picture.At({x, y});
            const bool violet = p[0] > 110 && p[0] < 180 && p[1] < 130 && p[2] > 200;
            const bool cyan = p[0] < 130 && p[1] > 180 && p[2] > 210;
            n += violet || cyan ? 1 : 0;
        }
    }
    return n;
}

// The HUD's counters carry their icons: the coin beside the money, the prism drawn inline before the premium
// amount, the prism on the shop button; after a player action the safe line shows its prisms with their icon and,
// for a full safe, the red notice. The start-up indicator turns where no control is.
TEST_F(MainScreenTest, TheHudShowsItsIconsAndTheSafeLine) {
    Fakes::GameTestEnvironment env;
    Game::Format::Initialize();
    env.State().Money = 987654.0;
    env.State().NumAscensions = 1;
    env.Meta().Premium = 1500;
    env.Meta().PlayerActions = 5000;
    UI::UIController& ui = root.BuildMainScreen(GetScene());
    Platform::Ui::Canvas* canvas = UI::MainScreen::CanvasOf(ui);
    canvas->SetScreenSize(ScreenPicture::Width, ScreenPicture::Height);
    Run(0.04);
    UI::TopPanelController* panel = UI::TopPanelController::Instance;
    ASSERT_NE(panel, nullptr);
    // The safe line appears only after a player action, so the event is sent once the panel
    // exists, and a second run lets the line show before the picture is taken.
    EventBus::PlayerActionsChanged();
    Run(0.04);

    const ScreenPicture picture = ScreenPicture::Of(*canvas, {10, 10, 10, 255});
    ASSERT_FALSE(picture.Empty());
    picture.Save("hud-icons.png");
    const auto bounds = [this](const std::string& path) {
        Platform::GameObject* object = GetScene().Find(path);
        EXPECT_NE(object, nullptr) << path;
        // EXPECT_NE does not stop the test, so a missing object gives an empty rectangle here and
        // is not dereferenced.
        return object != nullptr ? object->GetComponent<Platform::Ui::RectTransform>()->WorldBounds()
                                 : Platform::Ui::UiRect{};
    };
    EXPECT_GT(GoldPixelsIn(picture, bounds("MainScreen/TopPanel/MoneyIcon")), 100) << "the coin";
    EXPECT_GT(PrismPixelsIn(picture, bounds("MainScreen/TopPanel/ShopButton/Icon")), 100) << "the shop's prism";
    // The premium amount starts with its inline prism, left of its digits.
    const Platform::Ui::UiRect premium = bounds("MainScreen/TopPanel/Premium");
    // White digits match neither prism range, so the amount itself adds nothing to this count.
    EXPECT_GT(PrismPixelsIn(picture, premium), 40) << "the inline prism";
    // The safe line: its prisms with their icon, and the notice of a full safe in warning red.
    const Platform::Ui::UiRect safe = bounds("MainScreen/TopPanel/SafeLine");
    EXPECT_NE(panel->SafeText()->Text().find("Safe full"), std::string::npos);
    EXPECT_GT(PrismPixelsIn(picture, safe), 30) << "the safe's prism";
    int red = 0;
    for (float x = safe.x; x < safe.x + safe.width; x += 2.0f) {
        for (float y = safe.y; y < safe.y + safe.height; y += 2.0f) {
            const uint8_t* p = picture.At({x, y});
            // Warning red, such as 220, 60, 50. The prism's violet fails on its blue and the
            // coin's gold on its green, so neither icon is counted as part of the notice.
            red += p[0] > 180 && p[1] < 130 && p[2] < 110 ? 1 : 0;
        }
    }
    EXPECT_GT(red, 20) << "the full notice";

    // No control lies under the start-up indicator.
    const Platform::Ui::UiRect indicator = bounds("MainScreen/LoadingIndicator");
    // Walks the whole canvas tree with a stack of its own. The pointers stay valid because nothing
    // in the scene changes during the walk.
    std::vector<const Platform::GameObject*> open{&canvas->GetGameObject()};
    while (!open.empty()) {
        const Platform::GameObject* object = open.back();
        open.pop_back();
        // Children are pushed before the object is judged, so the controls below a plain or
        // inactive object are still visited.
        for (const auto& child : object->Children()) {
            open.push_back(child.get());
        }
        const auto* selectable = object->GetComponent<Platform::Ui::Selectable>();
        // Asks for activity in the whole hierarchy, so a control under a hidden parent is skipped
        // too.
        if (selectable == nullptr || !object->ActiveInHierarchy()) {
            continue;
        }
        const Platform::Ui::UiRect r = object->GetComponent<Platform::Ui::RectTransform>()->WorldBounds();
        // Strict comparisons: rectangles that only share an edge do not overlap. A control from x
        // 0 to 100 and an indicator starting at 100 pass, since 100 < 100 is false.
        const bool overlaps = r.x < indicator.x + indicator.width && indicator.x < r.x + r.width &&
                              r.y < indicator.y + indicator.height && indicator.y < r.y + r.height;
        // The field itself is pressed anywhere; it lies under everything on it.
        EXPECT_TRUE(!overlaps || object->Name() == "FieldHoldDown") << object->Name();
    }
}

} // namespace
