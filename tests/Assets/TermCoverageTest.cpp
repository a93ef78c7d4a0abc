/*
 * Holds the localization terms used by the game against the shipped language files. Terms are
 * collected in two ways: a scan of the source text finds those written out in full, and
 * FamilyTerms rebuilds those joined from a prefix and a name at run time. Both are looked up in
 * EnglishTerms. A last test compares every other language with the English table in both
 * directions.
 */
#include "Game/BoostType.h"
#include "Game/Collectibles/LevelThemeDatabase.h"
#include "Game/RewardType.h"
#include "Game/Skills/SkillType.h"
#include "Game/UpgradeType.h"
#include "Platform/Json/JsonValue.h"
#include "Platform/Localization/Localization.h"
#include "Platform/Scene/Resources.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <optional>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <string_view>
#include <vector>

namespace {

// Literals shaped like terms that are not terms: an object path in a comment example and the atlas resource.
const std::set<std::string> NonTerms{"Root/Child/Grandchild", "Child/Grandchild", "Sprites/icons_sprite_atlas_01"};

// A file that cannot be read as a JSON object is reported with ADD_FAILURE, because the fatal
// ASSERT macros cannot be used in a function that returns a value. The caller then gets an empty
// set, and its lookups fail too.
std::set<std::string> EnglishTerms() {
    std::ifstream in(std::filesystem::path(VELMORA_ASSETS_DIR) / "Languages" / "lang-en.json", std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    std::string error;
    const auto root = Platform::JsonValue::Parse(text.str(), &error);
    std::set<std::string> terms;
    if (!root.has_value() || !root->IsObject()) {
        ADD_FAILURE() << "lang-en.json is no JSON object: " << error;
        return terms;
    }
    for (const auto& [term, value] : root->Members()) {
        // A term whose value is empty or not a string is left out, so it counts as missing.
        if (value.AsString() != nullptr && !value.AsString()->empty()) {
            terms.insert(term);
        }
    }
    return terms;
}

struct Use {
    std::string term;
    std::string where;
};

// Every complete term literal of the game's sources. A literal followed by "+" starts a term built from a name
// (those families are expanded below); paths and file names, with their "." or closing "/", never match.
std::vector<Use> TermLiteralsInSources() {
    // Group 1 is the text between the quotes; a backslash is taken together with the character
    // after it, so an escaped quote does not end the literal. Group 2 matches when a plus sign
    // follows, as in "Skills/SkillName" + name, which marks a prefix and not a whole term.
    static const std::regex literal(R"re("((?:[^"\\\n]|\\.)*)"(\s*\+)?)re");
    // A capital letter first, then at least one slash with a name after it: "Main/ButtonSoon" is a
    // term, "Main" is not.
    static const std::regex termShape(R"([A-Z][A-Za-z0-9]*(/[A-Za-z0-9_]+)+)");
    // Expects src to lie beside the assets folder.
    const std::filesystem::path sourceRoot = std::filesystem::path(VELMORA_ASSETS_DIR).parent_path() / "src";
    std::vector<Use> uses;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(sourceRoot)) {
        const std::string extension = entry.path().extension().string();
        if (!entry.is_regular_file() || (extension != ".cpp" && extension != ".h")) {
            continue;
        }
        std::ifstream in(entry.path());
        std::string line;
        // Matching goes line by line, which gives the line number for the report. A plus sign is
        // therefore seen only on the same line as its literal; a prefix with the plus on the next
        // line would be taken for a whole term.
        for (int number = 1; std::getline(in, line); ++number) {
            if (line.find("#include") != std::string::npos) {
                continue;
            }
            for (auto it = std::sregex_iterator(line.begin(), line.end(), literal); it != std::sregex_iterator();
                 ++it) {
                const std::string text = (*it)[1].str();
                const bool isPrefix = (*it)[2].matched;
                if (!isPrefix && std::regex_match(text, termShape) && NonTerms.count(text) == 0) {
                    uses.push_back({text, std::filesystem::relative(entry.path(), sourceRoot).string() + ":" +
                                              std::to_string(number)});
                }
            }
        }
    }
    return uses;
}

// The names of an enumeration whose values run from 0 without gaps.
template <class Enum> std::vector<std::string> NamesOf() {
    // Relies on ToString giving an empty name past the last value. A nameless value in the middle
    // would end the list early and leave the later names unchecked. The limit of 256 only keeps
    // the loop finite.
    std::vector<std::string> names;
    for (int value = 0; value < 256; ++value) {
        const std::string_view name = ToString(static_cast<Enum>(value));
        if (name.empty()) {
            break;
        }
        names.emplace_back(name);
    }
    return names;
}

// Terms the code builds from names, expanded over the names they take.
std::vector<std::string> FamilyTerms() {
    // Each block repeats a way in which the code joins a term. The source scan skips prefixes, so
    // a new family of joined terms is checked only after it gets a block here.
    std::vector<std::string> terms;
    for (const std::string& name : NamesOf<Game::BoostType>()) {
        terms.push_back("Boosts/Title/" + name);
        terms.push_back("Boosts/Desc/" + name);
    }
    for (const std::string& name : NamesOf<Game::RewardType>()) {
        terms.push_back("Reward/" + name + "Title");
        terms.push_back("Reward/" + name + "Desc");
    }
    for (const std::string& name : NamesOf<Game::Skills::SkillType>()) {
        terms.push_back("Skills/SkillName" + name);
        terms.push_back("Skills/SkillDescription" + name);
        terms.push_back("Skills/SkillLongDesc" + name);
    }
    for (const char* rarity : {"Common", "Uncommon", "Rare", "Epic", "Legendary"}) {
        terms.push_back(std::string("Skills/Rarity") + rarity);
    }
    for (const std::string& name : NamesOf<Game::UpgradeType>()) {
        terms.push_back("Upgrade/" + name + "Title");
        terms.push_back("Upgrade/" + name + "Desc");
    }
    // Covers the powers 6, 9, 12 and so on up to 90, which makes 29 powers with two terms each,
    // such as Num/TenTTP6 and Num/TenTTP6S.
    for (int power = 6; power <= 90; power += 3) {
        terms.push_back("Num/TenTTP" + std::to_string(power));
        terms.push_back("Num/TenTTP" + std::to_string(power) + "S");
    }
    for (const char* format : {"default", "scientific", "calc", "idle"}) {
        terms.push_back(std::string("Num/Format_") + format);
    }
    // These are string parameters of the chapter reward and not names of an enumeration, so they
    // have to be listed by hand.
    for (const char* key : {"UnlockAutoMerge", "OfflineTimeSeconds", "AddBallPriceReduction", "LevelUpPriceReduction",
                            "UpgradesPriceReduction"}) {
        terms.push_back(std::string("Reward/Chapter") + key + "Title");
        terms.push_back(std::string("Reward/Chapter") + key + "Desc");
    }
    // Theme ids come from data, so the database is loaded to learn them. The resource root is set
    // first so that Load looks in the shipped assets.
    Platform::Resources::SetRoot(VELMORA_ASSETS_DIR);
    const Game::Collectibles::LevelThemeDatabase themes = Game::Collectibles::LevelThemeDatabase::Load();
    for (const auto& entry : themes.Entries()) {
        terms.push_back("Theme/Level/Title/" + entry.Id());
    }
    return terms;
}

TEST(TermCoverageTest, EveryTermInTheSourcesHasAnEnglishText) {
    const std::set<std::string> english = EnglishTerms();
    const std::vector<Use> uses = TermLiteralsInSources();
    // The scan must see the sources at all, or it would pass on nothing.
    ASSERT_GT(uses.size(), 100U);
    for (const Use& use : uses) {
        // The set holds a term at most once, so the count is 1 when it has a text and 0 when it is
        // missing.
        EXPECT_EQ(english.count(use.term), 1U) << use.term << " at " << use.where;
    }
}

TEST(TermCoverageTest, EveryTermBuiltFromANameHasAnEnglishText) {
    const std::set<std::string> english = EnglishTerms();
    for (const std::string& term : FamilyTerms()) {
        EXPECT_EQ(english.count(term), 1U) << term;
    }
}

// Returns the parsed table itself, because the comparison needs the texts and not just the terms.
// A failed parse comes back as an empty optional, which the caller must check.
std::optional<Platform::JsonValue> Table(std::string_view language) {
    std::ifstream in(std::filesystem::path(VELMORA_ASSETS_DIR) / "Languages" /
                         ("lang-" + std::string(language) + ".json"),
                     std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return Platform::JsonValue::Parse(text.str());
}

// What a translation must keep exactly as the English text has it: the placeholders, the rich-text tags and the
// line breaks, each as often.
std::multiset<std::string> KeptParts(const std::string& text) {
    // A multiset compares how often each part occurs but not where, so a translation may reorder
    // its placeholders. "<b>{VALUE}</b>" gives three parts: the opening tag, the placeholder and
    // the closing tag.
    static const std::regex part(R"(\{[A-Z0-9_]+\}|<[^<>]+>|\n)");
    std::multiset<std::string> parts;
    for (auto it = std::sregex_iterator(text.begin(), text.end(), part); it != std::sregex_iterator(); ++it) {
        parts.insert(it->str());
    }
    return parts;
}

TEST(TermCoverageTest, EveryLanguageTranslatesEveryEnglishTermKeepingItsPlaceholdersAndTags) {
    const std::optional<Platform::JsonValue> english = Table("en");
    ASSERT_TRUE(english.has_value() && english->IsObject());
    for (const std::string_view language : Platform::Localization::Languages) {
        if (language == "en") {
            continue;
        }
        SCOPED_TRACE(std::string(language));
        const std::optional<Platform::JsonValue> table = Table(language);
        // Fatal, so a broken file ends the test and the languages after it are not checked in that
        // run. A single missing translation below is only recorded, and the loop goes on.
        ASSERT_TRUE(table.has_value() && table->IsObject()) << "lang-" << language << ".json is no JSON object";
        for (const auto& [term, value] : english->Members()) {
            const Platform::JsonValue* translated = table->Find(term);
            if (translated == nullptr || translated->AsString() == nullptr || translated->AsString()->empty()) {
                ADD_FAILURE() << term << " has no translation";
                continue;
            }
            EXPECT_EQ(KeptParts(*translated->AsString()), KeptParts(*value.AsString())) << term;
        }
        // The other direction: finds terms that are misspelt in a translation or were left there
        // after the English term was renamed or removed.
        for (const auto& [term, value] : table->Members()) {
            EXPECT_NE(english->Find(term), nullptr) << term << " is no English term";
        }
    }
}

} // namespace
