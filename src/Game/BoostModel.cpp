/*
 * Builds the boost catalogue once, on the first call that reaches Models(), and answers look-ups
 * from it. The catalogue's constructor creates the entries, marks those offered for a video and
 * then fills the filtered lists, so the order of its statements decides both the placement and
 * which entry a search finds first. Base durations are copied from Balancing at that moment, while
 * bonuses are functions called anew on each request, so a later upgrade still counts. Callers get
 * const pointers and references into the one shared catalogue.
 */
#include "Game/BoostModel.h"

#include "Game/Balancing.h"
#include "Game/BoostTypeExtensions.h"
#include "Game/Format.h"
#include "Game/Persistence/MetaState.h"
#include "Game/UpgradeController.h"
#include "Library/Loca.h"
#include "Library/StringExtensions.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <utility>

namespace Game {

namespace {

// Clamps in 64 bits before narrowing, so an oversized sum ends at 2147483647 instead of wrapping
// to a negative duration.
int SaturatingInt(int64_t value) {
    return static_cast<int>(
        std::clamp<int64_t>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// Seconds that bought boost-duration enhancements add to the video and ad-offer boosts.
int PermanentBonus() {
    return UpgradeController::Current().PermanentBoostDurationSeconds;
}

// One more day for every ads-free bundle that has run out before.
int AdsFreeLevelBonus() {
    const auto& meta = Persistence::MetaState::Instance;
    // Level 1 means no extra day, and it is also assumed while no meta state exists. Level 3 gives
    // 86400 x 2 = 172800 seconds, which with the base of 432015 makes 604815.
    const int64_t level = meta != nullptr ? meta->CurrentAdsFreeBoostsLevel : 1;
    return SaturatingInt(86400 * (level - 1));
}

// Owns the entries and keeps raw pointers to them. Each entry has its own allocation, so growing
// the owning vector leaves addresses already handed out intact; storing the models by value would
// break them.
struct Catalogue {
    std::vector<std::unique_ptr<BoostModel>> owned;
    std::vector<const BoostModel*> all;
    std::vector<const BoostModel*> permanentAdOffers;
    std::vector<const BoostModel*> items;
    const BoostModel* randomAdOfferDamage = nullptr;
    const BoostModel* randomAdOfferMoney = nullptr;
    const BoostModel* randomAdOfferSuddenDeath = nullptr;
    const BoostModel* itemGhostSpark = nullptr;
    const BoostModel* itemSparkDrill = nullptr;
    const BoostModel* itemSparkSpawner = nullptr;
    const BoostModel* adsFree = nullptr;

    // Appends one entry and returns its address for the named fields. A null bonus becomes an
    // empty function, which leaves the duration fixed.
    const BoostModel* Add(BoostType type, BoostEffectType effect, int duration, std::function<int()> bonus, int cost,
                          std::string sprite, std::string background = "circle") {
        owned.push_back(std::make_unique<BoostModel>(type, effect, duration, std::move(bonus), cost, std::move(sprite),
                                                     std::move(background)));
        return owned.back().get();
    }

    // Nothing called from here may go through Models(), for example via BoostModel::Find:
    // re-entering the initialisation of its static object is undefined behaviour.
    Catalogue() {
        const Balancing& b = Balancing::Instance();
        using T = BoostType;
        using E = BoostEffectType;
        Add(T::AutoCollect, E::AutoCollect, b.BoostAutoCollectDurationSeconds, nullptr, 0, "auto_collect");
        Add(T::DamageTimesTwo, E::DamageTimesTwo, b.BoostDamageTimesTwoDurationSeconds, PermanentBonus, 0, "damage");
        Add(T::MoneyTimesTwo, E::MoneyTimesTwo, b.BoostMoneyTimesTwoDurationSeconds, PermanentBonus, 0,
            "credits_small");
        Add(T::SpeedUp, E::AutoSpeedup, b.BoostSpeedUpDurationSeconds, nullptr, 0, "speed_max");
        Add(T::ProlongOfflineTime, E::ProlongOfflineTime, BoostModel::UntilUsedUp, nullptr, 0, "zzz");
        // The ad placement goes to the five rows above, which the boosts tab offers for a video.
        for (const auto& model : owned) {
            model->Placement = std::string(BoostModel::RewardedVideoPlacement);
        }
        // Entries added from here on keep an empty placement because the loop above has already
        // run; moving one up would give it the video placement.
        Add(T::BallSpeedPlus50Percent, E::BallSpeedPlus50Percent, 120, nullptr, 0, "speed_max");
        Add(T::ItemAutoCollect, E::AutoCollect, 3600, nullptr, 30, "auto_collect");
        Add(T::ItemAutoSpeedup, E::AutoSpeedup, 600, nullptr, 30, "speed_max");
        Add(T::ItemDamageTimesTwo, E::DamageTimesTwo, 3600, nullptr, 50, "damage");
        Add(T::ItemDamageTimesTen, E::DamageTimesTen, 1800, nullptr, 150, "damage", "circle_special");
        Add(T::ItemDamageTimesTenLong, E::DamageTimesTen, 3600, nullptr, 250, "damage", "circle_mega");
        Add(T::ItemMoneyTimesTen, E::MoneyTimesTen, 600, nullptr, 75, "credits_small", "circle_special");
        Add(T::ItemMoneyTimesTenLong, E::MoneyTimesTen, 3600, nullptr, 250, "credits_small", "circle_mega");
        // Comes before the SuddenDeathOverride entry further down, which shares its effect, so
        // FindByEffect returns this item and not the ad offer.
        Add(T::ItemFrenzySpurt, E::SuddenDeathOverride, b.BoostSuddenDeathOverrideDurationSeconds, nullptr, 30,
            "sudden_death");
        itemSparkDrill = Add(T::ItemSparkDrill, E::SparkDrill, 90, nullptr, 50, "spark_drill", "circle_special");
        itemSparkSpawner = Add(T::ItemSparkSpawner, E::SparkSpawner, 90, nullptr, 50, "spark_core", "circle_special");
        itemGhostSpark = Add(T::ItemGhostSpark, E::GhostSpark, 90, nullptr, 50, "ghost_color", "circle_special");
        adsFree = Add(T::AdsFreeBoosts5d, E::AdsFreeBoosts, 432015, AdsFreeLevelBonus, 0, "prism_flat", "circle_mega");
        randomAdOfferDamage = Add(T::AdOfferDamageTimesTwo, E::DamageTimesTwo, b.BoostDamageAndMoneyDurationSeconds,
                                  PermanentBonus, 0, "damage");
        randomAdOfferMoney = Add(T::AdOfferMoneyTimesTwo, E::MoneyTimesTwo, b.BoostDamageAndMoneyDurationSeconds,
                                 PermanentBonus, 0, "credits_small");
        randomAdOfferSuddenDeath = Add(T::SuddenDeathOverride, E::SuddenDeathOverride,
                                       b.BoostSuddenDeathOverrideDurationSeconds, nullptr, 0, "sudden_death");
        // A real entry, so Find returns non-null for None, with an empty icon name and a duration
        // of one second.
        Add(T::None, E::None, 1, nullptr, 0, "");

        // Runs after the last Add, so the lists cover the whole catalogue and follow its order.
        for (const auto& model : owned) {
            all.push_back(model.get());
            if (BoostTypeExtensions::IsPermanentAdOfferInBoostsTab(model->Type)) {
                permanentAdOffers.push_back(model.get());
            }
            if (BoostTypeExtensions::IsBoostItemType(model->Type)) {
                items.push_back(model.get());
            }
        }
    }
};

// The static local is built by the first call, and C++ makes concurrent first callers wait for it.
// The Balancing durations are frozen into the entries at this point.
const Catalogue& Models() {
    static const Catalogue catalogue;
    return catalogue;
}

constexpr auto ReplaceAll = &Library::StringExtensions::ReplaceAll;

} // namespace

BoostModel::BoostModel(BoostType type, BoostEffectType effect, int durationSeconds, std::function<int()> durationBonus,
                       int cost, std::string sprite, std::string spriteBackground)
    : Type(type), Effect(effect), Cost(cost), Sprite(std::move(sprite)), SpriteBackground(std::move(spriteBackground)),
      _durationSeconds(durationSeconds), _durationBonus(std::move(durationBonus)) {}

int BoostModel::DurationSeconds() const {
    // The sum is formed in 64 bits because a base of UntilUsedUp plus a positive bonus would
    // overflow an int; this way it stays at 2147483647.
    const int64_t bonus = _durationBonus ? _durationBonus() : 0;
    return SaturatingInt(static_cast<int64_t>(_durationSeconds) + bonus);
}

std::string BoostModel::Title() const {
    // When no text is found the title is empty, not the key.
    return Library::Loca::Get("Boosts/Title/" + std::string(ToString(Type))).value_or(std::string{});
}

std::string BoostModel::Description() const {
    const std::string text = Library::Loca::Get("Boosts/Desc/" + std::string(ToString(Type))).value_or(std::string{});
    const double seconds = Effect == BoostEffectType::ProlongOfflineTime
                               ? static_cast<double>(Balancing::Instance().ProlongOfflineGainsSeconds)
                               : static_cast<double>(DurationSeconds());
    return ReplaceAll(text, "{DURATION}", Game::Format::Time(static_cast<float>(seconds)));
}

const std::vector<const BoostModel*>& BoostModel::BoostModels() {
    return Models().all;
}

const BoostModel* BoostModel::Find(BoostType type) {
    for (const BoostModel* model : Models().all) {
        if (model->Type == type) {
            return model;
        }
    }
    return nullptr;
}

const BoostModel* BoostModel::FindByEffect(BoostEffectType effect) {
    for (const BoostModel* model : Models().all) {
        // Several entries can share an effect. MoneyTimesTwo matches the video boost first, so its
        // ad-offer twin with the same effect is not returned.
        if (model->Effect == effect) {
            return model;
        }
    }
    return nullptr;
}

const std::vector<const BoostModel*>& BoostModel::PermanentAdOfferBoostModels() {
    return Models().permanentAdOffers;
}

const std::vector<const BoostModel*>& BoostModel::ItemBoostModels() {
    return Models().items;
}

// This and the accessors below dereference without a check because the catalogue's constructor
// sets each named pointer before Models() can return.
const BoostModel& BoostModel::RandomAdOfferDamageBoostModel() {
    return *Models().randomAdOfferDamage;
}
const BoostModel& BoostModel::RandomAdOfferMoneyBoostModel() {
    return *Models().randomAdOfferMoney;
}
const BoostModel& BoostModel::RandomAdOfferSuddenDeathOverrideBoostModel() {
    return *Models().randomAdOfferSuddenDeath;
}
const BoostModel& BoostModel::ItemGhostSparkBoostModel() {
    return *Models().itemGhostSpark;
}
const BoostModel& BoostModel::ItemSparkDrillBoostModel() {
    return *Models().itemSparkDrill;
}
const BoostModel& BoostModel::ItemSparkSpawnerBoostModel() {
    return *Models().itemSparkSpawner;
}
const BoostModel& BoostModel::AdsFreeBoosts5DaysBoostModel() {
    return *Models().adsFree;
}

} // namespace Game
