/*
 * Loads the skill models from a JSON resource and finds them by skill type. Load reads the text
 * and passes it to FromJson, which checks each entry through ParseModel and hands the accepted
 * ones to the constructor, where a table from type to list position is built. A broken entry costs
 * only itself, while an unreadable document leaves the database without models. Lookups through
 * ModelOf depend on Instance being set and give null until then.
 */
#include "Game/Skills/SkillModelDatabase.h"

#include "Platform/Json/JsonValue.h"
#include "Platform/Log/Log.h"
#include "Platform/Scene/Resources.h"

#include <array>
#include <utility>

namespace Game::Skills {

SkillModelDatabase* SkillModelDatabase::Instance = nullptr;

namespace {

using Platform::JsonValue;

// The spellings accepted for maxRarity; the comparison is exact, so "common" is not recognised.
constexpr std::array<std::pair<std::string_view, SkillRarity>, 5> RarityNames{{
    {"Common", SkillRarity::Common},
    {"Uncommon", SkillRarity::Uncommon},
    {"Rare", SkillRarity::Rare},
    {"Epic", SkillRarity::Epic},
    {"Legendary", SkillRarity::Legendary},
}};

std::optional<SkillRarity> ParseRarity(const std::string& name) {
    for (const auto& [text, rarity] : RarityNames) {
        if (text == name) {
            return rarity;
        }
    }
    return std::nullopt;
}

// Reads one model; the reason it cannot be used otherwise.
std::optional<SkillModel> ParseModel(const JsonValue& value, std::string& reason) {
    if (!value.IsObject()) {
        reason = "is no object";
        return std::nullopt;
    }
    SkillModel model;
    // A missing member, a value that is no string, an unknown name and None all end in the same
    // rejection, since a model without a usable type could not be looked up.
    const JsonValue* type = value.Find("skillType");
    const std::string* typeName = type != nullptr ? type->AsString() : nullptr;
    const std::optional<SkillType> parsed = typeName != nullptr ? ParseSkillType(*typeName) : std::nullopt;
    if (!parsed.has_value() || *parsed == SkillType::None) {
        reason = "has no skill type of a skill";
        return std::nullopt;
    }
    model.SkillType = *parsed;
    // Optional members: an absent one keeps the default from SkillModel and counts as success,
    // while one of the wrong kind fails. Leaving out maxBallMergeLevel gives 5, but writing it as
    // a string rejects the model.
    const auto readInt = [&value](const char* member, int& out) {
        const JsonValue* field = value.Find(member);
        const std::optional<int32_t> number = field != nullptr ? field->AsInt32() : std::nullopt;
        if (number.has_value()) {
            out = *number;
        }
        return field == nullptr || number.has_value();
    };
    const auto readBool = [&value](const char* member, bool& out) {
        const JsonValue* field = value.Find(member);
        const std::optional<bool> flag = field != nullptr ? field->AsBool() : std::nullopt;
        if (flag.has_value()) {
            out = *flag;
        }
        return field == nullptr || flag.has_value();
    };
    // Unlike the two readers above, this one also fails on an absent member, so all five effect
    // values must be written out, even those that are 0.
    const auto readDouble = [&value](const char* member, double& out) {
        const JsonValue* field = value.Find(member);
        const std::optional<double> number = field != nullptr ? field->AsDouble() : std::nullopt;
        if (number.has_value()) {
            out = *number;
        }
        return field != nullptr && number.has_value();
    };
    // The chain stops at the first failure. The model may then be partly filled, which does not
    // matter because it is discarded.
    bool ok = readInt("skillPickDropWeight", model.SkillPickDropWeight) &&
              readInt("lootDropWeight", model.LootDropWeight) &&
              readBool("isEnabledForLootDrops", model.IsEnabledForLootDrops) &&
              readBool("isUniquePerMergeLevel", model.IsUniquePerMergeLevel) &&
              readInt("maxBallMergeLevel", model.MaxBallMergeLevel) &&
              readInt("skillRarityDisplayOffset", model.SkillRarityDisplayOffset);
    ok = ok && readDouble("effectCommon", model.EffectCommon) && readDouble("effectUncommon", model.EffectUncommon) &&
         readDouble("effectRare", model.EffectRare) && readDouble("effectEpic", model.EffectEpic) &&
         readDouble("effectLegendary", model.EffectLegendary);
    if (!ok) {
        reason = "has a field of the wrong kind or lacks an effect value";
        return std::nullopt;
    }
    // Without this member the model keeps Legendary as its highest rarity; a present but unknown
    // name rejects the model instead of falling back.
    if (const JsonValue* rarity = value.Find("maxRarity"); rarity != nullptr) {
        const std::string* name = rarity->AsString();
        const std::optional<SkillRarity> maxRarity = name != nullptr ? ParseRarity(*name) : std::nullopt;
        if (!maxRarity.has_value()) {
            reason = "has an unknown maxRarity";
            return std::nullopt;
        }
        model.MaxRarity = *maxRarity;
    }
    // The sprite is the lenient case: a missing or non-string value leaves the name empty and the
    // model is still accepted.
    if (const JsonValue* sprite = value.Find("sprite"); sprite != nullptr && sprite->AsString() != nullptr) {
        model.Sprite = *sprite->AsString();
    }
    // Zero is allowed; only negative weights are refused.
    if (model.SkillPickDropWeight < 0 || model.LootDropWeight < 0) {
        reason = "has a negative weight";
        return std::nullopt;
    }
    // The range matches the six merge levels, numbered 0 to 5, for which SkillEffectController
    // keeps effects.
    if (model.MaxBallMergeLevel < 0 || model.MaxBallMergeLevel > 5) {
        reason = "has a highest merge level outside 0 to 5";
        return std::nullopt;
    }
    // Every rarity it can be offered at must have a colour and a name on screen.
    if (model.SkillRarityDisplayOffset < 0 ||
        static_cast<int>(model.MaxRarity) + model.SkillRarityDisplayOffset > static_cast<int>(SkillRarity::Legendary)) {
        // A model that leaves maxRarity at Legendary ends here with any offset above 0.
        reason = "would show a rarity past Legendary";
        return std::nullopt;
    }
    return model;
}

} // namespace

// The table stores positions rather than pointers, so it stays correct when the database is copied
// or moved along with its list. If a type occurs more than once, the first model keeps the slot.
SkillModelDatabase::SkillModelDatabase(std::vector<SkillModel> models) : _skillModels(std::move(models)) {
    // Position 0 is a real model, so -1 has to mark the types without one.
    _skillModelsByType.fill(-1);
    for (std::size_t i = 0; i < _skillModels.size(); ++i) {
        const int type = static_cast<int>(_skillModels[i].SkillType);
        if (type >= 0 && type < TotalNumSkillTypes && _skillModelsByType[static_cast<std::size_t>(type)] < 0) {
            _skillModelsByType[static_cast<std::size_t>(type)] = static_cast<int>(i);
        }
    }
}

// Gives nullopt only when the text is no JSON or has no skillModels array. An empty array, or one
// whose entries are all rejected, still gives a database.
std::optional<SkillModelDatabase> SkillModelDatabase::FromJson(std::string_view text, std::string* error) {
    const auto fail = [error](std::string reason) -> std::optional<SkillModelDatabase> {
        // Callers may pass null when they do not need the reason.
        if (error != nullptr) {
            *error = std::move(reason);
        }
        return std::nullopt;
    };
    std::string parseError;
    const std::optional<JsonValue> root = JsonValue::Parse(text, &parseError);
    if (!root.has_value()) {
        return fail("skill model database is no JSON: " + parseError);
    }
    const JsonValue* list = root->Find("skillModels");
    if (list == nullptr || !list->IsArray()) {
        return fail("skill model database has no skillModels list");
    }
    std::vector<SkillModel> models;
    std::array<bool, TotalNumSkillTypes> seen{};
    for (std::size_t i = 0; i < list->Items().size(); ++i) {
        std::string reason;
        std::optional<SkillModel> model = ParseModel(list->Items()[i], reason);
        if (!model.has_value()) {
            Platform::Log::Error("Skill model " + std::to_string(i) + " " + reason + "; left out");
            continue;
        }
        const auto type = static_cast<std::size_t>(model->SkillType);
        // Only accepted models are marked as seen, so a rejected entry does not block a later
        // valid one of the same type.
        if (seen[type]) {
            Platform::Log::Error("Skill model of " + std::string(ToString(model->SkillType)) +
                                 " appears twice; the later one is left out");
            continue;
        }
        seen[type] = true;
        models.push_back(std::move(*model));
    }
    return SkillModelDatabase(std::move(models));
}

// Does not report failure to the caller: both error paths log and return a default-constructed
// database, so the game goes on without skills.
SkillModelDatabase SkillModelDatabase::Load() {
    const std::optional<std::string> text = Platform::Resources::ReadText(ResourceName);
    if (!text.has_value()) {
        Platform::Log::Error(std::string("Skill model database ") + ResourceName + " could not be read; no skills");
        return SkillModelDatabase();
    }
    std::string error;
    std::optional<SkillModelDatabase> database = FromJson(*text, &error);
    if (!database.has_value()) {
        Platform::Log::Error(error + "; no skills");
        return SkillModelDatabase();
    }
    // Moves the content out of the optional; returning *database alone would copy the whole model
    // list.
    return std::move(*database);
}

// The range check comes first because the type is used as an array index. The returned pointer
// refers into this database's own list, so it must not be kept after the database is destroyed or
// replaced.
const SkillModel* SkillModelDatabase::GetSkillModel(SkillType skillType) const {
    const int type = static_cast<int>(skillType);
    if (type < 0 || type >= TotalNumSkillTypes) {
        return nullptr;
    }
    const int index = _skillModelsByType[static_cast<std::size_t>(type)];
    return index >= 0 ? &_skillModels[static_cast<std::size_t>(index)] : nullptr;
}

// Null means either that no database is set or that the type has no model. Callers have to check
// for it, as SkillEffects::Recalculate does by skipping the skill.
const SkillModel* SkillModelDatabase::ModelOf(SkillType skillType) {
    return Instance != nullptr ? Instance->GetSkillModel(skillType) : nullptr;
}

} // namespace Game::Skills
