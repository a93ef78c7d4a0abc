/*
 * Builds the panel that sets the add-spark control beside the level-up mode selector under one
 * title, and hands out the parts it made. Create makes the background, the title and the two
 * blocks first, then attaches the panel component with references to them. The title label starts
 * empty and gets its text in Awake. The accessors resolve the stored references on each call, so a
 * caller has to expect a null pointer.
 */
#include "UI/Comfort/ComfortAddBallsPanelView.h"

#include "Library/Loca.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/Ui/Label.h"
#include "Platform/Ui/RectTransform.h"
#include "UI/Comfort/ComfortAddBallView.h"
#include "UI/Comfort/ComfortLevelUpView.h"
#include "UI/UiBuild.h"

namespace UI::Comfort {

namespace {

constexpr Platform::ColorF White{1.0f, 1.0f, 1.0f, 1.0f};
constexpr Platform::ColorF PanelColor{0.07f, 0.08f, 0.12f, 0.92f};
// Width of the level-up mode block at the group's right; the add-spark control takes the rest.
constexpr float LevelUpWidth = 300.0f;
constexpr float Gap = 20.0f;

} // namespace

ComfortAddBallsPanelView& ComfortAddBallsPanelView::Create(Platform::GameObject& parent, Platform::Vec2 position) {
    Platform::GameObject& object = UiBuild::Rect(parent, "ComfortBalls", Size, position).GetGameObject();
    // Built hidden: the convenience-controls controller shows it when the controls are bought and wanted.
    object.SetActive(false);
    UiBuild::AddImage(object, PanelColor);
    Platform::GameObject& title =
        UiBuild::Rect(object, "Title", {Size.x - 20.0f, 30.0f}, {0.0f, Size.y / 2.0f - 20.0f}).GetGameObject();
    Platform::Ui::Label& titleText =
        UiBuild::AddLabel(title, "", 26.0f, White, Platform::Ui::HorizontalAlignment::Left);
    titleText.raycastTarget = false;

    // Both blocks below the title, side by side.
    const float blockHeight = Size.y - 40.0f;
    // Three gaps are taken off: left edge, between the blocks and right edge. With the 820 wide
    // panel this gives 820 - 300 - 60 = 460, so the left block spans -390 to 70 and the right one
    // 90 to 390 around the centre.
    const float addBallWidth = Size.x - LevelUpWidth - 3.0f * Gap;
    ComfortAddBallView& addBall = ComfortAddBallView::Create(object, {addBallWidth, blockHeight},
                                                             {-Size.x / 2.0f + Gap + addBallWidth / 2.0f, -20.0f});
    ComfortLevelUpView& levelUp = ComfortLevelUpView::Create(object, {LevelUpWidth, blockHeight},
                                                             {Size.x / 2.0f - Gap - LevelUpWidth / 2.0f, -20.0f});

    // The references are filled in the preparing callback because Awake reads _titleText; if it
    // were unset there, the title would stay empty.
    return object.AddComponentPrepared<ComfortAddBallsPanelView>([&](ComfortAddBallsPanelView& panel) {
        panel._titleText = Platform::Ref<Platform::Ui::Label>(titleText);
        panel._addBall = Platform::Ref<ComfortAddBallView>(addBall);
        panel._levelUp = Platform::Ref<ComfortLevelUpView>(levelUp);
    });
}

ComfortAddBallView* ComfortAddBallsPanelView::AddBall() const {
    return _addBall.Get();
}

ComfortLevelUpView* ComfortAddBallsPanelView::LevelUp() const {
    return _levelUp.Get();
}

void ComfortAddBallsPanelView::Awake() {
    if (Platform::Ui::Label* title = _titleText.Get()) {
        title->SetText(Library::Loca::GetSmallCaps("NimbraControls/Title"));
    }
}

} // namespace UI::Comfort
