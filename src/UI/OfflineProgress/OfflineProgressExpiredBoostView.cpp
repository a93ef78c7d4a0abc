/*
 * Builds one boost row from code and fills it from a single expiration record. Create lays the row
 * out as a square icon area on the left with two lines of text beside it, and leaves both texts
 * empty. SetExpiredBoost then supplies the icon and the wording, so a row needs both calls before
 * it shows anything useful. The row holds its parts through refs and checks each one before
 * writing to it.
 */
#include "UI/OfflineProgress/OfflineProgressExpiredBoostView.h"

#include "Game/BoostController.h"
#include "Game/BoostModel.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/Ui/Label.h"
#include "Platform/Ui/LayoutElement.h"
#include "Platform/Ui/RectTransform.h"
#include "UI/RewardIcon.h"
#include "UI/UIController.h"
#include "UI/UiBuild.h"

namespace UI::OfflineProgress {

OfflineProgressExpiredBoostView& OfflineProgressExpiredBoostView::Create(Platform::GameObject& parent, float width,
                                                                         float height) {
    // Positions below are measured from the row's centre, so its left edge is at -width / 2.
    Platform::GameObject& object = UiBuild::Rect(parent, "ExpiredBoost", {width, height}).GetGameObject();
    auto& layout = object.AddComponent<Platform::Ui::LayoutElement>();
    // Both preferred sizes repeat the rect's size, so a layout that reads them arrives at the same
    // row.
    layout.preferredHeight = height;
    layout.preferredWidth = width;
    auto& row = object.AddComponent<OfflineProgressExpiredBoostView>();

    RewardIcon& icon = RewardIcon::Create(object, height * 0.85f);
    // The icon sits in the middle of a height-by-height square at the left edge: for 900 by 96 its
    // centre is at -450 + 48 = -402.
    Platform::Ui::RectTransform::Of(icon.GetGameObject()).anchoredPosition = {-width / 2 + height / 2, 0.0f};
    row._rewardIcon = Platform::Ref<RewardIcon>(icon);
    const float textWidth = width - height - 20.0f;
    // The text starts 20 after the icon square and ends at the row's right edge. For 900 by 96 the
    // width is 784 and the centre 58, so it runs from -334 to 450.
    const float textX = -width / 2 + height + 20.0f + textWidth / 2;
    Platform::GameObject& title =
        UiBuild::Rect(object, "Title", {textWidth, height * 0.5f}, {textX, height * 0.22f}).GetGameObject();
    row._titleText = Platform::Ref<Platform::Ui::Label>(UiBuild::FitToBox(
        UiBuild::AddLabel(title, "", 36.0f, UIController::TextNormalColor(), Platform::Ui::HorizontalAlignment::Left),
        18.0f));
    Platform::GameObject& description =
        UiBuild::Rect(object, "Description", {textWidth, height * 0.45f}, {textX, -height * 0.25f}).GetGameObject();
    row._descriptionText = Platform::Ref<Platform::Ui::Label>(
        UiBuild::FitToBox(UiBuild::AddLabel(description, "", 30.0f, UIController::TextHighlightColor(),
                                            Platform::Ui::HorizontalAlignment::Left),
                          16.0f));
    return row;
}

void OfflineProgressExpiredBoostView::SetExpiredBoost(const Game::OfflineGains::BoostExpiration& boostExpiration) {
    if (RewardIcon* icon = _rewardIcon.Get()) {
        icon->SetBoostType(boostExpiration.BoostType);
    }
    if (Platform::Ui::Label* title = _titleText.Get()) {
        // A type without a model gets an empty title, which also clears whatever an earlier call
        // had written.
        const Game::BoostModel* model = Game::BoostController::Current().GetBoostModel(boostExpiration.BoostType);
        title->SetText(model != nullptr ? model->Title() : std::string());
    }
    if (Platform::Ui::Label* description = _descriptionText.Get()) {
        description->SetText(boostExpiration.GetText());
    }
}

RewardIcon* OfflineProgressExpiredBoostView::Icon() const {
    return _rewardIcon.Get();
}

Platform::Ui::Label* OfflineProgressExpiredBoostView::TitleText() const {
    return _titleText.Get();
}

Platform::Ui::Label* OfflineProgressExpiredBoostView::DescriptionText() const {
    return _descriptionText.Get();
}

} // namespace UI::OfflineProgress
