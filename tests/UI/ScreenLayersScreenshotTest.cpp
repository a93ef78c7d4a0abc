/*
 * Opens pairs of screens over the main screen and checks from rendered pictures that the right one
 * is drawn on top, whichever was opened first. Each case names two fixture methods that open a
 * screen, let it settle and hand back its root object. The test then takes three pictures, of both
 * screens, of the upper alone and of the lower alone, and compares them on a grid of probes inside
 * part of the upper screen.
 */
#include "Game/OfflineGains.h"
#include "Game/Reward.h"
#include "Game/RewardModel.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/Ui/RectTransform.h"
#include "UI/Ads/AdVideoView.h"
#include "UI/GenericPopupV2/GenericPopupData.h"
#include "UI/GenericPopupV2/GenericPopupView.h"
#include "UI/LoadingSpinnerPopup.h"
#include "UI/MainScreenPictureFixture.h"
#include "UI/OfflineProgress/OfflineProgressView.h"
#include "UI/Options/MorePopupV2.h"
#include "UI/RewardCeremony/RewardCeremonyView.h"
#include "UI/ScreenPicture.h"
#include "UI/UIController.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

namespace {

// Pixels of a canvas-world rectangle with a channel more than `by` apart in two pictures.
int ApartIn(const ScreenPicture& a, const ScreenPicture& b, const Platform::Ui::UiRect& world, int by) {
    int apart = 0;
    // Probes every 6 canvas units, which is every third pixel, since the picture has half the
    // canvas's size each way. Starting 2 units in keeps the first probes off the very edge.
    for (float y = world.y + 2.0f; y < world.YMax(); y += 6.0f) {
        for (float x = world.x + 2.0f; x < world.XMax(); x += 6.0f) {
            const uint8_t* p = a.At({x, y});
            const uint8_t* q = b.At({x, y});
            // Only red, green and blue are compared; alpha is left out.
            for (int c = 0; c < 3; ++c) {
                if (std::abs(p[c] - q[c]) > by) {
                    ++apart;
                    // One channel is enough, and stopping here counts a probe once even if all
                    // three channels differ.
                    break;
                }
            }
        }
    }
    return apart;
}

// Estimates how many points ApartIn visits, for use in thresholds: 600 by 300 units give 100 * 50
// = 5000. The loops may visit a few more or fewer at the edges.
int ProbesIn(const Platform::Ui::UiRect& world) {
    return static_cast<int>((world.width / 6.0f) * (world.height / 6.0f));
}

struct Opened {
    Platform::GameObject* lower = nullptr;
    Platform::GameObject* upper = nullptr;
    // The part of the upper screen to probe, by its path under it ("" for the whole screen).
    std::string probed;
};

// Declared ahead because the two types need each other: the fixture takes the case as its
// parameter, and the case holds pointers to the fixture's methods.
struct LayerCase;

// The methods that open screens are public because the table of cases, outside the class, takes
// their addresses. They share one signature so that any of them can stand first or second in a
// case.
class ScreenLayersScreenshotTest : public MainScreenPictureFixture, public ::testing::WithParamInterface<LayerCase> {
public:
    Platform::GameObject* ShowWelcome() {
        auto gains = std::make_shared<Game::OfflineGains>();
        gains->Money = 98765.0;
        gains->ActiveAwaySeconds = 7200;
        gains->TotalAwaySeconds = 7200;
        ui->ShowOfflineProgress(gains);
        Run(2.5);
        return &ui->OfflineProgressView()->GetGameObject();
    }
    // Reads its object from GenericPopupView(), as ShowStoreDialog does, so a case pairing those
    // two would have to find two different objects there to pass the test's check that they
    // differ.
    Platform::GameObject* ShowMessage() {
        auto data = std::make_shared<UI::GenericPopupV2::GenericPopupData>();
        data->SetupExplicitly("What's new")
            .AddTextExplicitly("A message over the screen")
            .AddButton("Main/ButtonOk", nullptr);
        ui->AddGenericPopupToStack(std::move(data));
        Run(0.5);
        return &ui->GenericPopupView()->GetGameObject();
    }
    Platform::GameObject* ShowVideo() {
        UI::Ads::AdVideoView* video = UI::Ads::AdVideoView::Show(*ui, "Video", 5, nullptr);
        Run(0.5);
        // A null is passed on, so the test stops at its own assertion instead of dereferencing it
        // here.
        return video != nullptr ? &video->GetGameObject() : nullptr;
    }
    // Nobody holds the present, and the reward is neither daily nor bought, so it stays closed and
    // its locked icon is there to be probed.
    Platform::GameObject* ShowCeremony() {
        Game::RewardModel model;
        model.RewardType = Game::RewardType::Premium;
        model.NumValue = 25;
        ui->ShowRewardCeremony(Game::Reward::FromRewardModel(model, false), nullptr, "");
        Run(1.5);
        return ui->RewardCeremonyView() != nullptr ? &ui->RewardCeremonyView()->GetGameObject() : nullptr;
    }
    Platform::GameObject* ShowOptions() {
        ui->ShowMorePopup();
        Run(0.5);
        return UI::Options::MorePopupV2::Current() != nullptr ? &UI::Options::MorePopupV2::Current()->GetGameObject()
                                                              : nullptr;
    }
    Platform::GameObject* ShowSpinner() {
        ui->ShowLoadingSpinner("Shop/PurchaseInProgressTitle", "Shop/PurchaseInProgressBody", false);
        Run(0.3);
        return ui->GetGameObject().Find("LoadingSpinner");
    }
    Platform::GameObject* ShowStoreDialog() {
        ui->ShowStoreDialog("Prisms", "0.99", nullptr);
        Run(0.5);
        return &ui->GenericPopupView()->GetGameObject();
    }
};

using Show = Platform::GameObject* (ScreenLayersScreenshotTest::*)();

// Two screens that can be open at once, the first one opened first.
struct LayerCase {
    // Becomes part of the test's name, so it must be unique among the cases and made of letters,
    // digits or underscores.
    std::string name;
    Show first;
    Show second;
    // Which of the two must be drawn on top.
    bool secondOnTop;
    // Path of the part to probe under whichever screen should be on top; empty means the whole
    // screen.
    std::string probed;
    // The share of the probed part's width and height left out on each side (a picture with clear margins is
    // probed where it is opaque).
    float inset = 0.0f;
};

// GoogleTest finds this by its argument's type and prints the case's name in failures instead of
// the raw bytes of the struct.
void PrintTo(const LayerCase& c, std::ostream* out) {
    *out << c.name;
}

// The upper screen is drawn whole over the lower one wherever it shows: its picture there is the same with the
// lower one closed, and different with the upper one closed (so the probes saw it cover something).
TEST_P(ScreenLayersScreenshotTest, TheUpperScreenCoversTheLowerOneWhereverItShows) {
    const LayerCase& c = GetParam();
    Run(0.1);
    Platform::GameObject* first = (this->*c.first)();
    Platform::GameObject* second = (this->*c.second)();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    // Were both the same object, hiding the lower screen would hide the upper one too and the
    // pictures would tell nothing.
    ASSERT_NE(first, second);
    Platform::GameObject* upper = c.secondOnTop ? second : first;
    Platform::GameObject* lower = c.secondOnTop ? first : second;
    Platform::GameObject* probedPart = c.probed.empty() ? upper : upper->Find(c.probed);
    ASSERT_NE(probedPart, nullptr) << c.probed;
    Platform::Ui::UiRect bounds = probedPart->GetComponent<Platform::Ui::RectTransform>()->WorldBounds();
    // Trims each side by the inset: at 0.3, a part 300 units wide starts 90 units further in and
    // keeps 120.
    bounds = {bounds.x + bounds.width * c.inset, bounds.y + bounds.height * c.inset,
              bounds.width * (1.0f - 2.0f * c.inset), bounds.height * (1.0f - 2.0f * c.inset)};

    const ScreenPicture both = ScreenPicture::Of(*canvas);
    ASSERT_FALSE(both.Empty());
    both.Save("screen-layers.png");
    // Each screen is hidden for one picture and shown again before the next, and no Run comes
    // between, so the pictures differ by that screen and not by a moving animation.
    lower->SetActive(false);
    const ScreenPicture upperAlone = ScreenPicture::Of(*canvas);
    lower->SetActive(true);
    upper->SetActive(false);
    const ScreenPicture lowerAlone = ScreenPicture::Of(*canvas);
    upper->SetActive(true);

    const int probes = ProbesIn(bounds);
    // Rules out a part so small that the shares below would mean little.
    ASSERT_GT(probes, 100);
    // With 5000 probes, fewer than 25 may change when the lower screen is hidden; a step of up to
    // 12 in a channel does not count as a change.
    EXPECT_LT(ApartIn(both, upperAlone, bounds, 12), probes / 200) << "the lower screen shows through the upper one";
    // With 5000 probes, more than 100 must differ between the two screens, otherwise a wrong order
    // could go unseen in the check above.
    EXPECT_GT(ApartIn(lowerAlone, upperAlone, bounds, 12), probes / 50) << "the two look alike where probed";
}

// The welcome and message pair appears in both opening orders with the message on top each time,
// so the order of opening alone cannot satisfy both. The ceremony's case probes only the middle of
// the present's icon, away from its clear margins, where the welcome screen may rightly be seen.
INSTANTIATE_TEST_SUITE_P(
    Pairs, ScreenLayersScreenshotTest,
    ::testing::Values(LayerCase{"WelcomeUnderItsVideo", &ScreenLayersScreenshotTest::ShowWelcome,
                                &ScreenLayersScreenshotTest::ShowVideo, true, "Screen"},
                      LayerCase{"WelcomeUnderAnUpdateMessage", &ScreenLayersScreenshotTest::ShowWelcome,
                                &ScreenLayersScreenshotTest::ShowMessage, true, "Panel"},
                      LayerCase{"UpdateMessageOverTheWelcomeAfterIt", &ScreenLayersScreenshotTest::ShowMessage,
                                &ScreenLayersScreenshotTest::ShowWelcome, false, "Panel"},
                      LayerCase{"WelcomeUnderACeremony", &ScreenLayersScreenshotTest::ShowWelcome,
                                &ScreenLayersScreenshotTest::ShowCeremony, true, "LockedRewardIcon", 0.3f},
                      LayerCase{"WelcomeUnderTheOptions", &ScreenLayersScreenshotTest::ShowWelcome,
                                &ScreenLayersScreenshotTest::ShowOptions, true, "Panel"},
                      LayerCase{"OptionsUnderAMessage", &ScreenLayersScreenshotTest::ShowOptions,
                                &ScreenLayersScreenshotTest::ShowMessage, true, "Panel"},
                      LayerCase{"MessageUnderItsVideo", &ScreenLayersScreenshotTest::ShowMessage,
                                &ScreenLayersScreenshotTest::ShowVideo, true, "Screen"},
                      LayerCase{"CeremonyUnderAVideo", &ScreenLayersScreenshotTest::ShowCeremony,
                                &ScreenLayersScreenshotTest::ShowVideo, true, "Screen"},
                      LayerCase{"SpinnerUnderTheStoreDialog", &ScreenLayersScreenshotTest::ShowSpinner,
                                &ScreenLayersScreenshotTest::ShowStoreDialog, true, "Panel"}),
    [](const ::testing::TestParamInfo<LayerCase>& param) { return param.param.name; });

} // namespace
