/*
 * Keeps a row of floaters in step with a list of references to them. The add methods go through
 * Make, which puts a new floater where the first free place stood, and Remove puts a free place
 * back where a floater was. Remove leaves the list alone: RemoveAllAdOffers erases the entries it
 * removes, and ClearVolatileFloaters sweeps out dead ones as well. While enabled, the controller
 * runs that clearing on ascending and on a switch of game state.
 */
#include "UI/Floater/FloatersController.h"

#include "EventBus.h"
#include "Game/Reward.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/Ui/RectTransform.h"
#include "UI/UiBuild.h"

#include <algorithm>
#include <utility>

namespace UI::Floater {

// Cash that was not bought is volatile whatever the floater's type. The three types below are
// volatile whatever the reward, and a null reward leaves the decision to the type alone.
bool FloatersController::IsVolatile(Game::FloaterType type, const Game::Reward* reward) {
    if (reward != nullptr && reward->RewardType == Game::RewardType::Cash && !reward->IsIapReward) {
        return true;
    }
    return type == Game::FloaterType::MysteryReward || type == Game::FloaterType::Tutorial ||
           type == Game::FloaterType::ThemeUnlocked;
}

void FloatersController::OnDestroy() {
    // Only the registered controller clears the pointer, so the end of another one does not
    // unregister it.
    if (Instance == this) {
        Instance = nullptr;
    }
}

void FloatersController::OnEnable() {
    // Handlers are registered under this as their key, which is how OnDisable finds them. While
    // disabled, the controller clears nothing on these events.
    EventBus::OnAscended.Add(this, [this](int) { ClearVolatileFloaters(); });
    EventBus::OnGameStateSwitched.Add(this, [this] { ClearVolatileFloaters(); });
}

void FloatersController::OnDisable() {
    EventBus::OnAscended.Remove(this);
    EventBus::OnGameStateSwitched.Remove(this);
}

void FloatersController::SetFloatersParent(Platform::GameObject& parent) {
    _floatersParent = Platform::Ref<Platform::GameObject>(parent);
    for (int place = 0; place < Places; ++place) {
        // The child count is the index just past the end, so places are added after whatever the
        // parent already holds: 0, 1, 2 and 3 for an empty one.
        AddFreePlace(parent.Children().size());
    }
}

void FloatersController::AddFreePlace(std::size_t index) {
    Platform::GameObject* parent = _floatersParent.Get();
    if (parent == nullptr) {
        return;
    }
    Platform::GameObject& place = UiBuild::Rect(*parent, FreePlaceName, {Floater::Size, Floater::Size}).GetGameObject();
    place.SetSiblingIndex(index);
}

// Returns null while no parent is set, and the add methods pass that null on to their callers.
Floater* FloatersController::Make() {
    Platform::GameObject* parent = _floatersParent.Get();
    if (parent == nullptr) {
        return nullptr;
    }
    Platform::GameObject* free = nullptr;
    for (const auto& child : parent->Children()) {
        if (child->Name() == FreePlaceName) {
            free = child.get();
            break;
        }
    }
    Floater& floater = Floater::Create(*parent);
    if (free != nullptr) {
        // The floater takes the free place's index before that place is destroyed, so the others
        // keep their positions. In a row of one floater and three free places the new one gets
        // index 1. With no free place left it stays where Create put it.
        floater.GetGameObject().SetSiblingIndex(free->SiblingIndex());
        free->Destroy();
    }
    _floaters.emplace_back(floater);
    return &floater;
}

void FloatersController::Remove(Floater& floater) {
    Platform::GameObject& object = floater.GetGameObject();
    Platform::GameObject* parent = _floatersParent.Get();
    // A second removal of the same floater must not add another free place.
    if (object.IsDestroyed()) {
        return;
    }
    if (parent != nullptr && object.Parent() == parent) {
        // The index has to be read while the floater is still in the row. The free place goes in
        // there first and the floater is destroyed after.
        AddFreePlace(object.SiblingIndex());
        object.Destroy();
        // Past the row's places (more floaters than places came), the free places at its end go.
        while (parent->Children().size() > static_cast<std::size_t>(Places) &&
               parent->Children().back()->Name() == FreePlaceName) {
            // Example with five floaters: removing the second leaves a free place at index 1 and
            // five children, as the last child is a floater. Removing the last one then leaves a
            // free place at the end, which goes, and four remain. The loop relies on Destroy
            // taking the child out of the list at once.
            parent->Children().back()->Destroy();
        }
        return;
    }
    // A floater that does not hang under the row's parent has no place to leave free.
    object.Destroy();
}

Floater* FloatersController::AddFloater(Game::FloaterType floaterType, std::shared_ptr<Game::Reward> reward,
                                        Floater::Callback callback) {
    Floater* floater = Make();
    if (floater != nullptr) {
        floater->Show(floaterType, std::move(reward), std::move(callback));
    }
    return floater;
}

Floater* FloatersController::AddFloater(Game::FloaterType floaterType, std::string_view titleTerm,
                                        Floater::Callback callback) {
    Floater* floater = Make();
    if (floater != nullptr) {
        floater->Show(floaterType, titleTerm, std::move(callback));
    }
    return floater;
}

Floater* FloatersController::AddLockedRewardFloater(Game::FloaterType floaterType, std::shared_ptr<Game::Reward> reward,
                                                    Floater::Callback callback,
                                                    Platform::Ui::RectTransform& floatingRewardIcon) {
    Floater* floater = Make();
    if (floater != nullptr) {
        floater->ShowMystery(floaterType, std::move(reward), std::move(callback), floatingRewardIcon);
    }
    return floater;
}

void FloatersController::RemoveAllAdOffers() {
    for (auto it = _floaters.rbegin(); it != _floaters.rend();) {
        Floater* floater = it->Get();
        if (floater != nullptr && floater->Type() == Game::FloaterType::AdOffer) {
            Remove(*floater);
            // Erasing while walking backwards: std::next(it).base() is the forward iterator to the
            // current entry, and erase returns the one after it. In A, B, C with B erased that is
            // C, and the reverse iterator made from it points to A, the next to visit.
            it = std::make_reverse_iterator(_floaters.erase(std::next(it).base()));
        } else {
            ++it;
        }
    }
}

// Removes the floaters that IsVolatile picks out, in two passes: the loop only destroys and notes
// them, and the list is shortened afterwards, so the iteration is not upset.
void FloatersController::ClearVolatileFloaters() {
    bool giftCleared = false;
    for (const auto& entry : _floaters) {
        Floater* floater = entry.Get();
        if (floater == nullptr || !IsVolatile(floater->Type(), floater->Reward().get())) {
            continue;
        }
        if (floater->Type() == Game::FloaterType::MysteryReward) {
            // The gift stays in the run's uncollected rewards: free it to be shown again, with a new flying icon.
            if (floater->Reward() != nullptr) {
                floater->Reward()->IsBeingDisplayed = false;
                giftCleared = true;
            }
            // Until CatchIcon has taken it under the holder the icon is not part of the floater,
            // and it would stay on the screen without this.
            if (Platform::Ui::RectTransform* icon = floater->FloatingIcon()) {
                icon->GetGameObject().Destroy();
            }
        }
        _floatersToRemove.push_back(entry);
        Remove(*floater);
    }
    std::erase_if(_floaters, [this](const Platform::Ref<Floater>& entry) {
        // Also drops entries whose floaters went earlier through Remove. The ones just removed are
        // matched by name in the list, so the result does not hang on how soon they count as dead.
        return !entry.IsAlive() ||
               std::find(_floatersToRemove.begin(), _floatersToRemove.end(), entry) != _floatersToRemove.end();
    });
    _floatersToRemove.clear();
    if (giftCleared) {
        // Raised once for all the gifts cleared, and only after both lists are settled: a listener
        // that adds a floater would otherwise change _floaters in the middle of the loop.
        EventBus::UncollectedRewardsChanged();
    }
}

// The pointers are for immediate use, since a floater can be destroyed at any later time. Entries
// of dead floaters are skipped, not erased.
std::vector<Floater*> FloatersController::Floaters() const {
    std::vector<Floater*> alive;
    for (const auto& entry : _floaters) {
        if (Floater* floater = entry.Get()) {
            alive.push_back(floater);
        }
    }
    return alive;
}

} // namespace UI::Floater
