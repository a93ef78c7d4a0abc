/*
 * Chooses the present for a long absence, shows it and fades it in. Create builds the panel with
 * empty labels; Initialize asks PresentFor for the reward, then either hides the overlay or fills
 * and fades it. The reward is returned, not applied, so granting it is up to the caller. The fade
 * is registered under the canvas group's anchor, which is how a repeated Initialize and OnDestroy
 * find and stop it.
 */
#include "UI/OfflineProgress/OfflineProgressLongTimeAwayOverlay.h"

#include "Game/Format.h"
#include "Game/Loot.h"
#include "Game/OfflineGains.h"
#include "Game/Reward.h"
#include "Library/Loca.h"
#include "Library/StringExtensions.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/Tween/Tweens.h"
#include "Platform/Ui/CanvasGroup.h"
#include "Platform/Ui/Image.h"
#include "Platform/Ui/Label.h"
#include "Platform/Ui/RectTransform.h"
#include "UI/RewardIcon.h"
#include "UI/UIController.h"
#include "UI/UiBuild.h"

#include <algorithm>
#include <limits>

namespace UI::OfflineProgress {

namespace {

constexpr int64_t SecondsPerDay = 86400;

constexpr auto ReplaceAll = &Library::StringExtensions::ReplaceAll;

} // namespace

OfflineProgressLongTimeAwayOverlay& OfflineProgressLongTimeAwayOverlay::Create(Platform::GameObject& parent) {
    Platform::GameObject& object =
        UiBuild::Rect(parent, "LongTimeAway", {960.0f, 240.0f}, {0.0f, -40.0f}).GetGameObject();
    Platform::Ui::Image& panel = UiBuild::AddImage(object, {0.22f, 0.16f, 0.38f, 0.95f});
    panel.raycastTarget = false;
    auto& overlay = object.AddComponent<OfflineProgressLongTimeAwayOverlay>();
    overlay._canvasGroup = Platform::Ref<Platform::Ui::CanvasGroup>(object.AddComponent<Platform::Ui::CanvasGroup>());
    RewardIcon& icon = RewardIcon::Create(object, 180.0f);
    // The icon covers -460 to -280 from the centre and the texts -240 to 440, both inside the 960
    // wide panel that ends at 480.
    Platform::Ui::RectTransform::Of(icon.GetGameObject()).anchoredPosition = {-370.0f, 0.0f};
    overlay._rewardIcon = Platform::Ref<RewardIcon>(icon);
    Platform::GameObject& title = UiBuild::Rect(object, "Title", {680.0f, 70.0f}, {100.0f, 75.0f}).GetGameObject();
    overlay._titleText = Platform::Ref<Platform::Ui::Label>(UiBuild::AddLabel(
        title, "", 46.0f, UIController::TextHighlightColor(), Platform::Ui::HorizontalAlignment::Left));
    Platform::GameObject& body = UiBuild::Rect(object, "Body", {680.0f, 140.0f}, {100.0f, -30.0f}).GetGameObject();
    overlay._bodyText = Platform::Ref<Platform::Ui::Label>(
        UiBuild::AddLabel(body, "", 34.0f, UIController::TextNormalColor(), Platform::Ui::HorizontalAlignment::Left));
    return overlay;
}

std::string OfflineProgressLongTimeAwayOverlay::BodyText(int64_t days, const Game::Reward& reward) {
    // Premium is written as its amount with an icon, other rewards by their title.
    const std::string rewardText = reward.RewardType == Game::RewardType::Premium
                                       ? Game::Format::PremiumWithIcon(reward.NumValueAsInt())
                                       : reward.TitleText();
    return ReplaceAll(ReplaceAll(Library::Loca::Get("OfflineProgress/LongTimeAwayBody").value_or(std::string()),
                                 "{AMOUNT}", std::to_string(days)),
                      "{REWARD}", rewardText);
}

std::shared_ptr<Game::Reward> OfflineProgressLongTimeAwayOverlay::PresentFor(const Game::OfflineGains& offlineGains) {
    // Whole days, rounded down: 1209599 seconds are 13 days and 1209600 are 14.
    const int64_t days = offlineGains.TotalAwaySeconds / SecondsPerDay;
    // The count is held between 0 and the largest int, so neither a negative nor a huge absence is
    // mangled by the narrowing cast.
    return Game::Loot::GetLongTimeAwayReward(
        static_cast<int>(std::clamp<int64_t>(days, 0, std::numeric_limits<int>::max())));
}

std::shared_ptr<Game::Reward> OfflineProgressLongTimeAwayOverlay::Initialize(const Game::OfflineGains& offlineGains) {
    const int64_t days = offlineGains.TotalAwaySeconds / SecondsPerDay;
    std::shared_ptr<Game::Reward> reward = PresentFor(offlineGains);
    // Without a present the object is switched off, since an earlier call may have left it
    // showing.
    if (reward == nullptr) {
        GetGameObject().SetActive(false);
        return nullptr;
    }
    GetGameObject().SetActive(true);
    if (Platform::Ui::Label* title = _titleText.Get()) {
        title->SetText(Library::Loca::GetSmallCaps("OfflineProgress/LongTimeAwayTitle"));
    }
    if (Platform::Ui::Label* body = _bodyText.Get()) {
        body->SetText(BodyText(days, *reward));
    }
    if (RewardIcon* icon = _rewardIcon.Get()) {
        icon->SetReward(reward);
    }
    // The lambdas below capture a copy of the reference and test it at each step, so they do not
    // depend on this overlay being alive.
    if (const Platform::Ref<Platform::Ui::CanvasGroup> group = _canvasGroup; group) {
        // An earlier fade still running would write to the same alpha as the new one.
        Platform::Tweens::KillAll(group.Anchor());
        group->alpha = 0.0f;
        Platform::Tween fade = Platform::Tweens::To<float>([group] { return group ? group->alpha : 0.0f; },
                                                           [group](float alpha) {
                                                               if (group) {
                                                                   group->alpha = alpha;
                                                               }
                                                           },
                                                           1.0f, FadeSeconds);
        // The panel stays at alpha 0 for 1.5 seconds and is fully visible after 3.5.
        fade.SetTarget(group.Anchor(), [group] { return group.IsAlive(); }).SetDelay(FadeDelaySeconds);
    }
    return reward;
}

void OfflineProgressLongTimeAwayOverlay::OnDestroy() {
    // Stops a fade that is still waiting or running when the overlay goes.
    if (_canvasGroup.Raw() != nullptr) {
        Platform::Tweens::KillAll(_canvasGroup.Anchor());
    }
}

Platform::Ui::CanvasGroup* OfflineProgressLongTimeAwayOverlay::Group() const {
    // Null when the group is gone, as with the other accessors here.
    return _canvasGroup.Get();
}

Platform::Ui::Label* OfflineProgressLongTimeAwayOverlay::TitleText() const {
    return _titleText.Get();
}

Platform::Ui::Label* OfflineProgressLongTimeAwayOverlay::BodyLabel() const {
    return _bodyText.Get();
}

RewardIcon* OfflineProgressLongTimeAwayOverlay::Icon() const {
    return _rewardIcon.Get();
}

} // namespace UI::OfflineProgress
