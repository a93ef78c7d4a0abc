/*
 * Decides whether the skills tile is open from the running game state, which may be null and then
 * leaves it closed. It refreshes on game state changes, as progress can open the tile during a
 * run.
 */
#include "UI/Vault/SkillsView.h"

#include "EventBus.h"
#include "Game/GameState.h"
#include "Game/Skills/SkillTutorial.h"
#include "Library/Loca.h"

namespace UI::Vault {

TileLook SkillsView::LookOf(const Game::GameState* gameState, const Game::Persistence::MetaState* /*metaState*/) {
    bool hasUnlockedSkills = false;
    if (gameState != nullptr) {
        // An event state opens the tile at once; otherwise the unlock and the first pick step are
        // both needed. FTUESteps is a bit set: were the step's bit 4, a value of 6 would contain
        // it and 3 would not.
        hasUnlockedSkills =
            gameState->IsEvent() || (gameState->HasUnlockedSkills &&
                                     (gameState->FTUESteps & Game::Skills::SkillTutorial::FirstSkillPickStep) != 0);
    }
    TileLook look;
    look.Title = Library::Loca::GetSmallCaps("Vault/SkillsTitle");
    look.Description = Library::Loca::Get("Vault/SkillsDesc").value_or(std::string());
    look.ButtonText = Library::Loca::GetUpper(hasUnlockedSkills ? "Main/ButtonShow" : "Main/ButtonSoon");
    look.Interactable = hasUnlockedSkills;
    return look;
}

TileLook SkillsView::Look() const {
    return LookOf(Game::GameState::Instance.get(), nullptr);
}

void SkillsView::Subscribe() {
    EventBus::OnLanguageChanged.Add(this, [this] { Refresh(); });
    EventBus::OnGameStateChanged.Add(this, [this](Game::GameState&) { Refresh(); });
}

void SkillsView::Unsubscribe() {
    EventBus::OnLanguageChanged.Remove(this);
    EventBus::OnGameStateChanged.Remove(this);
}

} // namespace UI::Vault
