/*
 * Builds the upgrade catalogue in code on first use and answers lookups, prices and texts from it.
 * The static lookups go through Catalogue(), which constructs one UpgradeCatalogue; its
 * constructor adds entries through Run and Permanent, sets their optional parts and then indexes
 * them by id and type. An entry computes its money price and its texts with small functions of the
 * level stored in it, and falls back to fixed values or to terms made from the type's name. The
 * entries are handed out as pointers to const and live until the program ends.
 */
#include "Game/UpgradeModel.h"

#include "Game/Format.h"
#include "Game/GenericPopupContent.h"
#include "Game/PresentationPort.h"
#include "Library/Loca.h"
#include "Library/StringExtensions.h"

#include <cmath>
#include <cstdint>
#include <limits>
#include <map>
#include <memory>
#include <utility>

namespace Game {

namespace {

// The convenience controls' own colour, on their enhancement's icon.
constexpr Platform::ColorF NimbraControlsColor{0.2039216f, 0.5245097f, 0.52941173f, 1.0f};

constexpr auto ReplaceAll = &Library::StringExtensions::ReplaceAll;

// The level shown and priced for the damage and level-up-price upgrades: every tenth number is skipped, because
// old saves gave those numbers to the special upgrades.
int SkippingLevel(int level) {
    // Levels 0 to 8 stay as they are, 9 becomes 10 and 18 becomes 20, so 9, 19 and 29 do not
    // occur. Shown plus one, the player sees 9 followed by 11.
    return level + level / 9;
}

std::string Text(int value) {
    return std::to_string(value);
}

std::string Percent(double fraction) {
    return Game::Format::Percent(fraction, 0);
}

std::string Bold(const std::string& text) {
    return "<b>" + text + "</b>";
}

// A bonus shown with its sign.
std::string Plus(const std::string& text) {
    std::string bonus = "+";
    bonus += text;
    return bonus;
}

// Does nothing while there is no presentation port. The title is passed on as a term, but the
// texts are looked up here; a term without a translation becomes an empty text, so there are still
// two and the preview index keeps its place.
void ShowNimbraControlsInfo() {
    if (Game::PresentationPort::Instance == nullptr) {
        return;
    }
    Game::GenericPopupContent popup;
    popup.Title = "NimbraControls/Title";
    for (const char* term : {"NimbraControls/PopupText1", "NimbraControls/PopupText2"}) {
        popup.Texts.push_back(Library::Loca::Get(term).value_or(std::string{}));
    }
    // Between the two texts.
    popup.NimbraControlsPreviewAt = 1;
    popup.Buttons.push_back({"Main/ButtonOk", true, nullptr});
    Game::PresentationPort::Instance->ShowGenericPopup(std::move(popup));
}

// Works like ShowNimbraControlsInfo, without a preview and with the shared accept button.
void ShowLegacyBoostDurationInfo() {
    if (Game::PresentationPort::Instance == nullptr) {
        return;
    }
    Game::GenericPopupContent popup;
    popup.Title = "Upgrade/LegacyPopup/LegacyUpgradeTitle";
    for (const char* term :
         {"Upgrade/LegacyPopup/LegacyUpgradeExplainerOne", "Upgrade/LegacyPopup/LegacyUpgradeExplainerTwo"}) {
        popup.Texts.push_back(Library::Loca::Get(term).value_or(std::string{}));
    }
    popup.Buttons.push_back(Game::GenericPopupContent::GenericAcceptButton());
    Game::PresentationPort::Instance->ShowGenericPopup(std::move(popup));
}

} // namespace

// Builds both lists once and indexes them by id and by type.
struct UpgradeCatalogue {
    // Owns the entries, each in its own heap block, so the raw pointers in the lists and maps stay
    // valid while this vector grows.
    std::vector<std::unique_ptr<UpgradeModel>> owned;
    std::vector<const UpgradeModel*> models;
    std::vector<const UpgradeModel*> permanentModels;
    // The transparent comparison lets find take a string_view without building a string first.
    std::map<std::string, const UpgradeModel*, std::less<>> byId;
    std::map<UpgradeType, const UpgradeModel*> byType;

    // Adds a run upgrade and returns it so that the constructor can set the optional parts. Both
    // premium cost parts stay 0, which is what makes IsPremiumUpgrade false for it.
    UpgradeModel& Run(std::string id, UpgradeType type, int maxLevel, std::function<double(int)> cost,
                      UpgradeModel::LevelText titleRep, std::string sprite, std::string background) {
        auto model = std::make_unique<UpgradeModel>();
        model->Id = std::move(id);
        model->UpgradeType = type;
        model->MaxLevel = maxLevel;
        model->_costFunc = std::move(cost);
        model->_titleRepFunc = std::move(titleRep);
        model->Sprite = std::move(sprite);
        model->SpriteBackground = std::move(background);
        owned.push_back(std::move(model));
        models.push_back(owned.back().get());
        return *owned.back();
    }

    // Adds an enhancement whose level n costs base + n * add in premium currency. It gets no money
    // cost function, so Cost returns the default 0. At least one of base and add must differ from
    // 0, or IsPremiumUpgrade would not recognise it.
    UpgradeModel& Permanent(std::string id, UpgradeType type, UpgradeCategory category, int maxLevel, int base, int add,
                            float effectPerLevel, std::string sprite) {
        auto model = std::make_unique<UpgradeModel>();
        model->Id = std::move(id);
        model->UpgradeType = type;
        model->UpgradeCategory = category;
        model->MaxLevel = maxLevel;
        model->_premiumCostBase = base;
        model->_premiumCostAdd = add;
        model->EffectPerLevel = effectPerLevel;
        model->Sprite = std::move(sprite);
        owned.push_back(std::move(model));
        permanentModels.push_back(owned.back().get());
        return *owned.back();
    }

    // The order of the calls is the catalogue order that Models and PermanentModels return, so
    // moving an entry changes what callers see.
    UpgradeCatalogue() {
        using T = UpgradeType;
        using std::pow;

        // The price is BallDamage's formula at s = 10 * l + 9, the numbers that SkippingLevel
        // leaves out. Level 0 is priced at s = 9, about 312,539, and so falls between BallDamage
        // levels 8 (s = 8) and 9 (s = 10).
        UpgradeModel& dbd = Run(
            "dbd", T::SpecialBallDamage, 50,
            [](int l) { return (10.0 * l + 10.0) * 1500.0 + pow(1.8, 10.0 * l + 9.0) * 1500.0; },
            [](int l) { return Game::Format::RomanNumeral(l + 1); }, "damage", "circle_special");
        // Levels 4, 9, 14 and so on give 4, the others 1. The description below picks its term by
        // the same condition, so change both together.
        dbd.FactorFunc = [](int l) { return (l + 1) % 5 == 0 ? 4 : 1; };
        dbd._descOverrideTermFunc = [](int l) {
            return std::string((l + 1) % 5 == 0 ? "Upgrade/SpecialBallDamageDesc"
                                                : "Upgrade/SpecialBallDamageDescDouble");
        };

        // Level 0 costs 1500 + 1500 = 3000; level 9 is priced at s = 10, which leaves s = 9 to
        // SpecialBallDamage.
        UpgradeModel& bd = Run(
            "bd", T::BallDamage, 400,
            [](int l) {
                const int s = SkippingLevel(l);
                return (s + 1.0) * 1500.0 + pow(1.8, s) * 1500.0;
            },
            [](int l) { return Text(SkippingLevel(l) + 1); }, "damage", "circle");
        bd._descRepFunc = [](int) { return Percent(0.25); };

        // Uses BallDamage's formula at s = 20 * l + 19, times 2.5. The same 20 * l + 19 appears in
        // UpgradeLevelNewToLegacy.
        UpgradeModel& dbm = Run(
            "dbm", T::MoneyBonus, 50,
            [](int l) { return ((20.0 * l + 20.0) * 1500.0 + pow(1.8, 20.0 * l + 19.0) * 1500.0) * 2.5; },
            [](int l) { return Text(l + 1); }, "credits", "circle_special");
        // Levels 0, 1 and 2 give 1, 2 and 3. The description passes the same l + 1 as a fraction,
        // so level 0 reads as +100 %; keep the two in step.
        dbm.FactorFunc = [](int l) { return l + 1; };
        dbm._descRepFunc = [](int l) { return "<b>+" + Percent(l + 1) + "</b>"; };

        // Follows PriceReductionLevelUp's price at s = 10 * l + 9, as SpecialBallDamage does for
        // BallDamage. It borrows that upgrade's title and description terms, so only the inserted
        // level and percentage tell the two apart in the text.
        UpgradeModel& sucd = Run(
            "sucd", T::SpecialPriceReductionLevelUp, 30,
            [](int l) { return (10.0 * l + 10.0) * 1e9 + pow(5.0, 10.0 * l + 9.0) * 1e9; },
            [](int l) { return Game::Format::RomanNumeral(l + 1); }, "levelup_price", "circle_special");
        sucd._titleOverrideTerm = "Upgrade/PriceReductionLevelUpTitle";
        sucd._descOverrideTerm = "Upgrade/PriceReductionLevelUpDesc";
        sucd._descRepFunc = [](int) { return Bold(Percent(-0.75)); };

        // Level 0 costs 1e9 + 1e9 = 2e9. The power of 5 soon outweighs the linear part: at level 2
        // it is 25e9 against 3e9.
        UpgradeModel& ucd = Run(
            "ucd", T::PriceReductionLevelUp, 250,
            [](int l) {
                const int s = SkippingLevel(l);
                return (s + 1.0) * 1e9 + pow(5.0, s) * 1e9;
            },
            [](int l) { return Text(SkippingLevel(l) + 1); }, "levelup_price", "circle");
        ucd._descRepFunc = [](int) { return Percent(-0.25); };

        UpgradeModel& bcd = Run(
            "bcd", T::PriceReductionNewBall, 200, [](int l) { return (l + 1.0) * 2.5e6 + pow(4.0, l) * 6.5e6; },
            [](int l) { return Text(l + 1); }, "add_price", "circle");
        bcd._descOverrideTerm = "Upgrade/PriceReductionNewBallDesc";
        bcd._descRepFunc = [](int) { return Percent(-0.25); };

        UpgradeModel& sbcd = Run(
            "sbcd", T::SpecialPriceReductionNewBall, 100, [](int l) { return pow(19.8, l) * 3.12e17 + 2.43e15; },
            [](int l) { return Text(l + 1); }, "add_price", "circle_special");
        sbcd._descOverrideTerm = "Upgrade/PriceReductionNewBallDesc";
        sbcd._descRepFunc = [](int) { return Bold(Percent(-0.75)); };

        // The -99 % of the two mega upgrades is the single-precision 0.99, as the game has always shown it.
        const double mega = -static_cast<double>(0.99f);
        // The factor l removes the power term at level 0, which costs just 1e21; level 1 already
        // costs about 2.79e25. MegaPriceReductionLevelUp below is built the same way and starts at
        // 1.5e21.
        UpgradeModel& mbcd = Run(
            "mbcd", T::MegaPriceReductionNewBall, 40, [](int l) { return l * 9.71e23 * pow(28.7, l) + 1e21; },
            [](int l) { return Text(l + 1); }, "add_price", "circle_mega");
        mbcd._descOverrideTerm = "Upgrade/PriceReductionNewBallDesc";
        // Captures mega by value, because the stored function outlives the constructor's local
        // variable.
        mbcd._descRepFunc = [mega](int) { return Bold(Percent(mega)); };

        UpgradeModel& mucd = Run(
            "mucd", T::MegaPriceReductionLevelUp, 40, [](int l) { return l * 1.771e24 * pow(24.7, l) + 1.5e21; },
            [](int l) { return Text(l + 1); }, "levelup_price", "circle_mega");
        mucd._descOverrideTerm = "Upgrade/PriceReductionLevelUpDesc";
        mucd._descRepFunc = [mega](int) { return Bold(Percent(mega)); };

        UpgradeModel& bsmi = Run(
            "bsmi", T::BallSpeedMin, 4, [](int l) { return (l + 1.0) * 1.5e14 + pow(26.0, l) * 2.15e15; },
            [](int l) { return Text(l + 1); }, "speed_min", "circle_special");
        bsmi._descRepFunc = [](int) { return Plus(Percent(static_cast<double>(0.2f))); };

        UpgradeModel& bsma = Run(
            "bsma", T::BallSpeedMax, 5, [](int l) { return (l + 1.0) * 1e10 + pow(24.5, l) * 2.25e15; },
            [](int l) { return Text(l + 1); }, "speed_max", "circle_special");
        bsma._descRepFunc = [](int) { return Plus(Percent(static_cast<double>(0.15f))); };

        // The test for l > 0 is needed because pow(24.4, 0) is 1: without it level 0 would cost
        // about 1.98e15 instead of 1e8. Level 1 costs about 4.83e16. The next two upgrades use the
        // same guard.
        UpgradeModel& usd = Run(
            "usd", T::SuddenDeath, 5,
            [](int l) { return (l + 1.0) * 1e8 + (l > 0 ? 1.98121714e15 * pow(24.4, l) : 0.0); },
            [](int l) { return Text(l + 1); }, "sudden_death", "circle_special");
        // Level 0 has its own title and description terms; the later levels share the general
        // ones.
        usd._titleOverrideTermFunc = [](int l) {
            return std::string(l == 0 ? "Upgrade/SuddenDeathFirstTitle" : "Upgrade/SuddenDeathTitle");
        };
        usd._descOverrideTermFunc = [](int l) {
            return std::string(l == 0 ? "Upgrade/SuddenDeathFirstDesc" : "Upgrade/SuddenDeathDesc");
        };
        usd._descRepFunc = [](int l) { return Text(l + 1); };

        // Sets no override terms, so the texts come from Upgrade/SuddenDeathDelayTitle and
        // Upgrade/SuddenDeathDelayDesc. Without a replacement function, any {REP} in the
        // description is replaced by nothing.
        Run(
            "usdd", T::SuddenDeathDelay, 5,
            [](int l) { return (l + 1.0) * 1.743e9 + (l > 0 ? 2.81321714e15 * pow(25.4, l) : 0.0); },
            [](int l) { return Text(l + 1); }, "sudden_death", "circle");
        Run(
            "usdti", T::SuddenDeathTargetInterval, 4,
            [](int l) { return (l + 1.0) * 1.1572e10 + (l > 0 ? 3.394321714e16 * pow(28.4, l) : 0.0); },
            [](int l) { return Text(l + 1); }, "sudden_death", "circle");

        using C = UpgradeCategory;
        // With an add of 0 and a single level, the price is a flat 2000.
        UpgradeModel& ncu =
            Permanent("pNCU", T::PermanentNimbraControlsUnlock, C::Basic, 1, 2000, 0, 1.0f, "nimbra-controls");
        ncu.SpriteBackground = "transparent";
        ncu.SpriteColorOverride = NimbraControlsColor;
        ncu.InfoButtonCallback = ShowNimbraControlsInfo;
        // A base of 0 makes the price n * add: 3 for the first level, 6 for the second, 300 for
        // the hundredth.
        Permanent("pDB", T::PermanentDamageBonus, C::Progress, 100, 0, 3, 0.01f, "damage");
        Permanent("pMB", T::PermanentMoneyBonus, C::Progress, 100, 0, 4, 0.02f, "credits_small");
        // With a base as well, the first level costs 5 + 1 * 5 = 10 and the twenty-fifth 5 + 25 *
        // 5 = 130.
        Permanent("pSB", T::PermanentSpeedBonus, C::Progress, 25, 5, 5, 0.01f, "speed_min");
        Permanent("pACR", T::PermanentAddBallCostReduction, C::Progress, 30, 5, 10, 0.02f, "add_price");
        Permanent("pLCR", T::PermanentLevelUpCostReduction, C::Progress, 20, 0, 5, 0.02f, "levelup_price");
        Permanent("pTTR", T::PermanentTimeToTargetingReduction, C::Progress, 8, 0, 10, 0.25f, "target_time");
        Permanent("pOGD", T::PermanentOfflineGainsDuration, C::Basic, 24, 0, 3, 600.0f, "zzz");
        Permanent("pOGP", T::PermanentOfflineGainsPercentage, C::Progress, 50, 0, 5, 0.02f, "zzz");
        Permanent("pSSEB", T::PermanentSoulSparksEffectBonus, C::Basic, 20, 0, 10, 0.03f, "soulspark");
        UpgradeModel& boostDuration =
            Permanent("pBD", T::PermanentBoostDuration, C::Basic, 6, 0, 8, 300.0f, "boost_time");
        boostDuration.IsHiddenIfUntouched = true;
        boostDuration.InfoButtonCallback = ShowLegacyBoostDurationInfo;
        Permanent("pBD2", T::PermanentBoostDurationTwo, C::Basic, 20, 0, 10, 180.0f, "boost_time");
        Permanent("pMDF", T::PermanentMergeDurationFactor, C::Basic, 5, 0, 5, 0.1f, "action_merge");
        Permanent("pHBDF", T::PermanentHoldButtonDelayFactor, C::Basic, 5, 0, 5, 0.1f, "action_time");

        // emplace keeps the first entry for a key. A second entry with the same id or type would
        // still be in its list but could not be found by that key, so both must be unique.
        for (const auto& model : owned) {
            byId.emplace(model->Id, model.get());
            byType.emplace(model->UpgradeType, model.get());
        }
    }
};

namespace {
// The first call builds the catalogue, and concurrent first calls wait for that one build. The
// constructor must not call a lookup that leads back here, because re-entering the initialisation
// of a local static is undefined.
const UpgradeCatalogue& Catalogue() {
    static const UpgradeCatalogue catalogue;
    return catalogue;
}
} // namespace

// The level is not checked against MaxLevel; a level past the end still gets a price from the
// formula, so callers must check the range themselves.
double UpgradeModel::Cost(int level) const {
    return _costFunc ? _costFunc(level) : _cost;
}

// A term function wins over a fixed override term, and without either the term is built from the
// type's name, as in Upgrade/BallDamageTitle. Changing a name in the table behind ToString
// therefore changes which text is looked up.
std::string UpgradeModel::Title(int level) const {
    std::string term;
    if (_titleOverrideTermFunc) {
        term = _titleOverrideTermFunc(level);
    } else if (!_titleOverrideTerm.empty()) {
        term = _titleOverrideTerm;
    } else {
        term = "Upgrade/" + std::string(ToString(UpgradeType)) + "Title";
    }
    // Enhancements have neither a replacement function nor a fixed text, so {REP} in their titles
    // would be replaced by nothing.
    const std::string rep = _titleRepFunc ? _titleRepFunc(level) : _titleRep;
    return ReplaceAll(Library::Loca::GetSmallCaps(term), "{REP}", rep);
}

// Picks its term in the same order as Title, with the ending Desc. A term without a translation
// gives an empty description.
std::string UpgradeModel::Description(int level) const {
    std::string term;
    if (_descOverrideTermFunc) {
        term = _descOverrideTermFunc(level);
    } else if (!_descOverrideTerm.empty()) {
        term = _descOverrideTerm;
    } else {
        term = "Upgrade/" + std::string(ToString(UpgradeType)) + "Desc";
    }
    const std::string rep = _descRepFunc ? _descRepFunc(level) : _descRep;
    return ReplaceAll(Library::Loca::Get(term).value_or(std::string{}), "{REP}", rep);
}

int UpgradeModel::GetPremiumCostForLevel(int level) const {
    // Computed in 64 bits, where the product of two ints and the base fit, then capped at the
    // largest int instead of overflowing. For a base of 5 and an add of 10, level 3 costs 35.
    const int64_t cost = static_cast<int64_t>(_premiumCostBase) + static_cast<int64_t>(level) * _premiumCostAdd;
    return cost > std::numeric_limits<int>::max() ? std::numeric_limits<int>::max() : static_cast<int>(cost);
}

const std::vector<const UpgradeModel*>& UpgradeModel::Models() {
    return Catalogue().models;
}

const std::vector<const UpgradeModel*>& UpgradeModel::PermanentModels() {
    return Catalogue().permanentModels;
}

// The result points into the catalogue and must not be deleted; an unknown id gives null, which
// callers have to check.
const UpgradeModel* UpgradeModel::GetUpgradeModel(std::string_view id) {
    const auto& byId = Catalogue().byId;
    const auto it = byId.find(id);
    return it != byId.end() ? it->second : nullptr;
}

const UpgradeModel* UpgradeModel::GetUpgradeModel(Game::UpgradeType upgradeType) {
    const auto& byType = Catalogue().byType;
    const auto it = byType.find(upgradeType);
    return it != byType.end() ? it->second : nullptr;
}

int UpgradeModel::UpgradeLevelLegacyToNew(Game::UpgradeType upgradeType, int legacyLevel) {
    switch (upgradeType) {
    case UpgradeType::BallDamage:
    case UpgradeType::PriceReductionLevelUp:
        // Removes the special numbers below the level: 8 stays 8, 10 becomes 9, 20 becomes 18. The
        // special numbers themselves do not belong here: 9 would give 8, the same as 8 does.
        return legacyLevel - (legacyLevel + 1) / 10;
    case UpgradeType::SpecialBallDamage:
    case UpgradeType::SpecialPriceReductionLevelUp:
        // Exact for 9, 19 and 29, which give 0, 1 and 2. Integer division drops any remainder, so
        // other numbers cannot be told apart from these.
        return (legacyLevel - 9) / 10;
    case UpgradeType::MoneyBonus:
        // Exact for 19, 39 and 59, which give 0, 1 and 2.
        return (legacyLevel - 19) / 20;
    default:
        return legacyLevel;
    }
}

// The inverse of UpgradeLevelLegacyToNew: damage level 9 becomes 10 and converts back to 9. A
// change to one function needs the matching change in the other.
int UpgradeModel::UpgradeLevelNewToLegacy(Game::UpgradeType upgradeType, int newLevel) {
    switch (upgradeType) {
    case UpgradeType::BallDamage:
    case UpgradeType::PriceReductionLevelUp:
        // The same rule as SkippingLevel, so the old number is also the one that the price and
        // title use.
        return newLevel + newLevel / 9;
    case UpgradeType::SpecialBallDamage:
    case UpgradeType::SpecialPriceReductionLevelUp:
        return 10 * newLevel + 9;
    case UpgradeType::MoneyBonus:
        return 20 * newLevel + 19;
    default:
        return newLevel;
    }
}

} // namespace Game
