/*
 * Builds one bubble of the floater row and runs it from entrance to removal. Create assembles the
 * object tree, then one of the show methods stores the type, the reward and the tap handler and
 * starts SlideIn, which fades and lifts the holder and plays the highlight once it has risen.
 * ShowMystery adds a last step, CatchIcon, which draws a flying icon into the bubble. OnTap asks
 * the handler whether the floater may go, and OnDestroy runs the removal hook unless the tap has
 * dropped it.
 */
#include "UI/Floater/Floater.h"

#include "UI/Floater/FloatersController.h"

#include "Game/Reward.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/Tween/Tweens.h"
#include "Platform/Ui/Button.h"
#include "Platform/Ui/CanvasGroup.h"
#include "Platform/Ui/Label.h"
#include "Platform/Ui/RectTransform.h"
#include "Service/RemoteEvents/RemoteEventType.h"
#include "UI/Floater/FloaterHighlight.h"
#include "UI/LocaText.h"
#include "UI/RewardIcon.h"
#include "UI/UiBuild.h"

#include <utility>

namespace UI::Floater {

namespace {

// Makes the owner's anchor the tween's target and gives it a test for whether the owner still
// exists. It returns the same tween, so delay and completion calls can be chained on it.
template <class T> Platform::Tween& Bound(Platform::Tween& tween, const Platform::Ref<T>& owner) {
    return tween.SetTarget(owner.Anchor(), [owner] { return owner.IsAlive(); });
}

} // namespace

// The outer object holds the place in the row, while everything visible hangs under the holder.
// SlideIn moves and fades only the holder, so the entrance does not disturb the row. With Size 160
// the bubble is 128 wide and the reward icon 96.
Floater& Floater::Create(Platform::GameObject& parent) {
    Platform::GameObject& object = UiBuild::Rect(parent, "Floater", {Size, Size}).GetGameObject();
    auto& floater = object.AddComponent<Floater>();
    Platform::Ui::RectTransform& holder = UiBuild::Stretched(object, "Holder");
    floater._holder = Platform::Ref<Platform::Ui::RectTransform>(holder);
    floater._holderCanvasGroup =
        Platform::Ref<Platform::Ui::CanvasGroup>(holder.GetGameObject().AddComponent<Platform::Ui::CanvasGroup>());
    floater._floaterHighlight = Platform::Ref<FloaterHighlight>(FloaterHighlight::Create(holder.GetGameObject(), Size));
    Platform::Ui::RectTransform& bubble = UiBuild::Rect(holder.GetGameObject(), "Button", {Size * 0.8f, Size * 0.8f});
    floater._button =
        Platform::Ref<Platform::Ui::Button>(UiBuild::AddButton(bubble.GetGameObject(), {0.16f, 0.2f, 0.3f, 0.9f}));
    floater._rewardIcon = Platform::Ref<RewardIcon>(RewardIcon::Create(bubble.GetGameObject(), Size * 0.6f));
    Platform::GameObject& title = UiBuild::Stretched(bubble.GetGameObject(), "Title").GetGameObject();
    floater._buttonText = Platform::Ref<Platform::Ui::Label>(UiBuild::AddLabel(title, "", 30.0f, {1, 1, 1, 1}));
    // Made while the button did not exist yet: listen now.
    floater.OnEnable();
    return floater;
}

void Floater::OnEnable() {
    // Both tests matter: the component can be enabled before Create has set the button, and the
    // direct call from Create must not add a second listener.
    if (!_listening && _button) {
        // The listener captures a bare this, so it has to be taken off again in OnDisable.
        _tapListener = _button->onClick.AddListener([this] { OnTap(); });
        _listening = true;
    }
}

void Floater::OnDisable() {
    if (_listening) {
        if (Platform::Ui::Button* button = _button.Get()) {
            button->onClick.RemoveListener(_tapListener);
        }
        // Cleared even when the button has already gone, so that a later OnEnable can listen
        // again.
        _listening = false;
    }
}

// Shows the reward's icon and hides the title. The parameter has been moved into _reward by the
// time the icon is set, so the icon must be given the member.
void Floater::Show(Game::FloaterType type, std::shared_ptr<Game::Reward> reward, Callback callback) {
    _floaterType = type;
    _reward = std::move(reward);
    _callback = std::move(callback);
    if (_buttonText) {
        _buttonText->GetGameObject().SetActive(false);
    }
    if (RewardIcon* icon = _rewardIcon.Get()) {
        icon->SetReward(_reward);
        icon->GetGameObject().SetActive(true);
    }
    SlideIn(0.0f, {});
}

// Leaves _reward untouched, so a newly made floater shown this way has none. For a notification
// permission request titleTerm is ignored and an event icon takes the title's place.
void Floater::Show(Game::FloaterType type, std::string_view titleTerm, Callback callback) {
    _floaterType = type;
    _callback = std::move(callback);
    RewardIcon* icon = _rewardIcon.Get();
    Platform::Ui::Label* title = _buttonText.Get();
    if (type == Game::FloaterType::NotificationPermissionRequest) {
        if (title != nullptr) {
            title->GetGameObject().SetActive(false);
        }
        if (icon != nullptr) {
            icon->SetRemoteEventType(Service::RemoteEvents::RemoteEventType::AnnouncementOnly);
            icon->GetGameObject().SetActive(true);
        }
    } else {
        if (title != nullptr) {
            title->SetText(LocaText::Upper(titleTerm));
            title->GetGameObject().SetActive(true);
        }
        if (icon != nullptr) {
            icon->GetGameObject().SetActive(false);
        }
    }
    SlideIn(0.0f, {});
}

// Hides both title and reward icon, leaving the bubble empty for the flying icon. The times add
// up: 0.5 s delay and 0.3 s rise, then in CatchIcon a 0.2 s delay and a 1 s flight, so the icon
// lands about 2 s after this call.
void Floater::ShowMystery(Game::FloaterType type, std::shared_ptr<Game::Reward> reward, Callback callback,
                          Platform::Ui::RectTransform& floatingRewardIcon) {
    _floaterType = type;
    _reward = std::move(reward);
    _callback = std::move(callback);
    _floatingIcon = Platform::Ref<Platform::Ui::RectTransform>(floatingRewardIcon);
    if (_buttonText) {
        _buttonText->GetGameObject().SetActive(false);
    }
    if (_rewardIcon) {
        _rewardIcon->GetGameObject().SetActive(false);
    }
    // The step after the rise runs later, so it holds a Ref and does nothing if the floater has
    // gone by then.
    const Platform::Ref<Floater> self(this);
    SlideIn(MysteryDelaySeconds, [self] {
        if (Floater* floater = self.Get()) {
            floater->CatchIcon();
        }
    });
}

void Floater::SlideIn(float delay, std::function<void()> afterRise) {
    Platform::Ui::RectTransform* holder = _holder.Get();
    Platform::Ui::CanvasGroup* group = _holderCanvasGroup.Get();
    // Without a holder or its canvas group there is no entrance, and afterRise is never called.
    if (holder == nullptr || group == nullptr) {
        return;
    }
    const Platform::Ref<Platform::Ui::CanvasGroup> groupRef = _holderCanvasGroup;
    const Platform::Ref<Platform::Ui::RectTransform> holderRef = _holder;
    const Platform::Ref<FloaterHighlight> highlight = _floaterHighlight;
    // Set at once, not by the tween, so that the bubble stays invisible during the delay too.
    group->alpha = 0.0f;
    Platform::Tween fade = Platform::Tweens::To<float>([groupRef] { return groupRef ? groupRef->alpha : 1.0f; },
                                                       [groupRef](float alpha) {
                                                           if (groupRef) {
                                                               groupRef->alpha = alpha;
                                                           }
                                                       },
                                                       1.0f, FadeSeconds);
    Bound(fade, groupRef).SetDelay(delay);

    holder->anchoredPosition = {0.0f, -RiseDistance};
    Platform::Tween rise =
        Platform::Tweens::To<float>([holderRef] { return holderRef ? holderRef->LocalPosition().y : 0.0f; },
                                    [holderRef](float y) {
                                        if (holderRef) {
                                            // Only y is animated, from 400 below up to 0; x is
                                            // read afresh on each step and kept.
                                            const Platform::Vec2 position = holderRef->LocalPosition();
                                            holderRef->SetLocalPosition({position.x, y});
                                        }
                                    },
                                    0.0f, RiseSeconds);
    // The highlight starts only when the bubble is in place, and before afterRise. Both are
    // captured by value, so this step does not use the floater itself.
    Bound(rise, holderRef).SetDelay(delay).OnComplete([highlight, afterRise = std::move(afterRise)] {
        if (highlight) {
            highlight->Play();
        }
        if (afterRise) {
            afterRise();
        }
    });
}

void Floater::CatchIcon() {
    Platform::Ui::RectTransform* icon = _floatingIcon.Get();
    Platform::Ui::RectTransform* holder = _holder.Get();
    if (icon == nullptr || holder == nullptr) {
        return;
    }
    // From here the icon belongs to the holder's tree and goes when the floater is destroyed.
    // Before this step it has to be destroyed separately, as ClearVolatileFloaters does.
    icon->SetParent(&holder->GetGameObject(), true);
    const Platform::Ref<Platform::Ui::RectTransform> iconRef = _floatingIcon;
    const Platform::Ref<Platform::Ui::RectTransform> holderRef = _holder;
    auto target = [holderRef] { return holderRef ? holderRef->WorldPosition() : Platform::Vec2{}; };
    Platform::Tween move = Platform::Tweens::To<Platform::Vec2>(
        [iconRef] { return iconRef ? iconRef->WorldPosition() : Platform::Vec2{}; },
        [iconRef](Platform::Vec2 position) {
            if (iconRef) {
                iconRef->SetWorldPosition(position);
            }
        },
        target(), 1.0f);
    // The tween's goal was read once, when it was made. The holder may have moved in the 1.2 s
    // since, so the icon is finally put on the holder's present position.
    Bound(move, iconRef).SetDelay(0.2f).OnComplete([iconRef, target] {
        if (iconRef) {
            iconRef->SetWorldPosition(target());
        }
    });
    // Runs alongside the move with the same delay and length, so the icon reaches its normal scale
    // just as it lands.
    Platform::Tween scale = Platform::Tweens::To<Platform::Vec2>(
        [iconRef] {
            return iconRef ? iconRef->localScale : Platform::Vec2{1, 1};
        },
        [iconRef](Platform::Vec2 value) {
            if (iconRef) {
                iconRef->localScale = value;
            }
        },
        Platform::Vec2{1.0f, 1.0f}, 1.0f);
    Bound(scale, iconRef).SetDelay(0.2f);
}

void Floater::OnTap() {
    // A handler that answers false keeps the floater, along with its removal hook, ready for
    // another tap.
    if (!_callback || _callback()) {
        // Dropped before the removal, because destroying the floater leads to OnDestroy, which
        // would otherwise run the hook for a tap as well.
        _onRemoved = nullptr;
        if (FloatersController::Instance != nullptr) {
            // Going through the controller leaves a free place in the row; destroying the object
            // directly is the way out when there is no controller.
            FloatersController::Instance->Remove(*this);
        } else {
            GetGameObject().Destroy();
        }
    }
}

void Floater::OnDestroy() {
    // The hook is moved to a local and the member emptied before the call, so it runs at most once
    // even if it leads back here.
    if (std::function<void()> onRemoved = std::move(_onRemoved)) {
        _onRemoved = nullptr;
        onRemoved();
    }
}

} // namespace UI::Floater
