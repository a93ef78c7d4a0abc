/*
 * Builds one merge-level selector and keeps its look in step with the game. Create lays out the
 * toggle, its selected overlay, an image holder and an empty marker label, but the selector reacts
 * to nothing until SetBallModel binds a level and a callback. From then on a change of the toggle
 * runs through OnToggle, which reports the level when it turns on and then refreshes the marker.
 * CheckHighlight and CheckVisibility read the game state and the bound model afresh at each call,
 * so they have to be called again when a pick or an unlock changes.
 */
#include "UI/Skills/BallMergeLevelToggle.h"

#include "Game/BallModel.h"
#include "Game/GameState.h"
#include "Library/ColorExtensions.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/Ui/Image.h"
#include "Platform/Ui/Label.h"
#include "Platform/Ui/RectTransform.h"
#include "Platform/Ui/Toggle.h"
#include "Platform/Ui/ToggleGroup.h"
#include "UI/AudioButtonConfig.h"
#include "UI/Balls/BallIconUiView.h"
#include "UI/Balls/BallView.h"
#include "UI/Sprites.h"
#include "UI/UIController.h"
#include "UI/UiBuild.h"

#include <utility>

namespace UI::Skills {

BallMergeLevelToggle& BallMergeLevelToggle::Create(Platform::GameObject& parent, Platform::Ui::ToggleGroup& group) {
    Platform::GameObject& object = UiBuild::Rect(parent, "Toggle", {Size, Size}).GetGameObject();
    Platform::Ui::Image& back = UiBuild::AddImage(object, {0.16f, 0.18f, 0.26f, 1.0f});
    auto& toggle = object.AddComponent<Platform::Ui::Toggle>();
    AudioButtonConfig::AddTo(object);
    toggle.targetGraphic = Platform::Ref<Platform::Ui::Graphic>(back);
    Platform::GameObject& selected = UiBuild::Stretched(object, "Selected").GetGameObject();
    Platform::Ui::Image& check = UiBuild::AddImage(selected, {0.35f, 0.45f, 0.8f, 1.0f});
    // The overlay covers the whole toggle, so it must not take the pointer from the graphic behind
    // it.
    check.raycastTarget = false;
    toggle.graphic = Platform::Ref<Platform::Ui::Graphic>(check);
    // Switched off before joining, so that it does not enter the group as a second toggle that is
    // on.
    toggle.SetIsOnWithoutNotify(false);
    toggle.SetGroup(&group);

    BallMergeLevelToggle& view = object.AddComponent<BallMergeLevelToggle>();
    view._toggle = Platform::Ref<Platform::Ui::Toggle>(toggle);
    view._imageParent =
        Platform::Ref<Platform::GameObject>(UiBuild::Rect(object, "Image", {Size * 0.6f, Size * 0.6f}).GetGameObject());
    // Offset by 140 x 0.34 = 47.6 on both axes, which moves the marker off the middle of the
    // spark.
    Platform::GameObject& highlight =
        UiBuild::Rect(object, "Highlight", {50.0f, 50.0f}, {Size * 0.34f, Size * 0.34f}).GetGameObject();
    view._highlightText = Platform::Ref<Platform::Ui::Label>(UiBuild::AddLabel(highlight, "", 44.0f, {1, 1, 1, 1}));
    return view;
}

// The listener captures this view, so it must not stay on the toggle once the view is gone.
void BallMergeLevelToggle::OnDestroy() {
    if (Platform::Ui::Toggle* toggle = _toggle.Get()) {
        toggle->onValueChanged.RemoveAllListeners();
    }
}

// Without a model this gives 0, which is also the lowest real level, so the result alone does not
// tell whether a model is bound.
int BallMergeLevelToggle::MergeLevel() const {
    return _ballModel != nullptr ? _ballModel->Level : 0;
}

// Keeps a pointer to the model, not a copy: the model has to live as long as this selector uses
// it. May be called again to bind another level.
void BallMergeLevelToggle::SetBallModel(const Game::BallModel& ballModel, std::function<void(int)> callback) {
    _ballModel = &ballModel;
    _callback = std::move(callback);
    // The old spark goes first, otherwise a second call would stack a new icon on top of it.
    if (Balls::BallIconUiView* previous = _ballIcon.Get()) {
        previous->GetGameObject().Destroy();
    }
    if (Platform::GameObject* parent = _imageParent.Get()) {
        Platform::GameObject& spark = UiBuild::Stretched(*parent, "Spark").GetGameObject();
        Platform::Ui::Image& image = UiBuild::AddImage(spark, Balls::BallView::SparkColor(ballModel.Level));
        // In the active spark style, as the sparks tab shows it.
        image.sprite = Sprites::Get(Balls::BallView::SparkSpriteName(ballModel.Level));
        image.raycastTarget = false;
        auto& icon = spark.AddComponent<Balls::BallIconUiView>();
        icon.SetImage(image);
        _ballIcon = Platform::Ref<Balls::BallIconUiView>(icon);
    }
    if (Platform::Ui::Toggle* toggle = _toggle.Get()) {
        // Clears every listener of the toggle, not just this view's, so that after rebinding one
        // change still runs OnToggle once.
        toggle->onValueChanged.RemoveAllListeners();
        toggle->onValueChanged.AddListener([this](bool isOn) { OnToggle(isOn); });
    }
}

void BallMergeLevelToggle::OnToggle(bool isOn) {
    // Turning off is not reported, so moving from one level to another gives one callback, for the
    // new level.
    if (isOn && _callback) {
        _callback(MergeLevel());
    }
    // Runs in both directions: turning on hides the marker, turning off brings it back if a pick
    // is still pending.
    CheckHighlight();
}

void BallMergeLevelToggle::CheckHighlight() {
    Platform::Ui::Label* text = _highlightText.Get();
    if (text == nullptr) {
        return;
    }
    const Game::GameState* state = Game::GameState::Instance.get();
    const Platform::Ui::Toggle* toggle = _toggle.Get();
    // No running game counts as no pending pick, which empties the label.
    const bool hasPick = state != nullptr && state->Skills.HasAvailablePick(MergeLevel());
    const bool isOn = toggle != nullptr && toggle->IsOn();
    text->SetText(!hasPick || isOn ? std::string()
                                   : Library::ColorExtensions::Color("<b>*", UIController::TextHighlightColor()));
}

void BallMergeLevelToggle::CheckVisibility() {
    // A locked level stays on show; only its interactability and its icon's colour tell it apart.
    if (!GetGameObject().ActiveSelf()) {
        GetGameObject().SetActive(true);
    }
    // An unbound selector counts as locked.
    const bool unlocked = _ballModel != nullptr && _ballModel->IsUnlocked();
    if (Platform::Ui::Toggle* toggle = _toggle.Get()) {
        toggle->SetInteractable(unlocked);
    }
    if (Balls::BallIconUiView* icon = _ballIcon.Get()) {
        icon->SetGreyedOut(!unlocked);
    }
}

void BallMergeLevelToggle::SetOn() {
    Platform::Ui::Toggle* toggle = _toggle.Get();
    if (toggle == nullptr) {
        return;
    }
    // Read before SetIsOn, because afterwards the toggle is on in both cases. A toggle that was
    // already on has no change to notify, so OnToggle is called by hand and the level's content is
    // still refreshed.
    const bool wasOn = toggle->IsOn();
    toggle->SetIsOn(true);
    if (wasOn) {
        OnToggle(true);
    }
}

} // namespace UI::Skills
