/*
 * Holds the cards of a skill pick together with the reroll button and its texts, and passes the
 * player's choice outward. Create builds the cards once, and Initialize refills them for a pick,
 * stores the two callbacks and hides the reroll control until AnimateReveal. A chosen card reports
 * through OnSkillPicked to the picked callback. A press on reroll goes through OnRerollButton,
 * which has the game state carry out the reroll before it runs the reroll callback.
 * UpdateRerollButton redraws price and balance on Initialize and whenever the meta state changes.
 */
#include "UI/Skills/SkillPickerUiView.h"

#include "EventBus.h"
#include "Game/Balancing.h"
#include "Game/Format.h"
#include "Game/GameState.h"
#include "Game/Persistence/MetaState.h"
#include "Game/Skills/SkillCollection.h"
#include "Library/Loca.h"
#include "Library/StringExtensions.h"
#include "Platform/Log/Log.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/Ui/Button.h"
#include "Platform/Ui/Label.h"
#include "Platform/Ui/RectTransform.h"
#include "UI/UIController.h"
#include "UI/UiBuild.h"

#include <algorithm>
#include <utility>

namespace UI::Skills {

namespace {

constexpr Platform::ColorF White{1.0f, 1.0f, 1.0f, 1.0f};
// Seconds after the pick at which every card fades out together.
constexpr int VanishTogetherIndex = 2;

// Skips the call when the object already has the wanted state, so hiding the reroll control
// repeatedly does no extra work.
void SetShown(Platform::GameObject* object, bool shown) {
    if (object != nullptr && object->ActiveSelf() != shown) {
        object->SetActive(shown);
    }
}

} // namespace

SkillPickerUiView& SkillPickerUiView::Create(Platform::GameObject& parent) {
    Platform::GameObject& object = UiBuild::Rect(parent, "Picker", {1040.0f, 1100.0f}, {0.0f, -60.0f}).GetGameObject();
    SkillPickerUiView& picker = object.AddComponent<SkillPickerUiView>();
    // A configured number of zero or less still gives one card.
    const int count = std::max(1, Game::Balancing::Instance().NumSkillsToPickFrom);
    Platform::GameObject& cards =
        UiBuild::Rect(object, "Cards", {1040.0f, PickableSkillUiView::Height}, {0.0f, 140.0f}).GetGameObject();
    const float step = PickableSkillUiView::Width + 30.0f;
    for (int i = 0; i < count; ++i) {
        PickableSkillUiView& card = PickableSkillUiView::Create(cards, "Card" + std::to_string(i));
        // Centres the row on its parent: three cards sit at -step, 0 and +step, two at -step/2 and
        // +step/2.
        Platform::Ui::RectTransform::Of(card.GetGameObject()).anchoredPosition = {
            step * (static_cast<float>(i) - static_cast<float>(count - 1) * 0.5f), 0.0f};
        picker._pickableSkillViews.emplace_back(card);
    }

    Platform::GameObject& reroll =
        UiBuild::Rect(object, "RerollButton", {420.0f, 150.0f}, {0.0f, -330.0f}).GetGameObject();
    picker._rerollButton = Platform::Ref<Platform::Ui::Button>(UiBuild::AddButton(reroll, {0.3f, 0.55f, 0.9f, 1.0f}));
    picker._rerollButtonText = Platform::Ref<Platform::Ui::Label>(
        UiBuild::AddLabel(UiBuild::Stretched(reroll, "Text").GetGameObject(), "", 36.0f, White));
    Platform::GameObject& additional =
        UiBuild::Rect(object, "RerollText", {900.0f, 120.0f}, {0.0f, -475.0f}).GetGameObject();
    picker._rerollAdditionalText =
        Platform::Ref<Platform::Ui::Label>(UiBuild::AddLabel(additional, "", 32.0f, {0.85f, 0.87f, 0.93f, 1.0f}));
    // The listener holds a plain reference to the picker, which is why OnDestroy clears the
    // button's listeners.
    picker._rerollButton->onClick.AddListener([&picker] { picker.OnRerollButton(); });
    // The subscription lasts from here to OnDestroy and does not follow enabling, so the texts are
    // also updated while the picker is hidden.
    EventBus::OnMetaStateChanged.Add(&picker, &SkillPickerUiView::OnMetaStateChanged);
    return picker;
}

// Both the event bus and the button can call into this object, so both links have to be cut before
// it is gone.
void SkillPickerUiView::OnDestroy() {
    EventBus::OnMetaStateChanged.Remove(this, &SkillPickerUiView::OnMetaStateChanged);
    if (Platform::Ui::Button* button = _rerollButton.Get()) {
        button->onClick.RemoveAllListeners();
    }
}

void SkillPickerUiView::Initialize(int ballMergeLevel, const Game::Skills::AvailableSkillPick& availableSkillPick,
                                   PickableSkillUiView::PickedCallback skillPickedCallback,
                                   std::function<void()> rerollCallback) {
    _ballMergeLevel = ballMergeLevel;
    _availableSkillPick = availableSkillPick;
    _skillPickedCallback = std::move(skillPickedCallback);
    _rerollCallback = std::move(rerollCallback);
    const auto& meta = Game::Persistence::MetaState::Instance;
    // Without a MetaState or a collection the list is empty, and all cards are then set to no
    // skill.
    const std::vector<Game::Skills::ActiveSkill> skills =
        meta != nullptr && meta->SkillCollection != nullptr
            ? meta->SkillCollection->GetSkillsToPickFrom(&availableSkillPick)
            : std::vector<Game::Skills::ActiveSkill>{};
    for (std::size_t i = 0; i < _pickableSkillViews.size(); ++i) {
        if (PickableSkillUiView* card = _pickableSkillViews[i].Get()) {
            // Cards beyond the offers get nullopt, so nothing from an earlier pick remains: with
            // three cards and two skills the third is emptied.
            card->SetSkill(
                i < skills.size() ? std::optional(skills[i]) : std::nullopt, ballMergeLevel,
                [this](const Game::Skills::ActiveSkill& skill, SkillUiView& view) { OnSkillPicked(skill, view); });
            // The cards are reused, so a lock set through SetInteractable(false) for the previous
            // pick has to be lifted.
            card->SetInteractable(true);
        }
    }
    UpdateRerollButton();
    SetRerollShown(false);
}

void SkillPickerUiView::SetRerollShown(bool shown) {
    if (Platform::Ui::Button* button = _rerollButton.Get()) {
        SetShown(&button->GetGameObject(), shown);
    }
    if (Platform::Ui::Label* text = _rerollAdditionalText.Get()) {
        SetShown(&text->GetGameObject(), shown);
    }
}

void SkillPickerUiView::UpdateRerollButton() {
    const Game::GameState* state = Game::GameState::Instance.get();
    // This value is for display: OnRerollButton does not hand it to Reroll. Without a GameState
    // the price shows as 1.
    _rerollCostsPremium = state != nullptr ? state->Skills.GetNextRerollCosts(_ballMergeLevel) : 1;
    if (Platform::Ui::Label* text = _rerollButtonText.Get()) {
        text->SetText("<size=125%>" + Game::Format::PremiumWithIcon(_rerollCostsPremium) + "</size>\n" +
                      Library::Loca::GetUpper("Skills/PickSkillButtonReroll"));
    }
    if (Platform::Ui::Button* button = _rerollButton.Get()) {
        button->SetInteractable(true);
    }
    const auto& meta = Game::Persistence::MetaState::Instance;
    std::string additional =
        Library::StringExtensions::ReplaceAll(Library::Loca::Get("Skills/PickSkillPremiumAmount").value_or(""), "{REP}",
                                              Game::Format::PremiumWithIcon(meta != nullptr ? meta->Premium : 0));
    // The explanation of the price range, from 1 to RerollPremiumCostsMax, appears after the first
    // successful reroll and stays for the rest of the picker's life.
    if (_hasUsedRerollButton) {
        std::string description = Library::Loca::Get("Skills/PickSkillRerollDesc").value_or("");
        Library::StringExtensions::ReplaceAllIn(description, "{REP1}", Game::Format::PremiumWithIcon(1));
        Library::StringExtensions::ReplaceAllIn(
            description, "{REP2}", Game::Format::PremiumWithIcon(Game::Balancing::Instance().RerollPremiumCostsMax));
        additional += "\n<size=90%>" + description;
    }
    if (Platform::Ui::Label* text = _rerollAdditionalText.Get()) {
        text->SetText(additional);
    }
}

void SkillPickerUiView::OnMetaStateChanged(Game::Persistence::MetaState& /*metaState*/) {
    UpdateRerollButton();
}

void SkillPickerUiView::SetInteractable(bool interactable) {
    for (const auto& card : _pickableSkillViews) {
        if (PickableSkillUiView* each = card.Get()) {
            each->SetInteractable(interactable);
        }
    }
    if (Platform::Ui::Button* button = _rerollButton.Get()) {
        button->SetInteractable(interactable);
    }
}

// Counterpart to the hiding in Initialize. SkillPickAnimationView calls it at the end of its
// routine, so the player cannot press reroll while the cards are still being revealed.
void SkillPickerUiView::AnimateReveal() {
    SetRerollShown(true);
}

void SkillPickerUiView::AnimateVanishOnSkillPicked() {
    SetRerollShown(false);
    for (const auto& card : _pickableSkillViews) {
        if (PickableSkillUiView* each = card.Get()) {
            // All cards get the same index and so fade at the same time, whereas
            // AnimateRemoveOldSkillsForReroll passes each card's own index to stagger them.
            each->AnimateVanish(VanishTogetherIndex, nullptr, false);
        }
    }
}

void SkillPickerUiView::AnimateRemoveOldSkillsForReroll(std::function<void()> callback) {
    for (std::size_t i = 0; i < _pickableSkillViews.size(); ++i) {
        if (PickableSkillUiView* card = _pickableSkillViews[i].Get()) {
            // Handing the callback to the last card alone makes it run once and after the others:
            // with three cards, index 2 carries it.
            const bool last = i + 1 == _pickableSkillViews.size();
            card->AnimateVanish(static_cast<int>(i), last ? callback : nullptr, true);
        }
    }
}

void SkillPickerUiView::OnRerollButton() {
    const Game::GameState* state = Game::GameState::Instance.get();
    // The stored pick is a copy, so the game state is asked whether it still has a pick for these
    // two levels before anything is paid.
    if (!_availableSkillPick.has_value() || state == nullptr ||
        state->Skills.FindPick(_availableSkillPick->BallMergeLevel, _availableSkillPick->BallUpgradeLevel) == nullptr) {
        Platform::Log::Warning("No available skill pick, not sure what to re-roll? cancelling!");
        return;
    }
    // A false result is taken as too little premium: the popup opens, the reroll callback is not
    // run and the offers stay as they are.
    if (!Game::GameState::Instance->Skills.Reroll(*_availableSkillPick)) {
        if (UIController::Instance != nullptr) {
            UIController::Instance->ShowNotEnoughPrismsPopup();
        }
        return;
    }
    // Set before the callback, so that if the callback leads to Initialize, the redrawn text
    // already includes the explanation.
    _hasUsedRerollButton = true;
    if (_rerollCallback) {
        _rerollCallback();
    }
    SetRerollShown(false);
}

// The cards' listeners call this method instead of the stored callback, so an empty callback is
// simply ignored.
void SkillPickerUiView::OnSkillPicked(const Game::Skills::ActiveSkill& activeSkill, SkillUiView& skillUiView) {
    if (_skillPickedCallback) {
        _skillPickedCallback(activeSkill, skillUiView);
    }
}

} // namespace UI::Skills
