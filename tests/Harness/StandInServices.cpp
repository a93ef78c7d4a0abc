/*
 * Supplies quiet substitutes for the game's services and puts them into a root's slots, writing
 * the calls they receive to one shared journal. Most of the substitutes are small classes local to
 * this source: they record a name and give a fixed, negative or empty answer, so the game flow
 * runs on without a backend. StandInServices owns them through Slots and also subscribes to the
 * event hubs, which puts service calls and state events into the same sequence. The Leave...
 * methods only set flags and a backend address; ChooseIn reads these when it fills a root, so they
 * have to be called before it.
 */
#include "Harness/StandInServices.h"

#include "AppController.h"
#include "EventBus.h"
#include "Game/GameState.h"
#include "Game/PresentationPort.h"
#include "Model/EventGameStates/EventState.h"
#include "UI/UIController.h"

#include <map>
#include <string>

namespace Harness {

namespace {

using Game::GameState;

// Never has a video to offer, so the game takes its path for a failed ad. The availability calls
// leave no journal entry.
class Ads final : public Service::Ads::AdsServiceV2 {
public:
    Ads(ServiceJournal& journal, int64_t& lastNow) : _journal(journal), _lastNow(lastNow) {}
    void UpdateLoop(int64_t nowTimestamp) override {
        // Refers to StandInServices::LastNow, so a test can read there the timestamp of the latest
        // loop call.
        _lastNow = nowTimestamp;
        _journal.Record("Ads.UpdateLoop");
    }
    void OnApplicationSuspendOrResume(bool pauseStatus) override {
        _journal.Record(pauseStatus ? "Ads.Suspend" : "Ads.Resume");
    }
    bool HasRewardedVideoForPlacement(std::string_view) override { return false; }
    void UpdateAvailability(int64_t) override {}
    void ShowAd(const std::string&, std::function<void()>, std::function<void(const std::string&)> failure,
                std::function<void()>) override {
        // The failure callback runs before ShowAd returns, and the other two callbacks are never
        // called. The check matters because calling an empty std::function throws.
        if (failure) {
            failure("no video");
        }
    }

private:
    ServiceJournal& _journal;
    int64_t& _lastNow;
};

// Stays signed out: Authenticate is recorded but changes nothing, so IsSignedIn remains false and
// CurrentUser null however often sign-in is tried.
class Auth final : public Service::AuthController {
public:
    explicit Auth(ServiceJournal& journal) : _journal(journal) {}
    bool IsSignedIn() const override { return false; }
    const Platform::AuthUser* CurrentUser() const override { return nullptr; }
    void Authenticate() override { _journal.Record("Auth.Authenticate"); }
    void UpdateLoop(int64_t) override { _journal.Record("Auth.UpdateLoop"); }

private:
    ServiceJournal& _journal;
};

// Nothing adds to _messages, so Messages always returns a reference to the same empty map, valid
// as long as this object lives.
class Admin final : public Service::Admin::AdminMessagesController {
public:
    explicit Admin(ServiceJournal& journal) : _journal(journal) {}
    void OnApplicationSuspendOrResume(bool pauseStatus) override {
        _journal.Record(pauseStatus ? "Admin.Suspend" : "Admin.Resume");
    }
    void OnButtonClicked(const Service::Admin::AdminMessage&) override { _journal.Record("Admin.OnButtonClicked"); }
    void RefetchIfDue() override { _journal.Record("Admin.RefetchIfDue"); }
    const std::map<std::string, Service::Admin::AdminMessage>& Messages() const override { return _messages; }

private:
    std::map<std::string, Service::Admin::AdminMessage> _messages;
    ServiceJournal& _journal;
};

// There is never a running sale; ProcessTimings only leaves its entry and drops the time it is
// given.
class Sales final : public Service::Sales::BoostItemSalesController {
public:
    explicit Sales(ServiceJournal& journal) : _journal(journal) {}
    void ProcessTimings(int64_t) override { _journal.Record("Sales.ProcessTimings"); }
    const Service::Sales::BoostItemSale* CurrentSale() const override { return nullptr; }

private:
    ServiceJournal& _journal;
};

// Holds a reference to StandInServices::AnalyticsReady, not a copy, so a test that flips the flag
// after the boot changes the very next IsInitialized answer. It records nothing.
class Analytics final : public Service::Analytics {
public:
    explicit Analytics(const bool& ready) : _ready(ready) {}
    bool IsInitialized() const override { return _ready; }

private:
    const bool& _ready;
};

// Knows no remote values: GetLong hands back the caller's own fallback and GetString returns
// nullopt, so the game runs on its built-in defaults. Only Initialize and Refetch are recorded,
// not the reads.
class RemoteConfig final : public Service::RemoteConfigController {
public:
    explicit RemoteConfig(ServiceJournal& journal) : _journal(journal) {}
    void Initialize() override { _journal.Record("RemoteConfig.Initialize"); }
    void Refetch() override { _journal.Record("RemoteConfig.Refetch"); }
    int64_t GetLong(std::string_view, int64_t fallback) const override { return fallback; }
    std::optional<std::string> GetString(std::string_view) const override { return std::nullopt; }

private:
    ServiceJournal& _journal;
};

class DailyPerks final : public Service::DailyPerks::DailyPerksController {
public:
    explicit DailyPerks(ServiceJournal& journal) : _journal(journal) {}
    void Initialize() override { _journal.Record("DailyPerks.Initialize"); }
    void UpdateDailyPerks() override { _journal.Record("DailyPerks.UpdateDailyPerks"); }
    // The answer does not depend on the clock, so the countdown to the reset never runs down,
    // however far a test advances time.
    int GetSecondsUntilReset() const override { return SecondsInDay; }

private:
    ServiceJournal& _journal;
};

// Never authenticated, even after either of the sign-in calls it records.
class Social final : public Game::SocialController {
public:
    explicit Social(ServiceJournal& journal) : _journal(journal) {}
    void Authenticate() override { _journal.Record("Social.Authenticate"); }
    void GameServicesManuallyAuthenticate() override { _journal.Record("Social.GameServicesManuallyAuthenticate"); }
    bool IsAuthenticated() const override { return false; }
    void ReportAchievement(const std::string&, int, std::function<void(bool)> callback) override {
        // Reports failure at once, before the call returns, and leaves no journal entry. An empty
        // callback is allowed and skipped.
        if (callback) {
            callback(false);
        }
    }

private:
    ServiceJournal& _journal;
};

// Records the two update calls under separate names, so a test can tell a refresh of the event
// states from the timed update.
class EventStatus final : public Game::Events::EventStatusController {
public:
    explicit EventStatus(ServiceJournal& journal) : _journal(journal) {}
    void UpdateEventStates() override { _journal.Record("EventStatus.UpdateEventStates"); }
    void Update(int64_t) override { _journal.Record("EventStatus.Update"); }

private:
    ServiceJournal& _journal;
};

// Never produces a find: both calls end in the journal, and the time passed to Update is dropped.
class RandomFind final : public Game::RandomFindController {
public:
    explicit RandomFind(ServiceJournal& journal) : _journal(journal) {}
    void Update(int64_t) override { _journal.Record("RandomFind.Update"); }
    void OnApplicationResumed() override { _journal.Record("RandomFind.OnApplicationResumed"); }

private:
    ServiceJournal& _journal;
};

class GhostSpark final : public Game::GhostSparkController {
public:
    explicit GhostSpark(ServiceJournal& journal) : _journal(journal) {}
    void Update(int64_t) override { _journal.Record("GhostSpark.Update"); }
    void OnApplicationResumed() override { _journal.Record("GhostSpark.OnApplicationResumed"); }

private:
    ServiceJournal& _journal;
};

class AdOffer final : public Game::RandomAdOfferController {
public:
    explicit AdOffer(ServiceJournal& journal) : _journal(journal) {}
    void Update(int64_t) override { _journal.Record("AdOffer.Update"); }
    void OnApplicationResumed(bool hasOfflineProgress) override {
        // The argument becomes part of the entry's name: a resume with offline progress is
        // journaled as "AdOffer.OnApplicationResumed(true)", so a test has to look for that full
        // text.
        _journal.Record(std::string("AdOffer.OnApplicationResumed(") + (hasOfflineProgress ? "true" : "false") + ")");
    }

private:
    ServiceJournal& _journal;
};

// Only Initialize is journaled. The purchase and skill notices are accepted silently, so they do
// not show up between the entries a test compares.
class Achievements final : public Service::Achievements::AchievementsController {
public:
    explicit Achievements(ServiceJournal& journal) : _journal(journal) {}
    void Initialize() override { _journal.Record("Achievements.Initialize"); }
    void OnNumLevelUpsPurchased() override {}
    void OnNumSkillsPicked() override {}
    void OnNumUpgradesPurchased() override {}

private:
    ServiceJournal& _journal;
};

} // namespace

struct StandInServices::Slots {
    Slots(ServiceJournal& journal, int64_t& lastNow, const bool& analyticsReady)
        : ads(journal, lastNow), auth(journal), admin(journal), sales(journal), analytics(analyticsReady),
          remoteConfig(journal), dailyPerks(journal), social(journal), eventStatus(journal), randomFind(journal),
          ghostSpark(journal), adOffer(journal), achievements(journal) {}

    Ads ads;
    Auth auth;
    Admin admin;
    Sales sales;
    Analytics analytics;
    RemoteConfig remoteConfig;
    DailyPerks dailyPerks;
    Social social;
    EventStatus eventStatus;
    RandomFind randomFind;
    GhostSpark ghostSpark;
    AdOffer adOffer;
    Achievements achievements;
};

// Journal, LastNow and AnalyticsReady are declared before _slots in the class, so they exist when
// Slots binds to them and are destroyed after it. Each hub handler is registered with this as its
// key, which the destructor uses to remove it again.
StandInServices::StandInServices() : _slots(std::make_unique<Slots>(Journal, LastNow, AnalyticsReady)) {
    EventBus::OnGameStateChanged.Add(this, [this](GameState&) { Journal.Record("GameStateChanged"); });
    EventBus::OnMetaStateChanged.Add(this,
                                     [this](Game::Persistence::MetaState&) { Journal.Record("MetaStateChanged"); });
    EventBus::OnLevelStarted.Add(this, [this] { Journal.Record("LevelStarted"); });
    EventBus::OnMoneyChanged.Add(this, [this](double, bool) { Journal.Record("MoneyChanged"); });
    EventBus::OnUncollectedMoneyChanged.Add(this, [this](double, bool) { Journal.Record("UncollectedMoneyChanged"); });
    EventBus::OnBoostsChanged.Add(this, [this] { Journal.Record("BoostsChanged"); });
    // The first number goes into the name and the second is ignored: a change to level 3 is
    // journaled as "BallLevelChanged(3)".
    EventBus::OnBallLevelChange.Add(
        this, [this](int level, int) { Journal.Record("BallLevelChanged(" + std::to_string(level) + ")"); });
    EventBus::OnUncollectedRewardsChanged.Add(this, [this] { Journal.Record("UncollectedRewardsChanged"); });
}

// Passes the root pointers to members of this object, which keeps ownership and must therefore
// outlive the root's use of them. The flags are read here once per call, so changing one later
// affects only the next root.
void StandInServices::ChooseIn(AppController& root) {
    // Leaves before any slot is touched, so the other flags no longer matter. The one thing handed
    // over is the backend address, and only if the root has online services and an address was
    // given; otherwise the root's own BackendUrl stays as it is.
    if (_leaveEverythingToTheGame) {
        if (root.Online.has_value() && _backendUrl.has_value()) {
            root.Online->BackendUrl = _backendUrl;
        }
        return;
    }
    // One object fills both slots, so what the game sends through either interface reaches the
    // same Ui.
    if (!_leaveUiToTheGame) {
        root.Use<UI::UIController>(UI::UIController::Instance, &Ui);
        root.Use<Game::PresentationPort>(Game::PresentationPort::Instance, &Ui);
    }
    root.Use<Service::Achievements::AchievementsController>(Service::Achievements::AchievementsController::Instance,
                                                            &_slots->achievements);
    if (!_leaveNotificationsToTheGame) {
        root.Use<Service::Notifications::NotificationController>(
            Service::Notifications::NotificationController::Instance, &NotificationService);
    }
    root.Use<Game::Events::EventsController>(Game::Events::EventsController::Instance, &EventService);
    root.Use<Service::Ads::AdsServiceV2>(Service::Ads::AdsServiceV2::Instance, &_slots->ads);
    if (_leaveOnlineToTheGame) {
        if (root.Online.has_value() && _backendUrl.has_value()) {
            root.Online->BackendUrl = _backendUrl;
        }
    } else {
        root.Online.reset();
        root.Use<Service::AuthController>(Service::AuthController::Instance, &_slots->auth);
        root.Use<Service::RemoteConfigController>(Service::RemoteConfigController::Instance, &_slots->remoteConfig);
        root.Use<Game::SocialController>(Game::SocialController::Instance, &_slots->social);
        // The game's own admin messages and daily perks speak to the backend; without it they stand in.
        root.Use<Service::Admin::AdminMessagesController>(Service::Admin::AdminMessagesController::Instance,
                                                          &_slots->admin);
        root.Use<Service::DailyPerks::DailyPerksController>(Service::DailyPerks::DailyPerksController::Instance,
                                                            &_slots->dailyPerks);
    }
    root.Use<Service::Sales::BoostItemSalesController>(Service::Sales::BoostItemSalesController::Instance,
                                                       &_slots->sales);
    root.Use<Service::Analytics>(Service::Analytics::Instance, &_slots->analytics);
    root.Use<Game::Events::EventStatusController>(Game::Events::EventStatusController::Instance, &_slots->eventStatus);
    root.Use<Game::RandomFindController>(Game::RandomFindController::Instance, &_slots->randomFind);
    root.Use<Game::GhostSparkController>(Game::GhostSparkController::Instance, &_slots->ghostSpark);
    root.Use<Game::RandomAdOfferController>(Game::RandomAdOfferController::Instance, &_slots->adOffer);
}

void StandInServices::LeaveUiToTheGame() {
    _leaveUiToTheGame = true;
}

void StandInServices::LeaveNotificationsToTheGame() {
    _leaveNotificationsToTheGame = true;
}

// Replaces any address set earlier, also with none when called without an argument. Nothing turns
// the flags off again, so the choice holds for later roots too.
void StandInServices::LeaveEverythingToTheGame(std::optional<std::string> backendUrl) {
    _leaveEverythingToTheGame = true;
    _leaveUiToTheGame = true;
    _backendUrl = std::move(backendUrl);
}

// Shares _backendUrl with LeaveEverythingToTheGame, so the later of the two calls decides the
// address.
void StandInServices::LeaveOnlineToTheGame(std::optional<std::string> backendUrl) {
    _leaveOnlineToTheGame = true;
    _backendUrl = std::move(backendUrl);
}

// The handlers capture this, so a hub event raised after destruction would reach a dead object if
// one were left registered; a hub added in the constructor needs its Remove here. The destructor
// is defined after Slots because the unique_ptr needs the complete type to delete it.
StandInServices::~StandInServices() {
    EventBus::OnGameStateChanged.Remove(this);
    EventBus::OnMetaStateChanged.Remove(this);
    EventBus::OnLevelStarted.Remove(this);
    EventBus::OnMoneyChanged.Remove(this);
    EventBus::OnUncollectedMoneyChanged.Remove(this);
    EventBus::OnBoostsChanged.Remove(this);
    EventBus::OnBallLevelChange.Remove(this);
    EventBus::OnUncollectedRewardsChanged.Remove(this);
}

std::optional<Service::Notifications::NotificationController::NotificationData>
StandInServices::Notifications::GetNotificationData() {
    // Recorded before the queue is looked at, so a request that finds nothing is journaled too.
    // With two pending entries, three calls give the first, the second and then nullopt.
    _journal.Record("Notifications.GetNotificationData");
    if (Pending.empty()) {
        return std::nullopt;
    }
    // Copied out first, since pop_front destroys the front element.
    NotificationData data = Pending.front();
    Pending.pop_front();
    return data;
}

void StandInServices::Notifications::OnApplicationPause(bool pauseStatus) {
    _journal.Record(pauseStatus ? "Notifications.Pause" : "Notifications.Resume");
}

// Only the id is kept, as part of the entry's name; the state itself is neither stored nor
// changed.
void StandInServices::Events::SetCurrentEventState(Model::EventGameStates::EventState& eventState) {
    _journal.Record("Events.SetCurrentEventState(" + eventState.Id() + ")");
}

// Searches States in order, skips null entries and returns the first match, so of two states with
// the same id the later one is never found. The pointer does not own the state: it stays valid
// only while something, such as States, still holds it. The lookup is not recorded.
Model::EventGameStates::EventState* StandInServices::Events::GetEventStateWithId(std::string_view id) {
    for (const auto& state : States) {
        if (state != nullptr && state->Id() == id) {
            return state.get();
        }
    }
    return nullptr;
}

void StandInServices::Events::SwitchToGameStateWithId(std::string_view gameStateId, Game::Events::EventTransitionType,
                                                      Model::EventGameStates::EventState*, bool) {
    // Journaled before OnSwitch runs, so whatever the hook triggers is listed after the switch
    // that caused it. The transition type, the ending state and the animation flag are not
    // recorded.
    _journal.Record("Events.SwitchToGameStateWithId(" + std::string(gameStateId) + ")");
    if (OnSwitch) {
        OnSwitch(gameStateId);
    }
}

void StandInServices::Events::ProlongEventDuration(float pauseDuration) {
    // The entry carries no duration; the values go to Prolongations in call order, so its nth
    // element belongs to the nth such call.
    _journal.Record("Events.ProlongEventDuration");
    Prolongations.push_back(pauseDuration);
}

} // namespace Harness
