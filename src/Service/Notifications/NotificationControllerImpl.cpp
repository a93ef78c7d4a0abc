/*
 * Works out which reminders the running game state should get, keeps them in a schedule file and
 * brings a tapped one back to the game. On a pause, the state is read into a Situation,
 * DueNotifications builds rows from it, and ScheduleNotifications merges them into the file by id.
 * Ids 0 to 7 belong to the home game and 100 to 107 to whichever live event runs; removal works on
 * these blocks. A tap's payload reaches GetNotificationData through _tappedData, or through a file
 * that DeliverFromSchedule writes when there is no controller to take it.
 */
#include "Service/Notifications/NotificationControllerImpl.h"

#include "Game/Balancing.h"
#include "Game/BoostController.h"
#include "Game/BoostType.h"
#include "Game/ChapterController.h"
#include "Game/Events/EventConfigController.h"
#include "Game/Events/EventsController.h"
#include "Game/FloaterType.h"
#include "Game/GameState.h"
#include "Game/GenericPopupContent.h"
#include "Game/PresentationPort.h"
#include "Game/UpgradeController.h"
#include "Library/Loca.h"
#include "Library/StringExtensions.h"
#include "Model/EventGameStates/EventConfiguration.h"
#include "Model/EventGameStates/EventState.h"
#include "Platform/Json/JsonValue.h"
#include "Platform/Log/Log.h"
#include "Platform/Notifications/DesktopNotifier.h"
#include "Platform/Notifications/NotificationPermission.h"
#include "Platform/Storage/AtomicFile.h"
#include "Service/Notifications/NotificationSettings.h"
#include "Service/TimeController.h"

#include <array>
#include <limits>
#include <random>
#include <system_error>
#include <utility>

namespace Service::Notifications {

namespace {

// Stands for the home game in payloads. RemoveNotifications takes every other id for a live event.
constexpr std::string_view DefaultGameStateId = "default";

// The random texts of the table are picked once per run; the retention body afresh at every scheduling.
template <std::size_t N> std::string Pick(const std::array<const char*, N>& terms) {
    // A static in a template exists once per N: the arrays of four share one generator and the
    // array of three has its own.
    static std::mt19937 generator{std::random_device{}()};
    // Both bounds are inclusive, hence N - 1.
    std::uniform_int_distribution<std::size_t> index(0, N - 1);
    return terms[index(generator)];
}

// These are translation terms, not texts. The declared size becomes N in Pick, so a new term needs
// a larger size too.
constexpr std::array<const char*, 4> IdleTitles{
    "Notification/IdleProgressStoppedTitle1", "Notification/IdleProgressStoppedTitle2",
    "Notification/IdleProgressStoppedTitle3", "Notification/IdleProgressStoppedTitle4"};
constexpr std::array<const char*, 4> IdleBodies{
    "Notification/IdleProgressStoppedBody1", "Notification/IdleProgressStoppedBody2",
    "Notification/IdleProgressStoppedBody3", "Notification/IdleProgressStoppedBody4"};
constexpr std::array<const char*, 4> RetentionTitles{"Notification/RetentionTitle1", "Notification/RetentionTitle2",
                                                     "Notification/RetentionTitle3", "Notification/RetentionTitle4"};
constexpr std::array<const char*, 4> RetentionBodies{"Notification/RetentionBody1", "Notification/RetentionBody2",
                                                     "Notification/RetentionBody3", "Notification/RetentionBody4"};
constexpr std::array<const char*, 3> BoostBodies{"Notification/BoostEndedBody1", "Notification/BoostEndedBody2",
                                                 "Notification/BoostEndedBody3"};

// The initialisers do the drawing when the object is built. Terms are stored untranslated, and
// DueNotifications translates them at each scheduling.
struct Picks {
    std::string r1Title = Pick(IdleTitles);
    std::string r1Body = Pick(IdleBodies);
    std::string r1bTitle = Pick(IdleTitles);
    std::string r1bBody = Pick(IdleBodies);
    std::string dayTitle = Pick(RetentionTitles);
    std::string threeDayTitle = Pick(RetentionTitles);
    std::string boostBody = Pick(BoostBodies);
};

// Built at the first call and the same object ever after, so rescheduling within a run keeps the
// same titles and bodies.
const Picks& RunPicks() {
    static const Picks picks;
    return picks;
}

// A term without a translation comes back as itself, so a text is never lost altogether.
std::string Translate(std::string_view term) {
    return Library::Loca::Get(term).value_or(std::string(term));
}

// What the table needs of the running state.
struct Situation {
    bool inEvent = false;
    std::string gameStateId{DefaultGameStateId};
    std::string eventName;
    // Seconds until the event ends. Empty in the home game, for an unknown event state and for an
    // event without an end; not above zero once the end has passed.
    std::optional<int64_t> eventRemaining;
    int64_t offlineWindow = 0;
    bool prolonged = false;
};

// Fills in what applies to both kinds of state first, then the event's part. An event state must
// have its EventId set, as it is dereferenced without a check.
Situation Read(const Game::GameState& gameState) {
    Situation s;
    const Game::BoostController& boosts = Game::BoostController::Current();
    s.prolonged = boosts.OfflineTimeProlonged;
    // Widening the first term keeps the additions from being done in int.
    s.offlineWindow = static_cast<int64_t>(Game::UpgradeController::Current().OfflineGainsDurationSeconds) +
                      Game::Balancing::Instance().OfflineGainsCapInSeconds +
                      Game::ChapterController::Current().OfflineTimeSeconds;
    if (!gameState.IsEvent()) {
        return s;
    }
    s.inEvent = true;
    s.gameStateId = *gameState.EventId;
    Game::Events::EventsController* events = Game::Events::EventsController::Instance;
    const Model::EventGameStates::EventState* eventState =
        events != nullptr ? events->GetEventStateWithId(s.gameStateId) : nullptr;
    // The id is kept, but name and remaining time stay empty: FinishesSoon then answers false and
    // no end notice is planned.
    if (eventState == nullptr) {
        return s;
    }
    if (const std::optional<int64_t> end = events->GetEndTimestamp(*eventState)) {
        // The end is measured against the server's time. The result is a duration, so it can later
        // be added to the local timestamp used for scheduling.
        s.eventRemaining = *end - TimeController::Instance().GetServerTimestamp();
    }
    const Game::Events::EventConfigController* configs = Game::Events::EventConfigController::Instance;
    if (const auto* config = configs != nullptr ? configs->Get(eventState->ConfigId) : nullptr) {
        s.eventName = config->DisplayName();
    }
    return s;
}

// Tells whether the event ends before a reminder would come, which makes the reminder pointless.
// With an offline window of 7200 s and 3600 s of event left, 3600 < 7200 gives true and the row is
// dropped; equal values keep it. The home game never finishes.
bool FinishesSoon(const Situation& s, int64_t overrideSeconds) {
    if (!s.inEvent || !s.eventRemaining.has_value()) {
        return false;
    }
    // A positive override is the reminder's own delay, as for boosts. Zero or less selects the
    // offline window, extended when prolonged, which matches the delays that r1 and r1b are given.
    const int64_t threshold =
        overrideSeconds > 0
            ? overrideSeconds
            : s.offlineWindow + (s.prolonged ? Game::Balancing::Instance().ProlongOfflineGainsSeconds : 0);
    return *s.eventRemaining < threshold;
}

// Gives "prefix: body" in an event and the bare body in the home game. The event name is filled in
// before the body is appended, so only the prefix is searched for it; {BOOST} is replaced in the
// whole text.
std::string EventWrapped(const Situation& s, std::string_view bodyTerm, std::string_view boostTerm = {}) {
    std::string text;
    if (s.inEvent) {
        text = Translate("Notification/EventNotificationPrefix");
        Library::StringExtensions::ReplaceAllIn(text, "{EVENT_NAME}", s.eventName);
        text += ": " + Translate(bodyTerm);
    } else {
        text = Translate(bodyTerm);
    }
    if (!boostTerm.empty()) {
        Library::StringExtensions::ReplaceAllIn(text, "{BOOST}", Translate(boostTerm));
    }
    return text;
}

// Delays are stored as int, so a longer one is cut to the limit instead of wrapping: 3000000000
// becomes 2147483647.
int Clamp(int64_t seconds) {
    return static_cast<int>(
        std::clamp<int64_t>(seconds, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

} // namespace

// _schedule is built from _dataFolder, not from the moved-from parameter, so the header must go on
// declaring _dataFolder first. The random texts are drawn here rather than at the first pause.
NotificationControllerImpl::NotificationControllerImpl(std::filesystem::path dataFolder)
    : _dataFolder(std::move(dataFolder)), _schedule(Platform::NotificationSchedule::InDataFolder(_dataFolder)) {
    (void)RunPicks();
}

// ReadData is the counterpart: both member names must stay the same in the two methods.
std::string NotificationControllerImpl::DataJson(int64_t timestamp, const std::string& gameStateId) {
    Platform::JsonValue data = Platform::JsonValue::MakeObject();
    data.AddMember("Timestamp", Platform::JsonValue::FromInt(timestamp));
    data.AddMember("GameStateId", Platform::JsonValue::FromString(gameStateId));
    return data.Write();
}

std::optional<NotificationController::NotificationData> NotificationControllerImpl::ReadData(const std::string& json) {
    const std::optional<Platform::JsonValue> parsed = Platform::JsonValue::Parse(json);
    if (!parsed || !parsed->IsObject()) {
        return std::nullopt;
    }
    const Platform::JsonValue* timestamp = parsed->Find("Timestamp");
    const Platform::JsonValue* id = parsed->Find("GameStateId");
    // Both members are required and must have the right kind; a payload with only one of them is
    // refused.
    if (timestamp == nullptr || !timestamp->AsInt64() || id == nullptr || id->AsString() == nullptr) {
        return std::nullopt;
    }
    const std::string& name = *id->AsString();
    // The id comes back from outside the running game, so only 1 to 128 letters, digits,
    // underscores and hyphens pass: "summer_24" is accepted, "a/b" is not.
    const bool plain = !name.empty() && name.size() <= 128 &&
                       name.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ"
                                              "abcdefghijklmnopqrstuvwxyz"
                                              "0123456789_-") == std::string::npos;
    if (!plain) {
        return std::nullopt;
    }
    return NotificationData{*id->AsString(), *timestamp->AsInt64()};
}

// Returns nothing without a game state. The shared pointer is copied so that the state stays alive
// while it is read. Neither the master switch nor the permission is looked at here;
// ScheduleNotifications does that.
std::vector<NotificationControllerImpl::Planned> NotificationControllerImpl::DueNotifications(bool testing) const {
    std::vector<Planned> planned;
    const std::shared_ptr<Game::GameState> gameState = Game::GameState::Instance;
    if (gameState == nullptr) {
        return planned;
    }
    const Situation s = Read(*gameState);
    const Picks& picks = RunPicks();
    const Game::BoostController& boosts = Game::BoostController::Current();
    const bool reminders = NotificationSettings::GetReminders();
    const bool boostNotices = NotificationSettings::GetBoosts();
    const int64_t prolong = Game::Balancing::Instance().ProlongOfflineGainsSeconds;
    const int64_t now = TimeController::Instance().GetTimestamp();

    // Each row passes through here for the shared rules. A delay of 45 s is below the minimum of
    // 60 and drops the row in normal use; when testing it is planned with 15 s like all others.
    const auto add = [&](int intId, const char* name, int64_t seconds, std::string title, std::string text) {
        const int s64 = Clamp(seconds);
        if (s64 < MinSecondsFromNow && !testing) {
            return;
        }
        const int delay = testing ? TestingSeconds : s64;
        // In an event row 1 gets id 101, so it cannot replace the home game's. The payload carries
        // the moment the row falls due, by which GetNotificationData recognises a repeated tap.
        planned.push_back({s.inEvent ? intId + EventIdOffset : intId, name, std::move(title), std::move(text), delay,
                           DataJson(now + delay, s.gameStateId)});
    };
    // r1 and r1b exclude each other through the prolonged flag, so at most one of them is planned
    // in a pass.
    if (!s.prolonged && reminders && !FinishesSoon(s, -1)) {
        add(0, "r1", s.offlineWindow, Translate(picks.r1Title), EventWrapped(s, picks.r1Body));
    }
    if (s.prolonged && reminders && !FinishesSoon(s, -1)) {
        add(1, "r1b", prolong + s.offlineWindow, Translate(picks.r1bTitle), EventWrapped(s, picks.r1bBody));
    }
    // One day and three days in seconds. Only the home game has these rows, so ids 102 and 103 are
    // not planned for events.
    if (!s.inEvent && reminders) {
        add(2, "1d", 86400, Translate(picks.dayTitle), Translate(Pick(RetentionBodies)));
        add(3, "3d", 259200, Translate(picks.threeDayTitle), Translate(Pick(RetentionBodies)));
    }
    struct BoostRow {
        int intId;
        const char* name;
        Game::BoostType type;
        const char* term;
    };
    for (const BoostRow& row : {BoostRow{4, "bcollect", Game::BoostType::AutoCollect, "Boosts/Title/AutoCollect"},
                                BoostRow{5, "bdmg", Game::BoostType::DamageTimesTwo, "Boosts/Title/DamageTimesTwo"},
                                BoostRow{6, "bmoney", Game::BoostType::MoneyTimesTwo, "Boosts/Title/MoneyTimesTwo"}}) {
        // The remaining time is both the delay and the threshold: a boost with 1800 s left in an
        // event that ends in 1200 s gives no notice, as 1200 < 1800.
        const int remaining = boosts.GetRemainingSecondsForBoost(row.type);
        if (boosts.IsBoostTypeActive(row.type) && boostNotices && !FinishesSoon(s, remaining)) {
            // The title names the boost too.
            std::string title = Translate("Notification/BoostEndedTitle");
            Library::StringExtensions::ReplaceAllIn(title, "{BOOST}", Translate(row.term));
            add(row.intId, row.name, remaining, std::move(title), EventWrapped(s, picks.boostBody, row.term));
        }
    }
    // Depends on neither the reminder nor the boost switch. An event with less than a minute left,
    // or already over, is dropped by the minimum in add.
    if (s.inEvent && s.eventRemaining.has_value()) {
        add(7, "eend", *s.eventRemaining, Translate("Notification/EventFinishedTitle"),
            EventWrapped(s, "Notification/EventFinishedBody"));
    }
    return planned;
}

bool NotificationControllerImpl::HasPermission() const {
    return Platform::NotificationPermission::Current() == Platform::NotificationPermission::Status::Allowed;
}

// Asking takes three steps: the floater, then a popup on its tap, then the platform's own request
// on Yes. Without a presentation port nothing happens.
void NotificationControllerImpl::RequestNotificationPermission() {
    Game::PresentationPort* screens = Game::PresentationPort::Instance;
    if (screens == nullptr) {
        return;
    }
    screens->AddTextFloater(Game::FloaterType::NotificationPermissionRequest, "_not_in_use", [] {
        if (Game::PresentationPort* ui = Game::PresentationPort::Instance) {
            Game::GenericPopupContent popup;
            popup.Title = "Notification/PermissionRequestTitle";
            popup.Texts.push_back(Translate("Notification/PermissionRequestBody"));
            popup.Buttons.push_back({"Main/ButtonNo", true, {}});
            popup.Buttons.push_back(
                {"Main/ButtonYes", true, [] {
                     // The answer is only logged. Nothing needs to be stored, because
                     // HasPermission asks the platform anew at the next scheduling.
                     Platform::NotificationPermission::Request([](Platform::NotificationPermission::Status status) {
                         Platform::Log::Info("Finished Notification Request: " +
                                             std::string(Platform::NotificationPermission::Name(status)));
                     });
                 }});
            ui->ShowGenericPopup(std::move(popup));
        }
        // The tap is taken: the floater goes.
        return true;
    });
}

// Merges the planned rows into the stored schedule. Entries of the other id block stay as they
// are, and so does an older entry whose row is no longer planned; taking those out is the work of
// RemoveNotifications.
void NotificationControllerImpl::ScheduleNotifications() {
    // The master switch, the platform's permission and a test run decide.
    if (!HasPermission() || !NotificationSettings::GetIsOn() || _hasScheduledTestNotifications) {
        return;
    }
    const int64_t now = TimeController::Instance().GetTimestamp();
    std::vector<Platform::NotificationSchedule::Entry> entries = _schedule.Load();
    for (const Planned& p : DueNotifications(false)) {
        // Removing the same id first leaves one entry per id, with the newest delay, however often
        // this runs.
        std::erase_if(entries, [&p](const auto& e) { return e.Id == p.Id; });
        entries.push_back({p.Id, p.Title, p.Text, now + p.SecondsFromNow, p.Data});
    }
    _schedule.Store(entries);
}

// Setting the flag makes later calls of ScheduleNotifications return early, so the pause that
// follows does not replace the 15 s entries with real delays. Master switch and permission are not
// asked, but the reminder and boost switches still choose the rows.
void NotificationControllerImpl::ScheduleTestNotifications() {
    _hasScheduledTestNotifications = true;
    const int64_t now = TimeController::Instance().GetTimestamp();
    std::vector<Platform::NotificationSchedule::Entry> entries = _schedule.Load();
    for (const Planned& p : DueNotifications(true)) {
        std::erase_if(entries, [&p](const auto& e) { return e.Id == p.Id; });
        entries.push_back({p.Id, p.Title, p.Text, now + p.SecondsFromNow, p.Data});
    }
    _schedule.Store(entries);
}

// Clears one block of ids: 0 to 7 for the home game, 100 to 107 for any event, whichever event is
// named. A new row needs an id below NumNotifications, or it would be left behind here.
void NotificationControllerImpl::RemoveNotifications(const std::string& gameStateId) {
    const int offset = gameStateId == DefaultGameStateId ? 0 : EventIdOffset;
    std::vector<Platform::NotificationSchedule::Entry> entries = _schedule.Load();
    const std::size_t before = entries.size();
    std::erase_if(entries, [offset](const auto& e) { return e.Id >= offset && e.Id < offset + NumNotifications; });
    // The file is written only when something was removed.
    if (entries.size() != before) {
        _schedule.Store(entries);
    }
}

void NotificationControllerImpl::RemoveAllNotificationsForGameState(const Game::GameState* gameState) {
    if (gameState != nullptr) {
        RemoveNotifications(gameState->IsEvent() ? *gameState->EventId : std::string(DefaultGameStateId));
    }
}

void NotificationControllerImpl::OnApplicationStart() {
    // The game runs now: no reminder of the home game or of any live event may come while it does (the state the
    // save opens is not known yet).
    RemoveNotifications(std::string(DefaultGameStateId));
    // No particular event is meant: any id other than the default one selects the event block.
    RemoveNotifications("event");
}

void NotificationControllerImpl::OnApplicationPause(bool pauseStatus) {
    _isPaused = pauseStatus;
    if (pauseStatus) {
        ScheduleNotifications();
        return;
    }
    // Only the block of the state being resumed is cleared: coming back to an event removes 100 to
    // 107 and leaves the home game's reminders scheduled.
    RemoveAllNotificationsForGameState(Game::GameState::Instance.get());
}

// Entries are taken from the schedule only between a pause and the resume, while Pump runs at
// every call.
void NotificationControllerImpl::DeliverDue() {
    if (_isPaused) {
        const int64_t now = TimeController::Instance().GetTimestamp();
        for (const auto& entry : _schedule.TakeDue(now)) {
            // The callback holds this, so the controller must outlive the notifications it shows.
            // A later tap replaces one not yet fetched.
            Platform::DesktopNotifier::Show(entry.Title, entry.Text, entry.Data,
                                            [this](const std::string& data) { _tappedData = data; });
        }
    }
    Platform::DesktopNotifier::Pump();
}

std::optional<NotificationController::NotificationData> NotificationControllerImpl::GetNotificationData() {
    std::optional<std::string> text = std::move(_tappedData);
    // A moved-from optional still has a value, so without the reset the next call would find an
    // empty payload instead of none.
    _tappedData.reset();
    if (!text.has_value()) {
        // A tap while the game was closed: its payload waits in the data folder.
        const std::filesystem::path opened = _dataFolder / Platform::NotificationSchedule::OpenedFileName;
        std::string bytes;
        std::error_code ec;
        if (std::filesystem::exists(opened, ec) && Platform::ReadWholeFile(opened, bytes)) {
            text = bytes;
        }
        // Removed whether or not it could be read, so that one tap is not reported again at the
        // next start. The error code overload keeps a missing file from throwing.
        std::filesystem::remove(opened, ec);
    }
    if (!text.has_value()) {
        return std::nullopt;
    }
    std::optional<NotificationData> data = ReadData(*text);
    if (!data.has_value()) {
        Platform::Log::Warning("A tapped notification's payload is unreadable and is left out");
        return std::nullopt;
    }
    // A payload with the same due time as the last one handed out counts as the same notification.
    // The field starts at 0, so a timestamp of 0 is never reported.
    if (data->Timestamp == _lastNotificationDataTimestamp) {
        return std::nullopt;
    }
    _lastNotificationDataTimestamp = data->Timestamp;
    // The game flow opens the named state only if the save holds it (at a start the loader, at a resume the switch),
    // anything else is the home game.
    return data;
}

// Static, so it works from the folder alone without a controller or a running game state. Returns
// how many notifications were shown, not how many were due.
int NotificationControllerImpl::DeliverFromSchedule(const std::filesystem::path& dataFolder, int64_t now,
                                                    const std::function<void()>& onTap) {
    const Platform::NotificationSchedule schedule = Platform::NotificationSchedule::InDataFolder(dataFolder);
    const std::vector<Platform::NotificationSchedule::Entry> due = schedule.TakeDue(now);
    int shown = 0;
    std::vector<Platform::NotificationSchedule::Entry> kept;
    for (const auto& entry : due) {
        // Folder and onTap are captured by value because the tap may come after this method has
        // returned. The payload is written before onTap runs, so a game started by it finds the
        // file.
        const bool ok = Platform::DesktopNotifier::Show(
            entry.Title, entry.Text, entry.Data, [dataFolder, onTap](const std::string& data) {
                Platform::WriteFileAtomically(dataFolder / Platform::NotificationSchedule::OpenedFileName, data);
                if (onTap) {
                    onTap();
                }
            });
        if (ok) {
            ++shown;
        } else {
            kept.push_back(entry);
        }
    }
    // What the desktop could not show waits for the next delivery.
    for (const auto& entry : kept) {
        schedule.Put(entry);
    }
    return shown;
}

} // namespace Service::Notifications
