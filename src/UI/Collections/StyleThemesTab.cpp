/*
 * Builds the spark and trail theme lists, one scrolled tab per kind, and keeps each row in step
 * with the account. A tab creates its rows the first time it is enabled, and each row reads its
 * lock and in-use state from MetaState, not from a copy of its own. Taps go the other way: a row
 * asks the controller of its kind to activate a theme, and the change events bring it back to
 * UpdateFields to redraw. The kind must therefore be set before a tab or row is enabled, since it
 * picks the events, the controller and the texts.
 */
#include "UI/Collections/StyleThemesTab.h"

#include "EventBus.h"
#include "Game/Collectibles/SparkThemeController.h"
#include "Game/Collectibles/ThemeNames.h"
#include "Game/Collectibles/TrailThemeController.h"
#include "Game/GameState.h"
#include "Game/Persistence/MetaState.h"
#include "Library/Loca.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/Ui/RectMask.h"
#include "Platform/Ui/RectTransform.h"
#include "Platform/Ui/ScrollRect.h"
#include "Platform/Ui/ToggleGroup.h"
#include "UI/AudioButtonConfig.h"
#include "UI/PaginatedHelpView.h"
#include "UI/PaginatedHelpViewKeys.h"
#include "UI/Sprites.h"
#include "UI/UIController.h"
#include "UI/UiBuild.h"

#include <algorithm>
#include <array>

namespace UI::Collections {

namespace {

constexpr Platform::ColorF White{1.0f, 1.0f, 1.0f, 1.0f};
constexpr Platform::ColorF HeaderColor{1.0f, 0.86f, 0.45f, 1.0f};
constexpr float HeaderHeight = 70.0f;
constexpr float Spacing = 12.0f;
// Twenty units wider than a row, so a centred row of 920 has 10 to spare on each side of the 940
// wide list.
constexpr Platform::Vec2 ListSize{StyleThemeView::Width + 20.0f, 860.0f};
// The spark picture when the atlas has none for the theme.
constexpr std::string_view PlainPicture = "circle";

// Returns a reference into the account's own list, so use it at once and don't keep it. Without an
// account it refers to a static empty list, which outlives the call and makes every theme count as
// locked.
const std::vector<std::string>& Unlocked(StyleKind kind) {
    static const std::vector<std::string> none;
    const auto& meta = Game::Persistence::MetaState::Instance;
    if (meta == nullptr) {
        return none;
    }
    return kind == StyleKind::Spark ? meta->UnlockedSparkThemes : meta->UnlockedTrailThemes;
}

// The theme id is appended directly, so the closing slash has to stay: spark id "abc" looks up
// "Theme/Spark/Title/abc".
std::string TermPrefix(StyleKind kind) {
    return kind == StyleKind::Spark ? "Theme/Spark/Title/" : "Theme/Trail/Title/";
}

} // namespace

// Cuts the id and the number out of the path and joins them anew. For "Trails/abc/ball2" the
// prefix is 7 long and "/ball" is found at 10, so the id is the 3 characters from 7 and the number
// is what follows position 15, giving "trail_abc_2". A path of another shape, a part that fails
// the name check, or a name the atlas lacks gives the plain picture.
std::string StyleThemeView::TrailPictureName(const std::string& previewImage) {
    // "Trails/<id>/ball<n>" names the atlas picture "trail_<id>_<n>"; nothing else is looked up.
    constexpr std::string_view Prefix = "Trails/";
    constexpr std::string_view Ball = "/ball";
    if (previewImage.rfind(Prefix, 0) == 0) {
        // Searching from the end of the prefix keeps the position at 7 or more, so the length
        // taken for the id below can't wrap around.
        const std::size_t slash = previewImage.find(Ball, Prefix.size());
        if (slash != std::string::npos) {
            const std::string id = previewImage.substr(Prefix.size(), slash - Prefix.size());
            const std::string number = previewImage.substr(slash + Ball.size());
            const std::string name = "trail_" + id + "_" + number;
            if (Game::Collectibles::ThemeNames::IsResourceName(id) &&
                Game::Collectibles::ThemeNames::IsResourceName(number) && Sprites::Has(name)) {
                return name;
            }
        }
    }
    return std::string(PlainPicture);
}

StyleThemeView& StyleThemeView::Create(Platform::GameObject& parent, StyleKind kind, const std::string& id,
                                       Platform::Ui::ToggleGroup& group) {
    Platform::GameObject& object =
        UiBuild::Rect(parent, (kind == StyleKind::Spark ? "SparkTheme_" : "TrailTheme_") + id, {Width, Height})
            .GetGameObject();
    // Set up whole before it wakes: its enabling wires the buttons and reads the account.
    object.SetActive(false);
    UiBuild::AddImage(object, {0.16f, 0.17f, 0.24f, 1.0f});
    auto& row = object.AddComponent<StyleThemeView>();
    // Kind and id come first among the fields because enabling the row subscribes by kind and
    // looks the id up in the account.
    row._kind = kind;
    row._id = id;
    // A 14 wide strip centred at -453 reaches from -460 to -446, flush with the left edge of the
    // 920 wide row.
    Platform::GameObject& playing =
        UiBuild::Rect(object, "CurrentlyPlaying", {14.0f, Height}, {-453.0f, 0.0f}).GetGameObject();
    UiBuild::AddImage(playing, {1.0f, 0.82f, 0.3f, 1.0f}).raycastTarget = false;
    playing.SetActive(false);
    row._currentlyPlayingImage = Platform::Ref<Platform::GameObject>(playing);
    Platform::GameObject& icon = UiBuild::Rect(object, "Icon", {110.0f, 110.0f}, {-370.0f, 0.0f}).GetGameObject();
    Platform::Ui::Image& iconImage = UiBuild::AddImage(icon, White);
    iconImage.raycastTarget = false;
    row._icon = Platform::Ref<Platform::Ui::Image>(iconImage);
    Platform::Ui::Label& title =
        UiBuild::AddLabel(UiBuild::Rect(object, "Title", {380.0f, 60.0f}, {-90.0f, 0.0f}).GetGameObject(), "???", 40.0f,
                          White, Platform::Ui::HorizontalAlignment::Left);
    title.raycastTarget = false;
    row._titleText = Platform::Ref<Platform::Ui::Label>(title);

    // The two buttons share one column: 60 high at 34 this one covers 4 to 64, and the preview
    // button at -36 covers -66 to -6, which leaves a gap of 10 between them.
    Platform::GameObject& toggleObject =
        UiBuild::Rect(object, "UseToggle", {200.0f, 60.0f}, {240.0f, 34.0f}).GetGameObject();
    Platform::Ui::Image& back = UiBuild::AddImage(toggleObject, {0.25f, 0.27f, 0.34f, 1.0f});
    auto& toggle = toggleObject.AddComponent<Platform::Ui::Toggle>();
    AudioButtonConfig::AddTo(toggleObject);
    toggle.targetGraphic = Platform::Ref<Platform::Ui::Graphic>(back);
    Platform::Ui::Image& on =
        UiBuild::AddImage(UiBuild::Stretched(toggleObject, "On").GetGameObject(), {0.3f, 0.62f, 0.4f, 1.0f});
    // The fill and the text lie over the toggle's background; neither takes the tap, so it reaches
    // the toggle.
    on.raycastTarget = false;
    toggle.graphic = Platform::Ref<Platform::Ui::Graphic>(on);
    toggle.SetIsOnWithoutNotify(false);
    // Every row of a tab gets the same group, across both categories, so choosing a special theme
    // also releases a progress theme.
    toggle.SetGroup(&group);
    row._useToggle = Platform::Ref<Platform::Ui::Toggle>(toggle);
    Platform::Ui::Label& useText =
        UiBuild::AddLabel(UiBuild::Stretched(toggleObject, "Text").GetGameObject(), "", 30.0f, White);
    useText.raycastTarget = false;
    row._useButtonText = Platform::Ref<Platform::Ui::Label>(useText);

    Platform::GameObject& preview =
        UiBuild::Rect(object, "PreviewButton", {200.0f, 60.0f}, {240.0f, -36.0f}).GetGameObject();
    row._previewButton = Platform::Ref<Platform::Ui::Button>(UiBuild::AddButton(preview, {0.3f, 0.4f, 0.7f, 1.0f}));
    Platform::Ui::Label& previewText =
        UiBuild::AddLabel(UiBuild::Stretched(preview, "Text").GetGameObject(), "", 30.0f, White);
    previewText.raycastTarget = false;
    row._previewButtonText = Platform::Ref<Platform::Ui::Label>(previewText);

    // Over the buttons: a locked row takes no tap.
    Platform::GameObject& blocker = UiBuild::Stretched(object, "Blocker").GetGameObject();
    // Unlike the row's decorations, this image keeps its raycast setting, as it has to catch the
    // taps meant for the buttons beneath. Its 0.88 alpha still lets the row show through faintly.
    UiBuild::AddImage(blocker, {0.07f, 0.07f, 0.1f, 0.88f});
    Platform::Ui::Image& lock =
        UiBuild::AddImage(UiBuild::Rect(blocker, "Lock", {90.0f, 90.0f}, {330.0f, 0.0f}).GetGameObject(), White);
    lock.sprite = Sprites::Get("lock");
    lock.raycastTarget = false;
    row._blockerOverlay = Platform::Ref<Platform::GameObject>(blocker);
    object.SetActive(true);
    return row;
}

// Searches the account's list afresh on each call, so an unlock is seen at the next update without
// anything to invalidate.
bool StyleThemeView::IsUnlocked() const {
    const std::vector<std::string>& unlocked = Unlocked(_kind);
    return std::find(unlocked.begin(), unlocked.end(), _id) != unlocked.end();
}

// Without an account no theme is in use, whatever the id.
bool StyleThemeView::IsInUse() const {
    const auto& meta = Game::Persistence::MetaState::Instance;
    return meta != nullptr && (_kind == StyleKind::Spark ? meta->ActiveSparkTheme : meta->ActiveTrailTheme) == _id;
}

// The flag keeps a second enabling from adding the handlers twice. The update afterwards runs each
// time, because changes made while the row was disabled sent it no event.
void StyleThemeView::OnEnable() {
    if (!_listening) {
        _listening = true;
        if (_kind == StyleKind::Spark) {
            EventBus::OnSparkThemeCollectionChanged.Add(this, &StyleThemeView::UpdateFields);
            EventBus::OnActiveSparkThemeChanged.Add(this, &StyleThemeView::UpdateFields);
        } else {
            EventBus::OnTrailThemeCollectionChanged.Add(this, &StyleThemeView::UpdateFields);
            EventBus::OnActiveTrailThemeChanged.Add(this, &StyleThemeView::UpdateFields);
        }
    }
    UpdateFields();
}

// Has to mirror OnEnable exactly: the same events, chosen by the same kind. Changing the kind
// while the row listens would leave its old handlers registered.
void StyleThemeView::OnDisable() {
    if (_listening) {
        _listening = false;
        if (_kind == StyleKind::Spark) {
            EventBus::OnSparkThemeCollectionChanged.Remove(this, &StyleThemeView::UpdateFields);
            EventBus::OnActiveSparkThemeChanged.Remove(this, &StyleThemeView::UpdateFields);
        } else {
            EventBus::OnTrailThemeCollectionChanged.Remove(this, &StyleThemeView::UpdateFields);
            EventBus::OnActiveTrailThemeChanged.Remove(this, &StyleThemeView::UpdateFields);
        }
    }
}

// Runs on enabling and on each collection or active-theme event of the row's kind, so it must bear
// being repeated. A locked theme only gets its blocker shown and its marker hidden; an unlocked
// one has its picture, texts and preview listener set once, then its marker and toggle refreshed
// every time.
void StyleThemeView::UpdateFields() {
    Platform::GameObject* blocker = _blockerOverlay.Get();
    Platform::GameObject* marker = _currentlyPlayingImage.Get();
    if (!IsUnlocked()) {
        if (blocker != nullptr) {
            blocker->SetActive(true);
        }
        if (marker != nullptr) {
            marker->SetActive(false);
        }
        return;
    }
    if (!_isInitialized) {
        _isInitialized = true;
        if (Platform::Ui::Image* icon = _icon.Get()) {
            // Stays in place unless a better picture is found, so a missing controller, an unknown
            // theme or a sprite the atlas lacks all end in the plain one.
            std::string picture(PlainPicture);
            if (_kind == StyleKind::Spark) {
                const Game::Collectibles::SparkThemeController* sparks =
                    Game::Collectibles::SparkThemeController::Instance;
                const Game::Collectibles::SparkTheme* theme = sparks != nullptr ? sparks->GetSparkTheme(_id) : nullptr;
                const int level =
                    Game::GameState::Instance != nullptr ? Game::GameState::Instance->GetHighestBallMergeLevel() : 0;
                // The spark picture depends on the highest merge level reached, read once at this
                // point. Without a game state the level is 0, and a negative one is raised to 0
                // before the lookup.
                const std::optional<std::string> sprite =
                    theme != nullptr ? theme->GetFieldSpriteForSparkLevel(std::max(level, 0)) : std::nullopt;
                if (sprite && Sprites::Has(*sprite)) {
                    picture = *sprite;
                }
            } else if (const Game::Collectibles::TrailThemeController* trails =
                           Game::Collectibles::TrailThemeController::Instance) {
                if (const Game::Collectibles::TrailTheme* theme = trails->GetTrailTheme(_id)) {
                    picture = TrailPictureName(theme->TrailPreviewImage());
                }
            }
            icon->sprite = Sprites::Get(picture);
        }
        if (Platform::Ui::Label* title = _titleText.Get()) {
            title->SetText(Library::Loca::GetSmallCaps(TermPrefix(_kind) + _id));
        }
        if (Platform::Ui::Button* preview = _previewButton.Get()) {
            preview->onClick.RemoveAllListeners();
            preview->onClick.AddListener([this] { OnPreviewButton(); });
        }
        if (Platform::Ui::Label* text = _previewButtonText.Get()) {
            text->SetText(Library::Loca::GetUpper("Main/ButtonPreview"));
        }
        if (Platform::Ui::Label* text = _useButtonText.Get()) {
            text->SetText(Library::Loca::GetUpper("Main/ButtonUse"));
        }
        if (blocker != nullptr) {
            blocker->SetActive(false);
        }
    }
    const bool inUse = IsInUse();
    if (marker != nullptr) {
        marker->SetActive(inUse);
    }
    if (Platform::Ui::Toggle* toggle = _useToggle.Get()) {
        // The old listener goes first, since repeated updates would otherwise stack them and one
        // tap would activate the theme several times. Setting the state without notice keeps a
        // mere refresh from being taken for a tap.
        toggle->onValueChanged.RemoveAllListeners();
        toggle->SetIsOnWithoutNotify(inUse);
        toggle->onValueChanged.AddListener([this](bool isOn) { OnToggle(isOn); });
    }
}

// Switching from one theme to another turns one toggle off and another on; only the one turned on
// acts, so a change leads to a single activation. The row doesn't touch its marker here but leaves
// that to UpdateFields.
void StyleThemeView::OnToggle(bool isOn) {
    if (!isOn) {
        return;
    }
    if (_kind == StyleKind::Spark) {
        if (Game::Collectibles::SparkThemeController* sparks = Game::Collectibles::SparkThemeController::Instance) {
            sparks->ActivateSparkTheme(_id);
        }
    } else if (Game::Collectibles::TrailThemeController* trails = Game::Collectibles::TrailThemeController::Instance) {
        trails->ActivateTrailTheme(_id);
    }
}

// Looks the theme up again by id at each tap instead of keeping a pointer to it. If the UI, the
// controller or the theme is missing, the tap does nothing.
void StyleThemeView::OnPreviewButton() {
    UIController* ui = UIController::Instance;
    if (ui == nullptr) {
        return;
    }
    if (_kind == StyleKind::Spark) {
        if (const auto* sparks = Game::Collectibles::SparkThemeController::Instance) {
            if (const Game::Collectibles::SparkTheme* theme = sparks->GetSparkTheme(_id)) {
                ui->ShowSparkThemePreviewPopup(*theme);
            }
        }
    } else if (const auto* trails = Game::Collectibles::TrailThemeController::Instance) {
        if (const Game::Collectibles::TrailTheme* theme = trails->GetTrailTheme(_id)) {
            ui->ShowTrailThemePreviewPopup(*theme);
        }
    }
}

// Reports what the row displays, which is the state as of its last update, whereas IsInUse asks
// the account.
bool StyleThemeView::IsInUseShown() const {
    const Platform::GameObject* marker = _currentlyPlayingImage.Get();
    return marker != nullptr && marker->ActiveSelf();
}

bool StyleThemeView::IsBlockerShown() const {
    const Platform::GameObject* blocker = _blockerOverlay.Get();
    return blocker != nullptr && blocker->ActiveSelf();
}

// Builds the tab's frame only: the help box, the masked list and its empty content. The headers
// and rows come from Initialize when the tab is enabled.
StyleThemesTab& StyleThemesTab::Create(Platform::GameObject& parent, StyleKind kind) {
    Platform::GameObject& object =
        UiBuild::Stretched(parent, kind == StyleKind::Spark ? "SparkThemesTab" : "TrailThemesTab").GetGameObject();
    const bool wasActive = object.ActiveSelf();
    // Enabling runs Initialize, which works only once. If that happened before the kind, content
    // and group are set, the tab would be marked as done and stay without rows, so it sleeps until
    // the end and then gets back its earlier state.
    object.SetActive(false);
    auto& tab = object.AddComponent<StyleThemesTab>();
    tab._kind = kind;
    PaginatedHelpView& help = PaginatedHelpView::Create(object);
    if (auto* rect = help.GetGameObject().GetComponent<Platform::Ui::RectTransform>()) {
        rect->anchoredPosition = {0.0f, 420.0f};
    }
    tab._helpView = Platform::Ref<PaginatedHelpView>(help);
    if (kind == StyleKind::Spark) {
        const std::array<std::string, 3> pages{"Collection/HelperSparkThemesPage1", "Collection/HelperSparkThemesPage2",
                                               "Collection/HelperSparkThemesPage3"};
        help.Initialize(PaginatedHelpViewKeys::HelperSparkThemes, "Collection/HelperSparkThemesTitle", pages);
    } else {
        const std::array<std::string, 3> pages{"Collection/HelperTrailThemesPage1", "Collection/HelperTrailThemesPage2",
                                               "Collection/HelperTrailThemesPage3"};
        help.Initialize(PaginatedHelpViewKeys::HelperTrailThemes, "Collection/HelperTrailThemesTitle", pages);
    }

    Platform::GameObject& list = UiBuild::Rect(object, "List", ListSize, {0.0f, -250.0f}).GetGameObject();
    UiBuild::AddImage(list, {0.0f, 0.0f, 0.0f, 0.0f});
    list.AddComponent<Platform::Ui::RectMask>();
    auto& scroll = list.AddComponent<Platform::Ui::ScrollRect>();
    scroll.horizontal = false;
    scroll.vertical = true;
    Platform::Ui::RectTransform& content = UiBuild::Rect(list, "Rows", {ListSize.x, 0.0f});
    // Anchored and pivoted at the top, the content grows downwards when Initialize sets its
    // height, so the first header stays at the top edge.
    content.anchorMin = {0.5f, 1.0f};
    content.anchorMax = {0.5f, 1.0f};
    content.pivot = {0.5f, 1.0f};
    scroll.content = Platform::Ref<Platform::Ui::RectTransform>(content);
    // One theme in use at a time, and a tap on the one in use keeps it.
    auto& group = content.GetGameObject().AddComponent<Platform::Ui::ToggleGroup>();
    group.allowSwitchOff = false;
    tab._group = Platform::Ref<Platform::Ui::ToggleGroup>(group);
    tab._viewsParent = Platform::Ref<Platform::Ui::RectTransform>(content);
    object.SetActive(wasActive);
    return tab;
}

// Compares the category by its integer value, which lets one parameter serve the separate category
// types of both kinds. Without a controller the result is empty.
std::vector<std::string> StyleThemesTab::ListedIds(StyleKind kind, int category) {
    std::vector<std::string> ids;
    if (kind == StyleKind::Spark) {
        if (const auto* sparks = Game::Collectibles::SparkThemeController::Instance) {
            for (const auto& theme : sparks->SparkThemes()) {
                if (static_cast<int>(theme.Category) == category) {
                    ids.push_back(theme.Id);
                }
            }
        }
    } else if (const auto* trails = Game::Collectibles::TrailThemeController::Instance) {
        for (const auto& theme : trails->TrailThemes()) {
            if (static_cast<int>(theme.Category) == category) {
                ids.push_back(theme.Id);
            }
        }
    }
    return ids;
}

void StyleThemesTab::OnEnable() {
    Initialize();
}

// Builds the list once and then stacks it from the top. Later enablings return at once, so the set
// of rows is fixed by what the controller lists at the first one; the rows themselves follow later
// unlocks.
void StyleThemesTab::Initialize() {
    if (_isInitialized) {
        return;
    }
    _isInitialized = true;
    InitializeCategory(0, Library::Loca::GetSmallCaps("Collection/ProgressThemesTitle"));
    InitializeCategory(1, Library::Loca::GetSmallCaps("Collection/SpecialThemesTitle"));
    Platform::Ui::RectTransform* content = _viewsParent.Get();
    if (content == nullptr) {
        return;
    }
    // Runs downwards, so it is negative. With one header of 70 and one row of 150, the header sits
    // at -12, the row at -12 - 70 - 12 = -94, and y ends at -94 - 150 - 12 = -256.
    float y = -Spacing;
    for (const auto& ref : _listed) {
        if (Platform::Ui::RectTransform* rect = ref.Get()) {
            // With both anchors on one point, sizeDelta is the plain size, so its y can be used as
            // the height below.
            rect->anchorMin = {0.5f, 1.0f};
            rect->anchorMax = {0.5f, 1.0f};
            rect->pivot = {0.5f, 1.0f};
            rect->anchoredPosition = {0.0f, y};
            y -= rect->sizeDelta.y + Spacing;
        }
    }
    // Turned positive, y is the full height including the gap under the last row: 256 in the
    // example above.
    content->sizeDelta = {content->sizeDelta.x, -y};
}

// Adds the header even when the category lists no themes. Without the content or the group nothing
// is added at all.
void StyleThemesTab::InitializeCategory(int category, const std::string& titleText) {
    Platform::Ui::RectTransform* parent = _viewsParent.Get();
    Platform::Ui::ToggleGroup* group = _group.Get();
    if (parent == nullptr || group == nullptr) {
        return;
    }
    Platform::GameObject& header =
        UiBuild::Rect(parent->GetGameObject(), "Header", {StyleThemeView::Width, HeaderHeight}).GetGameObject();
    UiBuild::AddLabel(header, titleText, 40.0f, HeaderColor, Platform::Ui::HorizontalAlignment::Left).raycastTarget =
        false;
    _listed.emplace_back(Platform::Ui::RectTransform::Of(header));
    for (const std::string& id : ListedIds(_kind, category)) {
        StyleThemeView& row = StyleThemeView::Create(parent->GetGameObject(), _kind, id, *group);
        _rows.emplace_back(row);
        // The rows go into both lists: _rows is what callers get, while _listed mixes them with
        // the headers in the order Initialize stacks them.
        _listed.emplace_back(Platform::Ui::RectTransform::Of(row.GetGameObject()));
    }
}

} // namespace UI::Collections
