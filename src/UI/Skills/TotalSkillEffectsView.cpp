/*
 * Turns the skills held at one merge level into name and value pairs and shows them as a column of
 * child line views. Initialize destroys the old views, asks LinesOf for the pairs and hands each
 * to AddEntryLine. LinesOf is static and reads only the running game, so it works without a view.
 * Create has to set the parent and width beforehand, since AddEntryLine adds nothing without a
 * parent.
 */
#include "UI/Skills/TotalSkillEffectsView.h"

#include "Game/GameState.h"
#include "Game/Skills/SkillEffectController.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/Ui/ContentSizeFitter.h"
#include "Platform/Ui/RectTransform.h"
#include "Platform/Ui/VerticalLayoutGroup.h"
#include "UI/Skills/SkillEffectLineView.h"
#include "UI/UiBuild.h"

#include <algorithm>

namespace UI::Skills {

namespace {

using Game::Skills::SkillType;

// Cuts the text at each "//" and always returns at least one part: "A//5" gives "A" and "5", and
// empty text gives one empty part. LinesOf relies on this when it reads parts[0] unchecked.
std::vector<std::string> Split(const std::string& text) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (std::size_t at = text.find("//"); at != std::string::npos; at = text.find("//", start)) {
        parts.push_back(text.substr(start, at - start));
        start = at + 2;
    }
    parts.push_back(text.substr(start));
    return parts;
}

} // namespace

TotalSkillEffectsView& TotalSkillEffectsView::Create(Platform::GameObject& parent, float width) {
    Platform::GameObject& object = UiBuild::Rect(parent, "TotalEffects", {width, 0.0f}).GetGameObject();
    auto& column = object.AddComponent<Platform::Ui::VerticalLayoutGroup>();
    // The column stacks the lines without resizing them, and the fitter takes the height from the
    // stack, so the rectangle can start at height 0.
    column.childControlWidth = false;
    column.childControlHeight = false;
    column.childAlignment = Platform::Ui::ChildAlignment::UpperCenter;
    column.spacing = 4.0f;
    auto& fitter = object.AddComponent<Platform::Ui::ContentSizeFitter>();
    fitter.verticalFit = Platform::Ui::ContentSizeFitter::Fit::PreferredSize;
    TotalSkillEffectsView& view = object.AddComponent<TotalSkillEffectsView>();
    view._linesParent = Platform::Ref<Platform::GameObject>(object);
    view._width = width;
    return view;
}

std::vector<TotalSkillEffectsView::Line> TotalSkillEffectsView::LinesOf(int ballMergeLevel) {
    std::vector<Line> lines;
    const Game::GameState* state = Game::GameState::Instance.get();
    // The range is checked before the cast to size_t, where a negative level would become a huge
    // index.
    if (state == nullptr || ballMergeLevel < 0 || ballMergeLevel >= Game::GameState::NumMergeLevels) {
        return lines;
    }
    const auto& skills = state->Skills.ActiveSkills[static_cast<std::size_t>(ballMergeLevel)];
    const Game::Skills::SkillEffects& effects =
        Game::Skills::SkillEffectController::Current().GetSkillEffects(ballMergeLevel);
    bool criticalsShown = false;
    // Walking the type numbers, not the held skills, fixes the order and gives one entry even when
    // several skills share a type.
    for (int value = 0; value <= static_cast<int>(SkillType::CriticalChance); ++value) {
        const auto type = static_cast<SkillType>(value);
        const bool isCritical = type == SkillType::CriticalDamage || type == SkillType::CriticalChance;
        if (isCritical && criticalsShown) {
            continue;
        }
        const bool held = std::any_of(skills.begin(), skills.end(), [type](const Game::Skills::ActiveSkill& skill) {
            return skill.SkillType == type;
        });
        if (!held) {
            continue;
        }
        const std::vector<std::string> parts = Split(effects.GetTotalSkillEffectDescription(type, "//"));
        lines.emplace_back(parts[0], parts.size() > 1 ? parts[1] : std::string());
        // Four parts are two pairs: "A//1//B//2" gives the lines (A, 1) and (B, 2). The flag then
        // skips the other critical type, which would repeat them. With fewer parts it stays false
        // and each critical type is handled by itself.
        if (parts.size() == 4) {
            criticalsShown = true;
            lines.emplace_back(parts[2], parts[3]);
        }
    }
    return lines;
}

void TotalSkillEffectsView::Initialize(int ballMergeLevel) {
    for (const auto& line : _lines) {
        // A line view may already be gone, in which case its reference yields null and there is
        // nothing to destroy.
        if (SkillEffectLineView* view = line.Get()) {
            view->GetGameObject().Destroy();
        }
    }
    _lines.clear();
    const std::vector<Line> lines = LinesOf(ballMergeLevel);
    for (const Line& line : lines) {
        AddEntryLine(line.first, line.second);
    }
    GetGameObject().SetAsLastSibling();
    GetGameObject().SetActive(!lines.empty());
}

void TotalSkillEffectsView::AddEntryLine(const std::string& skillEffectName, const std::string& skillEffectValue) {
    Platform::GameObject* parent = _linesParent.Get();
    if (parent == nullptr) {
        return;
    }
    SkillEffectLineView& line = SkillEffectLineView::Create(*parent, _width);
    line.Set(skillEffectName, skillEffectValue);
    _lines.emplace_back(line);
}

} // namespace UI::Skills
