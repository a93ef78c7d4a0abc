/*
 * Checks which picture a reward icon shows for each reward type, parameter and remote event type.
 * One icon is given one reward after another, and ShownPictures is compared as a whole list. A
 * picture left over from an earlier reward therefore fails a test just as a missing one does.
 */
#include "UI/RewardIcon.h"
#include "Game/Reward.h"
#include "Platform/Ui/Canvas.h"
#include "Platform/Ui/UiObjects.h"
#include "UI/UiFixture.h"

#include <memory>
#include <string>
#include <vector>

namespace {

using Game::RewardType;
using P = UI::RewardIcon::Picture;

// Creates the icon anew for each test on its own canvas. Within a test the icon is reused, which
// is what exposes leftovers between rewards.
class RewardIconTest : public UiFixture {
protected:
    void SetUp() override {
        UiFixture::SetUp();
        icon = &UI::RewardIcon::Create(Platform::Ui::UiObjects::CreateCanvas(GetScene()).GetGameObject(), 160.0f);
    }
    // Fills the fields directly instead of going through a reward model, so a test can set type,
    // parameter and ad flag freely. The amount is 3 throughout, which is the number expected on
    // the skill card.
    static std::shared_ptr<Game::Reward> Make(RewardType type, Game::RewardValue parameter = {}, bool ad = false) {
        auto reward = std::make_shared<Game::Reward>();
        reward->RewardType = type;
        reward->ParameterOne = std::move(parameter);
        reward->RequiresAd = ad;
        reward->Value = int32_t{3};
        return reward;
    }

    UI::RewardIcon* icon = nullptr;
};

TEST_F(RewardIconTest, EachRewardKindShowsItsOnePicture) {
    struct Case {
        std::shared_ptr<Game::Reward> reward;
        std::vector<P> shown;
        std::string sprite; // the generic picture's sprite, where it shows
    };
    // A few rows depend on more than the type. Premium switches to the ad offer picture when an ad
    // is required, and boosts, chapter rewards and skill fragments choose by their parameter. The
    // cast of 42 is a type without a name and must end at the unknown picture instead of failing.
    const std::vector<Case> cases{
        {Make(RewardType::Cash), {P::Credits}, ""},
        {Make(RewardType::Premium), {P::Premium}, ""},
        {Make(RewardType::Premium, {}, true), {P::AdOfferPremium}, ""},
        {Make(RewardType::Ghost), {P::Ghost}, ""},
        {Make(RewardType::TwoHoursDamageAndMoneyBoost), {P::AdOfferDoubleDamageAndMoney}, ""},
        {Make(RewardType::SuddenDeathOverride), {P::AdOfferSuddenDeathOverride}, ""},
        {Make(RewardType::LevelTheme), {P::Theme}, ""},
        {Make(RewardType::SparkTheme), {P::Theme}, ""},
        {Make(RewardType::TrailTheme), {P::Theme}, ""},
        {Make(RewardType::Locked), {P::Locked}, ""},
        {Make(RewardType::UnlockSafe), {P::UnlockSafe}, ""},
        {Make(RewardType::PlayerActionsBonus), {P::SafePrisms}, ""},
        {Make(RewardType::BoostItem, std::string("AdsFreeBoosts5d")), {P::AdsFreeBoostBundle}, ""},
        // A number names the value, as the standard parse reads it.
        {Make(RewardType::BoostItem, std::string("16")), {P::AdsFreeBoostBundle}, ""},
        {Make(RewardType::ChapterReward, std::string("OfflineTimeSeconds")), {P::GenericSprite}, "zzz"},
        {Make(RewardType::SoulballsBonus), {P::Unknown}, ""},
        {Make(RewardType::AdsFreeBoosts5d), {P::AdsFreeBoostBundle}, ""},
        {Make(RewardType::PremiumPerkTicket), {P::GenericSprite}, "premium_ticket"},
        {Make(RewardType::SkillFragment, std::string("CriticalChance")), {P::SkillView}, ""},
        {Make(RewardType::RandomSkillFragment), {P::RandomSkill}, ""},
        {Make(RewardType::UnlockNimbraControls), {P::GenericSprite}, "nimbra-controls"},
        {Make(RewardType::StarterBundleViaAdminTool), {P::Unknown}, ""},
        {Make(static_cast<RewardType>(42)), {P::Unknown}, ""},
    };
    for (const Case& c : cases) {
        icon->SetReward(c.reward);
        EXPECT_EQ(icon->ShownPictures(), c.shown) << Game::ToString(c.reward->RewardType);
        // The sprite name matters only where the generic picture is shown, so rows without one
        // skip this check.
        if (!c.sprite.empty()) {
            EXPECT_EQ(icon->GenericSpriteName(), c.sprite);
        }
        EXPECT_EQ(icon->Reward(), c.reward);
    }
}

TEST_F(RewardIconTest, ASkillFragmentShowsTheSkillCardWithItsAmount) {
    icon->SetReward(Make(RewardType::SkillFragment, std::string("DamageIncrease")));
    EXPECT_EQ(icon->SkillViewType(), Game::Skills::SkillType::DamageIncrease);
    EXPECT_EQ(icon->SkillViewAmount(), 3);
    // A cash reward follows on the same icon to show that the skill card is removed and not merely
    // covered.
    icon->SetReward(Make(RewardType::Cash));
    EXPECT_EQ(icon->ShownPictures(), std::vector<P>{P::Credits}) << "the card goes with the next reward";
}

TEST_F(RewardIconTest, AParameterNamingNoValueWarnsAndShowsNothing) {
    struct Case {
        RewardType type;
        std::string parameter;
        std::string warning;
    };
    // Names must match exactly: the boost differs from the valid AdsFreeBoosts5d only in its case,
    // and Crit is only the beginning of CriticalChance. A number such as 99 is accepted only if a
    // boost type has that value.
    const std::vector<Case> cases{
        {RewardType::BoostItem, "adsfreeboosts5d", "this'll fail horribly! unknown boost type: adsfreeboosts5d"},
        {RewardType::BoostItem, "99", "unknown boost type: 99"},
        {RewardType::SkillFragment, "Crit", "Not a valid skillType! reward.ParameterOne=Crit"},
    };
    for (const Case& c : cases) {
        // Puts a picture on the icon first, so that the empty list afterwards proves the bad
        // parameter cleared it. Without this step the second and third case would start from an
        // icon that is empty already.
        icon->SetReward(Make(RewardType::Cash));
        icon->SetReward(Make(c.type, c.parameter));
        EXPECT_TRUE(icon->ShownPictures().empty()) << c.parameter;
        EXPECT_TRUE(Logged(c.warning)) << c.warning;
    }
}

TEST_F(RewardIconTest, AChapterRewardAfterABoostShowsOnlyTheChapterPicture) {
    // Both types take their meaning from the parameter and are set on the same icon, so the boost
    // picture has to be cleared before the chapter sprite is chosen.
    icon->SetReward(Make(RewardType::BoostItem, std::string("AdsFreeBoosts5d")));
    icon->SetReward(Make(RewardType::ChapterReward, std::string("UnlockAutoMerge")));
    EXPECT_EQ(icon->ShownPictures(), std::vector<P>{P::GenericSprite});
    EXPECT_EQ(icon->GenericSpriteName(), "action_merge");
}

TEST_F(RewardIconTest, RemoteEventTypesShowTheirNoticeOrTheUnknownPicture) {
    using Service::RemoteEvents::RemoteEventType;
    // Only daily perks and plain announcements have a notice of their own here. The other two
    // types fall back to the unknown picture, and coming last they also show that the announcement
    // picture is taken down.
    const std::vector<std::pair<RemoteEventType, P>> cases{
        {RemoteEventType::DailyPerks, P::RemoteEventDailyPerks},
        {RemoteEventType::AnnouncementOnly, P::RemoteEventAnnouncementOnly},
        {RemoteEventType::Damage, P::Unknown},
        {RemoteEventType::BallLevelUpCosts, P::Unknown},
    };
    for (const auto& [type, picture] : cases) {
        icon->SetRemoteEventType(type);
        EXPECT_EQ(icon->ShownPictures(), std::vector<P>{picture}) << static_cast<int>(type);
    }
}

} // namespace
