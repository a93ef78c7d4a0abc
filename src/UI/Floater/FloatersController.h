#pragma once

#include "Game/FloaterType.h"
#include "Platform/Scene/Component.h"
#include "Platform/Scene/Ref.h"
#include "UI/Floater/Floater.h"

#include <functional>
#include <memory>
#include <string_view>
#include <vector>

namespace Game {
class Reward;
}
namespace Platform::Ui {
class RectTransform;
}

namespace UI::Floater {

// The row of floaters over the game screen: game controllers and services add floaters here, and the ones that
// belong to the current run are cleared when the player ascends or switches between the home game and an event.
class FloatersController final : public Platform::Component {
public:
    // The running controller; null without a main screen.
    static inline FloatersController* Instance = nullptr;

    // A floater is volatile when it shows plain cash that was not bought, or is a gift, hint or theme unlock.
    static bool IsVolatile(Game::FloaterType type, const Game::Reward* reward);

    // The row's places: a floater that comes takes the first free one and one that goes leaves its place free, so
    // the others keep theirs and a tap lands on the floater the player aimed at.
    static constexpr int Places = 4;
    static constexpr const char* FreePlaceName = "FreePlace";

    // Where floaters are made, its places free; set by the screen that holds the row.
    void SetFloatersParent(Platform::GameObject& parent);
    // Takes the floater away, its place left free.
    void Remove(Floater& floater);

    Floater* AddFloater(Game::FloaterType floaterType, std::shared_ptr<Game::Reward> reward,
                        Floater::Callback callback);
    Floater* AddFloater(Game::FloaterType floaterType, std::string_view titleTerm, Floater::Callback callback);
    // The gift's floater, which catches the flying icon.
    Floater* AddLockedRewardFloater(Game::FloaterType floaterType, std::shared_ptr<Game::Reward> reward,
                                    Floater::Callback callback, Platform::Ui::RectTransform& floatingRewardIcon);
    void RemoveAllAdOffers();
    void ClearVolatileFloaters();

    // The floaters that still exist, in the order they were made.
    std::vector<Floater*> Floaters() const;
    // Entries kept so far, including those of floaters destroyed since the last clearing.
    std::size_t EntryCount() const { return _floaters.size(); }

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    Floater* Make();
    // A free place at the row's index.
    void AddFreePlace(std::size_t index);

    Platform::Ref<Platform::GameObject> _floatersParent;
    std::vector<Platform::Ref<Floater>> _floaters;
    std::vector<Platform::Ref<Floater>> _floatersToRemove;
};

} // namespace UI::Floater
