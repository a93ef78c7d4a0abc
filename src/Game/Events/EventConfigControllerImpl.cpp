/*
 * Builds the table of live events in code and writes each one's description in the current
 * language. The constructor fills both; afterwards a language event, or the check made by Get and
 * GetAll, rewrites the descriptions in place. The list keeps its size after construction, so a
 * pointer from Get stays valid as long as the controller, although the description behind it can
 * change. BuiltInConfigurations makes a new table at each call and leaves the descriptions out.
 */
#include "Game/Events/EventConfigControllerImpl.h"

#include "EventBus.h"
#include "Game/BoostModel.h"
#include "Game/BoostTypeExtensions.h"
#include "Game/Format.h"
#include "Game/Reward.h"
#include "Game/RewardModel.h"
#include "Library/Loca.h"
#include "Library/StringExtensions.h"
#include "Platform/Localization/Localization.h"
#include "Platform/Log/Log.h"

#include <algorithm>
#include <type_traits>
#include <utility>
#include <variant>

namespace Game::Events {

namespace {

using Model::EventGameStates::EventConfiguration;
using Model::EventGameStates::EventMilestone;
using Model::EventGameStates::EventMilestoneType;

// stringValue names the item or theme for rewards such as BoostItem and LevelTheme; plain amounts
// such as Cash and Premium leave it empty.
std::shared_ptr<Reward> Make(RewardType type, double amount, std::string stringValue = {}) {
    RewardModel model;
    model.RewardType = type;
    model.NumValue = amount;
    model.StringValue = std::move(stringValue);
    return Reward::FromRewardModel(model, false);
}

// Serves for milestones and start conditions alike; a start condition passes a null reward because
// it only gates the event.
EventMilestone Level(double level, std::shared_ptr<Reward> reward) {
    return EventMilestone(EventMilestoneType::MaxLevelReached, level, std::move(reward));
}

EventMilestone Hits(double hits, std::shared_ptr<Reward> reward) {
    return EventMilestone(EventMilestoneType::NumHits, hits, std::move(reward));
}

EventMilestone FinishedIntro() {
    return EventMilestone(EventMilestoneType::HasFinishedIntroEvent, 0.5, nullptr);
}

using Rewards = std::vector<std::shared_ptr<Reward>>;

double Amount(const Reward& reward) {
    return std::visit(
        [](const auto& v) -> double {
            using V = std::decay_t<decltype(v)>;
            // bool counts as arithmetic in C++, so it is excluded by hand; otherwise a true value
            // would read as the amount 1. Alternatives that hold no number give 0.
            if constexpr (std::is_arithmetic_v<V> && !std::is_same_v<V, bool>) {
                return static_cast<double>(v);
            } else {
                return 0.0;
            }
        },
        reward.Value);
}

// A missing term becomes empty text, so a description is still built when a translation lacks an
// entry.
std::string Term(std::string_view term) {
    return Library::Loca::Get(term).value_or(std::string{});
}

} // namespace

std::vector<EventConfiguration> EventConfigControllerImpl::BuiltInConfigurations() {
    // Created at full size before the references below are taken: growing the vector later could
    // move the elements and leave those references dangling.
    std::vector<EventConfiguration> configs(4);

    EventConfiguration& intro = configs[0];
    intro.Id = std::string(IntroEventConfigId);
    // Durations and cooldowns are in seconds: 14400 is 4 hours and 86400 is one day.
    intro.DurationSeconds = 14400;
    intro.RepeatCooldownSeconds = 86400;
    intro.StartConditions = {Level(175, nullptr)};
    intro.StartRewards = Rewards{};
    intro.ActiveBoostEffectTypes = std::vector<BoostEffectType>{BoostEffectType::AutoCollect};
    intro.ThemeProgression = {"eventIntro"};
    // A milestone is known by its place in this list, because the event state records the taken
    // ones by index. Inserting or reordering entries changes which ones an event already under way
    // counts as taken.
    intro.Milestones = {
        Level(50, Make(RewardType::Premium, 50)), Level(125, Make(RewardType::BoostItem, 3, "ItemDamageTimesTwo")),
        Level(200, Make(RewardType::LevelTheme, 1, "eventIntroReward")), Level(250, Make(RewardType::Premium, 300))};

    EventConfiguration& early = configs[1];
    early.Id = "early";
    early.DurationSeconds = 86400;
    early.RepeatCooldownSeconds = 86400;
    early.StartConditions = {FinishedIntro()};
    early.StartRewards = Rewards{Make(RewardType::Cash, 1000000)};
    early.ActiveBoostEffectTypes = std::vector<BoostEffectType>{BoostEffectType::AutoCollect};
    early.ThemeProgression = {"eventEarly"};
    early.Milestones = {Level(150, Make(RewardType::Premium, 25)), Level(250, Make(RewardType::Premium, 50)),
                        Level(300, Make(RewardType::BoostItem, 3, "ItemGhostSpark")),
                        Level(350, Make(RewardType::LevelTheme, 1, "eventEarlyReward")),
                        Level(425, Make(RewardType::Premium, 500))};

    EventConfiguration& lotsa = configs[2];
    lotsa.Id = "lotsa";
    lotsa.DurationSeconds = 450;
    // One second rather than 0: the description calls 1 to 9 seconds immediately repeatable, while
    // 0 would drop the repeat line altogether.
    lotsa.RepeatCooldownSeconds = 1;
    lotsa.StartConditions = {FinishedIntro(), Level(250, nullptr)};
    // Set but empty, so the event has no fixed boost; its boosts come from the randomized pool
    // below.
    lotsa.ActiveBoostEffectTypes = std::vector<BoostEffectType>{};
    // EventRandomBoostController draws one entry at a time from this pool with equal weight, so
    // listing an effect twice would double its chance.
    lotsa.RandomizedBoostEffectTypes = std::vector<BoostEffectType>{
        BoostEffectType::AutoSpeedup,         BoostEffectType::MoneyTimesTwo, BoostEffectType::DamageTimesTwo,
        BoostEffectType::SuddenDeathOverride, BoostEffectType::AutoCollect,   BoostEffectType::BallSpeedPlus50Percent};
    lotsa.SuppressRandomGifts = true;
    lotsa.SuppressGiftObstacles = true;
    lotsa.ThemeProgression = {"eventLotsaSquares"};
    lotsa.Milestones = {Level(50, Make(RewardType::Premium, 100)), Level(70, Make(RewardType::PremiumPerkTicket, 3)),
                        Level(90, Make(RewardType::Premium, 500)),
                        Level(110, Make(RewardType::LevelTheme, 1, "eventLotsaReward"))};

    EventConfiguration& mid2 = configs[3];
    mid2.Id = "mid2";
    mid2.DurationSeconds = 1200;
    mid2.RepeatCooldownSeconds = 86400;
    mid2.StartConditions = {FinishedIntro(), Level(300, nullptr)};
    mid2.StartRewards = Rewards{Make(RewardType::Cash, 50000)};
    mid2.ActiveBoostEffectTypes = std::vector<BoostEffectType>{BoostEffectType::AutoCollect};
    mid2.ThemeProgression = {"eventMid2"};
    mid2.Milestones = {Hits(50000, Make(RewardType::Premium, 50)), Hits(90000, Make(RewardType::Premium, 100)),
                       Hits(120000, Make(RewardType::LevelTheme, 1, "eventMid2Reward")),
                       Hits(140000, Make(RewardType::PremiumPerkTicket, 3))};

    // An uncollected milestone reward moves to the home game when its event ends.
    for (EventConfiguration& config : configs) {
        // Only milestone rewards get the flag; start rewards keep the value they were made with.
        for (EventMilestone& milestone : config.Milestones) {
            if (milestone.Reward != nullptr) {
                milestone.Reward->IsIapReward = true;
            }
        }
    }
    return configs;
}

EventConfigControllerImpl::EventConfigControllerImpl(std::vector<EventStateVisualModel> visualModels)
    : _configs(BuiltInConfigurations()), _visualModels(std::move(visualModels)) {
    // The subscription covers later changes only, so the direct call below writes the first
    // descriptions.
    EventBus::OnLanguageChanged.Add(this, &EventConfigControllerImpl::OnLanguageChanged);
    OnLanguageChanged();
}

EventConfigControllerImpl::~EventConfigControllerImpl() {
    // The bus was given this object's address, so the entry has to go before the object does; a
    // later language change would otherwise call into a destroyed controller.
    EventBus::OnLanguageChanged.Remove(this, &EventConfigControllerImpl::OnLanguageChanged);
}

const std::vector<EventConfiguration>& EventConfigControllerImpl::GetAll() const {
    FollowLanguage();
    return _configs;
}

void EventConfigControllerImpl::FollowLanguage() const {
    // Both getters pass through here, so a language loaded without an announcement is noticed at
    // the next read. The const_cast lets these const readers share the rebuild, which writes only
    // the two mutable members.
    if (_descriptionLanguage != Platform::Localization::CurrentLanguage()) {
        const_cast<EventConfigControllerImpl*>(this)->OnLanguageChanged();
    }
}

const EventConfiguration* EventConfigControllerImpl::Get(std::string_view configId) const {
    FollowLanguage();
    const auto found =
        std::find_if(_configs.begin(), _configs.end(), [&](const EventConfiguration& c) { return c.Id == configId; });
    return found != _configs.end() ? &*found : nullptr;
}

const EventStateVisualModel* EventConfigControllerImpl::GetVisualModel(std::string_view configId) const {
    return EventStateVisualModel::Find(_visualModels, configId);
}

std::string EventConfigControllerImpl::AlignRight(const std::string& text) {
    return "<pos=40%>" + text + "</pos>";
}

void EventConfigControllerImpl::AddDefaultDescriptionBlock(EventConfiguration& config) {
    constexpr auto ReplaceAll = &Library::StringExtensions::ReplaceAll;
    // The event id is part of the key: "early" looks up "EventConfig/EventearlyDesc". A changed id
    // therefore needs a term of the new name.
    std::string text = Term("EventConfig/Event" + config.Id + "Desc");
    text += "\n\n" + Term("EventConfig/EventDescDuration") + ": " +
            AlignRight(Format::Time(static_cast<float>(config.DurationSeconds)));

    // An optional that is set but empty still counts here, so the heading depends on presence and
    // not on content.
    if (config.StartRewards.has_value() || config.ActiveBoostEffectTypes.has_value() ||
        config.RandomizedBoostEffectTypes.has_value()) {
        text += "\n" + Term("EventConfig/EventDescSpecials") + ":";
        // An unset list is walked as an empty one.
        for (const std::shared_ptr<Reward>& reward : config.StartRewards.value_or(Rewards{})) {
            if (reward == nullptr) {
                continue;
            }
            if (reward->RewardType == RewardType::Cash) {
                text += AlignRight(Format::LongMoneyWithIcon(Amount(*reward))) + "\n";
            } else if (reward->RewardType == RewardType::SoulballsBonus) {
                text += AlignRight(
                    ReplaceAll(Term("EventConfig/EventDescSoulSparks"), "{NUM}", Format::Soulballs(Amount(*reward))) +
                    "\n");
            } else {
                Platform::Log::Warning("Event Config Description: unknown startReward type " +
                                       std::to_string(static_cast<int>(reward->RewardType)));
                text += "???\n";
            }
        }
        if (config.ActiveBoostEffectTypes.has_value()) {
            for (BoostEffectType effect : *config.ActiveBoostEffectTypes) {
                const std::string boost = Term("Boosts/Title/" + std::string(ToString(effect)));
                text += AlignRight(ReplaceAll(Term("EventConfig/EventDescBoostActive"), "{BOOST}", boost) + "\n");
            }
        }
        // The pool is summed up in one line, since the effect is drawn only while the event is
        // played.
        if (config.RandomizedBoostEffectTypes.has_value()) {
            text += AlignRight(Term("EventConfig/EventDescRandomizedBoosts") + "\n");
        }
    }

    // A cooldown of 0 adds no line, 1 to 9 seconds reads as immediately repeatable, and 86400 is
    // written out as a time.
    if (config.RepeatCooldownSeconds >= 1) {
        const std::string repeat = config.RepeatCooldownSeconds <= 9
                                       ? Term("EventConfig/EventDescRepeatableImmediately")
                                       : ReplaceAll(Term("EventConfig/EventDescAfterTime"), "{COOLDOWN}",
                                                    Format::Time(static_cast<float>(config.RepeatCooldownSeconds)));
        text += Term("EventConfig/EventDescRepeatable") + ": " + AlignRight(repeat);
    }
    // The text is built from nothing and replaces the old one, so repeated calls do not pile up.
    config.Description = std::move(text);
}

void EventConfigControllerImpl::OnLanguageChanged() {
    // Recorded on both paths, the bus event and the check in FollowLanguage, so the next read
    // finds the languages equal and does not rebuild.
    _descriptionLanguage = Platform::Localization::CurrentLanguage();
    for (EventConfiguration& config : _configs) {
        AddDefaultDescriptionBlock(config);
    }
}

} // namespace Game::Events
