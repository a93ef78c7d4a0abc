/*
 * Builds and fills a popup row that shows a reward: its icon at the left, its title and
 * description to the right. Create makes the parts without a reward, and Initialize hands the
 * reward to the icon and writes the label.
 */
#include "UI/GenericPopupV2/GenericPopupRewardDisplayView.h"

#include "Game/Reward.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/Ui/Label.h"
#include "Platform/Ui/LayoutElement.h"
#include "Platform/Ui/RectTransform.h"
#include "UI/RewardIcon.h"
#include "UI/UIController.h"
#include "UI/UiBuild.h"

namespace UI::GenericPopupV2 {

namespace {
constexpr float RowHeight = 180.0f;
}

GenericPopupRewardDisplayView& GenericPopupRewardDisplayView::Create(Platform::GameObject& parent) {
    Platform::GameObject& object = UiBuild::Rect(parent, "RewardDisplay", {800.0f, RowHeight}).GetGameObject();
    object.AddComponent<Platform::Ui::LayoutElement>().preferredHeight = RowHeight;
    auto& view = object.AddComponent<GenericPopupRewardDisplayView>();
    RewardIcon& icon = RewardIcon::Create(object, RowHeight - 20.0f);
    auto* iconRect = icon.GetGameObject().GetComponent<Platform::Ui::RectTransform>();
    // One shared point for anchors and pivot holds the icon at the middle of the left edge.
    iconRect->anchorMin = iconRect->anchorMax = iconRect->pivot = {0.0f, 0.5f};
    Platform::Ui::RectTransform& text = UiBuild::Stretched(object, "Text");
    // In an 800 wide row the text is 800 - 200 = 600 wide; moved by 100, it runs from 200 to 800,
    // clear of the 160 wide icon.
    text.sizeDelta = {-RowHeight - 20.0f, 0.0f};
    text.anchoredPosition = {(RowHeight + 20.0f) / 2, 0.0f};
    view._rewardIcon = Platform::Ref<RewardIcon>(icon);
    view._label = Platform::Ref<Platform::Ui::Label>(UiBuild::AddLabel(
        text.GetGameObject(), "", 38.0f, UIController::TextNormalColor(), Platform::Ui::HorizontalAlignment::Left));
    return view;
}

void GenericPopupRewardDisplayView::Initialize(const std::shared_ptr<Game::Reward>& reward) {
    if (_rewardIcon) {
        _rewardIcon->SetReward(reward);
    }
    if (_label) {
        // A null reward empties the label instead of leaving the text of an earlier one.
        _label->SetText(reward != nullptr ? reward->TitleText() + "\n" + reward->DescriptionText() : std::string());
    }
}

} // namespace UI::GenericPopupV2
