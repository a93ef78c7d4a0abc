/*
 * Shows one skill type of the player's collection as a row with its rarity icon, texts, info
 * button and unlock button. Create only builds the widgets; Initialize looks up the item and its
 * model, has LookOf work out the texts and button state, and writes them into the labels. LookOf
 * and InfoTextOf work from the item and model passed to them and touch no widget. The row stores
 * just the skill type and looks the item up again for each action. A successful unlock runs
 * Initialize once more, so the row is redrawn from the changed collection.
 */
#include "UI/Skills/SkillCollectionItemView.h"

#include "Game/Persistence/MetaState.h"
#include "Game/Skills/SkillCollection.h"
#include "Game/Skills/SkillCollectionItem.h"
#include "Game/Skills/SkillModel.h"
#include "Game/Skills/SkillModelDatabase.h"
#include "Game/Skills/SkillRarityExtensions.h"
#include "Game/Skills/SkillTypeExtensions.h"
#include "Library/ColorExtensions.h"
#include "Library/Loca.h"
#include "Library/StringExtensions.h"
#include "Platform/Localization/Localization.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/Ui/Button.h"
#include "Platform/Ui/Image.h"
#include "Platform/Ui/Label.h"
#include "Platform/Ui/RectTransform.h"
#include "UI/Skills/SkillCollectionItemRarityView.h"
#include "UI/UIController.h"
#include "UI/UiBuild.h"

namespace UI::Skills {

namespace {

using Game::Skills::SkillRarity;
using Game::Skills::SkillRarityExtensions;
using Library::StringExtensions;

constexpr Platform::ColorF White{1.0f, 1.0f, 1.0f, 1.0f};
constexpr Platform::ColorF Soft{0.8f, 0.82f, 0.88f, 1.0f};

// A term without a translation becomes an empty string, so callers can append or replace without
// checking.
std::string Text(std::string_view term) {
    return Library::Loca::Get(term).value_or(std::string());
}

// Shifts a rarity for display only: with an offset of 1, stored rarity 0 is shown under the name
// of rarity 1. Effect values and fragment counts must keep using the unshifted rarity.
SkillRarity Shown(int rarity, int offset) {
    return static_cast<SkillRarity>(rarity + offset);
}

// The text before the first "//", or the whole text when there is none.
std::string FirstPart(const std::string& text) {
    const std::size_t at = text.find("//");
    return at == std::string::npos ? text : text.substr(0, at);
}

// The text between the first and second "//", or up to the end when there is no second. For
// "Damage//+10//s" the separators are at 6 and 11, so 11 - 6 - 2 = 3 characters from index 8 give
// "+10". Without a separator the result is empty, so FirstPart and SecondPart never return the
// same piece twice.
std::string SecondPart(const std::string& text) {
    const std::size_t at = text.find("//");
    if (at == std::string::npos) {
        return std::string();
    }
    const std::size_t end = text.find("//", at + 2);
    return text.substr(at + 2, end == std::string::npos ? std::string::npos : end - at - 2);
}

// The label starts empty and left-aligned; Initialize fills in the text.
Platform::Ui::Label& Line(Platform::GameObject& parent, std::string name, Platform::Vec2 size, Platform::Vec2 at,
                          float fontSize, Platform::ColorF color) {
    Platform::GameObject& object = UiBuild::Rect(parent, std::move(name), size, at).GetGameObject();
    return UiBuild::AddLabel(object, "", fontSize, color, Platform::Ui::HorizontalAlignment::Left);
}

} // namespace

// The model may be null: the rarity is then shown without an offset, the effect as 0, and the item
// never counts as having all its fragments.
SkillCollectionItemView::Look SkillCollectionItemView::LookOf(const Game::Skills::SkillCollectionItem& item,
                                                              const Game::Skills::SkillModel* model) {
    Look look;
    const int unlocked = static_cast<int>(item.UnlockedRarity);
    const int offset = model != nullptr ? model->SkillRarityDisplayOffset : 0;
    std::string rarity = SkillRarityExtensions::GetDisplayText(Shown(unlocked, offset), true);
    // Common is the lowest rarity, so "and lower" would have nothing to refer to.
    if (item.UnlockedRarity != SkillRarity::Common) {
        rarity.append(" ").append(Text("Skills/RarityAndLower"));
    }
    look.Title = Library::Loca::GetSmallCaps(Game::Skills::SkillTypeExtensions::GetDisplayNameTerm(item.SkillType));
    look.Title.append("  <size=75%>").append(rarity);
    look.Description = Game::Skills::SkillModel::GetSkillEffectDescription(
        item.SkillType, model != nullptr ? model->GetEffectValue(item.UnlockedRarity) : 0.0, "");
    // With all fragments collected AmountText stays empty, and Initialize writes that empty text
    // too, which clears an amount left from before.
    const bool hasMax = model != nullptr && item.HasMaxFragments(*model);
    // Counted for the rarity after the unlocked one, not for the highest one the fragments would
    // already pay for.
    const int needed = model != nullptr ? model->GetNumFragmentsForNextRarity(item.UnlockedRarity) : -1;
    if (!hasMax) {
        look.AmountText = StringExtensions::ReplaceAll(Text("Skills/FragmentsAmountCollection"), "{REP}",
                                                       std::to_string(item.Amount) + " / " + std::to_string(needed));
    }
    // Has to come before the hasMax test: an item can hold all its fragments while rarities still
    // wait to be unlocked, and must then offer the unlock instead of reading as fully unlocked.
    if (unlocked < static_cast<int>(item.GetUnlockableRarity(model))) {
        look.MergeInteractable = true;
        // Names just the next step: with rarity 1 unlocked and 3 reachable, the button offers 2,
        // and 3 follows after another press. The rarity name is upper-cased separately because
        // GetUpper only covers the template it is put into.
        look.MergeButtonLabel = StringExtensions::ReplaceAll(
            Library::Loca::GetUpper("Skills/RarityButtonUnlock"), "{REP}",
            Platform::Localization::ToUpper(SkillRarityExtensions::GetDisplayText(Shown(unlocked + 1, offset), true)));
    } else if (hasMax) {
        look.MergeButtonLabel = Library::Loca::GetUpper("Skills/RarityButtonFullyUnlocked");
    } else {
        // The fragments still missing: 10 needed and 7 held gives 3.
        look.MergeButtonLabel = StringExtensions::ReplaceAll(
            Library::Loca::GetUpper("Skills/RarityButtonFindFragments"), "{REP}", std::to_string(needed - item.Amount));
    }
    return look;
}

// Builds the details text with rich-text tags: name, fragment count, spark limit if there is one,
// long description, then the effect at each unlocked rarity.
std::string SkillCollectionItemView::InfoTextOf(const Game::Skills::SkillCollectionItem& item,
                                                const Game::Skills::SkillModel* model) {
    const Game::Skills::SkillType type = item.SkillType;
    const int offset = model != nullptr ? model->SkillRarityDisplayOffset : 0;
    std::string name = "<b>";
    name.append(Text(Game::Skills::SkillTypeExtensions::GetDisplayNameTerm(type))).append("</b>");
    std::string text = Library::ColorExtensions::Color(name, UIController::TextHighlightColor());
    text.append("\n").append(std::to_string(item.Amount)).append(" Fragments\n");
    // Merge levels count from 0 but are shown from 1, so a limit of 4 reads as 5. A model that
    // reaches level 5, the last one the popup's selectors offer, gets no line because nothing is
    // restricted.
    if (model != nullptr && model->MaxBallMergeLevel <= 4) {
        text.append(StringExtensions::ReplaceAll(Text("Skills/DetailsPopup/MaximumSparkTier"), "{REP}",
                                                 std::to_string(model->MaxBallMergeLevel + 1)))
            .append("\n");
    }
    text.append("\n").append(Text(Game::Skills::SkillTypeExtensions::GetLongDescTerm(type))).append("\n\n");
    text.append(Text("Skills/DetailsPopup/UnlockedRaritiesTitle")).append("\n");
    // Heading for the list below. The value 1.0 is a filler: FirstPart keeps only what precedes
    // the separator.
    text.append("> <b>")
        .append(FirstPart(Game::Skills::SkillModel::GetSkillEffectDescription(type, 1.0, "//")))
        .append("</b>\n");
    // From the unlocked rarity down to the lowest, both included: unlocked rarity 2 gives lines
    // for 2, 1 and 0. The value is looked up with the plain rarity, while the name takes the
    // display offset.
    for (int r = static_cast<int>(item.UnlockedRarity); r >= 0; --r) {
        const double value = model != nullptr ? model->GetEffectValue(static_cast<SkillRarity>(r)) : 0.0;
        text.append("    ")
            .append(SkillRarityExtensions::GetDisplayText(Shown(r, offset), true))
            .append("<pos=50%>")
            .append(SecondPart(Game::Skills::SkillModel::GetSkillEffectDescription(type, value, "//")))
            .append("\n");
    }
    return text;
}

// The row has no click handlers and no texts from the collection until Initialize is called.
SkillCollectionItemView& SkillCollectionItemView::Create(Platform::GameObject& parent) {
    Platform::GameObject& row = UiBuild::Rect(parent, "Item", {Width, Height}).GetGameObject();
    UiBuild::AddImage(row, {0.14f, 0.15f, 0.22f, 1.0f}).raycastTarget = false;
    SkillCollectionItemView& view = row.AddComponent<SkillCollectionItemView>();
    SkillCollectionItemRarityView& rarity = SkillCollectionItemRarityView::Create(row, 140.0f);
    Platform::Ui::RectTransform::Of(rarity.GetGameObject()).anchoredPosition = {-370.0f, 0.0f};
    view._rarityView = Platform::Ref<SkillCollectionItemRarityView>(rarity);
    // The name and its rarity on one line, smaller for the longest pairs rather than broken below the row.
    Platform::Ui::Label& title = Line(row, "Title", {440.0f, 60.0f}, {-50.0f, 70.0f}, 38.0f, White);
    title.wrap = false;
    // The font may shrink from its starting 38 down to 22, which replaces the wrapping turned off
    // above.
    title.autoSize = true;
    title.maxSize = title.FontSize();
    title.minSize = 22.0f;
    view._titleText = Platform::Ref<Platform::Ui::Label>(title);
    view._descriptionText = Platform::Ref<Platform::Ui::Label>(
        UiBuild::FitToBox(Line(row, "Description", {440.0f, 60.0f}, {-50.0f, 10.0f}, 32.0f, Soft), 18.0f));
    view._amountText =
        Platform::Ref<Platform::Ui::Label>(Line(row, "Amount", {440.0f, 50.0f}, {-50.0f, -55.0f}, 30.0f, Soft));

    Platform::GameObject& info = UiBuild::Rect(row, "InfoButton", {70.0f, 70.0f}, {410.0f, 70.0f}).GetGameObject();
    view._infoButton = Platform::Ref<Platform::Ui::Button>(UiBuild::AddButton(info, {0.3f, 0.35f, 0.5f, 1.0f}));
    UiBuild::AddLabel(UiBuild::Stretched(info, "Text").GetGameObject(), "<b>i", 40.0f, White);
    Platform::GameObject& merge = UiBuild::Rect(row, "MergeButton", {250.0f, 110.0f}, {310.0f, -45.0f}).GetGameObject();
    view._mergeButton = Platform::Ref<Platform::Ui::Button>(UiBuild::AddButton(merge, {0.35f, 0.7f, 0.35f, 1.0f}));
    view._mergeButtonText = Platform::Ref<Platform::Ui::Label>(
        UiBuild::AddLabel(UiBuild::Stretched(merge, "Text").GetGameObject(), "", 28.0f, White));
    return view;
}

// Both handlers capture this view, so they are taken off the buttons before it goes.
void SkillCollectionItemView::OnDestroy() {
    for (const auto& button : {_infoButton, _mergeButton}) {
        if (Platform::Ui::Button* each = button.Get()) {
            each->onClick.RemoveAllListeners();
        }
    }
}

// Looked up on each call and not kept, so the row does not hold on to an item of a collection that
// has since been replaced. Null without a meta state, without a collection, or when the collection
// returns no item for the type.
const Game::Skills::SkillCollectionItem* SkillCollectionItemView::Item() const {
    const auto& meta = Game::Persistence::MetaState::Instance;
    return meta != nullptr && meta->SkillCollection != nullptr
               ? meta->SkillCollection->GetSkillCollectionItem(_skillType)
               : nullptr;
}

void SkillCollectionItemView::Initialize(Game::Skills::SkillType skillType, bool withHighlight) {
    // Stored before the lookup, because Item() searches by this field.
    _skillType = skillType;
    const Game::Skills::SkillCollectionItem* item = Item();
    // Without an item the labels and buttons stay as they are, but the row already carries the new
    // skill type.
    if (item == nullptr) {
        return;
    }
    const Game::Skills::SkillModel* model = Game::Skills::SkillModelDatabase::ModelOf(skillType);
    if (Platform::Ui::Button* info = _infoButton.Get()) {
        // Initialize can run many times on one row, so the old handler goes first; otherwise one
        // click would open the details repeatedly.
        info->onClick.RemoveAllListeners();
        info->onClick.AddListener([this] { OnInfoButton(); });
    }
    if (SkillCollectionItemRarityView* rarity = _rarityView.Get()) {
        rarity->Initialize(*item, model, withHighlight);
    }
    const Look look = LookOf(*item, model);
    // Skips a label that no longer exists, so the others are still updated.
    const auto set = [](const Platform::Ref<Platform::Ui::Label>& label, const std::string& text) {
        if (Platform::Ui::Label* target = label.Get()) {
            target->SetText(text);
        }
    };
    set(_titleText, look.Title);
    set(_descriptionText, look.Description);
    set(_amountText, look.AmountText);
    set(_mergeButtonText, look.MergeButtonLabel);
    if (Platform::Ui::Button* merge = _mergeButton.Get()) {
        // The button is enabled only when LookOf found a rarity to unlock; in the other states it
        // just serves as a text.
        merge->SetInteractable(look.MergeInteractable);
        merge->onClick.RemoveAllListeners();
        merge->onClick.AddListener([this] { OnMergeButton(); });
    }
}

void SkillCollectionItemView::OnMergeButton() {
    const auto& meta = Game::Persistence::MetaState::Instance;
    if (meta == nullptr || meta->SkillCollection == nullptr) {
        return;
    }
    // The collection decides whether the unlock happens. If it refuses, the row stays untouched;
    // if it succeeds, the row is rebuilt with the highlight on, so the icon flashes.
    if (meta->SkillCollection->UnlockNextRarity(_skillType)) {
        Initialize(_skillType, true);
    }
}

// The text is put together at the click, so it shows the fragments and rarities held at that
// moment.
void SkillCollectionItemView::OnInfoButton() {
    const Game::Skills::SkillCollectionItem* item = Item();
    UIController* ui = UIController::Instance;
    if (item == nullptr || ui == nullptr) {
        return;
    }
    ui->GenericPopup()
        .SetupExplicitly(Library::Loca::GetUpper("Skills/DetailsPopup/Title"))
        .AddTextExplicitly(InfoTextOf(*item, Game::Skills::SkillModelDatabase::ModelOf(_skillType)))
        .AddButton("Main/ButtonBack", nullptr)
        .Show();
}

} // namespace UI::Skills
