/*
 * Turns event raises into lines of text in Events, in the order the handlers run. The constructor
 * adds one handler per event with this as its key, and the destructor removes them by the same
 * key. Arguments a test may compare are written into the text, while state objects and enum values
 * are left out.
 */
#include "Fakes/RecordingHub.h"

#include "EventBus.h"

#include <cstdio>

namespace Fakes {

namespace {

// Six significant digits are kept: 5 gives "5" and 0.25 gives "0.25", but 1234567 gives
// "1.23457e+06", so large amounts that differ only further down read the same.
std::string Number(double value) {
    char text[40];
    std::snprintf(text, sizeof text, "%g", value);
    return text;
}

} // namespace

RecordingHub::RecordingHub() {
    // Takes the overload with the flag, which is spelled out: 5 with true is recorded as
    // "MoneyChanged(5,true)".
    EventBus::OnMoneyChanged.Add(this, [this](double money, bool skip) { Record("MoneyChanged", money, skip); });
    // The flag is dropped here, so the text holds the amount alone, as in
    // "UncollectedMoneyChanged(5)".
    EventBus::OnUncollectedMoneyChanged.Add(this,
                                            [this](double money, bool) { Record("UncollectedMoneyChanged", money); });
    EventBus::OnGameStateChanged.Add(this, [this](Game::GameState&) { Events.push_back("GameStateChanged"); });
    EventBus::OnMetaStateChanged.Add(this,
                                     [this](Game::Persistence::MetaState&) { Events.push_back("MetaStateChanged"); });
    EventBus::OnPlayerActionsChanged.Add(this, [this] { Events.push_back("PlayerActionsChanged"); });
    // The recorded name ends in "Changed", unlike the event's own. Level 3 with 2 upgrades reads
    // "BallLevelChanged(3,2)".
    EventBus::OnBallLevelChange.Add(this, [this](int level, int upgrades) {
        Events.push_back("BallLevelChanged(" + std::to_string(level) + "," + std::to_string(upgrades) + ")");
    });
    EventBus::OnUncollectedRewardsChanged.Add(this, [this] { Events.push_back("UncollectedRewardsChanged"); });
    EventBus::OnUpgradesChanged.Add(
        this, [this](std::string_view id) { Events.push_back("UpgradesChanged(" + std::string(id) + ")"); });
    EventBus::OnAscended.Add(this, [this](int level) { Events.push_back("Ascended(" + std::to_string(level) + ")"); });
    EventBus::OnBoostsChanged.Add(this, [this] { Events.push_back("BoostsChanged"); });
    // The spend type is not recorded, so two spends of one amount for different purposes give
    // equal entries.
    EventBus::OnPremiumSpent.Add(this, [this](std::int64_t amount, Game::PremiumSpendType) {
        Events.push_back("PremiumSpent(" + std::to_string(amount) + ")");
    });
    EventBus::OnLevelThemesChanged.Add(this, [this] { Events.push_back("LevelThemesChanged"); });
    EventBus::OnSparkThemeCollectionChanged.Add(this, [this] { Events.push_back("SparkThemeCollectionChanged"); });
    EventBus::OnTrailThemeCollectionChanged.Add(this, [this] { Events.push_back("TrailThemeCollectionChanged"); });
    EventBus::OnDailyPerksUpdated.Add(this, [this] { Events.push_back("DailyPerksUpdated"); });
    // These flags go through to_string and come out as digits, unlike the money flag: a new skill
    // without a new rarity reads "SkillCollectionUpdated(1,0)". The skill type is left out.
    EventBus::OnSkillCollectionUpdated.Add(this, [this](Game::Skills::SkillType, bool isNew, bool newRarity) {
        Events.push_back("SkillCollectionUpdated(" + std::to_string(isNew) + "," + std::to_string(newRarity) + ")");
    });
    EventBus::OnServerTimeSynchronized.Add(this, [this] { Events.push_back("ServerTimeSynchronized"); });
    EventBus::OnMetaStatisticsChanged.Add(this, [this] { Events.push_back("MetaStatisticsChanged"); });
}

// The handlers capture this, so an event added in the constructor needs its removal here; a
// handler left behind would write into a destroyed Events on the next raise.
RecordingHub::~RecordingHub() {
    EventBus::OnMoneyChanged.Remove(this);
    EventBus::OnUncollectedMoneyChanged.Remove(this);
    EventBus::OnGameStateChanged.Remove(this);
    EventBus::OnMetaStateChanged.Remove(this);
    EventBus::OnPlayerActionsChanged.Remove(this);
    EventBus::OnBallLevelChange.Remove(this);
    EventBus::OnUncollectedRewardsChanged.Remove(this);
    EventBus::OnUpgradesChanged.Remove(this);
    EventBus::OnAscended.Remove(this);
    EventBus::OnBoostsChanged.Remove(this);
    EventBus::OnPremiumSpent.Remove(this);
    EventBus::OnLevelThemesChanged.Remove(this);
    EventBus::OnSparkThemeCollectionChanged.Remove(this);
    EventBus::OnTrailThemeCollectionChanged.Remove(this);
    EventBus::OnDailyPerksUpdated.Remove(this);
    EventBus::OnSkillCollectionUpdated.Remove(this);
    EventBus::OnServerTimeSynchronized.Remove(this);
    EventBus::OnMetaStatisticsChanged.Remove(this);
}

void RecordingHub::Record(const char* name, double money) {
    Events.push_back(std::string(name) + "(" + Number(money) + ")");
}

void RecordingHub::Record(const char* name, double money, bool skip) {
    Events.push_back(std::string(name) + "(" + Number(money) + "," + (skip ? "true" : "false") + ")");
}

} // namespace Fakes
