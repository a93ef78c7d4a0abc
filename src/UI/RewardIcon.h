#pragma once

#include "Game/BoostType.h"
#include "Game/Skills/SkillType.h"
#include "Platform/Scene/Component.h"
#include "Platform/Scene/Ref.h"
#include "Service/RemoteEvents/RemoteEventType.h"
#include "UI/Skills/SkillUiView.h"

#include <array>
#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace Game {
class Reward;
}
namespace Platform {
class GameObject;
}
namespace Platform::Ui {
class Image;
class Label;
} // namespace Platform::Ui

namespace UI {

// The picture of a reward, a boost type, a remote event type, a chapter reward or skill fragments: one child
// picture per kind, of which exactly one (or none) is shown.
class RewardIcon final : public Platform::Component {
public:
    // The seventeen pictures, in the order of the icon's children.
    enum class Picture : int {
        GenericSprite,
        RandomSkill,
        SkillView,
        Credits,
        Premium,
        Ghost,
        AdOfferPremium,
        AdOfferDoubleDamageAndMoney,
        AdOfferSuddenDeathOverride,
        Unknown,
        Locked,
        Theme,
        UnlockSafe,
        SafePrisms,
        AdsFreeBoostBundle,
        RemoteEventAnnouncementOnly,
        RemoteEventDailyPerks,
    };
    static constexpr std::size_t PictureCount = 17;

    // A square icon of the given side under parent, every picture hidden.
    static RewardIcon& Create(Platform::GameObject& parent, float size);

    void SetReward(std::shared_ptr<Game::Reward> reward);
    void SetBoostType(Game::BoostType boostType);
    void SetRemoteEventType(Service::RemoteEvents::RemoteEventType type);
    // Shows the chapter reward's sprite without hiding the others first.
    void SetChapterReward(std::string_view chapterRewardParameterOne);
    void SetSkill(Game::Skills::SkillType skillType, int amount);
    void Reset();

    const std::shared_ptr<Game::Reward>& Reward() const { return _reward; }
    // The pictures shown now, in child order.
    std::vector<Picture> ShownPictures() const;
    // The sprite name the generic picture was last given.
    const std::string& GenericSpriteName() const { return _genericSpriteName; }
    // What the skill card shows while it is shown.
    Game::Skills::SkillType SkillViewType() const { return _skillType; }
    int SkillViewAmount() const { return _skillAmount; }
    Skills::SkillUiView* SkillView() const { return _skillView.Get(); }

    // The sprite name of a chapter reward kind; none for a kind without one.
    static std::optional<std::string> ChapterRewardSpriteName(std::string_view key);

private:
    void Show(Picture picture);
    void ShowGenericSprite(const std::string& spriteName);

    std::array<Platform::Ref<Platform::GameObject>, PictureCount> _pictures;
    Platform::Ref<Platform::Ui::Image> _genericImage;
    Platform::Ref<Skills::SkillUiView> _skillView;
    std::shared_ptr<Game::Reward> _reward;
    std::string _genericSpriteName;
    Game::Skills::SkillType _skillType = Game::Skills::SkillType::None;
    int _skillAmount = 0;
};

} // namespace UI
