/*
 * Builds the main screen's object tree under one canvas root and wires its parts together. The
 * visible parts come first, and their creation order also decides which of them lies on top; from
 * the offline view up, the parts carry layer marks as well. The controllers are then added to the
 * root, because they are handed pointers to parts that must already exist. What may change later,
 * such as tutorial targets and highlight states, is passed as callbacks that look up the current
 * state when they are called.
 */
#include "UI/MainScreen.h"

#include "Game/ChapterController.h"
#include "Game/Collectibles/LevelThemeController.h"
#include "Game/Comforts/ComfortsController.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/Scene/Scene.h"
#include "Platform/Ui/Button.h"
#include "Platform/Ui/Canvas.h"
#include "Platform/Ui/HoldDownButton.h"
#include "Platform/Ui/HorizontalLayoutGroup.h"
#include "Platform/Ui/Image.h"
#include "Platform/Ui/Label.h"
#include "Platform/Ui/RawImage.h"
#include "Platform/Ui/RectTransform.h"
#include "Platform/Ui/ToggleGroup.h"
#include "Platform/Ui/UiObjects.h"
#include "Platform/Ui/UiParticleSystem.h"
#include "Platform/Ui/VerticalLayoutGroup.h"
#include "UI/Balls/BallView.h"
#include "UI/Banderole.h"
#include "UI/Colored/ColoredElementsController.h"
#include "UI/DailyOfferHintView.h"
#include "UI/Events/EventWidgets.h"
#include "UI/FieldOverlayStatusTextController.h"
#include "UI/Floater/FloatersController.h"
#include "UI/Floater/RemoteFloatersController.h"
#include "UI/GenericPopupV2/GenericPopupView.h"
#include "UI/LoadingSpinnerPopup.h"
#include "UI/LongPressButton.h"
#include "UI/Main/BoostItemSaleNotificationController.h"
#include "UI/Main/BottomPanelView.h"
#include "UI/OfflineProgress/OfflineProgressView.h"
#include "UI/ScreenLayer.h"
#include "UI/SpeedupButton.h"
#include "UI/Sprites.h"
#include "UI/TopPanelController.h"
#include "UI/UIController.h"
#include "UI/UiBuild.h"

#include <utility>

namespace UI {

namespace {

// Turns an object into a hold-down area. The image gives the button a graphic to work with, and it
// stays a raycast target, unlike the purely decorative images and labels in this file, which
// switch that off.
Platform::Ui::HoldDownButton& PressArea(Platform::GameObject& object, Platform::ColorF look) {
    Platform::Ui::Image& image = UiBuild::AddImage(object, look);
    auto& button = object.AddComponent<Platform::Ui::HoldDownButton>();
    button.targetGraphic = Platform::Ref<Platform::Ui::Graphic>(image);
    return button;
}

// Passes a missing label on as a null rect, so the landing targets can be set without checking
// each label first.
Platform::Ui::RectTransform* RectOf(const Platform::Ui::Label* label) {
    return label != nullptr ? label->Rect() : nullptr;
}

} // namespace

// Call order inside matters: the bottom menu, the top panel and the popups have to exist before
// the controllers at the end are wired to them.
MainScreen::Parts MainScreen::Build(Platform::Scene& scene) {
    Platform::Ui::Canvas& canvas = Platform::Ui::UiObjects::CreateCanvas(scene, "MainScreen");
    Platform::GameObject& root = canvas.GetGameObject();

    Platform::GameObject& field =
        UiBuild::Rect(root, "FieldImage", {FieldSide, FieldSide}, {0.0f, FieldOffsetY}).GetGameObject();
    auto& fieldImage = field.AddComponent<Platform::Ui::RawImage>();
    // The picture takes no raycasts; holding the field is handled by the separate area of the same
    // size and place created next.
    fieldImage.raycastTarget = false;
    Platform::GameObject& fieldPress =
        UiBuild::Rect(root, "FieldHoldDown", {FieldSide, FieldSide}, {0.0f, FieldOffsetY}).GetGameObject();
    // Fully transparent, so it catches presses over the field picture without changing how the
    // field looks.
    Platform::Ui::HoldDownButton& fieldHoldDown = PressArea(fieldPress, {0.0f, 0.0f, 0.0f, 0.0f});

    Platform::GameObject& status = UiBuild::Stretched(root, "FieldStatus").GetGameObject();
    Platform::GameObject& statusLine =
        UiBuild::Rect(status, "Text", {1000.0f, 220.0f}, {0.0f, FieldOffsetY + FieldSide / 2 - 130.0f}).GetGameObject();
    // The box is 220 high and centred 130 below the field's top edge, so it spans from 20 to 240
    // below that edge. The text starts empty, and the controller added next receives the label.
    Platform::Ui::Label& statusText = UiBuild::AddLabel(statusLine, "", 36.0f, {1.0f, 1.0f, 1.0f, 0.9f});
    statusText.raycastTarget = false;
    status.AddComponent<FieldOverlayStatusTextController>().SetText(&statusText);

    TopPanelController& topPanel = TopPanelController::Create(root);
    // The options popup's button, between the collect button and the level number: the top corner holds the money's
    // coin.
    Platform::GameObject& more = UiBuild::Rect(root, "MoreButton", {100.0f, 100.0f}, {65.0f, 741.0f}).GetGameObject();
    // The handler captures nothing and reads the controller at click time, since UIController is
    // added to the root only further down. A click while there is no controller does nothing.
    UiBuild::AddButton(more, {0.25f, 0.28f, 0.4f, 1.0f}).onClick.AddListener([] {
        if (UIController::Instance != nullptr) {
            UIController::Instance->ShowMorePopup();
        }
    });
    UiBuild::AddLabel(UiBuild::Stretched(more, "Text").GetGameObject(), "\u2699", 64.0f, {1.0f, 1.0f, 1.0f, 1.0f})
        .raycastTarget = false;
    // Created before the speed-up button, which must lie above it, and kept by reference because
    // the toggles, landing rects, highlight sources and comfort groups used below all come from
    // it.
    Main::BottomPanelView& bottomMenu = Main::BottomPanelView::Create(root);
    // Over the field's lower corner and above the bottom menu, so no tab covers it.
    Platform::GameObject& speedUpParent = UiBuild::Stretched(root, "SpeedUpButtonParent").GetGameObject();
    Platform::GameObject& speedUp = UiBuild::Rect(speedUpParent, "SpeedUpButton", {200.0f, 200.0f},
                                                  {420.0f, -FieldSide / 2 + FieldOffsetY + 120.0f})
                                        .GetGameObject();
    // This component serves two users: SpeedupButton gets it here, and UIController gets it later
    // as buttonHoldDown.
    Platform::Ui::HoldDownButton& buttonHoldDown = PressArea(speedUp, {0.3f, 0.35f, 0.5f, 0.9f});
    Platform::GameObject& pressed = UiBuild::Stretched(speedUp, "Pressed").GetGameObject();
    // Added before the particles, arrow and text, so it lies beneath them while covering the
    // button's own image. Without raycasts it leaves presses to the button below.
    Platform::Ui::Image& pressedImage = UiBuild::AddImage(pressed, {0.45f, 0.55f, 0.95f, 1.0f});
    pressedImage.raycastTarget = false;
    // Sparks rising off the button while the auto speed-up runs.
    Platform::GameObject& speedUpParticles =
        UiBuild::Rect(speedUp, "Particles", {10.0f, 10.0f}, {0.0f, 40.0f}).GetGameObject();
    auto& particles = speedUpParticles.AddComponent<Platform::Ui::UiParticleSystem>();
    // With 36 particles a second living 0.7 seconds each, about 25 are alive at once in a steady
    // run.
    particles.rate = 36.0f;
    particles.lifetime = 0.7f;
    particles.minSpeed = 120.0f;
    particles.maxSpeed = 260.0f;
    particles.startSize = 22.0f;
    particles.endSize = 6.0f;
    particles.spread = 35.0f;
    particles.startColor = Platform::Ui::Gradient::Between({0.55f, 0.85f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f, 1.0f});
    // Alpha runs from 1 to 0 over a particle's life, so sparks fade out instead of vanishing
    // abruptly when their lifetime ends.
    particles.colorOverLife = Platform::Ui::Gradient::Between({1.0f, 1.0f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f, 0.0f});
    particles.sprite = Sprites::Get("glow");
    particles.raycastTarget = false;
    // The theme's smallest spark, pointing the way the sparks are driven.
    Platform::GameObject& arrow = UiBuild::Rect(speedUp, "Arrow", {70.0f, 70.0f}, {0.0f, 45.0f}).GetGameObject();
    // Centred 45 above the button's middle and 70 high, the arrow covers 10 to 80. The text,
    // centred 45 below and 90 high, covers -90 to 0, so the two do not overlap.
    Platform::Ui::Image& arrowImage = UiBuild::AddImage(arrow, {1.0f, 1.0f, 1.0f, 1.0f});
    arrowImage.sprite = Sprites::Get("speed_max");
    arrowImage.raycastTarget = false;
    Platform::GameObject& speedUpLabel =
        UiBuild::Rect(speedUp, "Text", {190.0f, 90.0f}, {0.0f, -45.0f}).GetGameObject();
    Platform::Ui::Label& speedUpText = UiBuild::AddLabel(speedUpLabel, "", 28.0f, {1.0f, 1.0f, 1.0f, 1.0f});
    speedUpText.raycastTarget = false;
    speedUpText.wrap = true;
    auto& speedupButton = speedUp.AddComponent<SpeedupButton>();
    // The values are matched by position, so their order has to follow the member order of the
    // struct that SetSceneRefs takes.
    speedupButton.SetSceneRefs({&buttonHoldDown, &pressedImage, &speedUpText, &particles, &arrowImage});

    // The floaters' row along the field's top, right of the bubbles' column: its places and the column together
    // keep the field in view.
    Platform::GameObject& floaterRow = UiBuild::Rect(root, "Floaters", {FloaterRowWidth, 200.0f},
                                                     {FieldSide / 2 - 20.0f - FloaterRowWidth / 2, FloaterRowY})
                                           .GetGameObject();
    // The row's centre is set half its width plus 20 in from the field's right edge, which leaves
    // a gap of 20 there whatever FloaterRowWidth is.
    auto& row = floaterRow.AddComponent<Platform::Ui::HorizontalLayoutGroup>();
    row.spacing = 20.0f;
    row.childAlignment = Platform::Ui::ChildAlignment::MiddleCenter;
    // The group only places the floaters; with width and height control off, each keeps the size
    // it was built with.
    row.childControlWidth = false;
    row.childControlHeight = false;

    // The remote floaters (bubbles) in a column down the field's left edge, under the event button.
    Platform::GameObject& remoteRow =
        UiBuild::Rect(root, "RemoteFloaters", {RemoteColumnWidth, RemoteColumnHeight},
                      {-FieldSide / 2 + RemoteColumnWidth / 2, RemoteColumnTop - RemoteColumnHeight / 2})
            .GetGameObject();
    // The column's centre lies half its height below RemoteColumnTop, so its upper edge sits
    // exactly there. With upper-centre alignment, bubbles fill from that edge downwards, and a
    // change of height moves only the lower end.
    auto& remoteLayout = remoteRow.AddComponent<Platform::Ui::VerticalLayoutGroup>();
    remoteLayout.spacing = 46.0f;
    remoteLayout.childAlignment = Platform::Ui::ChildAlignment::UpperCenter;
    remoteLayout.childControlWidth = false;
    remoteLayout.childControlHeight = false;

    // Hidden until a new daily offer waits in the shop.
    DailyOfferHintView::Create(root);

    Platform::GameObject& giftParent = UiBuild::Stretched(root, "GiftFloaters").GetGameObject();
    // From here up the screen's parts stand in their layers, bottom to top.
    OfflineProgress::OfflineProgressView& offlineProgress = OfflineProgress::OfflineProgressView::Create(root);
    ScreenLayerMark::Mark(offlineProgress.GetGameObject(), ScreenLayer::Welcome);
    // In the field's upper left corner, over the offline view's clear parts, its tap area ending where the collect
    // button above begins.
    ScreenLayerMark::Mark(
        Events::SwitchEventsButton::Create(root, {-470.0f, FieldOffsetY + FieldSide / 2 - 40.0f}).GetGameObject(),
        ScreenLayer::Welcome);
    Platform::GameObject& popups = UiBuild::Stretched(root, "Popups").GetGameObject();
    ScreenLayerMark::Mark(popups, ScreenLayer::Popups);
    GenericPopupV2::GenericPopupView& genericPopup = GenericPopupV2::GenericPopupView::Create(root);
    ScreenLayerMark::Mark(genericPopup.GetGameObject(), ScreenLayer::Messages);
    // Shares its layer with the generic popup but is created after it, so a change of this order
    // could change which of the two covers the other.
    LoadingSpinnerPopup& spinner = LoadingSpinnerPopup::Create(root);
    ScreenLayerMark::Mark(spinner.GetGameObject(), ScreenLayer::Messages);
    Platform::GameObject& videos = UiBuild::Stretched(root, "Videos").GetGameObject();
    ScreenLayerMark::Mark(videos, ScreenLayer::Videos);
    Banderole& banderole = Banderole::Create(root);
    ScreenLayerMark::Mark(banderole.GetGameObject(), ScreenLayer::Banner);
    // In the field's upper corner, clear of every button and of the floaters.
    Platform::GameObject& indicator = UiBuild::Rect(root, "LoadingIndicator", {80.0f, 80.0f},
                                                    {FieldSide / 2 - 60.0f, FieldOffsetY + FieldSide / 2 - 50.0f})
                                          .GetGameObject();
    // Starts with alpha 0, so nothing is seen until the colour is changed. UIController receives
    // the image through the scene refs.
    Platform::Ui::Image& indicatorImage = UiBuild::AddImage(indicator, {1.0f, 1.0f, 1.0f, 0.0f});
    indicatorImage.sprite = Sprites::Get("spark_core");
    indicatorImage.raycastTarget = false;
    ScreenLayerMark::Mark(indicator, ScreenLayer::Banner);

    auto& themes = root.AddComponent<Colored::ColoredElementsController>();
    auto& floaters = root.AddComponent<Floater::FloatersController>();
    root.AddComponent<Main::BoostItemSaleNotificationController>();
    floaters.SetFloatersParent(floaterRow);
    // Here the parent is handed over by the callback within the add call, while FloatersController
    // gets its parent in a separate call after being added.
    root.AddComponentPrepared<Floater::RemoteFloatersController>(
        [&remoteRow](Floater::RemoteFloatersController& made) { made.SetFloatersParent(remoteRow); });
    // Sits on the same object as the canvas, which CanvasOf depends on.
    auto& controller = root.AddComponent<UIController>();
    // The locals used below are references to scene objects and components, so these pointers do
    // not point into Build's own stack frame.
    UIController::SceneRefs refs;
    refs.popupsParent = &popups;
    refs.videosParent = &videos;
    refs.genericPopup = &genericPopup;
    refs.loadingSpinner = &spinner;
    refs.fieldImage = &fieldImage;
    refs.fieldHoldDown = &fieldHoldDown;
    refs.buttonHoldDown = &buttonHoldDown;
    refs.giftFloaterParent = &giftParent;
    refs.loadingIndicator = &indicatorImage;
    refs.coloredElementsController = &themes;
    refs.offlineProgressView = &offlineProgress;
    refs.speedupButton = &speedupButton;
    refs.banderole = &banderole;
    controller.SetSceneRefs(refs);
    controller.SetTabToggles(bottomMenu.TabToggles());
    // The tutorial points at the collect button, the speed-up button, the first row's buy button and the second
    // row's merge button.
    const Platform::Ref<TopPanelController> topRef(topPanel);
    const Platform::Ref<Main::BottomPanelView> menuRef(bottomMenu);
    const Platform::Ref<Platform::GameObject> speedUpRef(speedUp);
    // The callback outlives this function's locals, so it holds copies of the Refs and tests them
    // when called. The target is looked up anew on each call, so ball rows that appear after the
    // build are found too.
    controller.SetTutorialTargets([topRef, menuRef, speedUpRef](Game::TutorialHighlight highlight) {
        Platform::GameObject* target = nullptr;
        const Balls::TabBalls* tab = menuRef ? menuRef->TabBalls() : nullptr;
        // A null result means there is nothing to point at: a missing panel, row or button, or a
        // highlight that has no case here.
        switch (highlight) {
        case Game::TutorialHighlight::Collect:
            if (topRef && topRef->CollectButton() != nullptr) {
                target = &topRef->CollectButton()->GetGameObject();
            }
            break;
        case Game::TutorialHighlight::Speedup:
            target = speedUpRef.Get();
            break;
        case Game::TutorialHighlight::AddBall:
            // Row indexes start at 0, so the first row is 0 here and the second row is 1 in the
            // merge case.
            if (Balls::BallView* ballRow = tab != nullptr ? tab->GetBallView(0) : nullptr) {
                target = ballRow->AddBallButton() != nullptr ? &ballRow->AddBallButton()->GetGameObject() : nullptr;
            }
            break;
        case Game::TutorialHighlight::Merge:
            if (Balls::BallView* ballRow = tab != nullptr ? tab->GetBallView(1) : nullptr) {
                // The merge button is the one that the row returns from UnlockButton.
                target = ballRow->UnlockButton() != nullptr ? &ballRow->UnlockButton()->GetGameObject() : nullptr;
            }
            break;
        }
        return target;
    });
    // The arguments go by position: vault tab, boosts tab, money text, premium text. Swapping two
    // would compile and send rewards to the wrong place.
    controller.SetLandingTargets(bottomMenu.VaultTabRect(), bottomMenu.BoostsTabRect(), RectOf(topPanel.MoneyText()),
                                 RectOf(topPanel.PremiumText()));
    // The menu points to the chapters while a chapter reward waits for the player.
    Main::BottomPanelView::HighlightSources sources;
    sources.chaptersHighlighting = [] {
        // Without a chapter controller the answer is false, so the menu gets no reason to pulse.
        return Game::ChapterController::Instance != nullptr && Game::ChapterController::Instance->IsHighlighting();
    };
    // And to the collections while new level themes wait to be looked at.
    sources.levelThemesHighlighting = [] {
        const Game::Collectibles::LevelThemeController* levelThemes =
            Game::Collectibles::LevelThemeController::Instance;
        return levelThemes == nullptr || levelThemes->IsHighlighting();
    };
    bottomMenu.SetHighlightSources(std::move(sources));
    // The comfort groups belong to the bottom menu, so the menu has to be built before this
    // controller is prepared with them.
    auto& comforts = root.AddComponentPrepared<Game::Comforts::ComfortsController>(
        [&bottomMenu](Game::Comforts::ComfortsController& made) {
            made.SetGroups(bottomMenu.ComfortBallsGroup(), bottomMenu.ComfortUpgradesGroup());
        });
    // Filled by position, so this order must match the member order of Parts.
    return {controller, topPanel, bottomMenu, floaters, themes, comforts};
}

// Finds the canvas from the controller alone, which works because Build adds the controller to the
// canvas's own object. Moving the controller to a child object would break this lookup.
Platform::Ui::Canvas* MainScreen::CanvasOf(const UIController& controller) {
    return controller.GetGameObject().GetComponent<Platform::Ui::Canvas>();
}

} // namespace UI
