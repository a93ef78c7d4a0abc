#include "Harness/GameHarness.h"

#include "EventBus.h"
#include "Game/FieldController.h"
#include "Game/GameState.h"
#include "Platform/App/AppHost.h"
#include "Platform/Render/Png.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/Ui/RectTransform.h"
#include "TestOutput.h"
#include "UI/Driving/UiDriver.h"
#include "UI/GenericPopupV2/GenericPopupView.h"
#include "UI/Marketplace/IapShop/IapShopView.h"
#include "UI/UIController.h"

#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Harness::GameHarness;

constexpr const char* GenericPopup = "MainScreen/GenericPopup";
constexpr const char* GenericPopupButton = "MainScreen/GenericPopup/Panel/Buttons/Button";

// The game booted with its real main screen, drawing pictures when asked to.
class PlayedGame : public GameHarness {
public:
    explicit PlayedGame(const std::string& name, bool pictures = false) : GameHarness(name, false) {
        UseMainScreen = true;
        RenderOffscreen = pictures;
        Boot();
    }
};

// The reason a harness action was refused, or "" when it went through.
std::string Refusal(const std::function<void()>& action) {
    try {
        action();
    } catch (const std::runtime_error& refused) {
        return refused.what();
    }
    return "";
}

void ShowPopup(int& closedByButton) {
    UI::UIController::Instance->GenericPopup()
        .SetupExplicitly("Driven")
        .AddTextExplicitly("A popup for the driver's tests.")
        .AddButtonExplicitly("Close", [&closedByButton] { ++closedByButton; })
        .Show();
}

bool PopupShows() {
    const UI::GenericPopupV2::GenericPopupView* view = UI::UIController::Instance->GenericPopupView();
    return view != nullptr && view->IsShowing();
}

// The game times at which the field's speed-up starts and stops while it lives.
struct BashingLog {
    explicit BashingLog(GameHarness& game) {
        EventBus::OnStartBashing.Add(this, [this, &game] { starts.push_back(game.Host().GameSecondsRun()); });
        EventBus::OnStopBashing.Add(this, [this, &game] { stops.push_back(game.Host().GameSecondsRun()); });
    }
    ~BashingLog() {
        EventBus::OnStartBashing.Remove(this);
        EventBus::OnStopBashing.Remove(this);
    }
    BashingLog(const BashingLog&) = delete;
    BashingLog& operator=(const BashingLog&) = delete;

    std::vector<double> starts;
    std::vector<double> stops;
};

TEST(UiDriverTest, HoldingTheFieldSpeedsTheSparksUpForExactlyThatLong) {
    PlayedGame game("DriverHold");
    game.Advance(0.5);
    struct Case {
        const char* path;
        double seconds;
    };
    // One hold after another: each counts on its own, and the second adds to the first's statistic.
    const Case cases[] = {
        {"MainScreen/FieldHoldDown", 2.0},
        {"MainScreen/FieldHoldDown", 0.6},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const BashingLog log(game);
        const double begin = game.Host().GameSecondsRun();
        const float heldBefore = game.State().GameStatistics->SpeedUpButtonHeldDownSeconds;

        game.Hold(c.path, c.seconds);

        EXPECT_EQ(log.starts, std::vector<double>{begin});
        ASSERT_EQ(log.stops.size(), 1U);
        EXPECT_NEAR(log.stops[0], begin + c.seconds, 1e-9);
        EXPECT_FALSE(Game::FieldController::Instance->IsBashing());
        EXPECT_NEAR(game.State().GameStatistics->SpeedUpButtonHeldDownSeconds - heldBefore, c.seconds, 1e-4);
        EXPECT_TRUE(UI::UIController::Instance->DownPointerIds().empty());
    }
}

TEST(UiDriverTest, BackClosesTheTopmostPopupAndThePopupsButtonClosesItToo) {
    PlayedGame game("DriverPopup");
    game.Advance(0.5);
    int closedByButton = 0;

    ShowPopup(closedByButton);
    game.Advance(0.1);
    ASSERT_TRUE(PopupShows());
    EXPECT_TRUE(game.Find(GenericPopup).ActiveInHierarchy());
    game.Back();
    EXPECT_FALSE(PopupShows());
    EXPECT_EQ(closedByButton, 0);

    ShowPopup(closedByButton);
    game.Advance(0.1);
    ASSERT_TRUE(PopupShows());
    game.Tap(GenericPopupButton);
    EXPECT_FALSE(PopupShows());
    EXPECT_EQ(closedByButton, 1);
    // Pressing back with nothing open closes nothing and breaks nothing.
    game.Back();
    game.Advance(0.1);
    EXPECT_FALSE(PopupShows());
}

TEST(UiDriverTest, AWidgetThatCannotBeUsedIsRefusedWithItsPath) {
    PlayedGame game("DriverRefusals");
    game.Advance(0.5);
    int closedByButton = 0;
    struct Case {
        const char* name;
        std::function<void()> action;
        std::string message;
    };
    const Case missing[] = {
        {"unknown child", [&] { game.Tap("MainScreen/NoSuchThing"); },
         "GameHarness::Tap: no widget 'MainScreen/NoSuchThing': 'MainScreen' has no child 'NoSuchThing'"},
        {"unknown deeper part", [&] { game.Hold("MainScreen/TopPanel/Nope/Deeper", 1.0); },
         "no widget 'MainScreen/TopPanel/Nope/Deeper': 'MainScreen/TopPanel' has no child 'Nope'"},
        {"another screen", [&] { game.Find("Elsewhere/FieldHoldDown"); },
         "GameHarness::Find: no widget 'Elsewhere/FieldHoldDown': paths start at the screen 'MainScreen'"},
        {"empty path", [&] { game.Tap(""); }, "no widget '': paths start at the screen 'MainScreen'"},
        {"empty part", [&] { game.Tap("MainScreen//TopPanel"); }, "'MainScreen' has no child ''"},
        {"hidden popup", [&] { game.Tap(GenericPopupButton); },
         "'MainScreen/GenericPopup/Panel/Buttons' has no child 'Button'"},
        {"inactive", [&] { game.Tap("MainScreen/GenericPopup/Panel"); }, "'MainScreen/GenericPopup/Panel' is inactive"},
        {"not interactable", [&] { game.Tap("MainScreen/TopPanel/LevelProgress"); },
         "'MainScreen/TopPanel/LevelProgress' is not interactable"},
        {"a part that takes no pointers", [&] { game.Tap("MainScreen/TopPanel/CollectButton/Text"); },
         "a press at the centre of 'MainScreen/TopPanel/CollectButton/Text' reaches "
         "'MainScreen/TopPanel/CollectButton' instead"},
        {"negative hold", [&] { game.Hold("MainScreen/FieldHoldDown", -1.0); },
         "cannot hold 'MainScreen/FieldHoldDown' for -1"},
    };
    for (const Case& c : missing) {
        SCOPED_TRACE(c.name);
        EXPECT_NE(Refusal(c.action).find(c.message), std::string::npos) << Refusal(c.action);
    }

    // Off the screen: the shop button pushed past the right edge.
    Platform::Ui::RectTransform* shop =
        game.Find("MainScreen/TopPanel/ShopButton").GetComponent<Platform::Ui::RectTransform>();
    const Platform::Vec2 shopAt = shop->anchoredPosition;
    shop->anchoredPosition.x += 400.0f;
    EXPECT_NE(Refusal([&] {
                  game.Tap("MainScreen/TopPanel/ShopButton");
              }).find("'MainScreen/TopPanel/ShopButton' lies outside the screen"),
              std::string::npos);
    shop->anchoredPosition = shopAt;
    EXPECT_EQ(Refusal([&] { game.Tap("MainScreen/TopPanel/ShopButton"); }), "");
    game.Back();

    // Under an open popup the field takes no press, and nothing of the press reaches it.
    ShowPopup(closedByButton);
    game.Advance(0.1);
    const std::string covered = Refusal([&] { game.Hold("MainScreen/FieldHoldDown", 1.0); });
    EXPECT_NE(covered.find("'MainScreen/FieldHoldDown' is covered by 'MainScreen/GenericPopup"), std::string::npos)
        << covered;
    EXPECT_FALSE(Game::FieldController::Instance->IsBashing());
    game.Back();

    // A paused app takes no input at all.
    game.AppPause();
    EXPECT_NE(Refusal([&] { game.Tap("MainScreen/FieldHoldDown"); }).find("the app is paused"), std::string::npos);
    EXPECT_NE(Refusal([&] { game.Back(); }).find("the app is paused"), std::string::npos);
    game.AppResume();
}

TEST(UiDriverTest, ADragScrollsTheShopAsAFingerWouldAndBuysNothingUnderThePress) {
    PlayedGame game("DriverDrag");
    game.Advance(0.5);
    game.Tap("MainScreen/TopPanel/ShopButton");
    game.Advance(2.0);
    const std::string page = "MainScreen/Popups/MarketplacePopup/Panel/Pages/Shop/IapShopView";
    // No store runs here: the page lays out the built-in catalogue, as it does when the store has none.
    auto* shop = game.Find(page).GetComponent<UI::Marketplace::IapShop::IapShopView>();
    ASSERT_NE(shop, nullptr);
    shop->SetIapShopConfig(nullptr);
    const Platform::Ui::RectTransform* list = game.Find(page + "/Offers").GetComponent<Platform::Ui::RectTransform>();
    ASSERT_NE(list, nullptr);
    int purchasesStarted = 0;
    EventBus::OnIapProcessingStarted.Add(&purchasesStarted,
                                         [&purchasesStarted](std::string_view) { ++purchasesStarted; });
    const float top = list->anchoredPosition.y;
    // Whether the first pack card's centre shows inside the page.
    const auto packShows = [&] {
        const auto* view = game.Find(page).GetComponent<Platform::Ui::RectTransform>();
        const auto* card =
            game.Find(page + "/Offers/Row0/com.velmora.game.1.extrasmall").GetComponent<Platform::Ui::RectTransform>();
        return view->Rect().Contains(view->WorldToLocal(card->LocalToWorld().Apply(card->Rect().Center())));
    };
    // The packs lie below the daily offers and the specials, out of sight until the page is dragged up.
    EXPECT_FALSE(packShows());

    std::string error;
    // The finger goes up 300 units in a second: the list follows it, then glides on a little after the release.
    ASSERT_TRUE(UI::Driving::UiDriver::ForMainScreen(game.Host()).Drag(page, 0.0f, -300.0f, 1.0, &error)) << error;
    EXPECT_NEAR(game.Host().GameSecondsRun(), 3.5, 1e-9);
    const float released = list->anchoredPosition.y;
    EXPECT_NEAR(released - top, 300.0f, 1.0f);
    game.Advance(2.0);
    EXPECT_GT(list->anchoredPosition.y, released);
    // Whatever lay under the press took no click: the drag ended the press.
    EXPECT_EQ(purchasesStarted, 0);

    ASSERT_TRUE(UI::Driving::UiDriver::ForMainScreen(game.Host()).Drag(page, 0.0f, -900.0f, 1.0, &error)) << error;
    game.Advance(2.0);
    EXPECT_TRUE(packShows());
    EventBus::OnIapProcessingStarted.Remove(&purchasesStarted);
}

struct Screenshot {
    Platform::PngPicture picture;

    // The pixel at a canvas point given from the canvas centre, y up (the main screen's layout units).
    std::array<int, 3> At(float x, float y) const {
        const auto column = static_cast<int>((x + 540.0f) * static_cast<float>(picture.width) / 1080.0f);
        const auto row = static_cast<int>((960.0f - y) * static_cast<float>(picture.height) / 1920.0f);
        const std::size_t i = (static_cast<std::size_t>(row) * static_cast<std::size_t>(picture.width) +
                               static_cast<std::size_t>(column)) *
                              4;
        return {picture.rgba[i], picture.rgba[i + 1], picture.rgba[i + 2]};
    }
    static int Brightness(std::array<int, 3> rgb) { return rgb[0] + rgb[1] + rgb[2]; }
};

Screenshot Take(GameHarness& game, const std::string& name) {
    const std::filesystem::path file = TestOutput::ScreenFile(name);
    std::filesystem::remove(file);
    game.Screenshot(file);
    std::string error;
    std::optional<Platform::PngPicture> picture = Platform::ReadPngFile(file, &error);
    EXPECT_TRUE(picture.has_value()) << error;
    return {picture.value_or(Platform::PngPicture{1, 1, {0, 0, 0, 0}})};
}

TEST(UiDriverTest, AScreenshotShowsTheScreenAsItIsNowWithTheFieldUnderTheHud) {
    PlayedGame game("DriverScreenshot", true);
    game.Advance(1.0);
    const Screenshot playing = Take(game, "driver-playing.png");
    ASSERT_EQ(playing.picture.width, 540);
    ASSERT_EQ(playing.picture.height, 960);
    // The collect button in its own orange, and the field's picture in the field square, not the empty square.
    const std::array<int, 3> collect = playing.At(-290.0f, 740.0f);
    EXPECT_GT(collect[0], 200);
    EXPECT_LT(collect[2], 80);
    const std::array<int, 3> emptyField{44, 52, 66};
    int fieldPixelsDrawn = 0;
    for (float x = -500.0f; x < 500.0f; x += 50.0f) {
        for (float y = -400.0f; y < 640.0f; y += 50.0f) {
            fieldPixelsDrawn += playing.At(x, y) != emptyField ? 1 : 0;
        }
    }
    EXPECT_GT(fieldPixelsDrawn, 0);

    // A popup opened this very frame is in the picture: no frame has to run first.
    int closedByButton = 0;
    ShowPopup(closedByButton);
    const Screenshot dimmed = Take(game, "driver-popup.png");
    EXPECT_LT(Screenshot::Brightness(dimmed.At(-290.0f, 740.0f)), Screenshot::Brightness(collect) / 2);
}

TEST(UiDriverTest, AScreenshotOfAGameThatDrawsNothingIsRefused) {
    PlayedGame game("DriverNoPictures");
    const std::filesystem::path file = TestOutput::ScreenFile("never.png");
    std::filesystem::remove(file);
    EXPECT_NE(Refusal([&] { game.Screenshot(file); }).find("the app draws no pixels"), std::string::npos);
    EXPECT_FALSE(std::filesystem::exists(file));
}

} // namespace
