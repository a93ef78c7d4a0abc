/*
 * Builds, fills and animates a round skill card whose tap opens a text popup. Create lays out the
 * pictures and keeps references to the parts asked for; Initialize or InitializeForFragments must
 * then give the card its skill, which also connects the tap. The stored type, displayed rarity,
 * amount and merge level feed what follows: Matches compares against them, DetailText turns them
 * into the popup's text and FlashHighlight takes its colour from the rarity. Button, highlight and
 * amount are optional, so their references are checked before use.
 */
#include "UI/Skills/SkillUiView.h"

#include "Game/Format.h"
#include "Game/Skills/SkillEffectController.h"
#include "Game/Skills/SkillModel.h"
#include "Game/Skills/SkillModelDatabase.h"
#include "Game/Skills/SkillRarityExtensions.h"
#include "Game/Skills/SkillTypeExtensions.h"
#include "Library/Loca.h"
#include "Library/StringExtensions.h"
#include "Platform/Log/Log.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/Tween/Ease.h"
#include "Platform/Tween/Tweens.h"
#include "Platform/Ui/Button.h"
#include "Platform/Ui/Image.h"
#include "Platform/Ui/Label.h"
#include "Platform/Ui/RectTransform.h"
#include "UI/AudioButtonConfig.h"
#include "UI/Sprites.h"
#include "UI/UIController.h"
#include "UI/UiBuild.h"

#include <utility>
#include <vector>

namespace UI::Skills {

namespace {

using Game::Skills::SkillRarityExtensions;
using SkillTypes = Game::Skills::SkillType;

constexpr Platform::ColorF DiscColor{0.1f, 0.11f, 0.17f, 1.0f};
constexpr Platform::ColorF White{1.0f, 1.0f, 1.0f, 1.0f};

// Keeps empty pieces, so n dividers give n + 1 parts: "a//b" gives "a" and "b", "a//" gives "a"
// and an empty string, and a text without a divider comes back whole. The divider must not be
// empty, or the search would stop advancing.
std::vector<std::string> Split(const std::string& text, std::string_view divider) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (std::size_t at = text.find(divider); at != std::string::npos; at = text.find(divider, start)) {
        parts.push_back(text.substr(start, at - start));
        start = at + divider.size();
    }
    parts.push_back(text.substr(start));
    return parts;
}

} // namespace

// The inner sizes are fractions of size: at 200 the disc is 168 and the icon 124 across, which
// leaves 32 of the rarity circle's diameter as a coloured rim.
SkillUiView& SkillUiView::Create(Platform::GameObject& parent, std::string name, float size, Parts parts) {
    Platform::GameObject& root = UiBuild::Rect(parent, std::move(name), {size, size}).GetGameObject();
    Platform::Ui::Image& rarity = UiBuild::AddImage(root, White);
    rarity.sprite = Sprites::Get("circle");
    SkillUiView& view = root.AddComponent<SkillUiView>();
    view._rarityIndicator = Platform::Ref<Platform::Ui::Image>(rarity);
    if (parts.withButton) {
        auto& button = root.AddComponent<Platform::Ui::Button>();
        AudioButtonConfig::AddTo(root);
        button.targetGraphic = Platform::Ref<Platform::Ui::Graphic>(rarity);
        view._button = Platform::Ref<Platform::Ui::Button>(button);
    } else {
        // A card without a button is a plain picture, so its circle must not catch taps meant for
        // what lies beneath it.
        rarity.raycastTarget = false;
    }

    Platform::GameObject& disc = UiBuild::Rect(root, "IconBackground", {size * 0.84f, size * 0.84f}).GetGameObject();
    Platform::Ui::Image& discImage = UiBuild::AddImage(disc, DiscColor);
    discImage.sprite = Sprites::Get("circle");
    discImage.raycastTarget = false;
    view._iconBackground = Platform::Ref<Platform::GameObject>(disc);
    Platform::GameObject& icon = UiBuild::Rect(disc, "Icon", {size * 0.62f, size * 0.62f}).GetGameObject();
    Platform::Ui::Image& iconImage = UiBuild::AddImage(icon, White);
    iconImage.raycastTarget = false;
    view._icon = Platform::Ref<Platform::Ui::Image>(iconImage);

    if (parts.withHighlight) {
        Platform::GameObject& glow = UiBuild::Rect(root, "Highlight", {size * 1.35f, size * 1.35f}).GetGameObject();
        // Alpha 0 keeps the glow invisible until FlashHighlight gives it a colour and raises the
        // alpha.
        Platform::Ui::Image& glowImage = UiBuild::AddImage(glow, {1.0f, 1.0f, 1.0f, 0.0f});
        glowImage.sprite = Sprites::Get("glow");
        glowImage.raycastTarget = false;
        view._highlight = Platform::Ref<Platform::Ui::Image>(glowImage);
    }
    if (parts.withAmount) {
        // A badge over the picture's lower right: the count on a dark plate, so that it reads over any picture.
        Platform::GameObject& amount =
            UiBuild::Rect(root, "Amount", {size * 0.7f, size * 0.32f}, {size * 0.3f, -size * 0.36f}).GetGameObject();
        UiBuild::AddImage(amount, {0.08f, 0.09f, 0.14f, 0.8f}).raycastTarget = false;
        view._amountText = Platform::Ref<Platform::Ui::Label>(
            UiBuild::FitToBox(UiBuild::AddLabel(UiBuild::Stretched(amount, "Text").GetGameObject(), "", size * 0.26f,
                                                White, Platform::Ui::HorizontalAlignment::Center),
                              10.0f));
    }
    return view;
}

// The click listener and the tween outlive a single call, and the listener holds a bare this, so
// both are ended with the card.
void SkillUiView::OnDestroy() {
    if (Platform::Ui::Button* button = _button.Get()) {
        button->onClick.RemoveAllListeners();
    }
    _highlightTween.Kill();
}

// May be called again to show another skill: each field it takes is overwritten and the click
// listener replaced. An unknown type is tolerated, with a rarity offset of 0 and an invisible
// icon.
void SkillUiView::Initialize(Game::Skills::SkillType skillType, Game::Skills::SkillRarity skillRarity,
                             int ballMergeLevel, int amount) {
    const Game::Skills::SkillModel* model = Game::Skills::SkillModelDatabase::ModelOf(skillType);
    _skillType = skillType;
    _amount = amount;
    _ballMergeLevel = ballMergeLevel;
    // The shifted rarity is what gets stored, so colour, popup text and flash agree; a raw rarity
    // must be shifted the same way before it is compared with this field.
    _skillRarity = SkillRarityExtensions::Offset(skillRarity, model != nullptr ? model->SkillRarityDisplayOffset : 0);
    if (Platform::Ui::Image* icon = _icon.Get()) {
        icon->sprite = model != nullptr ? Sprites::Get(model->Sprite) : nullptr;
        // A skill without a model has no picture.
        icon->color.a = model != nullptr ? 1.0f : 0.0f;
    }
    if (Platform::Ui::Image* rarity = _rarityIndicator.Get()) {
        rarity->color = SkillRarityExtensions::GetColor(_skillRarity);
    }
    if (Platform::Ui::Label* text = _amountText.Get()) {
        // Counts below 2 leave the badge text empty, which covers a single skill as well as the -1
        // of a card without an amount; 3 reads "3x".
        text->SetText(amount < 2 ? std::string() : Game::Format::Number(amount, 0) + "x");
    }
    if (Platform::Ui::Image* highlight = _highlight.Get()) {
        highlight->color.a = 0.0f;
    }
    if (Platform::Ui::Button* button = _button.Get()) {
        // Without this, a second Initialize would add a second listener and one tap would open the
        // popup twice.
        button->onClick.RemoveAllListeners();
        button->onClick.AddListener([this] { OnButtonClick(); });
    }
}

void SkillUiView::InitializeForFragments(Game::Skills::SkillType skillType, int numFragments) {
    _isFragments = true;
    // Merge level 0 is a mere filler, since DetailText takes its fragments branch before it reads
    // the level; the rarity still colours the circle.
    Initialize(skillType, Game::Skills::SkillRarity::Common, 0, numFragments);
}

bool SkillUiView::Matches(const Game::Skills::ActiveSkill& activeSkill) const {
    const Game::Skills::SkillModel* model = Game::Skills::SkillModelDatabase::ModelOf(activeSkill.SkillType);
    // The skill's raw rarity gets the same display offset as in Initialize, so two shifted values
    // are compared.
    return activeSkill.SkillType == _skillType &&
           SkillRarityExtensions::Offset(activeSkill.SkillRarity,
                                         model != nullptr ? model->SkillRarityDisplayOffset : 0) == _skillRarity;
}

Platform::Ui::RectTransform* SkillUiView::IconRectTransform() const {
    const Platform::Ui::Image* icon = _icon.Get();
    return icon != nullptr ? icon->GetGameObject().GetComponent<Platform::Ui::RectTransform>() : nullptr;
}

std::string SkillUiView::DetailText() const {
    // An amount of 0 or -1 takes this path even when the card was not set up for fragments.
    if (_isFragments || _amount <= 0) {
        return Game::Skills::SkillModel::GetFragmentsDescription(_skillType, _amount);
    }
    // Looked up on each call, so the popup shows the effects as they stand at the tap and not as
    // they stood at Initialize.
    const Game::Skills::SkillEffects& effects =
        Game::Skills::SkillEffectController::Current().GetSkillEffects(_ballMergeLevel);
    // The two critical skills ask for their description with dividers in it, so that it can be
    // laid out on two lines below.
    const bool isCritical = _skillType == SkillTypes::CriticalChance || _skillType == SkillTypes::CriticalDamage;
    std::string effect = effects.GetTotalSkillEffectDescription(_skillType, isCritical ? "//" : "");
    if (isCritical) {
        const std::vector<std::string> parts = Split(effect, "//");
        // Four parts are joined in pairs: "A//B//C//D" becomes "AB" above "CD". With another count
        // there are no such pairs, and the text stays as it came.
        if (parts.size() == 4) {
            effect = parts[0] + parts[1] + "\n" + parts[2] + parts[3];
        }
    }
    // Count, name and rarity form the first line, then come a blank line, the heading and the
    // effect. A term without a translation adds an empty string, so the text is still built.
    return std::to_string(_amount) + "x " +
           Library::Loca::Get(Game::Skills::SkillTypeExtensions::GetDisplayNameTerm(_skillType)).value_or("") + " " +
           SkillRarityExtensions::GetDisplayText(_skillRarity, true) + "\n\n" +
           Library::Loca::Get("Skills/ActiveSkillDetailsPopupTotalEffect").value_or("") + "\n" + effect;
}

void SkillUiView::OnButtonClick() {
    UIController* ui = UIController::Instance;
    if (ui == nullptr) {
        return;
    }
    // The same test as in DetailText, so that title and body speak of the same thing.
    const bool isFragments = _isFragments || _amount <= 0;
    ui->GenericPopup()
        .Setup(isFragments ? "Skills/FragmentsTitle" : "Skills/ActiveSkillDetailsPopupTitle")
        .AddTextExplicitly(DetailText())
        .AddGenericAcceptButton()
        .Show();
}

void SkillUiView::FlashHighlight() {
    Platform::Ui::Image* highlight = _highlight.Get();
    if (highlight == nullptr) {
        Platform::Log::Warning("SkillUiView: no highlight to flash");
        return;
    }
    // A flash still fading would go on writing the alpha against the new one.
    _highlightTween.Kill();
    highlight->color = SkillRarityExtensions::GetColor(_skillRarity);
    // The tween starts from the value its getter reads, so the full alpha has to be set before it
    // is made.
    highlight->color.a = 1.0f;
    const Platform::Ref<Platform::Ui::Image> image(highlight);
    _highlightTween = Platform::Tweens::To<float>([image] { return image ? image->color.a : 0.0f; },
                                                  [image](float alpha) {
                                                      if (image) {
                                                          image->color.a = alpha;
                                                      }
                                                  },
                                                  0.0f, 1.0f);
    // The tween is tied to the image and ends with it. OutCubic drops fast and then lingers: after
    // 0.5 s of the 1 s the alpha is already 0.5 cubed, 0.125.
    _highlightTween.SetTarget(image.Anchor(), [image] { return image.IsAlive(); }).SetEase(Platform::Ease::OutCubic);
}

} // namespace UI::Skills
