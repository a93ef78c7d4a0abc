/*
 * Fills the main screen with floaters, message bubbles and the daily-offer hint, then measures
 * what they hide. The floaters go in through their controller, the messages through a direct call,
 * and the hint through a flag followed by an event. After the screen has run and its layout is
 * rebuilt, the same canvas gives both a saved picture and the world rectangles. Those rectangles
 * are compared pair by pair and then laid over a grid of points on the field.
 */
#include "EventBus.h"
#include "Game/Persistence/DailyPerks.h"
#include "Game/Persistence/MetaState.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/Ui/RectTransform.h"
#include "Service/Admin/AdminMessage.h"
#include "UI/Floater/Floater.h"
#include "UI/Floater/FloatersController.h"
#include "UI/Floater/RemoteFloatersController.h"
#include "UI/MainScreen.h"
#include "UI/MainScreenPictureFixture.h"
#include "UI/ScreenPicture.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace {

class FieldKeptInViewScreenshotTest : public MainScreenPictureFixture {};

// A full row of floaters, four bubbles and the daily-offer hint at once leave most of the field in view: none
// covers another or the speed-up button, and together they cover under a fifth of it.
TEST_F(FieldKeptInViewScreenshotTest, FloatersBubblesAndTheDailyHintLeaveMostOfTheFieldInView) {
    Run(0.1);
    for (int k = 0; k < UI::Floater::FloatersController::Places; ++k) {
        UI::Floater::FloatersController::Instance->AddFloater(Game::FloaterType::Technical, "Popups/AppUpdateFloater",
                                                              nullptr);
    }
    std::map<std::string, Service::Admin::AdminMessage> messages;
    for (const char* id : {"a", "b", "c", "d"}) {
        Service::Admin::AdminMessage message;
        message.Id = id;
        message.Title = std::string("Note ") + id;
        messages[id] = message;
    }
    Platform::GameObject& screen = ui->GetGameObject();
    screen.GetComponent<UI::Floater::RemoteFloatersController>()->OnAdminMessagesUpdated(messages);
    // The flag has to be set before the event goes out, since the event carries no value of its
    // own.
    Game::Persistence::MetaState::Instance->DailyPerks->HasNewDailyAdOffer = true;
    EventBus::DailyPerksUpdated();
    Run(1.5);
    canvas->RebuildLayout();
    const ScreenPicture picture = ScreenPicture::Of(*canvas);
    ASSERT_FALSE(picture.Empty());
    picture.Save("field-kept-in-view.png");

    std::vector<std::pair<std::string, Platform::Ui::UiRect>> covers;
    for (const char* row : {"Floaters", "RemoteFloaters"}) {
        for (const auto& child : screen.Find(row)->Children()) {
            // A child still bearing the free-place name is an empty slot in the row and covers
            // nothing.
            if (child->Name() != UI::Floater::FloatersController::FreePlaceName) {
                covers.emplace_back(std::string(row) + "/" + child->Name(),
                                    Platform::Ui::RectTransform::Of(*child).WorldBounds());
            }
        }
    }
    covers.emplace_back("DailyOfferHint",
                        Platform::Ui::RectTransform::Of(*screen.Find("DailyOfferHint")).WorldBounds());
    covers.emplace_back(
        "SpeedUpButton",
        Platform::Ui::RectTransform::Of(*screen.Find("SpeedUpButtonParent/SpeedUpButton")).WorldBounds());
    // Guards the checks below: a floater that failed to appear would otherwise make them easier to
    // pass.
    ASSERT_EQ(covers.size(), static_cast<std::size_t>(UI::Floater::FloatersController::Places + 4 + 2));
    for (std::size_t i = 0; i < covers.size(); ++i) {
        // Each one is drawn where it stands.
        EXPECT_GT(picture.PixelsAwayFrom(covers[i].second, {0, 0, 0, 255}, 60), 50) << covers[i].first;
        for (std::size_t j = i + 1; j < covers.size(); ++j) {
            const Platform::Ui::UiRect& a = covers[i].second;
            const Platform::Ui::UiRect& b = covers[j].second;
            // Strict comparisons let neighbours touch: a box ending at x 100 and one starting at x
            // 100 do not overlap.
            const bool overlap = a.x < b.XMax() && b.x < a.XMax() && a.y < b.YMax() && b.y < a.YMax();
            EXPECT_FALSE(overlap) << covers[i].first << " and " << covers[j].first;
        }
    }
    // The share of the field under them, counted on a grid.
    const Platform::Ui::UiRect field = Platform::Ui::RectTransform::Of(*screen.Find("FieldImage")).WorldBounds();
    int points = 0;
    int covered = 0;
    // Samples the middle of 10-unit cells, so a field of 100 by 100 gives 10 times 10 points, at
    // 5, 15 and so on up to 95.
    for (float y = field.y + 5.0f; y < field.YMax(); y += 10.0f) {
        for (float x = field.x + 5.0f; x < field.XMax(); x += 10.0f) {
            ++points;
            for (const auto& cover : covers) {
                // The button belongs to the overlap check only; its own area does not count
                // towards the covered share.
                if (cover.first == "SpeedUpButton") {
                    continue;
                }
                const Platform::Ui::UiRect& r = cover.second;
                if (x >= r.x && x < r.XMax() && y >= r.y && y < r.YMax()) {
                    ++covered;
                    break;
                }
            }
        }
    }
    // Integer division rounds the limit down: 104 points allow at most 19 covered. A field without
    // points fails too, as 0 is not less than 0.
    EXPECT_LT(covered, points / 5) << covered << " of " << points;
}

} // namespace
