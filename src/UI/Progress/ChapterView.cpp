/*
 * Builds one chapter row and keeps it in step with the account and the run. Create makes the
 * widgets, Initialize stores the chapter and writes its title, rewards and click listener, and
 * UpdateDynamicFields sets the progress bar, button and slots from the state that StateOf derives.
 * A click passes through OnGetRewardButton to the ChapterController, whose callback marks the
 * visible reward as taken. While enabled, the row also hears on the EventBus that a claim has
 * started and locks its button. UpdateDynamicFields does nothing until Initialize has stored a
 * chapter.
 */
#include "UI/Progress/ChapterView.h"

#include "EventBus.h"
#include "Game/ChapterController.h"
#include "Game/Format.h"
#include "Game/GameState.h"
#include "Game/Persistence/MetaState.h"
#include "Game/Reward.h"
#include "Library/Loca.h"
#include "Library/StringExtensions.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/Ui/Button.h"
#include "Platform/Ui/Image.h"
#include "Platform/Ui/Label.h"
#include "Platform/Ui/RectTransform.h"
#include "Platform/Ui/Slider.h"
#include "UI/RewardSlot.h"
#include "UI/UiBuild.h"

#include <utility>

namespace UI::Progress {

namespace {

constexpr Platform::ColorF White{1.0f, 1.0f, 1.0f, 1.0f};
constexpr Platform::ColorF Soft{0.8f, 0.82f, 0.88f, 1.0f};
constexpr Platform::ColorF RowColor{0.16f, 0.17f, 0.25f, 1.0f};
constexpr Platform::ColorF ButtonColor{0.9f, 0.5f, 0.15f, 1.0f};
constexpr float SlotSize = 130.0f;

// Switches a widget's object on or off, skipping a missing widget and one already in the wanted
// state, so repeated refreshes cause no needless SetActive calls.
template <class T> void Show(const Platform::Ref<T>& widget, bool shown) {
    if (T* target = widget.Get(); target != nullptr && target->GetGameObject().ActiveSelf() != shown) {
        target->GetGameObject().SetActive(shown);
    }
}

} // namespace

// The order of the checks decides the state. A collected chapter can still count as unlocked, so
// the rewarded check has to come first or the row would offer its reward again; visibility matters
// only when neither of the others holds.
ChapterView::RowState ChapterView::StateOf(const Game::ChapterReward& chapter,
                                           const Game::Persistence::MetaState* metaState,
                                           const Game::GameState* gameState) {
    if (chapter.IsRewarded(metaState)) {
        return RowState::Claimed;
    }
    if (chapter.IsUnlocked(gameState)) {
        return RowState::Claimable;
    }
    return chapter.IsVisible(gameState) ? RowState::InProgress : RowState::Hidden;
}

// The remainder restarts the bar at each chapter border: with 100 levels per chapter, level 250
// gives 50 / 100 = 0.5 and level 200 gives 0. Both casts come before the division, which as an
// integer division would always give 0. The result depends on the run alone, not on a row's
// chapter.
float ChapterView::ProgressOf(const Game::GameState& gameState) {
    return static_cast<float>(gameState.MaxLevelReached % Game::ChapterReward::LevelsPerChapter) /
           static_cast<float>(Game::ChapterReward::LevelsPerChapter);
}

ChapterView& ChapterView::Create(Platform::GameObject& parent, std::string name) {
    Platform::GameObject& row = UiBuild::Rect(parent, std::move(name), {Width, Height}).GetGameObject();
    // The row stays off until its owner has filled it, so an empty row does not appear.
    row.SetActive(false);
    UiBuild::AddImage(row, RowColor);

    Platform::GameObject& title = UiBuild::Rect(row, "Title", {420.0f, 56.0f}, {-230.0f, 50.0f}).GetGameObject();
    Platform::Ui::Label& titleText =
        UiBuild::AddLabel(title, "", 40.0f, White, Platform::Ui::HorizontalAlignment::Left);
    titleText.raycastTarget = false;

    Platform::GameObject& bar = UiBuild::Rect(row, "Progress", {420.0f, 24.0f}, {-230.0f, -10.0f}).GetGameObject();
    UiBuild::AddImage(bar, {0.1f, 0.1f, 0.15f, 1.0f}).raycastTarget = false;
    auto& slider = bar.AddComponent<Platform::Ui::Slider>();
    // The bar is for display only; its value comes from UpdateDynamicFields.
    slider.SetInteractable(false);
    Platform::Ui::RectTransform& fill = UiBuild::Stretched(bar, "Fill");
    UiBuild::AddImage(fill.GetGameObject(), {0.95f, 0.7f, 0.3f, 1.0f}).raycastTarget = false;
    slider.fillRect = Platform::Ref<Platform::Ui::RectTransform>(fill);
    slider.SetValue(0.0f);
    Platform::GameObject& progressText =
        UiBuild::Rect(row, "ProgressText", {420.0f, 40.0f}, {-230.0f, -50.0f}).GetGameObject();
    Platform::Ui::Label& sliderText =
        UiBuild::AddLabel(progressText, "", 28.0f, Soft, Platform::Ui::HorizontalAlignment::Left);
    sliderText.raycastTarget = false;

    // The two slots lie 145 apart and are 130 wide, which leaves 15 between them. A change of
    // SlotSize needs new x positions here and for the button.
    Platform::GameObject& visibleAnchor =
        UiBuild::Rect(row, "VisibleReward", {SlotSize, SlotSize}, {80.0f, 0.0f}).GetGameObject();
    RewardSlot& visible = RewardSlot::Create(visibleAnchor, SlotSize);
    Platform::GameObject& hiddenAnchor =
        UiBuild::Rect(row, "HiddenReward", {SlotSize, SlotSize}, {225.0f, 0.0f}).GetGameObject();
    RewardSlot& hidden = RewardSlot::Create(hiddenAnchor, SlotSize);

    Platform::GameObject& button = UiBuild::Rect(row, "RewardButton", {150.0f, 110.0f}, {375.0f, 0.0f}).GetGameObject();
    Platform::Ui::Button& rewardButton = UiBuild::AddButton(button, ButtonColor);
    Platform::Ui::Label& buttonText =
        UiBuild::AddLabel(UiBuild::Stretched(button, "Text").GetGameObject(), "", 34.0f, White);
    // The caption takes no pointer hits, so a press on the text reaches the button behind it.
    buttonText.raycastTarget = false;

    auto& view = row.AddComponent<ChapterView>();
    view._titleText = Platform::Ref<Platform::Ui::Label>(titleText);
    view._progressSlider = Platform::Ref<Platform::Ui::Slider>(slider);
    view._progressSliderText = Platform::Ref<Platform::Ui::Label>(sliderText);
    view._rewardButton = Platform::Ref<Platform::Ui::Button>(rewardButton);
    view._rewardButtonText = Platform::Ref<Platform::Ui::Label>(buttonText);
    view._visibleRewardSlot = Platform::Ref<RewardSlot>(visible);
    view._hiddenRewardSlot = Platform::Ref<RewardSlot>(hidden);
    return view;
}

// This getter and the ones below return what the reference resolves to, so callers have to check
// for null as the methods here do.
Platform::Ui::Label* ChapterView::TitleText() const {
    return _titleText.Get();
}
Platform::Ui::Slider* ChapterView::ProgressSlider() const {
    return _progressSlider.Get();
}
Platform::Ui::Label* ChapterView::ProgressSliderText() const {
    return _progressSliderText.Get();
}
Platform::Ui::Button* ChapterView::RewardButton() const {
    return _rewardButton.Get();
}
Platform::Ui::Label* ChapterView::RewardButtonText() const {
    return _rewardButtonText.Get();
}
RewardSlot* ChapterView::VisibleRewardSlot() const {
    return _visibleRewardSlot.Get();
}
RewardSlot* ChapterView::HiddenRewardSlot() const {
    return _hiddenRewardSlot.Get();
}

void ChapterView::Initialize(const Game::ChapterReward& chapterReward) {
    // The row keeps its own copy of the chapter, so the caller's object need not outlive this
    // call.
    _chapterReward = chapterReward;
    UpdateStaticFields();
}

void ChapterView::UpdateStaticFields() {
    if (!_chapterReward.has_value()) {
        return;
    }
    const Game::ChapterReward& chapter = *_chapterReward;
    if (Platform::Ui::Label* title = _titleText.Get()) {
        title->SetText(Library::Loca::GetSmallCaps("Progress/ChapterViewTitle") + " " +
                       Game::Format::RomanNumeral(chapter.Chapter));
    }
    const std::string popupTitle = Library::Loca::Get("Progress/ChapterPopupTitle").value_or(std::string());
    if (RewardSlot* hidden = _hiddenRewardSlot.Get()) {
        // A chapter without a hidden reward gets no content for this slot, and the slot's object
        // is switched off below.
        if (chapter.HiddenRewardModel.has_value()) {
            hidden->SetReward(Game::Reward::FromRewardModel(*chapter.HiddenRewardModel, false), true, false,
                              popupTitle);
        }
        Show(_hiddenRewardSlot, chapter.HiddenRewardModel.has_value());
    }
    if (RewardSlot* visible = _visibleRewardSlot.Get()) {
        visible->SetReward(Game::Reward::FromRewardModel(chapter.VisibleRewardModel, false), false, false, popupTitle);
    }
    // A _buttonListener of 0 means that no listener was added yet. The check lets this method run
    // again without a second listener, which would make one click ask for the claim twice.
    if (Platform::Ui::Button* button = _rewardButton.Get(); button != nullptr && _buttonListener == 0) {
        _buttonListener = button->onClick.AddListener([this] { OnGetRewardButton(); });
    }
}

void ChapterView::UpdateDynamicFields(const Game::Persistence::MetaState* metaState, const Game::GameState* gameState) {
    // The run is needed because the progress branch dereferences it; metaState may be null here
    // and is passed on to StateOf as it is.
    if (gameState == nullptr || !_chapterReward.has_value()) {
        return;
    }
    const Game::ChapterReward& chapter = *_chapterReward;
    Platform::Ui::Button* button = _rewardButton.Get();
    Platform::Ui::Label* buttonText = _rewardButtonText.Get();
    switch (StateOf(chapter, metaState, gameState)) {
    case RowState::Claimed:
        Show(_progressSlider, false);
        Show(_progressSliderText, false);
        // The button stays visible as a locked "done" mark instead of disappearing.
        Show(_rewardButton, true);
        if (button != nullptr) {
            button->SetInteractable(false);
        }
        if (buttonText != nullptr) {
            buttonText->SetText(Library::Loca::GetUpper("Main/ButtonDone"));
        }
        if (RewardSlot* visible = _visibleRewardSlot.Get()) {
            visible->SetRewardTaken();
        }
        // Only a chapter with a hidden reward had this slot filled by UpdateStaticFields, so only
        // then is it marked.
        if (RewardSlot* hidden = _hiddenRewardSlot.Get(); hidden != nullptr && chapter.HiddenRewardModel.has_value()) {
            hidden->SetRewardTaken();
        }
        break;
    case RowState::Claimable: {
        Show(_progressSlider, false);
        Show(_progressSliderText, false);
        Show(_rewardButton, true);
        // While another claim's ceremonies run, this one waits.
        const Game::ChapterController* chapters = Game::ChapterController::Instance;
        // The lock is decided anew on each call, so a row locked during another claim opens again
        // at the first refresh after collecting has ended. Without a controller the button stays
        // usable, but OnGetRewardButton then returns at once.
        if (button != nullptr) {
            button->SetInteractable(chapters == nullptr || !chapters->IsCollecting());
        }
        if (buttonText != nullptr) {
            buttonText->SetText(Library::Loca::GetUpper("Main/ButtonGet"));
        }
        break;
    }
    case RowState::InProgress: {
        std::string text = Library::Loca::Get("Progress/ChapterViewLevelReached").value_or(std::string());
        // Fills the placeholders of the translated text, for example 250 and 300 for a run at
        // level 250 and a chapter that unlocks at 300. The order of the two replacements is free,
        // since "{LEVEL}" with its opening brace does not occur inside "{UNLOCK_LEVEL}".
        text = Library::StringExtensions::ReplaceAll(std::move(text), "{LEVEL}",
                                                     std::to_string(gameState->MaxLevelReached));
        text = Library::StringExtensions::ReplaceAll(std::move(text), "{UNLOCK_LEVEL}",
                                                     std::to_string(chapter.UnlockLevel()));
        if (Platform::Ui::Label* label = _progressSliderText.Get()) {
            label->SetText(text);
        }
        Show(_progressSliderText, true);
        if (Platform::Ui::Slider* slider = _progressSlider.Get()) {
            slider->SetValue(ProgressOf(*gameState));
        }
        Show(_progressSlider, true);
        // The button is shown with the same caption as in the claimable state, but locked.
        Show(_rewardButton, true);
        if (button != nullptr) {
            button->SetInteractable(false);
        }
        if (buttonText != nullptr) {
            buttonText->SetText(Library::Loca::GetUpper("Main/ButtonGet"));
        }
        break;
    }
    // Nothing is written, so a row that is already on keeps its last content.
    case RowState::Hidden:
        break;
    }
}

void ChapterView::OnGetRewardButton() {
    Game::ChapterController* chapters = Game::ChapterController::Instance;
    if (chapters == nullptr || !_chapterReward.has_value()) {
        return;
    }
    // The claim runs in the controller; the row, which may be closed with its popup meanwhile, only marks its slot.
    const Platform::Ref<ChapterView> self(*this);
    // The callback holds a Ref instead of this, because the row can be gone when it runs; Get then
    // gives null and nothing is marked. Only the visible slot is marked here, the hidden one when
    // UpdateDynamicFields finds the chapter claimed.
    chapters->CollectChapter(_chapterReward->Chapter, [self] {
        if (ChapterView* row = self.Get()) {
            if (RewardSlot* visible = row->_visibleRewardSlot.Get()) {
                visible->SetRewardTaken();
            }
        }
    });
}

// Only locks the button. Unlocking is left to UpdateDynamicFields, which knows the row's state.
void ChapterView::OnChapterRewardStart() {
    if (Platform::Ui::Button* button = _rewardButton.Get()) {
        button->SetInteractable(false);
    }
}

void ChapterView::OnEnable() {
    // A row that is off misses this event. UpdateDynamicFields covers that case by asking the
    // controller whether a claim is running before the row is shown.
    EventBus::OnChapterRewardStart.Add(this, &ChapterView::OnChapterRewardStart);
}

void ChapterView::OnDisable() {
    // Object and method must match the pair given to Add, or the bus would keep calling this row.
    EventBus::OnChapterRewardStart.Remove(this, &ChapterView::OnChapterRewardStart);
}

// The click listener captures this, so it has to go before the row does. It is removed here and
// not in OnDisable because enabling the row does not add it again.
void ChapterView::OnDestroy() {
    if (Platform::Ui::Button* button = _rewardButton.Get()) {
        button->onClick.RemoveListener(_buttonListener);
    }
}

} // namespace UI::Progress
