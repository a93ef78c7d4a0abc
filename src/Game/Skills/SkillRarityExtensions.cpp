/*
 * Looks up a rarity's colour and name in two five-entry tables indexed by the enum's value, and
 * builds the translated text from both. Values outside the tables get fallbacks, so a rarity moved
 * past Legendary can still be shown.
 */
#include "Game/Skills/SkillRarityExtensions.h"

#include "Library/ColorExtensions.h"
#include "Library/Loca.h"

#include <array>

namespace Game::Skills {

namespace {

constexpr std::array<Platform::ColorF, 5> Colors{{
    {0.8f, 0.8f, 0.8f, 0.2f},
    {0.4f, 0.9f, 0.45f, 0.7f},
    {0.3f, 0.45f, 0.95f, 0.8f},
    {0.8f, 0.2f, 0.7f, 0.9f},
    {1.0f, 0.7f, 0.0f, 1.0f},
}};
constexpr Platform::ColorF OtherColor{0.0f, 0.0f, 0.0f, 1.0f};

constexpr std::array<std::string_view, 5> Names{"Common", "Uncommon", "Rare", "Epic", "Legendary"};

} // namespace

Platform::ColorF SkillRarityExtensions::GetColor(SkillRarity rarity) {
    const int index = static_cast<int>(rarity);
    // The sign is tested before the cast, since a negative index would turn into a huge unsigned
    // one.
    return index >= 0 && index < static_cast<int>(Colors.size()) ? Colors[static_cast<std::size_t>(index)] : OtherColor;
}

std::string SkillRarityExtensions::Name(SkillRarity rarity) {
    const int index = static_cast<int>(rarity);
    return index >= 0 && index < static_cast<int>(Names.size()) ? std::string(Names[static_cast<std::size_t>(index)])
                                                                : std::to_string(index);
}

std::string SkillRarityExtensions::GetDisplayText(SkillRarity rarity, bool isColorized) {
    // Rare looks up "Skills/RarityRare", the value 5 "Skills/Rarity5"; a missing translation gives
    // an empty text.
    const std::string text = Library::Loca::Get("Skills/Rarity" + Name(rarity)).value_or(std::string());
    // Alpha is forced to 1, or Common's 0.2 would leave its text faint.
    return isColorized
               ? Library::ColorExtensions::Color(text, Library::ColorExtensions::WithAlpha(GetColor(rarity), 1.0f))
               : text;
}

SkillRarity SkillRarityExtensions::Offset(SkillRarity rarity, int offset) {
    // Not clamped: Legendary (4) moved by 1 gives 5.
    return static_cast<SkillRarity>(static_cast<int>(rarity) + offset);
}

} // namespace Game::Skills
