#pragma once

#include "Game/Skills/SkillModel.h"

#include <array>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace Game::Skills {

// The authored skill models in display order, read from "Skills/SkillModels.json", and the same models by type.
// The composition root makes it before anything draws, prices or shows a skill. A type without a model (None, or
// one the data left out) has none: the rules skip it and the screens show nothing for it.
//
// The data's effect values are shares for damage, money, speed, criticals and soul sparks (0.1 is +10 %), price
// multipliers below 1 for the two cost skills, seconds off the re-aim wait, and 1 for the two switch skills, whose
// highest rarity is Common. Spark prices read merge level 0's effects only, so that skill is offered there alone.
class SkillModelDatabase {
public:
    static constexpr const char* ResourceName = "Skills/SkillModels.json";
    // The number of SkillType values, None included.
    static constexpr int TotalNumSkillTypes = 12;

    // The database in effect; null until the root makes one.
    static SkillModelDatabase* Instance;

    SkillModelDatabase() : SkillModelDatabase(std::vector<SkillModel>{}) {}
    explicit SkillModelDatabase(std::vector<SkillModel> models);

    // The authored models; an unreadable or unusable file logs an error and gives an empty database.
    static SkillModelDatabase Load();
    // The models of the text; nullopt with the reason when it is no list of models. Models that break a rule
    // (unknown or repeated type, None, weights below 0, a merge level outside 0 to 5, a rarity shown past Legendary)
    // are left out with an error each.
    static std::optional<SkillModelDatabase> FromJson(std::string_view text, std::string* error);

    const std::vector<SkillModel>& SkillModels() const { return _skillModels; }
    // The model of the type; null when there is none.
    const SkillModel* GetSkillModel(SkillType skillType) const;
    // GetSkillModel of the database in effect; null without one.
    static const SkillModel* ModelOf(SkillType skillType);

private:
    std::vector<SkillModel> _skillModels;
    std::array<int, TotalNumSkillTypes> _skillModelsByType{};
};

} // namespace Game::Skills
