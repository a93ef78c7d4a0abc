/*
 * Builds and drives a tappable reward tile made of a button, a RewardIcon and two overlays, one
 * covering a hidden reward and one marking a taken one. SetReward decides which of the three parts
 * are active and prepares the popup text in advance. SetRewardTaken later moves the same slot to
 * its taken state from the stored reward. A tap runs the callback if one is set and otherwise
 * shows the prepared text in the generic popup.
 */
#include "UI/RewardSlot.h"

#include "Game/Reward.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/Ui/Image.h"
#include "Platform/Ui/RectTransform.h"
#include "UI/LocaText.h"
#include "UI/UIController.h"
#include "UI/UiBuild.h"

#include <utility>

namespace UI {

namespace {

// An unset reference counts as not shown.
bool Shown(const Platform::Ref<Platform::GameObject>& object) {
    return object && object->ActiveSelf();
}

void SetShown(const Platform::Ref<Platform::GameObject>& object, bool shown) {
    if (object) {
        object->SetActive(shown);
    }
}

} // namespace

RewardSlot& RewardSlot::Create(Platform::GameObject& parent, float size) {
    Platform::GameObject& object = UiBuild::Rect(parent, "RewardSlot", {size, size}).GetGameObject();
    Platform::Ui::Button& button = UiBuild::AddButton(object, {0.18f, 0.2f, 0.3f, 1.0f});
    auto& slot = object.AddComponent<RewardSlot>();
    slot._button = Platform::Ref<Platform::Ui::Button>(button);
    // The icon and the mark scale with the slot: a size of 100 gives an icon of 80 and a question
    // mark of size 50.
    slot._rewardIcon = Platform::Ref<RewardIcon>(RewardIcon::Create(object, size * 0.8f));
    Platform::GameObject& hidden = UiBuild::Stretched(object, "HiddenOverlay").GetGameObject();
    // Neither overlay image takes pointer hits, so a covered or taken slot can still be tapped
    // through its button.
    UiBuild::AddImage(hidden, {0.3f, 0.25f, 0.45f, 1.0f}).raycastTarget = false;
    UiBuild::AddLabel(UiBuild::Stretched(hidden, "Mark").GetGameObject(), "?", size * 0.5f, {1, 1, 1, 1});
    Platform::GameObject& taken = UiBuild::Stretched(object, "TakenOverlay").GetGameObject();
    UiBuild::AddImage(taken, {0.0f, 0.0f, 0.0f, 0.55f}).raycastTarget = false;
    slot._hiddenOverlay = Platform::Ref<Platform::GameObject>(hidden);
    slot._rewardTakenOverlay = Platform::Ref<Platform::GameObject>(taken);
    // The listener holds a plain reference to the slot, so its id is kept for OnDestroy to remove
    // it; a click after the component is gone would otherwise reach a dead object.
    slot._tapListener = button.onClick.AddListener([&slot] { slot.OnTap(); });
    return slot;
}

void RewardSlot::OnDestroy() {
    if (Platform::Ui::Button* button = _button.Get()) {
        button->onClick.RemoveListener(_tapListener);
    }
}

void RewardSlot::SetReward(std::shared_ptr<Game::Reward> reward, bool isHidden, bool isTaken,
                           std::string popupTitleText) {
    _reward = std::move(reward);
    if (_rewardIcon) {
        _rewardIcon->SetReward(_reward);
        // Switches the icon's whole object and leaves its pictures alone. The right picture is
        // therefore already chosen under the cover, and SetRewardTaken only has to switch the
        // object on. Taken wins over hidden: with both set, the icon and the taken mark show and
        // the cover does not.
        _rewardIcon->GetGameObject().SetActive(!isHidden || isTaken);
    }
    SetShown(_hiddenOverlay, isHidden && !isTaken);
    SetShown(_rewardTakenOverlay, isTaken);
    _popupTitleText = std::move(popupTitleText);
    if (isHidden) {
        _popupDetailText = LocaText::Get("Main/RewardSlotMysteryDescription");
    } else {
        SetDetailFromReward();
    }
}

// Puts the title in small capitals on the first line and the description below it. Without a
// reward the text stays as it was.
void RewardSlot::SetDetailFromReward() {
    if (_reward != nullptr) {
        _popupDetailText = "<smallcaps>" + _reward->TitleText() + "</smallcaps>\n" + _reward->DescriptionText();
    }
}

// Needs no arguments because SetReward stored the reward. The detail text is rebuilt here since a
// hidden slot held the mystery description until now.
void RewardSlot::SetRewardTaken() {
    SetShown(_hiddenOverlay, false);
    if (_rewardIcon) {
        _rewardIcon->GetGameObject().SetActive(true);
    }
    SetShown(_rewardTakenOverlay, true);
    SetDetailFromReward();
}

// Passing an empty function brings the popup back, as OnTap tests whether a callback is set.
void RewardSlot::SetButtonCallback(std::function<void()> callback) {
    _callback = std::move(callback);
}

void RewardSlot::OnTap() {
    if (_callback) {
        _callback();
        return;
    }
    // Without a UI controller there is no popup to open, so the tap does nothing.
    if (UIController::Instance == nullptr) {
        return;
    }
    UIController::Instance->GenericPopup()
        .SetupExplicitly(_popupTitleText)
        .AddTextExplicitly(_popupDetailText)
        .AddButton("Main/ButtonOk", nullptr)
        .Show();
}

bool RewardSlot::IsIconShown() const {
    return _rewardIcon && _rewardIcon->GetGameObject().ActiveSelf();
}

bool RewardSlot::IsHiddenOverlayShown() const {
    return Shown(_hiddenOverlay);
}

bool RewardSlot::IsTakenOverlayShown() const {
    return Shown(_rewardTakenOverlay);
}

} // namespace UI
