/*
 * Hands rewards over in stages. Play stores them and parks them on the game state; a completed
 * hold on the present, or Play itself for purchased and daily rewards, runs PlayUnlock; a further
 * press starts PlayRewardReveal, and each icon's flight ends in Land, which applies its reward.
 * The flags for unlocked, pointer down and reveal running decide what a press does. Rewards, icons
 * and parked states share the index k, so their order must not change during a ceremony. The last
 * landing closes the view and calls the callback.
 */
#include "UI/RewardCeremony/RewardCeremonyView.h"

#include "Game/Audio/AudioController.h"
#include "Service/InAppPurchases/IapController.h"
#include "Service/InAppPurchases/IapShopConfig.h"

#include "Game/GameState.h"
#include "Game/Persistence/SavegameController.h"
#include "Game/Reward.h"
#include "Game/Settings/SettingsController.h"
#include "Game/Settings/SettingsKey.h"
#include "Library/ColorExtensions.h"
#include "Library/Loca.h"
#include "Platform/Log/Log.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/Scene/Time.h"
#include "Platform/Scene/Wait.h"
#include "Platform/Tween/Tweens.h"
#include "Platform/Ui/CanvasGroup.h"
#include "Platform/Ui/Image.h"
#include "Platform/Ui/Label.h"
#include "Platform/Ui/RectTransform.h"
#include "Platform/Ui/UiParticleSystem.h"
#include "UI/RewardCeremony/RewardCeremonyLayout.h"
#include "UI/RewardIcon.h"
#include "UI/Sprites.h"
#include "UI/UIController.h"
#include "UI/UiBuild.h"

#include <algorithm>
#include <utility>

namespace UI::RewardCeremony {

namespace {

// Fades a graphic's alpha, replacing any fade it still runs; the fade dies with the graphic.
void FadeAlpha(const Platform::Ref<Platform::Ui::Graphic>& graphic, float to, float duration, float delay = 0.0f) {
    if (!graphic) {
        return;
    }
    // Ends whatever tween is tied to this graphic, not only fades, and does so at once even when
    // the new fade has a delay.
    Platform::Tweens::KillAll(graphic.Anchor());
    Platform::Tween fade = Platform::Tweens::To<float>([graphic] { return graphic ? graphic->color.a : 0.0f; },
                                                       [graphic](float alpha) {
                                                           if (graphic) {
                                                               graphic->color.a = alpha;
                                                           }
                                                       },
                                                       to, duration);
    fade.SetTarget(graphic.Anchor(), [graphic] { return graphic.IsAlive(); }).SetDelay(delay);
}

void SetAlpha(const Platform::Ref<Platform::Ui::Graphic>& graphic, float alpha) {
    if (graphic) {
        // A fade still running would overwrite the value on its next step, so it is ended first.
        // Calling this before FadeAlpha gives the fade a known starting point when the view is
        // played again.
        Platform::Tweens::KillAll(graphic.Anchor());
        graphic->color.a = alpha;
    }
}

void SetShown(const Platform::Ref<Platform::Ui::Graphic>& graphic, bool shown) {
    if (graphic) {
        // Acts on the whole game object, so children go with it: hiding the icon parent hides the
        // icons inside.
        graphic->GetGameObject().SetActive(shown);
    }
}

void Emit(const Platform::Ref<Platform::Ui::UiParticleSystem>& particles, int count) {
    if (particles) {
        particles->Emit(count);
    }
}

Platform::Ui::UiParticleSystem& Burst(Platform::GameObject& parent, std::string name, Platform::Vec2 position,
                                      Platform::ColorF from, Platform::ColorF to, float speed) {
    Platform::GameObject& object = UiBuild::Rect(parent, std::move(name), {10.0f, 10.0f}, position).GetGameObject();
    auto& particles = object.AddComponent<Platform::Ui::UiParticleSystem>();
    particles.raycastTarget = false;
    particles.lifetime = 1.2f;
    // Speeds spread from half the given value up to the value itself, so 500 gives 250 to 500.
    particles.minSpeed = speed * 0.5f;
    particles.maxSpeed = speed;
    particles.startSize = 22.0f;
    particles.endSize = 4.0f;
    particles.startColor = Platform::Ui::Gradient::Between(from, to);
    particles.colorOverLife = Platform::Ui::Gradient::Between({1, 1, 1, 1}, {1, 1, 1, 0});
    return particles;
}

// Joins the highlighted title, the smaller description and the tap line as rich text. An empty
// description keeps its line, so the spacing stays the same.
std::string ProductText(const std::string& title, const std::string& description) {
    return "<smallcaps>" + Library::ColorExtensions::Color(title, UIController::TextHighlightColor()) +
           "</smallcaps>\n<size=75%>" + description + "</size>\n\n" + Library::Loca::GetSmallCaps("RewardView/TapCTA");
}

} // namespace

RewardCeremonyView& RewardCeremonyView::Create(Platform::GameObject& parent, UIController& ui) {
    Platform::GameObject& object = UiBuild::Stretched(parent, "RewardCeremony").GetGameObject();
    // Stays inactive until Play has set everything up.
    object.SetActive(false);
    // Starts clear and is faded in by Play. Unlike the images added below it remains a raycast
    // target, so presses on the screen reach this object.
    Platform::Ui::Image& background = UiBuild::AddImage(object, {0.02f, 0.02f, 0.06f, 0.0f});
    auto& group = object.AddComponent<Platform::Ui::CanvasGroup>();
    auto& view = object.AddComponent<RewardCeremonyView>();
    view._ui = Platform::Ref<UIController>(ui);
    view._canvasGroup = Platform::Ref<Platform::Ui::CanvasGroup>(group);
    view._background = Platform::Ref<Platform::Ui::Image>(background);

    Platform::GameObject& iconParent =
        UiBuild::Rect(object, "RewardIconParent", {720.0f, 720.0f}, {0.0f, 60.0f}).GetGameObject();
    Platform::Ui::Image& iconParentImage = UiBuild::AddImage(iconParent, {0.35f, 0.3f, 0.6f, 0.25f});
    iconParentImage.raycastTarget = false;
    view._rewardIconParent = Platform::Ref<Platform::Ui::Image>(iconParentImage);

    Platform::GameObject& locked =
        UiBuild::Rect(object, "LockedRewardIcon", {300.0f, 300.0f}, {0.0f, 60.0f}).GetGameObject();
    // The wrapped gift box of the icon atlas, revealed around the dial while it is held.
    Platform::Ui::Image& lockedImage = UiBuild::AddImage(locked, {1.0f, 1.0f, 1.0f, 1.0f});
    lockedImage.sprite = Sprites::Get("gift");
    // The radial fill turns the present into the dial of the hold: Hold runs fillAmount from 1
    // down to 0, and CancelHold puts it back to 1.
    lockedImage.type = Platform::Ui::ImageType::Filled;
    lockedImage.fillMethod = Platform::Ui::FillMethod::Radial360;
    lockedImage.raycastTarget = false;
    view._lockedRewardIcon = Platform::Ref<Platform::Ui::Image>(lockedImage);

    // This burst accompanies the hold and the unlock. The second one below is slower and has
    // larger particles, and follows half a second after the unlock.
    Platform::Ui::UiParticleSystem& particles =
        Burst(object, "Particles", {0.0f, 60.0f}, {1.0f, 0.9f, 0.4f, 1.0f}, {1.0f, 0.6f, 0.2f, 1.0f}, 500.0f);
    view._particleSystem = Platform::Ref<Platform::Ui::UiParticleSystem>(particles);
    Platform::Ui::UiParticleSystem& second =
        Burst(object, "SecondParticles", {0.0f, 60.0f}, {0.7f, 0.8f, 1.0f, 1.0f}, {1.0f, 1.0f, 1.0f, 1.0f}, 250.0f);
    second.startSize = 30.0f;
    view._secondParticleSystem = Platform::Ref<Platform::Ui::UiParticleSystem>(second);

    Platform::GameObject& title = UiBuild::Rect(object, "Title", {1000.0f, 160.0f}, {0.0f, 620.0f}).GetGameObject();
    view._titleText = Platform::Ref<Platform::Ui::Label>(
        UiBuild::FitToBox(UiBuild::AddLabel(title, "", 84.0f, UIController::TextNormalColor()), 40.0f));
    Platform::GameObject& cta = UiBuild::Rect(object, "Cta", {960.0f, 420.0f}, {0.0f, -560.0f}).GetGameObject();
    view._ctaText =
        Platform::Ref<Platform::Ui::Label>(UiBuild::AddLabel(cta, "", 52.0f, UIController::TextNormalColor()));

    // Added after the other parts so that the flash lies over them.
    Platform::GameObject& flasher = UiBuild::Stretched(object, "Flasher").GetGameObject();
    Platform::Ui::Image& flasherImage = UiBuild::AddImage(flasher, {1.0f, 1.0f, 1.0f, 0.0f});
    flasherImage.raycastTarget = false;
    view._flasher = Platform::Ref<Platform::Ui::Image>(flasherImage);
    return view;
}

// ---- Play ----

void RewardCeremonyView::Play(std::vector<std::shared_ptr<Game::Reward>> rewards, std::string iapProductId,
                              std::function<void()> callback) {
    // Icons of an earlier ceremony may still exist when the view is played again. One that is
    // already destroyed yields null and is skipped.
    for (const auto& icon : _rewardIcons) {
        if (RewardIcon* left = icon.Get()) {
            left->GetGameObject().Destroy();
        }
    }
    _rewardIcons.clear();
    // Nulls go before anything is counted or indexed, which is why later code dereferences the
    // stored rewards without testing them.
    std::erase(rewards, nullptr);
    _rewards = std::move(rewards);
    _iapProductId = std::move(iapProductId);
    _callback = std::move(callback);
    _isIapReward = !_iapProductId.empty();
    _isDailyReward = false;
    _isPointerDown = false;
    _isUnlocked = false;
    _isPlayingRewardReveal = false;
    _landed = 0;

    if (_rewards.empty()) {
        // Nothing to hand over: end at once, so the controller does not count a ceremony that never closes.
        Platform::Log::Warning("Reward ceremony without rewards");
        GetGameObject().SetActive(false);
        if (std::function<void()> done = std::move(_callback)) {
            done();
        }
        return;
    }

    SetAlpha(_background, 0.0f);
    FadeAlpha(_background, 0.9f, 0.5f);
    SetAlpha(_flasher, 0.0f);
    // Emptied first, so that without an audio controller no clip of an earlier ceremony is kept.
    // If the controller has no set to offer, an empty one is used as well.
    _rewardAudioSet = {};
    if (Game::Audio::AudioController* audio = Game::Audio::AudioController::Instance) {
        _rewardAudioSet = audio->GetRandomRewardAudioSet().value_or(Game::Audio::RewardAudioSet{});
        audio->PlayOnSfxChannel(_rewardAudioSet.OpenCeremonyClip, 1.0f, 0.002f);
    }

    // One slot for each reward, sized here because Park writes by index. A slot stays empty when
    // there is no game state to park in.
    _parkedIn.assign(_rewards.size(), {});
    const int n = static_cast<int>(_rewards.size());
    const bool starter = RewardCeremonyLayout::IsStarterBundle(_iapProductId, n);
    Platform::Ui::Image* iconParent = _rewardIconParent.Get();
    for (int k = 0; k < n; ++k) {
        const std::shared_ptr<Game::Reward>& reward = _rewards[static_cast<std::size_t>(k)];
        if (iconParent != nullptr) {
            RewardIcon& icon = RewardIcon::Create(iconParent->GetGameObject(), IconSize);
            icon.GetGameObject().SetName("RewardIcon" + std::to_string(k));
            // Hidden until PlayUnlock reveals the icons one by one.
            icon.GetGameObject().SetActive(false);
            Platform::Ui::RectTransform::Of(icon.GetGameObject()).anchoredPosition =
                RewardCeremonyLayout::IconPosition(k, n, starter);
            icon.SetReward(reward);
            _rewardIcons.emplace_back(icon);
        }
        // One purchased reward is enough to treat the whole ceremony as a purchase, even without a
        // product id. The daily flag works the same way.
        _isIapReward = _isIapReward || reward->IsIapReward;
        _isDailyReward = _isDailyReward || reward->IsDailyReward;
        // Done during setup, before the view is shown, so the reward is already listed as pending
        // if the ceremony is cut short.
        Park(static_cast<std::size_t>(k));
    }

    // Purchased and daily rewards need no hold: the opening starts right away, and the false
    // leaves out its unlock sound.
    if (_isIapReward || _isDailyReward) {
        if (_titleText) {
            _titleText->SetText(Library::Loca::GetUpper(_isIapReward && !IsGift(_rewards) ? "RewardView/IAPThanks"
                                                                                          : "RewardView/NonIAPThanks"));
        }
        SetStuffsActive(true);
        GetGameObject().SetActive(true);
        StartRoutine(PlayUnlock(false));
        return;
    }

    // PlayUnlock hides the present and Hold empties its dial, so both are restored for a view that
    // is played again.
    SetShown(_lockedRewardIcon, true);
    if (_lockedRewardIcon) {
        _lockedRewardIcon->fillAmount = 1.0f;
    }
    if (_titleText) {
        _titleText->SetText(Library::Loca::GetUpper("RewardView/TitleUnlockCTA"));
    }
    SetAlpha(_titleText, 0.0f);
    // The title fades in from 0.72 to 1.02 s and the call to hold from 1.44 to 1.74 s, so they
    // appear one after the other.
    FadeAlpha(_titleText, 1.0f, 0.3f, 0.72f);
    if (_ctaText) {
        _ctaText->SetText(Library::Loca::GetSmallCaps("RewardView/UnlockCTA"));
    }
    SetAlpha(_ctaText, 0.0f);
    FadeAlpha(_ctaText, 1.0f, 0.3f, 1.44f);
    SetStuffsActive(true);
    GetGameObject().SetActive(true);
}

// Switches input and the surrounding elements together. The background and the present are left
// out, as Play, PlayUnlock and PlayRewardReveal handle them on their own. Switching off also hides
// the icon parent, so icons that must stay visible have to leave it.
void RewardCeremonyView::SetStuffsActive(bool active) {
    if (Platform::Ui::CanvasGroup* group = _canvasGroup.Get()) {
        group->blocksRaycasts = active;
        group->interactable = active;
    }
    SetShown(_ctaText, active);
    SetShown(_titleText, active);
    SetShown(_particleSystem, active);
    SetShown(_secondParticleSystem, active);
    SetShown(_rewardIconParent, active);
    SetShown(_flasher, active);
}

// ---- Holding ----

void RewardCeremonyView::OnPointerDown(const Platform::Ui::PointerData& /*data*/) {
    // A press counts only if none is already held and no reveal is running. The finger is still
    // down when a hold completes, so handing over takes a release and a new press.
    if (!_isPointerDown && !_isPlayingRewardReveal) {
        if (_isUnlocked) {
            PlayRewardReveal();
        } else if (!IsRoutineRunning(_holdRoutine)) {
            // Must be set before the routine starts, since Hold measures its progress from this
            // time.
            _pointerDownTime = Platform::Time::GameTime();
            _holdRoutine = StartRoutine(Hold());
        }
    }
    _isPointerDown = true;
}

void RewardCeremonyView::OnPointerUp(const Platform::Ui::PointerData& /*data*/) {
    _isPointerDown = false;
    // Hold awaits PlayUnlock, so _holdRoutine still runs while the present opens. Testing
    // _isUnlocked keeps a release at that point from cutting the opening short; before the unlock,
    // a release cancels the hold.
    if (IsRoutineRunning(_holdRoutine) && !_isUnlocked) {
        CancelHold();
    }
}

// Undoes what Hold started: its sound, the routine, the partly emptied dial and the faded text. No
// progress is kept, so the next hold begins from a full dial.
void RewardCeremonyView::CancelHold() {
    if (Game::Audio::AudioController* audio = Game::Audio::AudioController::Instance) {
        audio->StopSpecialEffect();
    }
    StopRoutine(_holdRoutine);
    _holdRoutine = {};
    if (_lockedRewardIcon) {
        _lockedRewardIcon->fillAmount = 1.0f;
    }
    FadeAlpha(_ctaText, 1.0f, 1.0f);
}

Platform::Routine RewardCeremonyView::Hold() {
    FadeAlpha(_ctaText, 0.0f, 1.0f);
    if (Game::Audio::AudioController* audio = Game::Audio::AudioController::Instance) {
        audio->PlaySpecialEffect(_rewardAudioSet.HoldToOpenClip);
    }
    // Progress comes from the game clock, so the frame rate does not change how long the hold
    // takes; it only changes how many particles appear, one for each frame.
    while (Platform::Time::GameTime() < _pointerDownTime + DURATION) {
        if (_lockedRewardIcon) {
            const double held = Platform::Time::GameTime() - _pointerDownTime;
            // The fill is the share of the hold still to go: after a quarter of DURATION it is
            // 0.75.
            _lockedRewardIcon->fillAmount = static_cast<float>(1.0 - held / DURATION);
        }
        Emit(_particleSystem, 1);
        co_await Platform::WaitFrames(1);
    }
    // Runs the opening inside this same routine, so a further press cannot start a second hold
    // meanwhile.
    co_await PlayUnlock(true);
}

// ---- Opening ----

Platform::Routine RewardCeremonyView::PlayUnlock(bool playUnlockAudioClip) {
    for (std::size_t k = 0; k < _rewards.size(); ++k) {
        Game::Reward& reward = *_rewards[k];
        if (reward.NeedsDoubleApplicationForRandomization()) {
            // The first apply only draws the concrete skill; the grant comes when the icon lands.
            reward.Apply();
            if (k < _rewardIcons.size()) {
                if (RewardIcon* icon = _rewardIcons[k].Get()) {
                    // Play gave the icon its reward before the draw, so it is set again to show
                    // what was drawn.
                    icon->SetReward(_rewards[k]);
                }
            }
        }
    }
    if (Game::Audio::AudioController* audio = Game::Audio::AudioController::Instance;
        audio != nullptr && playUnlockAudioClip) {
        audio->PlayOnSfxChannel(_rewardAudioSet.IsOpenClip, 1.0f, 0.002f);
    }
    // Raised before the first wait: from here a release no longer cancels, and a new press may
    // start the hand-over even while icons are still appearing.
    _isUnlocked = true;
    if (_titleText) {
        _titleText->SetText(_isIapReward ? Library::Loca::GetSmallCaps("RewardView/IAPThanks") : std::string());
    }
    // With NoFlashes on, the flash is a faint 0.1 reached over half a second instead of full white
    // within 0.05 s.
    if (Game::Settings::SettingsController::IsOn(Game::Settings::SettingsKey::NoFlashes)) {
        FadeAlpha(_flasher, 0.1f, 0.5f);
    } else {
        FadeAlpha(_flasher, 1.0f, 0.05f);
    }
    if (!_isIapReward && _titleText) {
        _titleText->SetText(Library::Loca::GetUpper("RewardView/Unlocked"));
    }
    if (_ctaText) {
        _ctaText->SetText(CtaText(_rewards, _iapProductId, _isIapReward));
    }
    // Hides the new text until the icons are out, and ends the fade-out that Hold may have left
    // running on this label.
    SetAlpha(_ctaText, 0.0f);
    Emit(_particleSystem, 30);

    // Both kinds of flash have reached their peak by now, so the present is exchanged for the
    // icons while the flash is strongest.
    co_await Platform::WaitSeconds(0.5);
    Emit(_secondParticleSystem, 3);
    SetShown(_lockedRewardIcon, false);
    for (const auto& icon : _rewardIcons) {
        if (RewardIcon* shown = icon.Get()) {
            shown->GetGameObject().SetActive(true);
        }
        // Icons come 0.1 s apart, so with three of them the loop ends about 0.8 s after the
        // unlock. An icon that is gone still takes its turn.
        co_await Platform::WaitSeconds(0.1);
    }
    FadeAlpha(_ctaText, 1.0f, 0.2f, 0.1f);
    FadeAlpha(_flasher, 0.0f, 0.5f);
}

std::optional<RewardCeremonyView::CatalogueProduct> RewardCeremonyView::LookUpProduct(std::string_view productId) {
    // When this hook is set its answer is final: an empty result does not fall through to the
    // catalogues below.
    if (FindCatalogueProduct) {
        return FindCatalogueProduct(productId);
    }
    // The catalogue the store was set up with, else the built-in one.
    const Service::InAppPurchases::IapController* store = Service::InAppPurchases::IapController::Instance;
    const Service::InAppPurchases::IapShopConfig* config = store != nullptr ? store->ShopConfig() : nullptr;
    const Service::InAppPurchases::IapProduct* product = config != nullptr ? config->FindProduct(productId) : nullptr;
    // Reached without a store, without a configuration, and also when the store's configuration
    // does not list the product.
    if (product == nullptr) {
        product = Service::InAppPurchases::IapShopConfig::DefaultIapShopConfig().FindProduct(productId);
    }
    if (product == nullptr) {
        return std::nullopt;
    }
    return CatalogueProduct{product->Title(), product->Description()};
}

// True only if every reward is a gift, so one purchased item among gifts makes it false, as does a
// null entry. The empty list is excluded explicitly, because all_of would accept it.
bool RewardCeremonyView::IsGift(const std::vector<std::shared_ptr<Game::Reward>>& rewards) {
    return !rewards.empty() && std::all_of(rewards.begin(), rewards.end(), [](const std::shared_ptr<Game::Reward>& r) {
        return r != nullptr && r->IsGift;
    });
}

// Chooses the text by the number of rewards. One or two take title and description from the first
// reward; three or more with a product id take them from the catalogue, where the starter bundle
// shows its title alone. Without a match, as with three rewards and no product id, only the tap
// line remains.
std::string RewardCeremonyView::CtaText(const std::vector<std::shared_ptr<Game::Reward>>& rewards,
                                        const std::string& iapProductId, bool isIapReward) {
    std::string text;
    if (!rewards.empty() && rewards.size() <= 2 && rewards.front() != nullptr) {
        text = ProductText(rewards.front()->TitleText(), rewards.front()->DescriptionText());
    } else if (rewards.size() >= 3 && !iapProductId.empty()) {
        if (const std::optional<CatalogueProduct> product = LookUpProduct(iapProductId)) {
            const bool starter = iapProductId == RewardCeremonyLayout::StarterBundleProductId;
            text = ProductText(product->Title, starter ? std::string() : product->Description);
        }
    }
    if (text.empty()) {
        text = Library::Loca::GetSmallCaps("RewardView/TapCTA");
    }
    if (isIapReward) {
        // A free gift of the operators is no purchase: it is not thanked as support.
        const char* thanks = IsGift(rewards) ? "RewardView/GiftThanks" : "RewardView/IAPLongThanks";
        // A missing translation leaves this line empty instead of failing.
        text += "\n\n<size=75%>" + Library::Loca::Get(thanks).value_or(std::string()) + "</size>";
    }
    return text;
}

// ---- Handing over ----

void RewardCeremonyView::PlayRewardReveal() {
    if (_isPlayingRewardReveal) {
        Platform::Log::Warning("Don't play reward reveal: Already playing...");
        return;
    }
    // Blocks further presses until the last reward has landed, where Land lowers it again.
    _isPlayingRewardReveal = true;
    // Hides the icon parent as well, which is why the loop below moves each icon out of it.
    SetStuffsActive(false);
    FadeAlpha(_background, 0.0f, 1.0f);

    UIController* ui = _ui.Get();
    for (std::size_t k = 0; k < _rewardIcons.size(); ++k) {
        RewardIcon* icon = _rewardIcons[k].Get();
        if (icon == nullptr) {
            // There is nothing to fly, so the reward is handed over at once and still counts
            // towards the total that ends the ceremony.
            Land(k);
            continue;
        }
        auto* rect = icon->GetGameObject().GetComponent<Platform::Ui::RectTransform>();
        // Moves the icon under the view itself, since its former parent has just been hidden and
        // the icon would not be seen in flight.
        rect->SetParent(&GetGameObject(), true);
        // Keeps its default value without a controller. The flight runs all the same, because its
        // end is what applies the reward.
        Platform::Vec2 target;
        if (ui != nullptr) {
            switch (RewardCeremonyLayout::TargetFor(_rewards[k]->RewardType)) {
            case RewardCeremonyLayout::LandingTarget::MoneyText:
                target = ui->GetMoneyTextTargetPosition();
                break;
            case RewardCeremonyLayout::LandingTarget::PremiumText:
                target = ui->GetPremiumTextTargetPosition();
                break;
            case RewardCeremonyLayout::LandingTarget::BoostsTab:
                target = ui->GetBoostsTabTargetPosition();
                break;
            case RewardCeremonyLayout::LandingTarget::VaultTab:
                target = ui->GetVaultTabTargetPosition();
                break;
            }
        }
        const Platform::Ref<Platform::Ui::RectTransform> flying(rect);
        // Ties both tweens below to the icon's rectangle, so they end if the icon is destroyed.
        auto bind = [flying](Platform::Tween& tween) -> Platform::Tween& {
            return tween.SetTarget(flying.Anchor(), [flying] { return flying.IsAlive(); });
        };
        // Icons leave one after another: the first after RevealDelaySeconds, the third two steps
        // of RevealStepSeconds later.
        const float delay = RevealDelaySeconds + RevealStepSeconds * static_cast<float>(k);
        Platform::Tween move = Platform::Tweens::To<Platform::Vec2>(
            [flying] { return flying ? flying->WorldPosition() : Platform::Vec2{}; },
            [flying](Platform::Vec2 world) {
                if (flying) {
                    flying->SetWorldPosition(world);
                }
            },
            target, FlightSeconds);
        bind(move).SetDelay(delay);
        Platform::Tween scale =
            Platform::Tweens::To<Platform::Vec2>([flying] { return flying ? flying->localScale : Platform::Vec2{}; },
                                                 [flying](Platform::Vec2 value) {
                                                     if (flying) {
                                                         flying->localScale = value;
                                                     }
                                                 },
                                                 Platform::Vec2{0.0f, 0.0f}, FlightSeconds);
        const Platform::Ref<RewardCeremonyView> self(this);
        // The landing hangs on this tween alone. The move has the same delay and duration, so one
        // completion is enough, and a second callback there would call Land twice for each icon.
        bind(scale).SetDelay(delay).SetEase(Platform::Ease::InQuad).OnComplete([self, flying, k] {
            if (flying) {
                flying->GetGameObject().Destroy();
            }
            if (RewardCeremonyView* view = self.Get()) {
                view->Land(k);
            }
        });
    }
}

// Hands over reward k and closes the ceremony after the last one. An index out of range or a
// reward already applied is ignored, so a repeated call neither grants it again nor raises
// _landed.
void RewardCeremonyView::Land(std::size_t k) {
    if (k >= _rewards.size() || _rewards[k]->IsApplied()) {
        return;
    }
    // Applied before it is unparked, so the reward does not leave the pending lists until it has
    // been granted.
    _rewards[k]->Apply();
    Unpark(*_rewards[k]);
    // With three rewards, the first two landings return here and the third goes on to close the
    // ceremony.
    if (++_landed < _rewards.size()) {
        return;
    }
    // Saved once after the last reward has been applied, so the savegame holds the whole purchase.
    if (_isIapReward) {
        Game::Persistence::SavegameController::Save(false);
    }
    _isPlayingRewardReveal = false;
    GetGameObject().SetActive(false);
    // Taken out of the member and cleared before the call, so it cannot be called a second time
    // for this ceremony.
    std::function<void()> done = std::move(_callback);
    _callback = nullptr;
    if (done) {
        done();
    }
    _rewardIcons.clear();
}

// ---- Pending rewards ----

void RewardCeremonyView::Park(std::size_t k) {
    const std::shared_ptr<Game::Reward>& reward = _rewards[k];
    const std::shared_ptr<Game::GameState> state = Game::GameState::Instance;
    // Set even without a game state. OnDestroy takes the mark back from rewards that were not
    // applied.
    reward->IsBeingDisplayed = true;
    if (state == nullptr) {
        return;
    }
    auto& pending = state->UncollectedRewards;
    // A reward may already be on the pending list, for example when it is offered again; a second
    // entry would list it twice.
    if (std::find(pending.begin(), pending.end(), reward) == pending.end()) {
        pending.push_back(reward);
    }
    // Remembers which state holds the entry, so Unpark can find it after a switch. The reference
    // is weak and does not keep a replaced state alive.
    _parkedIn[k] = state;
}

// Looks through the state remembered for each reward and removes entries by identity, so another
// reward with equal content stays. A state that no longer exists is skipped, and one remembered
// several times simply has nothing left to remove.
void RewardCeremonyView::Unpark(const Game::Reward& reward) {
    // Apply takes it off the running game's list; the game may have switched states since it was parked.
    for (const std::weak_ptr<Game::GameState>& parked : _parkedIn) {
        if (const std::shared_ptr<Game::GameState> state = parked.lock()) {
            std::erase_if(state->UncollectedRewards,
                          [&reward](const std::shared_ptr<Game::Reward>& entry) { return entry.get() == &reward; });
        }
    }
}

// Only the display mark is cleared here; the entries in UncollectedRewards are left in place.
// Applied rewards need nothing, since Land has already unparked them.
void RewardCeremonyView::OnDestroy() {
    // Rewards that never landed stay pending and are offered again as gifts.
    for (const auto& reward : _rewards) {
        if (!reward->IsApplied()) {
            reward->IsBeingDisplayed = false;
        }
    }
}

// ---- Scene references ----

Platform::Ui::Image* RewardCeremonyView::LockedRewardIcon() const {
    // This getter and the ones below return non-owning pointers that are null when the element is
    // gone, so callers should test them and not store them.
    return _lockedRewardIcon.Get();
}

Platform::Ui::Image* RewardCeremonyView::Flasher() const {
    return _flasher.Get();
}

Platform::Ui::Image* RewardCeremonyView::Background() const {
    return _background.Get();
}

Platform::Ui::Label* RewardCeremonyView::TitleText() const {
    return _titleText.Get();
}

Platform::Ui::Label* RewardCeremonyView::CtaLabel() const {
    return _ctaText.Get();
}

} // namespace UI::RewardCeremony
