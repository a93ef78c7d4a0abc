/*
 * Times three kinds of offer over the field: free random finds, special sparks and random
 * rewarded-ad offers. Each Update passes through its gates, draws what to offer, raises a pending
 * flag and hands PresentationPort a floater, whose callback opens a popup. The popup's buttons,
 * video callbacks and OnClose then pay out or refuse. The pending flag holds back further offers
 * of its kind, so a path that ends an offer has to clear it. The last-offer times are kept in
 * GameState, while the drawn delays and answer flags belong to the controllers.
 */
#include "Game/Offers/OfferControllers.h"

#include "EventBus.h"
#include "Game/Balancing.h"
#include "Game/BoostController.h"
#include "Game/BoostModel.h"
#include "Game/BoostType.h"
#include "Game/Events/EventConfigController.h"
#include "Game/FieldPort.h"
#include "Game/Format.h"
#include "Game/GameState.h"
#include "Game/GenericPopupContent.h"
#include "Game/Loot.h"
#include "Game/LootTable.h"
#include "Game/Persistence/MetaState.h"
#include "Game/PresentationPort.h"
#include "Game/Reward.h"
#include "Game/Run.h"
#include "Game/Settings/SettingsController.h"
#include "Game/Settings/SettingsKey.h"
#include "Library/ColorExtensions.h"
#include "Library/Loca.h"
#include "Library/StringExtensions.h"
#include "Model/EventGameStates/EventConfiguration.h"
#include "Model/EventGameStates/EventState.h"
#include "Platform/Log/Log.h"
#include "Platform/Random/SharedRandom.h"
#include "Service/Ads/AdsServiceV2.h"
#include "Service/Analytics.h"
#include "Service/TimeController.h"

#include <functional>
#include <string>
#include <type_traits>
#include <utility>

namespace Game {

namespace {

// Used both for the availability check in Update and for the popup's video button, so the video
// that was checked is the one requested.
constexpr std::string_view RandomAdOfferPlacement = "randomOffer_capped";

int64_t DeviceNow() {
    return Service::TimeController::Instance().GetTimestamp();
}

// Falls back to the term itself when no translation is found.
std::string Translate(std::string_view term) {
    return Library::Loca::Get(std::string(term)).value_or(std::string(term));
}

// Without an ads service no video counts as available, so offers that depend on one are not made.
bool HasVideoFor(std::string_view placement) {
    Service::Ads::AdsServiceV2* ads = Service::Ads::AdsServiceV2::Instance;
    return ads != nullptr && ads->HasRewardedVideoForPlacement(placement);
}

void ShowThanks() {
    if (PresentationPort* port = PresentationPort::Instance) {
        port->ShowAdThanks();
    }
}

// Holds only before the first ascension: with a gate of 10, level 9 is blocked and level 10
// passes, but after one ascension even level 1 passes.
bool BelowLevelGate(const GameState& state, int level) {
    return state.NumAscensions == 0 && state.CurrentLevel < level;
}

// Needs a running event whose configuration can be found. Outside events, or when the event state,
// the config controller or the configuration is absent, gifts stay on.
bool SuppressesRandomGifts(const GameState& state) {
    const Model::EventGameStates::EventState* eventState = state.IsEvent() ? state.EventState() : nullptr;
    const Model::EventGameStates::EventConfiguration* config =
        eventState != nullptr && Events::EventConfigController::Instance != nullptr
            ? Events::EventConfigController::Instance->Get(eventState->ConfigId)
            : nullptr;
    return config != nullptr && config->SuppressRandomGifts;
}

// Callbacks of floaters and popups can outlive the controller (the scene goes down after the systems).
template <class... Args>
std::function<void(Args...)> Guard(const std::shared_ptr<bool>& life,
                                   std::type_identity_t<std::function<void(Args...)>> callback) {
    // The wrapper holds only a weak pointer, so it does not prolong the controller's life; once
    // the life token is gone the call does nothing. The callback parameter is not deduced, which
    // lets a lambda convert to std::function while the caller names the argument types, as in
    // Guard<const std::string&>.
    return [alive = std::weak_ptr<bool>(life), callback = std::move(callback)](Args... args) {
        if (!alive.expired()) {
            callback(args...);
        }
    };
}

// Drops the fraction: 90.7 gives 90.
int64_t WholeSeconds(float seconds) {
    return static_cast<int64_t>(seconds);
}

} // namespace

// Both conditions must hold: without the boost the setting has no effect, and a player with the
// boost who turns the setting on still gets ad offers.
bool AdOffersSuppressed() {
    const BoostController* boosts = BoostController::Instance;
    return boosts != nullptr && boosts->IsBoostTypeActive(BoostType::AdsFreeBoosts5d) &&
           !Settings::SettingsController::IsOn(Settings::SettingsKey::ShowAdOffers);
}

// --- random finds ---

RandomFindControllerImpl::RandomFindControllerImpl() {
    // Starting counts as resuming: time passed since the saved stamp does not bring a find closer.
    OnApplicationResumed();
}

void RandomFindControllerImpl::OnApplicationResumed() {
    if (GameState* state = GameState::Instance.get()) {
        state->LastRandomFind = DeviceNow();
    }
}

void RandomFindControllerImpl::Update(int64_t nowTimestamp) {
    GameState* state = GameState::Instance.get();
    if (state == nullptr) {
        return;
    }
    const Balancing& balancing = Balancing::Instance();
    // A state without a stamp gets one in the future, so the elapsed time below is negative at
    // first and _nextDelay runs on top. At time 1000 with a draw of 60 the stamp is 1060; with a
    // _nextDelay of 100 the find is due once the clock is past 1160.
    if (state->LastRandomFind <= 0) {
        state->LastRandomFind =
            nowTimestamp +
            WholeSeconds(Platform::SharedRandom::Range(balancing.RandomFindDelayMin, balancing.RandomFindDelayMax));
    }
    // These gates leave the stamp alone, so a find that falls due while blocked appears soon after
    // the gate opens.
    if (_hasPendingFind || BelowLevelGate(*state, 10) || SuppressesRandomGifts(*state)) {
        return;
    }
    // The elapsed time must exceed the delay: with a delay of 120, nothing comes at 120 seconds,
    // but a find may come at 121.
    if (!(_nextDelay < static_cast<float>(DeviceNow() - state->LastRandomFind))) {
        return;
    }
    const RewardModel* model = Loot::RandomFindLootTable().GetReward(Platform::SharedRandom::Value());
    // An empty or ineligible draw leaves the timer as it is, so the next Update draws again
    // without a new wait.
    if (model == nullptr || !model->IsEligibleAsRandomOffer()) {
        return;
    }
    std::shared_ptr<Reward> reward = Reward::FromRewardModel(*model, false);
    // Raised before the port is called, so that a callback clearing it cannot be overwritten
    // afterwards.
    _hasPendingFind = true;
    PresentationPort* port = PresentationPort::Instance;
    if (port == nullptr) {
        _hasPendingFind = false;
        return;
    }
    // The removal callback goes through Finish, so a find that disappears untaken also starts a
    // new full wait.
    port->AddFloaterWithRemoval(
        FloaterType::RandomReward, reward,
        [this, reward] {
            ShowPopup(reward);
            return true;
        },
        Guard<>(_life, [this] { Finish(); }));
}

// The accept button and OnClose both hand over the reward. Whichever runs first calls Finish,
// which clears _hasPendingFind, and the other then finds nothing left to pay. Both callbacks share
// ownership of the reward, so it lasts as long as the popup needs it.
void RandomFindControllerImpl::ShowPopup(std::shared_ptr<Reward> reward) {
    PresentationPort* port = PresentationPort::Instance;
    if (port == nullptr) {
        Finish();
        return;
    }
    GenericPopupContent popup;
    popup.Title = reward->TitleText();
    // The title is finished text, not a term to look up.
    popup.TitleIsTerm = false;
    popup.Texts.push_back(
        Translate(Platform::SharedRandom::Value() > 0.5f ? "RewardView/NonIAPThanks" : "RewardView/Unlocked"));
    popup.RewardDisplay = reward;
    popup.RewardDisplayAt = 1;
    GenericPopupContent::Button accept = GenericPopupContent::GenericAcceptButton();
    accept.Action = [this, reward] {
        if (_hasPendingFind) {
            reward->Apply();
            Platform::Log::Info("random find taken: " + reward->ToString());
            Finish();
        }
    };
    popup.Buttons.push_back(std::move(accept));
    // A find is free: closing its popup with the back key still hands it over.
    popup.OnClose = Guard<>(_life, [this, reward] {
        if (_hasPendingFind) {
            reward->Apply();
            Platform::Log::Info("random find taken: " + reward->ToString());
            Finish();
        }
    });
    port->ShowGenericPopup(std::move(popup));
}

// Starts the next wait: the stamp and the newly drawn delay are the two values Update compares, so
// they are renewed together with the flag.
void RandomFindControllerImpl::Finish() {
    _hasPendingFind = false;
    if (GameState* state = GameState::Instance.get()) {
        state->LastRandomFind = DeviceNow();
    }
    const Balancing& balancing = Balancing::Instance();
    _nextDelay = Platform::SharedRandom::Range(balancing.RandomFindDelayMin, balancing.RandomFindDelayMax);
}

// --- ghost sparks ---

GhostSparkControllerImpl::GhostSparkControllerImpl() {
    OnApplicationResumed();
    // Each game state waits for its own first offer.
    Run::Follow(this, [this] { _firstOfferAt = 0; });
}

GhostSparkControllerImpl::~GhostSparkControllerImpl() {
    // The followed callback captures this controller and must not remain registered after it is
    // gone.
    Run::Unfollow(this);
}

void GhostSparkControllerImpl::OnApplicationResumed() {
    GameState* state = GameState::Instance.get();
    // An offer already on screen keeps its timing.
    if (_hasPendingFind || state == nullptr) {
        return;
    }
    // A stamp of 0 or below marks a state that has had no spark offer. It is kept, because writing
    // the present time here would lose the first offer.
    if (state->LastGhostSpark > 0) {
        state->LastGhostSpark = DeviceNow();
    }
    _nextDelay = Platform::SharedRandom::Range(60, 300);
}

void GhostSparkControllerImpl::Update(int64_t nowTimestamp) {
    GameState* state = GameState::Instance.get();
    if (state == nullptr) {
        return;
    }
    // Two clocks apply: before the first offer the absolute time _firstOfferAt decides, afterwards
    // the time elapsed since LastGhostSpark against _nextDelay.
    const bool noSparkYet = state->LastGhostSpark <= 0;
    // 0 means not drawn yet. The draw comes ahead of the gates below, so the first wait already
    // runs while the player is still under the level gate.
    if (noSparkYet && _firstOfferAt == 0) {
        const Balancing& balancing = Balancing::Instance();
        _firstOfferAt = nowTimestamp + WholeSeconds(Platform::SharedRandom::Range(balancing.GhostSparkDelayMin,
                                                                                  balancing.GhostSparkDelayMax));
    }
    if (FieldPort::Instance == nullptr || AdOffersSuppressed() || _hasPendingFind || BelowLevelGate(*state, 35)) {
        return;
    }
    // The first offer is due as soon as _firstOfferAt is reached. Later ones need strictly more
    // than the delay: with a stamp of 800 and a delay of 200, time 1000 still waits and 1001
    // passes.
    if (noSparkYet ? nowTimestamp < _firstOfferAt : !(nowTimestamp - state->LastGhostSpark > _nextDelay)) {
        return;
    }
    if (!noSparkYet && !HasVideoFor(BoostModel::RewardedVideoPlacement)) {
        return;
    }
    // Has to be read before LastGhostSpark is stamped below. It chooses between the free popup and
    // the one with a video, and events never get the free one.
    const bool isFirst = state->LastGhostSpark == -1 && !state->IsEvent();
    const BoostModel* boost = &BoostModel::ItemGhostSparkBoostModel();
    // After an ascension, a later offer is the ghost spark about half the time and the spawner or
    // the drill about a quarter each. Without an ascension it stays the ghost spark.
    if (!isFirst && state->NumAscensions > 0 && Platform::SharedRandom::Value() > 0.5f) {
        boost = Platform::SharedRandom::Value() > 0.5f ? &BoostModel::ItemSparkSpawnerBoostModel()
                                                       : &BoostModel::ItemSparkDrillBoostModel();
    }
    // Describes the offer to the floater. What the player receives comes from the boost model
    // passed to ShowPopup, not from applying this reward.
    auto reward = std::make_shared<Reward>();
    reward->RewardType = RewardType::BoostItem;
    reward->ParameterOne = std::string(ToString(boost->Type));
    reward->ParameterTwo = true;
    // Stamped when the offer is made, not when it is answered; from here on the elapsed-time rule
    // with the newly drawn delay applies.
    state->LastGhostSpark = nowTimestamp;
    _nextDelay = Platform::SharedRandom::Range(180, 720);
    _adSuccess = false;
    _hasPendingFind = true;
    _adFailure = false;
    PresentationPort* port = PresentationPort::Instance;
    if (port == nullptr) {
        _hasPendingFind = false;
        return;
    }
    // The boost is captured as a plain pointer to a model owned by BoostModel, which must outlive
    // the floater and its popup. The removal callback needs to clear only the flag, since the
    // timer was already restarted above.
    port->AddFloaterWithRemoval(
        FloaterType::AdOffer, reward,
        [this, boost, isFirst] {
            ShowPopup(*boost, isFirst);
            return true;
        },
        Guard<>(_life, [this] { _hasPendingFind = false; }));
}

void GhostSparkControllerImpl::SpawnOrProlongSpecialSpark(const BoostModel& boostModel) {
    Platform::Log::Info("special spark taken: " + std::string(ToString(boostModel.Type)));
    // Puts the stamp 90 seconds ahead, so the elapsed time starts out negative: after the free
    // first spark, a _nextDelay of 180 makes the next offer due only once 270 seconds have passed.
    if (GameState* state = GameState::Instance.get()) {
        state->LastGhostSpark = DeviceNow() + 90;
    }
    if (BoostController* boosts = BoostController::Instance) {
        boosts->ActivateBoost(boostModel);
    }
}

void GhostSparkControllerImpl::ShowPopup(const BoostModel& boostModel, bool isFirst) {
    PresentationPort* port = PresentationPort::Instance;
    const GameState* state = GameState::Instance.get();
    if (port == nullptr || state == nullptr) {
        _hasPendingFind = false;
        return;
    }
    const std::string title = Library::Loca::GetSmallCaps("Boosts/Title/" + std::string(ToString(boostModel.Type)));
    std::string body = Translate(isFirst ? "RandomAdOffer/GhostSparkFirst" : "RandomAdOffer/SpecialSparkGeneric");
    // Fills the placeholders after translation, so each translated text can place them where its
    // grammar needs them.
    body = Library::StringExtensions::ReplaceAll(body, "{SPARK_TYPE}", Library::ColorExtensions::Highlight(title));
    body = Library::StringExtensions::ReplaceAll(body, "{DURATION}",
                                                 Format::Time(static_cast<float>(boostModel.DurationSeconds())));
    GenericPopupContent popup;
    popup.Title = title;
    popup.TitleIsTerm = false;
    popup.IconSprite = boostModel.Sprite;
    popup.Texts.push_back(std::move(body));
    // Reset for every popup. The buttons and video callbacks set it, and OnClose acts only while
    // it is still false, which keeps a closing popup from answering a second time.
    _answered = false;
    // The callbacks run after this method has returned, so they hold the model's address instead
    // of copying it.
    const BoostModel* boost = &boostModel;
    if (isFirst) {
        GenericPopupContent::Button go;
        go.Label = "Main/ButtonLetsGo";
        go.Action = [this, boost] {
            _answered = true;
            SpawnOrProlongSpecialSpark(*boost);
            _hasPendingFind = false;
        };
        popup.Buttons.push_back(std::move(go));
        // The first spark is a gift: the back key does not take it away.
        popup.OnClose = Guard<>(_life, [this, boost] {
            if (!_answered) {
                SpawnOrProlongSpecialSpark(*boost);
                _hasPendingFind = false;
            }
        });
        port->ShowGenericPopup(std::move(popup));
        return;
    }
    if (state->IsEvent()) {
        popup.Texts.push_back(Translate("RandomAdOffer/EventPausedHint"));
    }
    GenericPopupContent::Button no;
    no.Label = "Main/ButtonNo";
    // Declining restarts the wait from now, with the delay drawn when the offer was made.
    no.Action = [this] {
        _answered = true;
        if (GameState* running = GameState::Instance.get()) {
            running->LastGhostSpark = DeviceNow();
        }
        _hasPendingFind = false;
    };
    popup.Buttons.push_back(std::move(no));
    GenericPopupContent::VideoButton watch;
    watch.Label = "Main/ButtonWatchAd";
    watch.Placement = std::string(BoostModel::RewardedVideoPlacement);
    // Activates the boost but leaves _hasPendingFind raised until AllDone, so no new offer appears
    // before the video flow has ended.
    watch.Success = Guard<>(_life, [this, boost] {
        _answered = true;
        _adFailure = false;
        _adSuccess = true;
        SpawnOrProlongSpecialSpark(*boost);
        if (Persistence::MetaState* meta = Persistence::MetaState::Instance.get()) {
            meta->CountPlayerAction();
        }
        if (GameState* running = GameState::Instance.get()) {
            running->LastGhostSpark = DeviceNow();
        }
    });
    // Grants nothing and leaves LastGhostSpark at the time of the offer, so the wait already
    // running simply continues.
    watch.Failure = Guard<const std::string&>(_life, [this](const std::string& error) {
        _answered = true;
        _adSuccess = false;
        _hasPendingFind = false;
        _adFailure = true;
        Platform::Log::Error("something went wrong when displaying ad..." + error);
    });
    // Thanks the player only for a video that succeeded without a failure, then resets the flags
    // for the next offer. The test must come before the reset.
    watch.AllDone = Guard<>(_life, [this] {
        if (_adSuccess && !_adFailure) {
            ShowThanks();
        }
        _adSuccess = false;
        _hasPendingFind = false;
        _adFailure = false;
    });
    popup.VideoButtons.push_back(std::move(watch));
    // Closed without an answer (the back key): the offer is over, as after "No".
    popup.OnClose = Guard<>(_life, [this] {
        if (!_answered && !_adSuccess) {
            if (GameState* running = GameState::Instance.get()) {
                running->LastGhostSpark = DeviceNow();
            }
            _hasPendingFind = false;
        }
    });
    port->ShowGenericPopup(std::move(popup));
}

// --- ad offers ---

RandomAdOfferControllerImpl::RandomAdOfferControllerImpl() : _nextAdOfferTimestamp(GetNextAdOfferTimestamp()) {}

int64_t RandomAdOfferControllerImpl::GetNextAdOfferTimestamp() {
    const Balancing& balancing = Balancing::Instance();
    return DeviceNow() + WholeSeconds(Platform::SharedRandom::Range(balancing.RandomAdOfferDelayMin,
                                                                    balancing.RandomAdOfferDelayMax));
}

int64_t RandomAdOfferControllerImpl::GetNextAdOfferDeniedTimestamp() {
    const Balancing& balancing = Balancing::Instance();
    return DeviceNow() + WholeSeconds(Platform::SharedRandom::Range(balancing.RandomAdOfferDeniedDelayMin,
                                                                    balancing.RandomAdOfferDeniedDelayMax));
}

// Only a return with offline progress draws a new due time. After a short pause the old one
// stands, and an offer that fell due meanwhile can appear at once.
void RandomAdOfferControllerImpl::OnApplicationResumed(bool hasOfflineProgress) {
    if (hasOfflineProgress) {
        _nextAdOfferTimestamp = GetNextAdOfferTimestamp();
    }
}

// Players with at most 2 ads watched get the conversion table whenever their refusals are a
// multiple of 11: at 0, then again at 11 and 22, with the random table for 1 to 10 in between.
// From the third ad on it is always the random table.
const LootTable& RandomAdOfferControllerImpl::TableFor(int numAdsWatched, int adOffersDenied) {
    if (numAdsWatched > 2 || adOffersDenied % 11 != 0) {
        return Loot::RandomAdOfferLootTable();
    }
    return Loot::ConversionAdOfferLootTable();
}

void RandomAdOfferControllerImpl::Update(int64_t nowTimestamp) {
    GameState* state = GameState::Instance.get();
    const Persistence::MetaState* meta = Persistence::MetaState::Instance.get();
    if (state == nullptr || meta == nullptr) {
        return;
    }
    // A negative value marks a state that has had no ad offer. Storing the due time makes it
    // positive, so this first wait is drawn once per state.
    if (state->LastRandomAdOffer < 0) {
        _nextAdOfferTimestamp = GetNextAdOfferTimestamp();
        state->LastRandomAdOffer = _nextAdOfferTimestamp;
    }
    if (FieldPort::Instance == nullptr || _hasPendingOffer) {
        return;
    }
    // The due time must lie strictly in the past. Being blocked here does not move it, so an
    // overdue offer comes once the gates open.
    if (BelowLevelGate(*state, 50) || AdOffersSuppressed() || _nextAdOfferTimestamp >= nowTimestamp) {
        return;
    }
    if (!HasVideoFor(RandomAdOfferPlacement)) {
        return;
    }
    const RewardModel* model =
        TableFor(meta->NumAdsWatched, meta->AdOffersDenied).GetReward(Platform::SharedRandom::Value());
    // The due time stays as it is, so an ineligible draw is repeated at the next Update.
    if (model == nullptr || !model->IsEligibleAsRandomOffer()) {
        return;
    }
    std::shared_ptr<Reward> reward = Reward::FromRewardModel(*model, false);
    _adSuccess = false;
    _hasPendingOffer = true;
    _adFailure = false;
    // Records when the offer was made; the due time is not moved here but by the popup's Success
    // callback or by Refuse.
    state->LastRandomAdOffer = nowTimestamp;
    PresentationPort* port = PresentationPort::Instance;
    if (port == nullptr) {
        _hasPendingOffer = false;
        return;
    }
    port->AddFloaterWithRemoval(
        FloaterType::AdOffer, reward,
        [this, reward] {
            ShowPopup(reward);
            return true;
        },
        Guard<>(_life, [this] { _hasPendingOffer = false; }));
}

// Shared by the "No" button and the back key, so both are reported, counted and delayed alike.
void RandomAdOfferControllerImpl::Refuse(const Reward& reward) {
    if (Service::Analytics* analytics = Service::Analytics::Instance) {
        analytics->OnAdOfferDecision(false, reward.RewardType);
    }
    _denialCounter += 1;
    if (Persistence::MetaState* meta = Persistence::MetaState::Instance.get()) {
        // This saved count steers the table choice in TableFor, while _denialCounter stretches the
        // wait below.
        meta->AdOffersDenied += 1;
    }
    const Balancing& balancing = Balancing::Instance();
    // The drawn delay is multiplied by this controller's refusals: a draw of 100 seconds waits 100
    // after the first refusal and 300 after the third.
    _nextAdOfferTimestamp =
        DeviceNow() + WholeSeconds(Platform::SharedRandom::Range(balancing.RandomAdOfferDeniedDelayMin,
                                                                 balancing.RandomAdOfferDeniedDelayMax) *
                                   static_cast<float>(_denialCounter));
    _hasPendingOffer = false;
}

void RandomAdOfferControllerImpl::ShowPopup(std::shared_ptr<Reward> reward) {
    PresentationPort* port = PresentationPort::Instance;
    const GameState* state = GameState::Instance.get();
    if (port == nullptr || state == nullptr) {
        _hasPendingOffer = false;
        return;
    }
    GenericPopupContent popup;
    // The reward's name is inserted before the tags are added, so the whole title is set in small
    // caps.
    popup.Title =
        "<smallcaps>" +
        Library::StringExtensions::ReplaceAll(Translate("RandomAdOffer/PopupTitle"), "{REWARD}", reward->TitleText()) +
        "</smallcaps>";
    popup.TitleIsTerm = false;
    popup.Texts.push_back(Translate("RandomAdOffer/PopupBody"));
    popup.RewardDisplay = reward;
    popup.RewardDisplayAt = 1;
    if (state->IsEvent()) {
        popup.Texts.push_back(Translate("RandomAdOffer/EventPausedHint"));
    }
    _answered = false;
    GenericPopupContent::Button no;
    no.Label = "Main/ButtonNo";
    // Marking the answer first keeps OnClose from counting the same refusal twice.
    no.Action = [this, reward] {
        _answered = true;
        Refuse(*reward);
    };
    popup.Buttons.push_back(std::move(no));
    GenericPopupContent::VideoButton watch;
    watch.Label = "Main/ButtonWatchAd";
    watch.Placement = std::string(RandomAdOfferPlacement);
    // Moves the due time and pays the reward at once, but keeps the offer pending until AllDone.
    // Watching leaves _denialCounter unchanged.
    watch.Success = Guard<>(_life, [this, reward] {
        _answered = true;
        _adFailure = false;
        _adSuccess = true;
        if (GameState* running = GameState::Instance.get()) {
            running->LastRandomAdOffer = DeviceNow();
        }
        _nextAdOfferTimestamp = GetNextAdOfferTimestamp();
        reward->Apply();
        Platform::Log::Info("ad offer taken: " + reward->ToString());
        if (Persistence::MetaState* meta = Persistence::MetaState::Instance.get()) {
            meta->CountPlayerAction();
        }
    });
    // Pays nothing and, unlike the spark offer's failure, leaves the pending flag for AllDone to
    // clear.
    watch.Failure = Guard<const std::string&>(_life, [this](const std::string& reason) {
        _answered = true;
        _adFailure = true;
        _adSuccess = false;
        Platform::Log::Error("Ad error: " + reason);
    });
    // Ends the offer after success and failure alike; the thanks depend on flags that are reset
    // just below.
    watch.AllDone = Guard<>(_life, [this] {
        if (_adSuccess && !_adFailure) {
            ShowThanks();
        }
        _hasPendingOffer = false;
        _adFailure = false;
        _adSuccess = false;
    });
    popup.VideoButtons.push_back(std::move(watch));
    // The back key without an answer counts as a refusal.
    popup.OnClose = Guard<>(_life, [this, reward] {
        // The pending check also skips an offer that has already ended by another path, so it is
        // not counted as refused.
        if (!_answered && _hasPendingOffer) {
            Refuse(*reward);
        }
    });
    port->ShowGenericPopup(std::move(popup));
}

} // namespace Game
