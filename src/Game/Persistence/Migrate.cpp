/*
 * Brings a run state and an account state of an older save up to date by gifts, repairs and
 * changes of form, and collects the popups that tell the player about them. Migrate::Game builds a
 * Ladder for the call, whose Run goes through the early steps first and then the later ones, with
 * the skills update among them. Every step is chosen by the version the save came with; the ladder
 * writes no new version, so storing it is up to the caller. Running it twice with the same old
 * version would give the gifts twice. From version 38 on, account changes and popups are for the
 * home game only.
 */
#include "Game/Persistence/Migrate.h"

#include "Game/Balancing.h"
#include "Game/BoostItem.h"
#include "Game/Format.h"
#include "Game/GameState.h"
#include "Game/Persistence/MetaState.h"
#include "Game/PresentationPort.h"
#include "Game/Reward.h"
#include "Game/RewardModel.h"
#include "Game/Skills/SkillDrops.h"
#include "Game/Skills/SkillModel.h"
#include "Game/Skills/SkillModelDatabase.h"
#include "Game/UpgradeModel.h"
#include "Library/ColorExtensions.h"
#include "Library/Loca.h"
#include "Library/StringExtensions.h"
#include "Platform/Log/Log.h"
#include "Platform/Random/SeededRandom.h"
#include "Platform/Random/SharedRandom.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <functional>
#include <limits>
#include <map>
#include <optional>
#include <string_view>
#include <utility>

namespace Game::Persistence {
namespace {

using Library::StringExtensions;

// The update texts of the versions, in the order of their numbers; "{AMOUNT}" is where a step puts its formatted
// gift.
constexpr std::array<std::string_view, 49> UpdateTexts{
    // 1
    "Thank you for updating to the latest version!\n\nAs a small gesture of appreciation for your loyalty to Velmora, "
    "you have been awarded <b>{AMOUNT} Prisms</b>, the newly introduced currency in this update.\n\nThere are many "
    "more changes, head over to the changelog section to find out more.",
    // 2
    "Thank you for updating to the latest version 0.5.0!\n\nTake these <b>100 Prisms</b>.",
    // 3
    "Thank for your updating to the latest version 0.6.0!\n\nTake these <b>100 Prisms</b>.",
    // 4
    "Thank for your updating to the latest version 0.6.1!\n\nTake these <b>50 Prisms</b>\n\nas a small gesture of "
    "appreciation for your loyalty.",
    // 5
    "Thank you for updating to version 0.7.0! This update introduced cloud save games!\n\nTake these <b>50 "
    "Prisms</b>\n\nas a small gesture of appreciation for your loyalty.",
    // 6
    "Another maintenance update - thank you for upgrading to 0.7.2!\n\nTake these <b>50 Prisms</b>\n\nas a small "
    "gesture of appreciation for your loyalty.",
    // 7
    "This update brings a number of bug fixes and minor tweaks. Work on more impactful features is ongoing, please "
    "stay tuned - thank you for upgrading to 0.7.3!\n\nTake these <b>50 Prisms</b>\n\nas a small gesture of "
    "appreciation for your loyalty.",
    // 8
    "Discover the <b>Gallery</b>! Unlock <b>Level Themes</b>! Bugfixes and Tweaks! Thanks for upgrading to "
    "0.8.0!\n\nTake these <b>25 Prisms</b> as a small 'Thank you for playing'!",
    // 9
    "Thank you for upgrading to 0.9.2! This is hopefully the last version in a series that focused mostly on technical "
    "issues and stability.\n\nTake these <b>25 Prisms</b> as a small 'Thank you for playing'!",
    // 10
    "Thank you for upgrading to 0.9.4! This is another minor update with a couple of bug fixes and small tweaks. More "
    "and bigger things are coming, stay tuned!\n\nTake these <b>25 Prisms</b> as a small 'Thank you' - thanks for "
    "playing!",
    // 11
    "As a special thank you for the most veteran players, we've filled <b>The Safe</b> with an extra bonus of "
    "{AMOUNT}. Feel free to check it out.",
    // 12
    "Thank you for upgrading to 0.10.0! This is a major update and contains <b>Boost Items</b>, a brand new "
    "<b>Shop</b> and much more.\n\nPlease accept {AMOUNT} as a small thank you!",
    // 13
    "Thank you for upgrading to 0.10.1!\n\nHere's a little token of gratitude for your loyalty: {PREMIUM}\n(and {SAFE} "
    "for the Safe)\n\nHave fun!",
    // 14
    "This version contains a remake of the Gallery and Level Themes, check it out! As a thank you for upgrading to "
    "0.11.0, please take this Ghost Spark boost item.\n\nHave fun!\n\n",
    // 15
    "This is a rather minor upgrade. It contains a couple of bug fixes and visual upgrades.\n\nPlease take this "
    "<smallcaps>Ghost Spark</smallcaps> boost item.\n\nThank you for playing and have fun! :)",
    // 16
    "Thank you for updating to 0.11.2! It's a minor update with a couple of bug fixes and small improvements.\n\nThank "
    "you for playing! Have fun!\n\n(You receive {AMOUNT})",
    // 17
    "Thank you for upgrading to 0.12.8. This is the biggest update so far and changes some things rather drastically "
    "(and some details)!\n\nThank you for playing, have fun!\n\n(You receive {AMOUNT})",
    // 18
    "Thank you for upgrading to 0.12.8.!\n\nThank you for playing, thanks for your patience, have fun!\n\n(You receive "
    "{AMOUNT})",
    // 19
    "Among other things, the way level strength is calculated has changed massively - you will achieve higher levels "
    "than before.\n\nI'd love to hear <b>your opinion (via Feedback > Email)</b> when you got to check it out. You "
    "might want to consider doing a restart soon.",
    // 20
    "You've upgraded to version 0.12.9. Thank you very much for playing, have fun!\n\n(You receive {AMOUNT})",
    // 21
    "You've been upgraded to version 0.12.11. A sign of life!\nThanks for playing, have fun!\n\n(You receive {AMOUNT})",
    // 22
    "You've been upgraded to version 0.12.12. This is just about library updates and tiny tweaks, while work on a "
    "<b>very big update</b> is well underway. Stay tuned!\n\nThank you for playing, have fun!\n(You receive {AMOUNT})",
    // 23
    "You've been upgraded to version 0.12.14. This is just about library updates and tiny tweaks. Stay tuned for "
    "more!\n\nThank you for playing, have fun!\n(You receive {AMOUNT})",
    // 24
    "You've been upgraded to v0.13.0. This is a major rebuild of many internal systems and contains a ton of preps for "
    "big things coming soon (tm).\n\nIf anything doesn't work as expected, please let me know via Feedback > "
    "Email.\n\nThank you for playing, have fun!\n(You receive {AMOUNT})",
    // 25
    "You've been upgraded to v0.13.4. This version has slight changes in the generation of the playing fields. Your "
    "current field might look chopped up, the next one should be fine.\n\nThank you for playing, have fun!\n(You "
    "receive {AMOUNT})",
    // 26
    "Welcome to 0.13.5, the latest version! Among other things, it contains tweaks around ads (hopefully more stable!) "
    "and the option to make the game's background flat.\n\nStay tuned! Thank you for playing, enjoy!\n(You receive "
    "{AMOUNT} Prisms)",
    // 27
    "You've been upgraded to the latest version v0.13.6, a small maintenance release to keep in line with the "
    "platforms' expectations.\n\nStay tuned for bigger things! Thank you for playing, enjoy!\n(You receive {AMOUNT} "
    "Prisms.",
    // 28
    "Welcome to version 0.14.0, which finally introduces <b>Events</b>.\n\nThis has been in the works for a very long "
    "time, please let me know how you like it. Stay tuned for more!\n\nThank you for playing, enjoy!\n(You receive "
    "{AMOUNT} Prisms)",
    // 29
    "You've been upgraded to 0.14.3, a minor maintenance update.\n\nFind the details in the changelog or jump right "
    "back into the game.\n\nEnjoy!",
    // 30
    "This update introduces a revamped More/options popup and an Ads-Free Boost Bundle IAP option.\n\nAs always, "
    "there's more to discover, let me know what you think!\n\nNext up: More Events! Thank you for playing, "
    "enjoy!\n(You receive {AMOUNT} Prisms)",
    // 31
    "This update is huge! Languages, new types of Themes, new options, ... check it out!\n\nAs always, I'm looking "
    "forward to hearing your feedback! Thank you for playing, enjoy!\n(You receive {AMOUNT} Prisms)",
    // 32
    "Bug fixes! Upgrades refactoring has sadly introduced a small bugs that made numbers escalate badly. Please reach "
    "out via Feedback > Email if you still have issues after this update. Thanks for your understanding!\n\n(You "
    "receive {AMOUNT} Prisms",
    // 33
    "Just bug fixes for the new 0.16 release. Thanks for your patience!\n\nLooking forward to hearing your feedback! "
    "Thanks for playing, enjoy and have fun :)\n(You receive {AMOUNT} Prisms",
    // 34
    "A critical bug fix that should lead to ad rewards being applied correctly, more tweaks to upgrades.\n\nSorry for "
    "the shenanigans, please take these 250 Prisms as a little token of gratitude for your patience.\n\nEnjoy the new "
    "version, have fun!",
    // 35
    "We're back! The first update in a long time!\n\nThe Ghost Spark now has two new friends, and we did a whole bunch "
    "of tweaks and fixes all over the place.\n\nTo try out the new Sparks, check your Boost Item inventory. Enjoy and "
    "have fun!\n\n(You receive 1x Focus Spark, 1x Core Spark and 100 Prisms)",
    // 36
    "Thanks a ton for sticking with us! This update is just maintenance.\n\nAny feedback? Let us know via the Settings "
    "screen > Feedback options.\n\nThank you for playing, have fun!",
    // 37
    "This time: A whole bunch of bug fixes and small improvements and one major engine upgrade. More to come, stay "
    "tuned!\n\nThanks for playing, have fun :)\n\n(You receive {AMOUNT})",
    // 38
    "A whole bunch of bug fixes and tweaks. Thanks a ton for all your feedback - stay tuned for more!\n\nThanks for "
    "playing, have fun! :)\n\nYou receive {AMOUNT}",
    // 39
    "Nimbra Controls: Convenience UI features for experienced players <size=80%>(see Enhancements)</size>!\nAlso: "
    "Wonderfully colorful additions as options for everybody! Tweaks and fixes! As always!\n\nPlease let me know what "
    "you think, and stay tuned for more.",
    // 40
    "\nThank you for playing, enjoy! :)\n",
    // 41
    "A new Event! All events have received one more milestone and the chance to keep playing them after "
    "clearing!\nAlso, a whole bunch of bug fixes and improvements.\n\nAs always, happy to hear what you think, and "
    "stay tuned for more!",
    // 42
    "\nThanks for playing, have fun!\n",
    // 43
    "This time, it's just a bunch of small-ish changes, polish and fixes, all over the game.\n\nThanks so much for an "
    "amazing year 2024 with Velmora! Happy Holidays!",
    // 44
    "\nThank you for playing, have fun! See you in 2025!\n",
    // 45
    "This version adds <b>Stats & Achievements</b> for you to enjoy - check out the new section in the Restart "
    "popup!\n\nPlease note that historical data has not been tracked, everybody's starting at zero. As always, more "
    "details in the changelog.",
    // 46
    "\nThank you so much for playing, have fun!\n",
    // 47
    "There was an issue with the initial version 0.22.0 and you might have been affected. Sorry for the inconvenience!",
    // 48
    "\nI hope this will make up for it. Enjoy!\n",
    // 49
    "Just a small maintenance update with a few bug fixes, please stay tuned for more!",
};

// The numbers start at 1 and the array at 0, so UpdateText(1) reads entry 0. There is no range
// check: the number must lie between 1 and 49. Without an amount the placeholder is removed. These
// numbers are not save versions; text 2, for example, goes with the bound 11.
std::string UpdateText(int number, std::string_view amount = {}) {
    return StringExtensions::ReplaceAll(std::string(UpdateTexts[static_cast<std::size_t>(number - 1)]), "{AMOUNT}",
                                        amount);
}

// Keeps a counter at the end of the int range instead of letting it wrap.
int SaturatedInt(int64_t value) {
    return static_cast<int>(
        std::clamp<int64_t>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

// The sum is made in 64 bits before it is cut back, so a balance near the limit cannot overflow:
// 2147483600 + 100 ends at 2147483647.
void AddPremium(MetaState& ms, int64_t amount) {
    ms.Premium = SaturatedInt(static_cast<int64_t>(ms.Premium) + amount);
}

// The account keeps one entry per boost-item type.
void AddBoostItem(MetaState& ms, BoostType type, int amount) {
    // Adds to the entry found and returns at once; a new entry is appended only after the loop has
    // found none of that type, which keeps the list free of duplicates.
    for (BoostItem& item : ms.BoostItems) {
        if (item.Type == type) {
            item.Amount = SaturatedInt(static_cast<int64_t>(item.Amount) + amount);
            return;
        }
    }
    ms.BoostItems.push_back({type, amount});
}

// The port is looked up when the button is pressed, not when the popup is built, so the ladder can
// run before there is a presentation. Without a port the press does nothing.
std::function<void()> OpenChangelog() {
    return [] {
        if (PresentationPort::Instance != nullptr) {
            PresentationPort::Instance->ShowChangelog();
        }
    };
}

// The closure owns its copy of the content, as the button is pressed long after the ladder and its
// local variables are gone.
std::function<void()> ShowPopupOnPress(GenericPopupContent content) {
    return [content = std::move(content)] {
        if (PresentationPort::Instance != nullptr) {
            PresentationPort::Instance->ShowGenericPopup(content);
        }
    };
}

// The false marks the label as finished text. Term sets true for a label that is a key of the
// translations; mixing the two up would show a key or look up a sentence.
GenericPopupContent::Button Literal(std::string label, std::function<void()> action = nullptr) {
    return {std::move(label), false, std::move(action)};
}

GenericPopupContent::Button Term(std::string term, std::function<void()> action = nullptr) {
    return {std::move(term), true, std::move(action)};
}

// Form A: a literal title, one literal text and literal buttons.
GenericPopupContent FormA(std::string title, std::string text, std::vector<GenericPopupContent::Button> buttons) {
    GenericPopupContent popup;
    popup.Title = std::move(title);
    popup.TitleIsTerm = false;
    popup.Texts.push_back(std::move(text));
    popup.Buttons = std::move(buttons);
    return popup;
}

// The standard "Version Update" popup: the changelog and a closing button.
GenericPopupContent VersionUpdate(std::string text, std::string closeLabel, std::string changelogLabel = "Changelog",
                                  std::string title = "Version Update") {
    // The changelog button comes first and the closing button second. The closing one has no
    // action of its own.
    return FormA(std::move(title), std::move(text),
                 {Literal(std::move(changelogLabel), OpenChangelog()), Literal(std::move(closeLabel))});
}

std::string UpdateTitle(std::string_view version) {
    // The version goes into the translated title after the lookup, so one term serves all updates.
    return StringExtensions::ReplaceAll(Library::Loca::GetSmallCaps("Updates/UpdatePopupTitle"), "{REP}", version);
}

// For showing only: the step itself adds the premium with AddPremium. The amount passed here has
// to match that gift, or the popup shows a wrong number.
std::shared_ptr<Reward> PremiumReward(int amount) {
    RewardModel model;
    model.RewardType = RewardType::Premium;
    model.NumValue = amount;
    return Reward::FromRewardModel(model, false);
}

// Form U: the translated update title, the text, the gift shown as a reward, the closing text; the changelog and a
// random accept label.
GenericPopupContent FormU(std::string_view version, int gift, std::string text, std::string closing) {
    GenericPopupContent popup;
    popup.Title = UpdateTitle(version);
    popup.TitleIsTerm = false;
    popup.Texts.push_back(std::move(text));
    popup.Texts.push_back(std::move(closing));
    popup.RewardDisplay = PremiumReward(gift);
    // The gift stands before the text of index 1, that is between the message and the closing
    // words.
    popup.RewardDisplayAt = 1;
    popup.Buttons.push_back(Term("More/LabelChangelog", OpenChangelog()));
    popup.Buttons.push_back(GenericPopupContent::GenericAcceptButton());
    return popup;
}

// The update title with one text, the changelog and a random accept label.
GenericPopupContent TitledUpdate(std::string_view version, std::string text) {
    GenericPopupContent popup;
    popup.Title = UpdateTitle(version);
    popup.TitleIsTerm = false;
    popup.Texts.push_back(std::move(text));
    popup.Buttons.push_back(Term("More/LabelChangelog", OpenChangelog()));
    popup.Buttons.push_back(GenericPopupContent::GenericAcceptButton());
    return popup;
}

// A missing translation shows its key rather than an empty popup.
std::string Translated(std::string_view term) {
    return Library::Loca::Get(term).value_or(std::string(term));
}

std::string HighlightedSmallCaps(std::string_view term) {
    return Library::ColorExtensions::Highlight(Library::Loca::GetSmallCaps(term));
}

// The run upgrades of an old save, by its two key forms: a plain upgrade id whose value counts the old levels
// bought, or an id followed by the old level number (one entry per level bought). The whole key is tried as an id
// first, since an id may end in a digit.
struct OldUpgradeEntry {
    // Never null in an entry that ParseOldUpgradeKey returns.
    const UpgradeModel* Model = nullptr;
    // The old levels count from 0. The list may be empty, when a plain id has a value of 0 or
    // less.
    std::vector<int> LegacyLevels;
};

// Brings both key forms to one list of levels. If "abc" is an id, "abc" with the value 3 gives the
// levels 0, 1 and 2, while "abc7" gives only level 7 and its value is not looked at. None means
// that the key names no upgrade.
std::optional<OldUpgradeEntry> ParseOldUpgradeKey(std::string_view key, int value) {
    if (const UpgradeModel* model = UpgradeModel::GetUpgradeModel(key); model != nullptr) {
        OldUpgradeEntry entry{model, {}};
        for (int level = 0; level < value; ++level) {
            entry.LegacyLevels.push_back(level);
        }
        return entry;
    }
    std::size_t letters = 0;
    while (letters < key.size() &&
           ((key[letters] >= 'a' && key[letters] <= 'z') || (key[letters] >= 'A' && key[letters] <= 'Z'))) {
        ++letters;
    }
    // Counts the digits behind the letters, so that the check below can see whether anything else
    // follows them.
    std::size_t digits = letters;
    while (digits < key.size() && key[digits] >= '0' && key[digits] <= '9') {
        ++digits;
    }
    // Refuses a key without letters, without digits or with anything after the digits. The limit
    // of nine digits keeps std::stoi from throwing, since 999999999 still fits an int.
    if (letters == 0 || digits == letters || digits != key.size() || digits - letters > 9) {
        return std::nullopt;
    }
    const UpgradeModel* model = UpgradeModel::GetUpgradeModel(key.substr(0, letters));
    if (model == nullptr) {
        return std::nullopt;
    }
    return OldUpgradeEntry{model, {std::stoi(std::string(key.substr(letters)))}};
}

// Rebuilds the run upgrades as sets of bought levels, one per upgrade type. It must run once per
// save: a second call would find no old map and replace the converted levels with an empty one.
void ConvertUpgrades(GameState& gs) {
    std::map<UpgradeType, UpgradeLevels> converted;
    if (gs.Upgrades) {
        for (const auto& [key, value] : *gs.Upgrades) {
            const std::optional<OldUpgradeEntry> entry = ParseOldUpgradeKey(key, value);
            // An unknown key costs only its own entry; the rest of the save is still converted.
            if (!entry) {
                Platform::Log::Warning("Skipped the old upgrade entry \"" + key + "\": no upgrade of that id");
                continue;
            }
            if (entry->Model->IsPremiumUpgrade()) {
                continue; // the enhancements' levels live in the account state
            }
            for (const int legacyLevel : entry->LegacyLevels) {
                // The level numbering has changed too, so each old level is mapped by itself.
                const int level = UpgradeModel::UpgradeLevelLegacyToNew(entry->Model->UpgradeType, legacyLevel);
                // Entries with a level number arrive one by one, and the type gathers them into a
                // single set. Two old levels may map to the same new one, so a level already there
                // is not bought again.
                auto found = converted.find(entry->Model->UpgradeType);
                if (found == converted.end()) {
                    converted.emplace(entry->Model->UpgradeType, UpgradeLevels(level));
                } else if (!found->second.HasPurchasedUpgradeLevel(level)) {
                    found->second.PurchaseUpgrade(level);
                }
            }
        }
    }
    // Set even when there was no old map, so the save ends in the new form either way.
    gs.UpgradesV2 = std::move(converted);
    gs.Upgrades.reset();
}

// The old form counted level-0 sparks and listed one merge level per merged spark.
void ConvertSparks(GameState& gs) {
    // Leaves a save alone that is already in the new form: a table of the right length and neither
    // a count nor a list in the old fields. Anything else is rebuilt from the old fields, and the
    // table found there is replaced.
    if (gs.CurrentBalls.size() == static_cast<std::size_t>(GameState::NumMergeLevels) && gs.Balls <= 0 &&
        !gs.MergeBalls) {
        return;
    }
    std::vector<int> counts(GameState::NumMergeLevels, 0);
    // Three sparks of level 0 and the merge list 1, 1, 2 become the counts 3, 2, 1 and zeros for
    // the rest. A negative count is taken as 0.
    counts[0] = std::max(gs.Balls, 0);
    if (gs.MergeBalls) {
        for (const int mergeLevel : *gs.MergeBalls) {
            // Slot 0 belongs to the plain count, so the list may only add to the slots from 1 on.
            // A level outside the table is dropped, which also keeps the index in range.
            if (mergeLevel >= 1 && mergeLevel < GameState::NumMergeLevels) {
                ++counts[static_cast<std::size_t>(mergeLevel)];
            }
        }
    }
    gs.CurrentBalls = std::move(counts);
    // The old fields are emptied so that the check at the top recognises the save as converted.
    gs.Balls = 0;
    gs.MergeBalls.reset();
}

// Asks the drop tables first and falls back to an even draw when there are none or they give None.
// Both ways use the caller's generator, so the seed decides the order of the skills.
Skills::SkillType DrawBackfillSkill(Platform::SeededRandom& random) {
    if (Skills::SkillDrops::Instance != nullptr) {
        if (const Skills::SkillType type =
                Skills::SkillDrops::Instance->GetRandomLootDropSkillType(random, false, false);
            type != Skills::SkillType::None) {
            return type;
        }
    }
    // Without the drop tables every skill is as likely.
    constexpr auto count = static_cast<uint32_t>(Skills::SkillType::CriticalChance);
    // The draw from 0 to count - 1 is moved up by one to give 1 to count. This relies on the
    // skills being numbered without gaps from 1, with CriticalChance the last; a skill numbered
    // after it would not be drawn here.
    return static_cast<Skills::SkillType>(1 + static_cast<int>(random.NextBelow(count)));
}

// The data of one migration, shared by its steps. It holds references to the caller's states and
// outcome, so it must not outlive the call.
struct Ladder {
    GameState& gs;
    MetaState& ms;
    // The version the save had before the ladder. It is not raised from step to step, and each
    // condition below relies on that.
    int version;
    bool isEvent;
    // Not used by the steps themselves, only passed on to BackfillSkills as the seed.
    int64_t progressStart;
    Migrate::Outcome& outcome;

    // The bound is included: a save of version 20 gets the step of bound 20 and those of the
    // higher bounds.
    bool AtMost(int bound) const { return version <= bound; }
    // The order of the calls is the order in which the popups stand in the outcome.
    void Show(GenericPopupContent popup) const { outcome.Popups.push_back(std::move(popup)); }

    void Run();
    void UpToVersion37();
    void SkillsUpdate();
};

// The steps up to version 37. They do not look at isEvent, unlike those in Run. Their order
// matters where one step sets a value that a later one reads, as with MaxLevelReached and
// CurrentSafeLevel.
void Ladder::UpToVersion37() {
    if (AtMost(10)) {
        gs.LastRandomFind = -1;
        gs.LastGhostSpark = -1;
        // A count that is not finite becomes 0, and fractions are cut off, because converting such
        // a double to an integer has no defined result.
        const double soulballs = std::isfinite(gs.CollectedSoulballs) ? std::trunc(gs.CollectedSoulballs) : 0.0;
        // One premium for each soulball, but at least 100: 40 gives 100 and 250.9 gives 250. The
        // clamp comes before the cast so that a huge count fits.
        const int64_t gift = std::max<int64_t>(
            100,
            static_cast<int64_t>(std::clamp(soulballs, 0.0, static_cast<double>(std::numeric_limits<int>::max()))));
        AddPremium(ms, gift);
        Show(FormA("Version Update", UpdateText(1, Format::Premium(gift)),
                   {Literal("Show Changelog", OpenChangelog()), Literal("Take me to the game")}));
    }
    // Pairs of version bound and gift. The popups differ only in their texts, which run from 2 for
    // bound 11 to 7 for bound 17.
    constexpr std::array<std::pair<int, int>, 6> plain{{{11, 100}, {13, 100}, {14, 50}, {15, 50}, {16, 50}, {17, 50}}};
    int text = 2;
    for (const auto& [bound, gift] : plain) {
        if (AtMost(bound)) {
            AddPremium(ms, gift);
            Show(VersionUpdate(UpdateText(text), "Play"));
        }
        // Counted on for a skipped step too, so the text stays with its bound: version 14 passes
        // over the first two and begins with text 4.
        ++text;
    }
    if (AtMost(18)) {
        gs.CurrentLevelThemeModel = "default";
        gs.LevelThemeChangedLevel = 0;
        gs.UncollectedRewards.clear();
        // Done before the step of bound 28, which asks for a highest level above 300. A save this
        // old is therefore judged by its current level.
        gs.MaxLevelReached = gs.CurrentLevel;
        AddPremium(ms, 25);
        Show(VersionUpdate(UpdateText(8), "Play"));
    }
    if (AtMost(19)) {
        AddPremium(ms, 25);
        Show(VersionUpdate(UpdateText(9), "Play"));
    }
    if (AtMost(20)) {
        AddPremium(ms, 25);
        Show(VersionUpdate(UpdateText(10), "Play"));
    }
    if (AtMost(21)) {
        // No popup tells of this one. The skills update later counts the tickets from this level,
        // so it has to be set by then.
        ms.CurrentSafeLevel = 1;
    }
    if (AtMost(22)) {
        // 500 actions or more, the same limit as in the ladder of the legacy record.
        const bool veteran = ms.PlayerActions > 499;
        AddPremium(ms, 50);
        GenericPopupContent update = FormA("Version Update", UpdateText(12, Format::PremiumWithIcon(50)), {});
        if (veteran) {
            // The whole count of actions goes into the bonus, cut to the int range, so the popup
            // names the amount that was added unless the bonus itself is full.
            const int bonus = SaturatedInt(ms.PlayerActions);
            ms.PlayerActionsBonus = SaturatedInt(static_cast<int64_t>(ms.PlayerActionsBonus) + bonus);
            // Only a note for the caller: the ladder raises no event while the states are still
            // half migrated.
            outcome.PlayerActionsChanged = true;
            // This popup is not put into the outcome but hangs on the buttons of the update popup,
            // so it opens after that one. The bonus is already given and does not depend on it
            // being seen.
            GenericPopupContent thanks = FormA("One more thing", UpdateText(11, Format::SafePremiumWithIcon(bonus)),
                                               {Literal("Maybe later"), Literal("Show me", [] {
                                                    if (PresentationPort::Instance != nullptr) {
                                                        PresentationPort::Instance->OpenIapShop();
                                                    }
                                                })});
            update.Buttons = {Literal("Changelog", ShowPopupOnPress(thanks)), Literal("Ok", ShowPopupOnPress(thanks))};
        } else {
            update.Buttons = {Literal("Changelog", OpenChangelog()), Literal("Ok")};
        }
        Show(std::move(update));
    }
    if (AtMost(23)) {
        for (BoostItem& item : ms.BoostItems) {
            if (item.Type == BoostType::ItemDamageTimesTen) {
                item.Type = BoostType::ItemDamageTimesTenLong;
            } else if (item.Type == BoostType::ItemMoneyTimesTen) {
                item.Type = BoostType::ItemMoneyTimesTenLong;
            }
        }
        ms.PlayerActionsBonus = SaturatedInt(static_cast<int64_t>(ms.PlayerActionsBonus) + 500);
        AddPremium(ms, 50);
        // UpdateText fills in {AMOUNT} only. This text has two places of its own, one for the
        // premium and one for the bonus of the safe.
        std::string text13 = StringExtensions::ReplaceAll(UpdateText(13), "{PREMIUM}", Format::PremiumWithIcon(50));
        Show(VersionUpdate(StringExtensions::ReplaceAll(std::move(text13), "{SAFE}", Format::SafePremiumWithIcon(500)),
                           "Let's go"));
    }
    // The ghost-spark items are given with the step; the popup only tells of them.
    if (AtMost(24)) {
        AddBoostItem(ms, BoostType::ItemGhostSpark, 1);
        Show(FormA("Version Update", UpdateText(14), {Literal("Let's go")}));
    }
    if (AtMost(25)) {
        AddBoostItem(ms, BoostType::ItemGhostSpark, 1);
        Show(FormA("Version Update", UpdateText(15), {Literal("Let's go")}));
    }
    if (AtMost(26)) {
        AddPremium(ms, 50);
        Show(VersionUpdate(UpdateText(16, Format::PremiumWithIcon(50)), "Let's go"));
    }
    if (AtMost(28)) {
        // A save of version 28 gets the gift as well, but not the veteran's text: version 26 with
        // level 320 sees text 17 and the extra button, version 28 with the same level sees text
        // 18.
        const bool veteran = gs.MaxLevelReached > 300 && version < 28;
        AddPremium(ms, 100);
        GenericPopupContent update =
            FormA("Version Update", UpdateText(veteran ? 17 : 18, Format::PremiumWithIcon(100)), {});
        update.Buttons.push_back(Literal("Changelog", OpenChangelog()));
        if (veteran) {
            // Opens text 19 in a popup of its own when pressed. Since it takes the place of the
            // closing button, a veteran has the changelog and this one to choose from.
            update.Buttons.push_back(
                Literal("Drastically?",
                        ShowPopupOnPress(VersionUpdate(UpdateText(19), "Okay", "Changelog", "Levels & Progression"))));
        } else {
            update.Buttons.push_back(Literal("Okay"));
        }
        Show(std::move(update));
    }
    if (AtMost(29)) {
        AddPremium(ms, 50);
        Show(VersionUpdate(UpdateText(20, Format::PremiumWithIcon(50)), "Great, let's go!"));
    }
    if (AtMost(30)) {
        AddPremium(ms, 100);
        Show(VersionUpdate(UpdateText(21, Format::PremiumWithIcon(100)), "Nice, let's go!", "What's new?",
                           "Game Version Update"));
    }
    if (AtMost(31)) {
        AddPremium(ms, 50);
        Show(VersionUpdate(UpdateText(22, Format::PremiumWithIcon(50)), "Okay!", "Changelog", "Game Update"));
    }
    if (AtMost(32)) {
        AddPremium(ms, 50);
        Show(VersionUpdate(UpdateText(23, Format::PremiumWithIcon(50)), "Okay!", "Changelog", "Game Update"));
    }
    // There is no step of bound 33, so the versions 33 and 34 share this one.
    if (AtMost(34)) {
        AddPremium(ms, 75);
        Show(VersionUpdate(UpdateText(24, Format::PremiumWithIcon(75)), "Cool!", "Changelog", "Game Update"));
    }
    if (AtMost(35)) {
        AddPremium(ms, 25);
        Show(VersionUpdate(UpdateText(25, Format::Premium(25)), "Let's go!", "Changelog", "Game Update"));
    }
    if (AtMost(36)) {
        AddPremium(ms, 25);
        Show(VersionUpdate(UpdateText(26, Format::Premium(25)), "Play!", "Changes", "Game Update"));
    }
    if (AtMost(37)) {
        AddPremium(ms, 25);
        Show(VersionUpdate(UpdateText(27, Format::Premium(25)), "Okay!", "What's new?", "Game Update"));
    }
}

// Skills came with 0.18.0: every run starts its skills anew; the home game's account gets the daily perks, the start
// collection, the premium tickets of the levels it bought and the fragments of the levels it reached.
void Ladder::SkillsUpdate() {
    // These two belong to the run, so an event's state gets them too. HasUnlockedSkills must be
    // false before BackfillSkills is called, which gives nothing to a run that has its skills
    // already.
    gs.Skills = Skills::Skills::GetInitialBallSkills();
    gs.HasUnlockedSkills = false;
    // The account is shared with the events. Going on for an event's state would start the skill
    // collection anew and give the gifts once more.
    if (isEvent) {
        return;
    }
    ms.DailyPerks = std::make_shared<DailyPerks>();
    // The step of bound 56 adds a purchase for this flag, so a save that comes through here does
    // not get that one.
    ms.HasPurchasedStarterBundle = false;
    ms.SkillCollection = std::make_shared<Skills::SkillCollection>(Skills::SkillCollection::FillStart());
    // Three tickets for each level above the first of the safe and of the ads-free boosts. Both at
    // 1 give 2 * 3 - 6 = 0; levels 3 and 2 give 5 * 3 - 6 = 9. Levels of 0 would fall below zero
    // and are held at 0.
    const int tickets =
        std::max(0, SaturatedInt((static_cast<int64_t>(ms.CurrentSafeLevel) + ms.CurrentAdsFreeBoostsLevel) * 3 - 6));
    AddPremium(ms, 100);

    GenericPopupContent update;
    update.Title = UpdateTitle("0.18.0");
    update.TitleIsTerm = false;
    std::string message = Translated("Updates/v0_18_0_UpdateMessage");
    // The places are filled in after the translation, so each language can put them where its
    // sentence needs them.
    StringExtensions::ReplaceAllIn(message, "{REP1}", HighlightedSmallCaps("Vault/SkillsTitle"));
    StringExtensions::ReplaceAllIn(message, "{REP2}", Format::PremiumWithIcon(100));
    update.Texts.push_back(std::move(message));
    update.Buttons.push_back(Term("More/LabelChangelog", OpenChangelog()));
    update.Buttons.push_back(GenericPopupContent::GenericAcceptButton());
    Show(std::move(update));

    // Given here rather than by the popups' buttons: the back key closes a popup without running one.
    if (tickets > 0) {
        // Added to the perks created above, so the object is there and starts at 0 tickets.
        ms.DailyPerks->NumPremiumPerkTickets =
            SaturatedInt(static_cast<int64_t>(ms.DailyPerks->NumPremiumPerkTickets) + tickets);
        GenericPopupContent ticketPopup;
        ticketPopup.Title = Library::Loca::GetSmallCaps("Updates/v0_18_0_PerkTicketsBackfillTitle");
        ticketPopup.TitleIsTerm = false;
        std::string body = Translated("Updates/v0_18_0_PerkTicketsBackfillBody");
        StringExtensions::ReplaceAllIn(body, "{REP1}",
                                       Library::ColorExtensions::Highlight(Format::PremiumPerkTicketWithIcon(tickets)));
        StringExtensions::ReplaceAllIn(body, "{REP2}", HighlightedSmallCaps("Vault/DailyPerksTitle"));
        ticketPopup.Texts.push_back(std::move(body));
        ticketPopup.Buttons.push_back(GenericPopupContent::GenericAcceptButton());
        Show(std::move(ticketPopup));
    }
    // Has to follow the new skill collection above, as the fragments go into it and would be lost
    // if it were replaced afterwards. An empty result means that nothing was given, and then there
    // is no popup.
    const std::vector<std::string> lines = Migrate::BackfillSkills(ms, gs, progressStart);
    if (!lines.empty()) {
        std::string list;
        for (const std::string& line : lines) {
            // The line break goes before every line but the first, so the list does not end in an
            // empty line.
            list += (list.empty() ? "" : "\n") + line;
        }
        GenericPopupContent skillsPopup;
        skillsPopup.Title = Library::Loca::GetSmallCaps("Skills/SkillsPopupTitle");
        skillsPopup.TitleIsTerm = false;
        std::string body = Translated("Updates/v0_18_0_SkillsBackfillBody");
        StringExtensions::ReplaceAllIn(body, "{REP1}", HighlightedSmallCaps("Skills/FragmentsTitle"));
        StringExtensions::ReplaceAllIn(body, "{REP2}", "<size=75%>" + list + "</size>");
        skillsPopup.Texts.push_back(std::move(body));
        skillsPopup.Buttons.push_back(GenericPopupContent::GenericAcceptButton());
        Show(std::move(skillsPopup));
    }
}

// Order matters here as well: the skills update counts tickets from levels set by earlier steps,
// and the purchase count of bound 56 reads those same levels. A new step belongs at the end, with
// a higher bound.
void Ladder::Run() {
    UpToVersion37();
    const bool home = !isEvent;
    // A step marked with home changes the account or shows a popup, which must happen once for the
    // player and not again for each event's state.
    if (home && AtMost(38)) {
        AddPremium(ms, 50);
        Show(VersionUpdate(UpdateText(28, Format::Premium(50)), "Let's go!", "Changelog", "Game Update"));
    }
    if (home && AtMost(39)) {
        AddPremium(ms, 25);
        Show(VersionUpdate(UpdateText(29), "Let's go!", "Changelog", "Game Update"));
    }
    if (home && AtMost(41)) {
        // Back to the first level, with the running global boosts ended. In the skills update the
        // ads-free part then adds no tickets for such a save.
        ms.CurrentAdsFreeBoostsLevel = 1;
        ms.ActiveGlobalBoosts.clear();
        AddPremium(ms, 50);
        Show(VersionUpdate(UpdateText(30, Format::Premium(50)), "Let's go!", "Changelog", "Game Update 0.15.0"));
    }
    if (AtMost(44)) {
        if (home) {
            ms.UnlockedSparkThemes = {"default"};
            ms.ActiveSparkTheme = "default";
            ms.UnlockedTrailThemes = {"default"};
            ms.ActiveTrailTheme = "default";
        }
        // Each game state has its own upgrades, so this runs for events too; only the themes and
        // the gift are kept to the home game.
        ConvertUpgrades(gs);
        // Set whether or not an entry was converted, as the map itself was replaced.
        outcome.UpgradesChanged = true;
        if (home) {
            AddPremium(ms, 50);
            Show(VersionUpdate(UpdateText(31, Format::Premium(50)), "Let's go!", "Changelog", "Game Update 0.16.0"));
        }
    }
    // Only a save of exactly version 45 is looked at; an older one is not repaired here. An
    // event's state is repaired as well, but without a gift or popup.
    if (version == 45) {
        bool repaired = false;
        // NaN is not equal to itself and spreads through every sum, so it needs isnan and a new
        // value.
        if (std::isnan(gs.Money)) {
            gs.Money = 1e12;
            repaired = true;
        }
        if (std::isnan(gs.UncollectedMoney)) {
            gs.UncollectedMoney = 1e12;
            repaired = true;
        }
        if (home) {
            AddPremium(ms, 50);
            // Text 32 is for a save that had a broken amount, text 33 for the others. The gift is
            // the same.
            Show(VersionUpdate(UpdateText(repaired ? 32 : 33, Format::PremiumWithIcon(50)), "Let's go!", "Changelog",
                               "Game Update 0.16.2"));
        }
    }
    // Meant for this one version: a save of version 45 or below passes by without these 250.
    if (home && version == 46) {
        AddPremium(ms, 250);
        Show(VersionUpdate(UpdateText(34), "Let's go!", "Changelog", "Game Update 0.16.5"));
    }
    if (home && AtMost(49)) {
        AddBoostItem(ms, BoostType::ItemSparkDrill, 1);
        AddBoostItem(ms, BoostType::ItemSparkSpawner, 1);
        // The notices of the boost-item sale start anew, whatever the save held before.
        ms.BoostItemSaleNotificationStatus = std::make_shared<BoostItemSaleNotificationStatus>();
        AddPremium(ms, 100);
        Show(FormA("Game Version 0.17.0", UpdateText(35),
                   {Literal("Changelog", OpenChangelog()),
                    Literal("Show me",
                            [] {
                                if (PresentationPort::Instance != nullptr) {
                                    PresentationPort::Instance->ShowBoostItems();
                                }
                            }),
                    Literal("Let's go!")}));
    }
    if (home && AtMost(50)) {
        AddPremium(ms, 50);
        Show(VersionUpdate(UpdateText(36), "Let's go!", "Changelog", "Game Version 0.17.1"));
    }
    // Called for events as well; SkillsUpdate itself stops after the part that belongs to the run.
    if (AtMost(53)) {
        SkillsUpdate();
    }
    if (home && AtMost(54)) {
        AddPremium(ms, 50);
        Show(TitledUpdate("0.18.2", UpdateText(37, Format::PremiumWithIcon(50))));
    }
    if (home && AtMost(55)) {
        AddPremium(ms, 50);
        Show(TitledUpdate("0.18.3", UpdateText(38, Format::PremiumWithIcon(50))));
    }
    if (AtMost(56)) {
        if (home) {
            ms.NumAdsWatched = 0;
            // Purchases were not counted before, so they are worked out from what they left
            // behind: one for the starter bundle and one for each level above the first. A bundle
            // with the levels 3 and 2 adds 1 + 3 + 2 - 2 = 4.
            ms.NumPurchases =
                SaturatedInt(static_cast<int64_t>(ms.NumPurchases) + (ms.HasPurchasedStarterBundle ? 1 : 0) +
                             ms.CurrentSafeLevel + ms.CurrentAdsFreeBoostsLevel - 2);
        }
        // Outside the home condition, because every game state holds its own sparks.
        ConvertSparks(gs);
        if (home) {
            AddPremium(ms, 100);
            GenericPopupContent popup = FormU("0.19.0", 100, UpdateText(39), UpdateText(40));
            // Goes between the changelog and the accept button. FormU puts the changelog first,
            // and this position relies on it.
            popup.Buttons.insert(popup.Buttons.begin() + 1, Term("Main/ButtonShow", [] {
                                     if (PresentationPort::Instance != nullptr) {
                                         PresentationPort::Instance->ShowPermanentUpgrades();
                                     }
                                 }));
            Show(std::move(popup));
        }
    }
    if (home && AtMost(57)) {
        AddPremium(ms, 50);
        Show(FormU("0.20.0", 50, UpdateText(41), UpdateText(42)));
    }
    if (home && AtMost(58)) {
        AddPremium(ms, 100);
        Show(FormU("0.21.0", 100, UpdateText(43), UpdateText(44)));
    }
    if (AtMost(60)) {
        // Every run gets its own statistics, events included; the account's statistics and
        // achievements are created once, for the home game.
        gs.GameStatistics = std::make_shared<Statistics::GameStatistics>(-1);
        if (home) {
            // The account's statistics take the start time of the home run.
            ms.MetaStatistics = std::make_shared<Statistics::MetaStatistics>(gs.StartTimestamp);
            int64_t enhancements = 0;
            // The levels held now stand for the purchases made so far. A negative level counts as
            // 0 so that it cannot lower the sum.
            for (const auto& [id, level] : ms.Enhancements) {
                enhancements += std::max(level, 0);
            }
            ms.MetaStatistics->NumEnhancementsPurchased = enhancements;
            // Its levels are filled by the achievements service when it starts with this account.
            ms.Achievements = std::make_shared<AchievementProgress>();
            AddPremium(ms, 50);
            Show(FormU("0.22.0", 50, UpdateText(45), UpdateText(46)));
        }
    }
    // Comes on top of the step above, for a save of exactly version 60. Such a home save gets 50 +
    // 500 here and 50 + 100 from the last two steps, 700 in all.
    if (home && version == 60) {
        AddPremium(ms, 500);
        GenericPopupContent apology;
        apology.Title = UpdateTitle("0.22.0");
        apology.TitleIsTerm = false;
        apology.Texts = {UpdateText(47), UpdateText(48)};
        apology.RewardDisplay = PremiumReward(500);
        apology.RewardDisplayAt = 1;
        apology.Buttons.push_back(GenericPopupContent::GenericAcceptButton());
        Show(std::move(apology));
    }
    // Uses text 46 again as its closing words.
    if (home && AtMost(61)) {
        AddPremium(ms, 50);
        Show(FormU("0.22.2", 50, UpdateText(49), UpdateText(46)));
    }
    // The last step: a save of version 63 or above gets nothing from the ladder. Both texts come
    // from the translations instead of the table.
    if (home && AtMost(62)) {
        AddPremium(ms, 100);
        GenericPopupContent popup =
            FormU("v0.23", 100, Translated("Updates/v0_23_UpdateMessage"), Translated("Updates/v0_23_UpdateThanks"));
        Show(std::move(popup));
    }
}

} // namespace

// Without a run state nothing is done at all, not even the account's part. The popups are added
// behind those already in the outcome, and its flags are only ever set, so one outcome can gather
// several calls.
void Migrate::Game(GameState* gs, MetaState& ms, int savegameVersion, bool isEventGameState,
                   int64_t progressStartTimestamp, Outcome& outcome) {
    if (gs == nullptr) {
        Platform::Log::Error("Cannot migrate gameState, gs is NULL");
        return;
    }
    Ladder{*gs, ms, savegameVersion, isEventGameState, progressStartTimestamp, outcome}.Run();
}

// One fragment per 25 levels, one more per 50 above level 500 and one more per 75 above level
// 1000, each taken from the whole level and rounded down. Level 500 gives 20, level 501 gives 20 +
// 10 = 30, level 1200 gives 48 + 24 + 16 = 88.
int Migrate::BackfillFragmentCount(int maxLevelReached) {
    int count = maxLevelReached / 25;
    if (maxLevelReached > 500) {
        count += maxLevelReached / 50;
    }
    if (maxLevelReached > 1000) {
        count += maxLevelReached / 75;
    }
    return count;
}

// Draws the skills first, adds up the fragments per skill, then cuts each sum to what the
// collection can take and adds it. Returns one line of text for each skill that received
// something, in the order of the skill types.
std::vector<std::string> Migrate::BackfillSkills(MetaState& metaState, const GameState& gameState,
                                                 int64_t progressStartTimestamp) {
    // A run whose skills are unlocked, or one that did not get beyond the threshold, gets nothing,
    // and the account stays untouched.
    if (gameState.HasUnlockedSkills || gameState.MaxLevelReached <= BackfillSkillsThresholdMaxLevels) {
        return {};
    }
    if (metaState.SkillCollection == nullptr) {
        metaState.SkillCollection = std::make_shared<Skills::SkillCollection>();
    }
    int remaining = BackfillFragmentCount(gameState.MaxLevelReached);
    // The low 32 bits of the start time are the seed, with the unsigned cast making a negative
    // time well defined. The chunk sizes below come from the shared generator, so the same start
    // does not promise the same amounts.
    Platform::SeededRandom random(static_cast<uint32_t>(static_cast<uint64_t>(progressStartTimestamp) & 0xffffffffu));
    std::map<Skills::SkillType, int> totals;
    while (remaining > 0) {
        // The last chunk is cut to what is left, so the sum of all chunks does not exceed the
        // count.
        const int chunk = std::min(Platform::SharedRandom::Range(4, 7), remaining);
        const Skills::SkillType type = DrawBackfillSkill(random);
        // Ends the loop with what has been drawn so far, as a fragment needs a skill.
        if (type == Skills::SkillType::None) {
            break;
        }
        // Chunks of the same skill are added up first, so it is checked against its limit once and
        // gets one line in the popup.
        totals[type] += chunk;
        remaining -= chunk;
    }
    std::vector<std::string> lines;
    const auto& unlock = Balancing::Instance().SkillRarityUnlockNumFragments;
    for (auto [type, total] : totals) {
        const Skills::SkillModel* model = Skills::SkillModelDatabase::ModelOf(type);
        // A skill without a model is treated like a model with default values, so it has a limit
        // as well.
        const auto rarity =
            static_cast<std::size_t>(model != nullptr ? model->MaxRarity : Skills::SkillModel().MaxRarity);
        // The number of fragments that unlocks the skill's highest rarity. A rarity outside the
        // table or with an entry of 0 falls back to 1.
        const int cap = rarity < unlock.size() && unlock[rarity] != 0 ? unlock[rarity] : 1;
        const int owned = metaState.SkillCollection->GetNumFragmentsForSkillType(type);
        // With a limit of 20 and 15 fragments owned, a sum of 12 is cut to 5. What is cut off is
        // lost, not given to another skill.
        if (owned + total > cap) {
            total = cap - owned;
        }
        // The limit may already be reached or passed, which leaves 0 or less. Such a skill gets no
        // fragments and no line.
        if (total <= 0) {
            continue;
        }
        metaState.SkillCollection->AddSkillFragments(type, total);
        lines.push_back(Skills::SkillModel::GetFragmentsDescription(type, total));
    }
    return lines;
}

} // namespace Game::Persistence
