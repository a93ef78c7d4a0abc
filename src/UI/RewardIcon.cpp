/*
 * Shows a reward as one picture out of a fixed set of child objects that are built once and then
 * switched on and off. Create makes the children in the order of the Picture enumeration, so a
 * Picture value is also the index into _pictures. SetReward picks by reward type and passes
 * boosts, chapter rewards and skill fragments on to the setters that callers can also use
 * directly. Show only switches a picture on, so Reset has to run first or the former picture stays
 * up too. Kinds without a picture of their own share GenericSprite, whose sprite is swapped by
 * name.
 */
#include "UI/RewardIcon.h"

#include "Game/BoostTypeExtensions.h"
#include "Game/ChapterReward.h"
#include "Game/Reward.h"
#include "Platform/Log/Log.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/Ui/Image.h"
#include "Platform/Ui/RectTransform.h"
#include "UI/Skills/SkillUiView.h"
#include "UI/Sprites.h"
#include "UI/UiBuild.h"

#include <charconv>
#include <string>
#include <utility>

namespace UI {

namespace {

using Picture = RewardIcon::Picture;

// The atlas picture of each kind; the generic picture takes its sprite at run time, the skill card its skill's.
struct PictureLook {
    const char* name;
    const char* sprite;
};

// The rows must stay in the order of RewardIcon::Picture, because Create uses one index for both:
// row 3 is Credits, as Picture::Credits is 3. A row left out would still compile and leave null
// pointers at the end, which Create dereferences.
constexpr std::array<PictureLook, RewardIcon::PictureCount> Looks{{
    {"GenericSprite", ""},
    {"RandomSkill", "random_skill"},
    {"SkillView", ""},
    {"Credits", "credits"},
    {"Premium", "prism"},
    {"Ghost", "ghost_color"},
    {"AdOfferPremium", "reward_ad_premium"},
    {"AdOfferDoubleDamageAndMoney", "reward_double_damage_money"},
    {"AdOfferSuddenDeathOverride", "reward_ad_sudden_death"},
    {"Unknown", "question"},
    // A mystery reward: the wrapped gift box.
    {"Locked", "gift"},
    {"Theme", "theme_palette"},
    {"UnlockSafe", "safe"},
    {"SafePrisms", "prism_effect"},
    {"AdsFreeBoostBundle", "ads_free"},
    {"RemoteEventAnnouncementOnly", "announcement"},
    {"RemoteEventDailyPerks", "daily_perks"},
}};

const std::string* AsText(const Game::RewardValue& value) {
    return std::get_if<std::string>(&value);
}

// An enumeration read as the standard parse does: its exact member name, or the number of one of its values.
template <class Enum>
std::optional<Enum> ParseNameOrNumber(const Game::RewardValue& value,
                                      std::optional<Enum> (*parseName)(std::string_view), int lastValue) {
    int number = -1;
    if (const std::string* text = AsText(value)) {
        if (const std::optional<Enum> named = parseName(*text)) {
            return named;
        }
        const char* end = text->data() + text->size();
        const auto [ptr, error] = std::from_chars(text->data(), end, number);
        // The whole text has to be a number: "3" gives 3, while "3x" stops before the end, and
        // empty text or a number too large for int reports an error.
        if (error != std::errc{} || ptr != end) {
            return std::nullopt;
        }
    } else if (const auto* small = std::get_if<int32_t>(&value)) {
        number = *small;
    } else if (const auto* large = std::get_if<int64_t>(&value)) {
        // The range is checked before narrowing, since a bare cast could turn 4294967297 into 1
        // and let it pass as a valid value.
        number = *large >= 0 && *large <= lastValue ? static_cast<int>(*large) : -1;
    } else {
        return std::nullopt;
    }
    // Text such as "-5" parses as a number and is turned away here. The cast that follows is
    // meaningful only while the enumeration has no gaps between 0 and lastValue.
    if (number < 0 || number > lastValue) {
        return std::nullopt;
    }
    return static_cast<Enum>(number);
}

// Renders a parameter for the log warnings; a value that is neither text nor one of the two
// integer widths reads as "null".
std::string ValueText(const Game::RewardValue& value) {
    if (const std::string* text = AsText(value)) {
        return *text;
    }
    if (const auto* small = std::get_if<int32_t>(&value)) {
        return std::to_string(*small);
    }
    if (const auto* large = std::get_if<int64_t>(&value)) {
        return std::to_string(*large);
    }
    return "null";
}

} // namespace

RewardIcon& RewardIcon::Create(Platform::GameObject& parent, float size) {
    Platform::Ui::RectTransform& root = UiBuild::Rect(parent, "RewardIcon", {size, size});
    Platform::GameObject& object = root.GetGameObject();
    auto& icon = object.AddComponent<RewardIcon>();
    for (std::size_t i = 0; i < PictureCount; ++i) {
        Platform::GameObject& picture = UiBuild::Stretched(object, Looks[i].name).GetGameObject();
        Platform::Ui::Image& image = UiBuild::AddImage(picture, {1.0f, 1.0f, 1.0f, 1.0f});
        // Pictures take no pointer hits, so a tap reaches the button that holds the icon, as in
        // RewardSlot.
        image.raycastTarget = false;
        if (*Looks[i].sprite != '\0') {
            image.sprite = Sprites::Get(Looks[i].sprite);
        }
        if (i == static_cast<std::size_t>(Picture::GenericSprite)) {
            icon._genericImage = Platform::Ref<Platform::Ui::Image>(image);
        }
        if (i == static_cast<std::size_t>(Picture::SkillView)) {
            // The skill card itself, drawn over a clear tile.
            image.color = {0.0f, 0.0f, 0.0f, 0.0f};
            // The card is built inside the picture's object, so switching SkillView on or off
            // takes the card with it.
            icon._skillView = Platform::Ref<Skills::SkillUiView>(
                Skills::SkillUiView::Create(picture, "SkillUiView", size, {false, false, true}));
        }
        picture.SetActive(false);
        icon._pictures[i] = Platform::Ref<Platform::GameObject>(picture);
    }
    return icon;
}

// Keeps the reward and redraws from a cleared icon. A null reward is valid and leaves the icon
// with no picture shown.
void RewardIcon::SetReward(std::shared_ptr<Game::Reward> reward) {
    _reward = std::move(reward);
    Reset();
    if (_reward == nullptr) {
        return;
    }
    using Game::RewardType;
    switch (_reward->RewardType) {
    case RewardType::Cash:
        Show(Picture::Credits);
        break;
    case RewardType::Premium:
        Show(_reward->RequiresAd ? Picture::AdOfferPremium : Picture::Premium);
        break;
    case RewardType::Ghost:
        Show(Picture::Ghost);
        break;
    case RewardType::TwoHoursDamageAndMoneyBoost:
        Show(Picture::AdOfferDoubleDamageAndMoney);
        break;
    case RewardType::SuddenDeathOverride:
        Show(Picture::AdOfferSuddenDeathOverride);
        break;
    case RewardType::LevelTheme:
    case RewardType::SparkTheme:
    case RewardType::TrailTheme:
        Show(Picture::Theme);
        break;
    case RewardType::Locked:
        Show(Picture::Locked);
        break;
    case RewardType::UnlockSafe:
        Show(Picture::UnlockSafe);
        break;
    case RewardType::PlayerActionsBonus:
        Show(Picture::SafePrisms);
        break;
    case RewardType::BoostItem: {
        // The last argument is the highest number accepted, so a boost type added after SpeedUp is
        // refused as a number until this bound moves, though its name may still parse.
        const auto type = ParseNameOrNumber<Game::BoostType>(_reward->ParameterOne, &Game::ParseBoostType,
                                                             static_cast<int>(Game::BoostType::SpeedUp));
        // Reset has already run, so an unreadable boost type leaves the icon empty and not on the
        // former reward's picture.
        if (!type) {
            Platform::Log::Warning("this'll fail horribly! unknown boost type: " + ValueText(_reward->ParameterOne));
            break;
        }
        SetBoostType(*type);
        break;
    }
    case RewardType::ChapterReward: {
        const std::string* key = AsText(_reward->ParameterOne);
        // A parameter that is not text is looked up as an empty key.
        SetChapterReward(key != nullptr ? std::string_view(*key) : std::string_view());
        break;
    }
    case RewardType::AdsFreeBoosts5d:
        SetBoostType(Game::BoostType::AdsFreeBoosts5d);
        break;
    case RewardType::PremiumPerkTicket:
        ShowGenericSprite("premium_ticket");
        break;
    case RewardType::SkillFragment: {
        const auto type =
            ParseNameOrNumber<Game::Skills::SkillType>(_reward->ParameterOne, &Game::Skills::ParseSkillType,
                                                       static_cast<int>(Game::Skills::SkillType::CriticalChance));
        // As with boosts, an unreadable skill type is logged and the icon stays empty, because
        // SetSkill is not reached.
        if (!type) {
            Platform::Log::Warning("Not a valid skillType! reward.ParameterOne=" + ValueText(_reward->ParameterOne));
            break;
        }
        // Reset again: the skill card replaces the picture the reward had before.
        SetSkill(*type, _reward->NumValueAsInt());
        break;
    }
    case RewardType::RandomSkillFragment:
        Show(Picture::RandomSkill);
        break;
    case RewardType::UnlockNimbraControls:
        ShowGenericSprite("nimbra-controls");
        break;
    case RewardType::SoulballsBonus:
    case RewardType::StarterBundleViaAdminTool:
    default:
        Show(Picture::Unknown);
        break;
    }
}

// The ads-free bundle has a picture of its own; other boost types go through the generic picture
// with the sprite name looked up for them. A type without a name still switches the generic
// picture on, with an empty name.
void RewardIcon::SetBoostType(Game::BoostType boostType) {
    Reset();
    if (boostType == Game::BoostType::AdsFreeBoosts5d) {
        Show(Picture::AdsFreeBoostBundle);
        return;
    }
    ShowGenericSprite(Game::BoostTypeExtensions::GetIconSprite(boostType).value_or(std::string()));
}

void RewardIcon::SetRemoteEventType(Service::RemoteEvents::RemoteEventType type) {
    Reset();
    switch (type) {
    case Service::RemoteEvents::RemoteEventType::DailyPerks:
        Show(Picture::RemoteEventDailyPerks);
        break;
    case Service::RemoteEvents::RemoteEventType::AnnouncementOnly:
        Show(Picture::RemoteEventAnnouncementOnly);
        break;
    default:
        Show(Picture::Unknown);
        break;
    }
}

// SetReward has cleared the icon before it gets here. A direct caller that wants this picture
// alone must call Reset first.
void RewardIcon::SetChapterReward(std::string_view chapterRewardParameterOne) {
    ShowGenericSprite(ChapterRewardSpriteName(chapterRewardParameterOne).value_or(std::string()));
}

// The type and amount are stored apart from the card, so SkillViewType and SkillViewAmount answer
// even when the card object no longer exists.
void RewardIcon::SetSkill(Game::Skills::SkillType skillType, int amount) {
    Reset();
    _skillType = skillType;
    _skillAmount = amount;
    if (Skills::SkillUiView* card = _skillView.Get()) {
        card->InitializeForFragments(skillType, amount);
    }
    Show(Picture::SkillView);
}

// Only hides the pictures. The reward, the generic sprite name and the skill type and amount keep
// their last values, so their getters can describe something that is no longer on screen.
void RewardIcon::Reset() {
    for (const auto& picture : _pictures) {
        if (Platform::GameObject* object = picture.Get()) {
            object->SetActive(false);
        }
    }
}

std::vector<RewardIcon::Picture> RewardIcon::ShownPictures() const {
    std::vector<Picture> shown;
    for (std::size_t i = 0; i < PictureCount; ++i) {
        const Platform::GameObject* object = _pictures[i].Get();
        // Asks for the picture's own flag, so a picture still counts as shown while a parent, such
        // as a covered slot's icon, is inactive.
        if (object != nullptr && object->ActiveSelf()) {
            shown.push_back(static_cast<Picture>(i));
        }
    }
    return shown;
}

std::optional<std::string> RewardIcon::ChapterRewardSpriteName(std::string_view key) {
    return Game::ChapterReward::GetSpriteName(key);
}

// Does not hide the others; keeping a single picture up is left to the callers. A picture whose
// object is gone is skipped.
void RewardIcon::Show(Picture picture) {
    if (Platform::GameObject* object = _pictures[static_cast<std::size_t>(picture)].Get()) {
        object->SetActive(true);
    }
}

void RewardIcon::ShowGenericSprite(const std::string& spriteName) {
    // The name is recorded before the image is checked, so GenericSpriteName reports the last
    // request even without an image to draw it.
    _genericSpriteName = spriteName;
    if (Platform::Ui::Image* image = _genericImage.Get()) {
        image->sprite = Sprites::Get(spriteName);
    }
    Show(Picture::GenericSprite);
}

} // namespace UI
