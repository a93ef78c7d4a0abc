/*
 * Builds and runs two popups that preview collectible themes on a live field: one plays generated
 * levels in a level theme, the other shows a spark theme together with a trail theme. Open creates
 * the hidden panel or returns the one already open, and Show then fills in the texts, feeds the
 * preview field and makes the popup visible. The previous and next buttons call Show again on the
 * same popup, so one-time wiring sits behind a flag in Initialize. Use and queue choices go
 * through MetaState or the theme controllers, and the texts are refreshed from that state
 * afterwards. Hide destroys the field and the popup, so the next Open starts from a new object.
 */
#include "UI/Collections/ThemePreviewPopups.h"

#include "EventBus.h"
#include "Game/Collectibles/LevelThemeController.h"
#include "Game/Collectibles/LevelThemeModel.h"
#include "Game/Collectibles/SparkThemeController.h"
#include "Game/Collectibles/ThemeStepping.h"
#include "Game/Collectibles/TrailThemeController.h"
#include "Game/FieldPreviewCamera.h"
#include "Game/FieldPreviewController.h"
#include "Game/Persistence/MetaState.h"
#include "Library/Loca.h"
#include "Library/StringExtensions.h"
#include "Platform/Log/Log.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/Ui/Image.h"
#include "Platform/Ui/RectTransform.h"
#include "Service/TimeController.h"
#include "UI/AudioButtonConfig.h"
#include "UI/UIController.h"
#include "UI/UiBuild.h"

#include <algorithm>

namespace UI::Collections {

namespace {

constexpr Platform::ColorF White{1.0f, 1.0f, 1.0f, 1.0f};
constexpr Platform::ColorF Soft{0.78f, 0.8f, 0.88f, 1.0f};
constexpr float FieldSide = 900.0f;

// The slot for the open level popup: Open fills it, Current reads it, and hiding or destroying the
// popup clears it. As a function-local static it is constructed on first use, not during program
// start-up. The spark popup has its own slot, so opening one kind neither finds nor replaces the
// other.
Platform::Ref<LevelThemePreviewPopup>& OpenLevelPreview() {
    static Platform::Ref<LevelThemePreviewPopup> popup;
    return popup;
}

Platform::Ref<SparkStylePreviewPopup>& OpenStylePreview() {
    static Platform::Ref<SparkStylePreviewPopup> popup;
    return popup;
}

} // namespace

// Fills the Refs of the popup passed in, so it has to run before Initialize, which looks the
// buttons and labels up through them and skips those that are not set. Labels start empty and get
// their text in Initialize or Show. The returned panel is the parent for the controls each popup
// adds itself.
Platform::GameObject& ThemePreviewPopupBase::BuildPanel(Platform::GameObject& root, ThemePreviewPopupBase& popup) {
    UiBuild::AddImage(root, {0.0f, 0.0f, 0.0f, 0.7f});
    Platform::GameObject& panel = UiBuild::Rect(root, "Panel", {1000.0f, 1600.0f}).GetGameObject();
    UiBuild::AddImage(panel, {0.11f, 0.12f, 0.18f, 1.0f});
    popup._titleText = Platform::Ref<Platform::Ui::Label>(UiBuild::AddLabel(
        UiBuild::Rect(panel, "Title", {760.0f, 100.0f}, {0.0f, 730.0f}).GetGameObject(), "", 56.0f, White));
    popup._closeButton = Platform::Ref<Platform::Ui::Button>(UiBuild::AddTextButton(
        panel, "CloseButton", {110.0f, 110.0f}, {430.0f, 730.0f}, "X", {0.7f, 0.25f, 0.25f, 1.0f}));
    popup._prevButton = Platform::Ref<Platform::Ui::Button>(UiBuild::AddTextButton(
        panel, "PrevButton", {110.0f, 110.0f}, {-420.0f, 620.0f}, "<", {0.3f, 0.4f, 0.7f, 1.0f}));
    popup._nextButton = Platform::Ref<Platform::Ui::Button>(
        UiBuild::AddTextButton(panel, "NextButton", {110.0f, 110.0f}, {420.0f, 620.0f}, ">", {0.3f, 0.4f, 0.7f, 1.0f}));
    popup._descriptionText = Platform::Ref<Platform::Ui::Label>(UiBuild::AddLabel(
        UiBuild::Rect(panel, "Description", {640.0f, 90.0f}, {0.0f, 620.0f}).GetGameObject(), "", 46.0f, White));
    // With offsets measured from the panel's centre, the field covers y from 90 - 450 = -360 to 90
    // + 450 = 540. The footer's top edge is at -740 + 35 = -705, so the band between -360 and -705
    // is left for each popup's own text and its button or toggle.
    Platform::GameObject& field = UiBuild::Rect(panel, "Field", {FieldSide, FieldSide}, {0.0f, 90.0f}).GetGameObject();
    auto& image = field.AddComponent<Platform::Ui::RawImage>();
    image.color = {0.055f, 0.063f, 0.094f, 1.0f};
    image.raycastTarget = false;
    popup._fieldImage = Platform::Ref<Platform::Ui::RawImage>(image);
    // At y 500 and 60 high this label covers 470 to 530, just inside the field's upper edge at
    // 540, so its text lies over the picture.
    popup._descriptionOverlayText = Platform::Ref<Platform::Ui::Label>(UiBuild::AddLabel(
        UiBuild::Rect(panel, "Overlay", {860.0f, 60.0f}, {0.0f, 500.0f}).GetGameObject(), "", 34.0f, Soft));
    popup._footerText = Platform::Ref<Platform::Ui::Label>(UiBuild::AddLabel(
        UiBuild::Rect(panel, "Footer", {900.0f, 70.0f}, {0.0f, -740.0f}).GetGameObject(), "", 30.0f, Soft));
    return panel;
}

// Returns true when a field exists afterwards, whether new or from an earlier call, and false when
// there is no UIController, no field or no picture to draw into. After a failure both field Refs
// stay empty, and the popup's code checks for that before each use.
bool ThemePreviewPopupBase::MakeField(bool isLevelThemePreview) {
    if (_fieldPreviewController.Get() != nullptr) {
        return true;
    }
    UIController* ui = UIController::Instance;
    Game::FieldPreviewController* preview = ui != nullptr ? ui->MakeFieldPreview() : nullptr;
    Platform::Ui::RawImage* image = _fieldImage.Get();
    if (preview == nullptr || image == nullptr) {
        Platform::Log::Info("UI: theme preview without a preview field");
        return false;
    }
    preview->Initialize(isLevelThemePreview);
    Game::FieldPreviewCamera& camera = Game::FieldPreviewCamera::Of(*preview);
    camera.Initialize(*image);
    _fieldPreviewController = Platform::Ref<Game::FieldPreviewController>(*preview);
    _fieldPreviewCamera = Platform::Ref<Game::FieldPreviewCamera>(camera);
    return true;
}

// Can be called repeatedly: Hide calls it and OnDestroy calls it again, and the second call finds
// the Refs already reset. The field is made through UIController, not under the popup's root, so
// it is destroyed here explicitly.
void ThemePreviewPopupBase::DestroyField() {
    if (Game::FieldPreviewController* preview = _fieldPreviewController.Get()) {
        preview->GetGameObject().Destroy();
    }
    _fieldPreviewController.Reset();
    _fieldPreviewCamera.Reset();
}

// Show runs again on each previous or next press, and the flag keeps the popup from being pushed a
// second time. It is set only after a real push, so a Show without a UIController leaves the next
// one free to try. It then stays true for the popup's life, because Hide destroys the object.
void ThemePreviewPopupBase::Push() {
    if (UIController* ui = UIController::Instance; ui != nullptr && !_pushed) {
        ui->PushToBackButtonStack(*this);
        _pushed = true;
    }
}

LevelThemePreviewPopup* LevelThemePreviewPopup::Current() {
    return OpenLevelPreview().Get();
}

// Returns the open popup as it is, a new hidden one, or null when the UI has no parent for popups.
// The caller must check for null and then call Show, since nothing is wired, filled in or visible
// before that.
LevelThemePreviewPopup* LevelThemePreviewPopup::Open(UIController& ui) {
    if (LevelThemePreviewPopup* open = Current()) {
        return open;
    }
    Platform::GameObject* parent = ui.PopupsParent();
    if (parent == nullptr) {
        return nullptr;
    }
    Platform::GameObject& root = UiBuild::Stretched(*parent, "LevelThemePreviewPopup").GetGameObject();
    // Inactive until the end of Show, so the panel is not seen while its parts are being added and
    // its labels are still empty.
    root.SetActive(false);
    auto& popup = root.AddComponent<LevelThemePreviewPopup>();
    Platform::GameObject& panel = BuildPanel(root, popup);
    popup._useToggleDescriptionText = Platform::Ref<Platform::Ui::Label>(UiBuild::AddLabel(
        UiBuild::Rect(panel, "ToggleDescription", {860.0f, 70.0f}, {0.0f, -460.0f}).GetGameObject(), "", 32.0f, Soft));
    Platform::GameObject& toggleObject =
        UiBuild::Rect(panel, "UseToggle", {320.0f, 100.0f}, {0.0f, -580.0f}).GetGameObject();
    Platform::Ui::Image& back = UiBuild::AddImage(toggleObject, {0.25f, 0.27f, 0.34f, 1.0f});
    auto& toggle = toggleObject.AddComponent<Platform::Ui::Toggle>();
    AudioButtonConfig::AddTo(toggleObject);
    toggle.targetGraphic = Platform::Ref<Platform::Ui::Graphic>(back);
    Platform::Ui::Image& on =
        UiBuild::AddImage(UiBuild::Stretched(toggleObject, "On").GetGameObject(), {0.3f, 0.62f, 0.4f, 1.0f});
    // The fill and the label cover the whole toggle; with their raycast targets off, pointer hits
    // land on the toggle's own background.
    on.raycastTarget = false;
    toggle.graphic = Platform::Ref<Platform::Ui::Graphic>(on);
    popup._useToggle = Platform::Ref<Platform::Ui::Toggle>(toggle);
    Platform::Ui::Label& toggleText =
        UiBuild::AddLabel(UiBuild::Stretched(toggleObject, "Text").GetGameObject(), "", 38.0f, White);
    toggleText.raycastTarget = false;
    popup._useToggleText = Platform::Ref<Platform::Ui::Label>(toggleText);
    OpenLevelPreview() = Platform::Ref<LevelThemePreviewPopup>(popup);
    return &popup;
}

void LevelThemePreviewPopup::HideLevelThemePreviewPopup() {
    if (LevelThemePreviewPopup* popup = Current()) {
        popup->GetGameObject().Destroy();
    }
    // Cleared here directly, so Current returns null as soon as this returns, whenever OnDestroy
    // happens to run.
    OpenLevelPreview().Reset();
}

// Runs its body once per popup although every Show calls it. Without the guard, each paging step
// would add another listener to the buttons, and one press of next would then step several times.
void LevelThemePreviewPopup::Initialize() {
    if (_initialized) {
        return;
    }
    _initialized = true;
    if (Platform::Ui::Button* close = _closeButton.Get()) {
        close->onClick.AddListener([this] { Hide(); });
    }
    // The result is not needed: without a field the popup still opens with its texts, paging and
    // toggle. The attempt is not repeated for this popup, because Initialize does not run its body
    // again.
    MakeField(true);
    _currentLevel = Game::FieldPreviewController::PreviewLevel;
    // The starting seed comes from the current time. From here on it only counts up, one per
    // finished level, and paging to another theme does not restart it.
    _seed = Game::FieldPreviewController::SeedAt(Service::TimeController::Instance().GetTimestamp());
    if (Game::FieldPreviewController* preview = _fieldPreviewController.Get()) {
        // Kept off until Show has built a level in it.
        preview->GetGameObject().SetActive(false);
    }
    if (Platform::Ui::Button* prev = _prevButton.Get()) {
        prev->onClick.AddListener([this] { OnPrevButton(); });
    }
    if (Platform::Ui::Button* next = _nextButton.Get()) {
        next->onClick.AddListener([this] { OnNextButton(); });
    }
    if (Platform::Ui::Label* footer = _footerText.Get()) {
        footer->SetText("");
    }
    if (Platform::Ui::Label* title = _titleText.Get()) {
        title->SetText(Library::Loca::GetSmallCaps("Theme/Level/LevelThemePreviewPopupTitle"));
    }
    EventBus::OnActiveLevelThemesChanged.Add(this, &LevelThemePreviewPopup::OnActiveLevelThemesChanged);
    // Lets OnDestroy remove the handler only if it was added; a popup that was opened but never
    // shown has not subscribed.
    _listening = true;
}

// Also used for paging, so it must replace everything that belongs to the previous theme: the
// model, the id, the style index and the toggle state. The index and toggle come before
// UpdateDynamicTexts, which reads both, and the index before BuildLevel, which picks the style
// with it.
void LevelThemePreviewPopup::Show(const Game::Collectibles::LevelThemeModel& levelThemeModel,
                                  const std::string& levelThemeModelId, bool isUnlocked) {
    Initialize();
    // Kept as a pointer, not a copy, and read again whenever a level finishes. The model must
    // therefore outlive its time in this popup.
    _levelThemeModel = &levelThemeModel;
    _levelThemeModelId = levelThemeModelId;
    _isUnlocked = isUnlocked;
    if (Platform::Ui::Label* description = _descriptionText.Get()) {
        description->SetText(Library::Loca::GetSmallCaps("Theme/Level/Title/" + levelThemeModelId));
    }
    _currentLevelThemeModelIndex = 0;
    if (Platform::Ui::Toggle* toggle = _useToggle.Get()) {
        // The old listener goes first, because Show adds one each time and a single press would
        // otherwise call OnUseToggle once per theme visited. The state is then set without
        // notifying, so displaying a queued theme does not count as the player queuing it.
        toggle->onValueChanged.RemoveAllListeners();
        const auto& meta = Game::Persistence::MetaState::Instance;
        toggle->SetIsOnWithoutNotify(meta != nullptr &&
                                     std::find(meta->ActiveLevelThemes.begin(), meta->ActiveLevelThemes.end(),
                                               levelThemeModelId) != meta->ActiveLevelThemes.end());
        toggle->onValueChanged.AddListener([this](bool isOn) { OnUseToggle(isOn); });
    }
    UpdateDynamicTexts();
    BuildLevel();
    if (Game::FieldPreviewController* preview = _fieldPreviewController.Get()) {
        preview->GetGameObject().SetActive(true);
    }
    GetGameObject().SetActive(true);
    Push();
}

// Takes the queue wording from the toggle itself, so callers must bring the toggle up to date
// first. For a locked theme the line above the toggle is emptied and the toggle's own label is
// left alone.
void LevelThemePreviewPopup::UpdateDynamicTexts() {
    const Platform::Ui::Toggle* toggle = _useToggle.Get();
    const bool on = toggle != nullptr && toggle->IsOn();
    if (_isUnlocked) {
        if (Platform::Ui::Label* text = _useToggleText.Get()) {
            text->SetText(Library::Loca::GetUpper(on ? "Collection/LevelThemeButtonDequeue"
                                                     : "Collection/LevelThemeButtonEnqueue"));
        }
        if (Platform::Ui::Label* description = _useToggleDescriptionText.Get()) {
            description->SetText(Library::Loca::Get(on ? "Theme/Level/ToggleDescriptionEnqueued"
                                                       : "Theme/Level/ToggleDescriptionNotQueued")
                                     .value_or(""));
        }
    } else if (Platform::Ui::Label* description = _useToggleDescriptionText.Get()) {
        description->SetText("");
    }
    const int total = _levelThemeModel != nullptr ? static_cast<int>(_levelThemeModel->LevelThemes().size()) : 0;
    if (Platform::Ui::Label* overlay = _descriptionOverlayText.Get()) {
        std::string text = Library::Loca::Get("Theme/Level/PreviewingStyle").value_or("");
        // The index counts from 0 and the text from 1: index 0 of 3 styles puts 1 in place of
        // {NUM} and 3 in place of {TOTAL}.
        text = Library::StringExtensions::ReplaceAll(text, "{NUM}", std::to_string(_currentLevelThemeModelIndex + 1));
        overlay->SetText(Library::StringExtensions::ReplaceAll(text, "{TOTAL}", std::to_string(total)));
    }
}

// Builds the current seed and style. Without a field, a model or at least one style it does
// nothing, and as no level is then running, OnLevelFinished does not follow either.
void LevelThemePreviewPopup::BuildLevel() {
    Game::FieldPreviewController* preview = _fieldPreviewController.Get();
    if (preview == nullptr || _levelThemeModel == nullptr || _levelThemeModel->LevelThemes().empty()) {
        return;
    }
    // The index is in range because Show resets it to 0, OnLevelFinished wraps it by the number of
    // styles, and an empty list has returned above.
    const auto& variant = _levelThemeModel->LevelThemes()[static_cast<std::size_t>(_currentLevelThemeModelIndex)];
    // The callback captures this, so the field must not outlive the popup; Hide and OnDestroy both
    // destroy it.
    preview->BuildLevel(_seed, _currentLevel, variant, [this] { OnLevelFinished(); });
}

// Keeps the preview going: each finished level starts the next through BuildLevel, which passes
// this method as the callback again. Seed and index have to change before that call, or the same
// level would be repeated.
void LevelThemePreviewPopup::OnLevelFinished() {
    ++_seed;
    const int total = _levelThemeModel != nullptr ? static_cast<int>(_levelThemeModel->LevelThemes().size()) : 1;
    // With 3 styles the index runs 0, 1, 2 and back to 0. The lower bound of 1 avoids a division
    // by zero for a model without styles.
    _currentLevelThemeModelIndex = (_currentLevelThemeModelIndex + 1) % std::max(total, 1);
    BuildLevel();
    UpdateDynamicTexts();
}

// Runs when the player flips the toggle. The change goes to MetaState first, and the event is
// raised only if MetaState reports that the queue really changed, so listeners are not woken for
// nothing.
void LevelThemePreviewPopup::OnUseToggle(bool isOn) {
    const auto& meta = Game::Persistence::MetaState::Instance;
    if (meta == nullptr) {
        return;
    }
    if (isOn) {
        const bool added = meta->ActivateLevelThemeModel(_levelThemeModelId);
        UpdateDynamicTexts();
        if (added) {
            EventBus::ActiveLevelThemesChanged();
        }
        return;
    }
    if (meta->DeactivateLevelThemeModel(_levelThemeModelId)) {
        UpdateDynamicTexts();
        EventBus::ActiveLevelThemesChanged();
        return;
    }
    // The only queued theme stays queued.
    if (Platform::Ui::Toggle* toggle = _useToggle.Get()) {
        toggle->SetIsOn(true);
    }
    UpdateDynamicTexts();
}

void LevelThemePreviewPopup::OnActiveLevelThemesChanged() {
    const auto& meta = Game::Persistence::MetaState::Instance;
    Platform::Ui::Toggle* toggle = _useToggle.Get();
    if (meta == nullptr || toggle == nullptr) {
        return;
    }
    // Follows queue changes made here or elsewhere. Setting the toggle without notifying matters:
    // a notification would run OnUseToggle, which can raise this same event again.
    toggle->SetIsOnWithoutNotify(meta->IsLevelThemeModelActive(_levelThemeModelId));
    UpdateDynamicTexts();
}

// Steps through the unlocked themes from the one shown. If there is no id to step to, the popup
// stays as it is.
void LevelThemePreviewPopup::OnNextButton() {
    const auto& meta = Game::Persistence::MetaState::Instance;
    if (meta == nullptr) {
        return;
    }
    if (const auto id = Game::Collectibles::ThemeStepping::Next(meta->UnlockedLevelThemes, _levelThemeModelId)) {
        // Passing true is right because the id comes from the list of unlocked themes.
        Show(Game::Collectibles::LevelThemeController::Current().GetLevelThemeById(*id), *id, true);
    }
}

void LevelThemePreviewPopup::OnPrevButton() {
    const auto& meta = Game::Persistence::MetaState::Instance;
    if (meta == nullptr) {
        return;
    }
    if (const auto id = Game::Collectibles::ThemeStepping::Previous(meta->UnlockedLevelThemes, _levelThemeModelId)) {
        Show(Game::Collectibles::LevelThemeController::Current().GetLevelThemeById(*id), *id, true);
    }
}

// The popup drives the field: the preview gets its level update from here on every fixed step
// while the field exists.
void LevelThemePreviewPopup::FixedUpdate() {
    if (Game::FieldPreviewController* preview = _fieldPreviewController.Get()) {
        preview->UpdateLevelThemePreview();
    }
}

// The field goes first, then UIController is told while the popup still exists, and destruction
// comes last, so no member is used after it.
void LevelThemePreviewPopup::Hide() {
    DestroyField();
    if (UIController* ui = UIController::Instance) {
        ui->OnPopupClose(*this);
    }
    if (Current() == this) {
        HideLevelThemePreviewPopup();
    } else {
        // Another popup may hold the slot; destroying this one directly leaves that popup and the
        // slot untouched.
        GetGameObject().Destroy();
    }
}

// Also covers a popup destroyed without Hide. The event must not keep a handler to a dead object,
// and the slot is cleared only if it still refers to this popup.
void LevelThemePreviewPopup::OnDestroy() {
    if (_listening) {
        EventBus::OnActiveLevelThemesChanged.Remove(this, &LevelThemePreviewPopup::OnActiveLevelThemesChanged);
    }
    DestroyField();
    if (Current() == this) {
        OpenLevelPreview().Reset();
    }
}

SparkStylePreviewPopup* SparkStylePreviewPopup::Current() {
    return OpenStylePreview().Get();
}

SparkStylePreviewPopup* SparkStylePreviewPopup::Open(UIController& ui) {
    if (SparkStylePreviewPopup* open = Current()) {
        return open;
    }
    Platform::GameObject* parent = ui.PopupsParent();
    if (parent == nullptr) {
        return nullptr;
    }
    Platform::GameObject& root = UiBuild::Stretched(*parent, "SparkStylePreviewPopup").GetGameObject();
    root.SetActive(false);
    auto& popup = root.AddComponent<SparkStylePreviewPopup>();
    Platform::GameObject& panel = BuildPanel(root, popup);
    popup._bottomDescriptionText = Platform::Ref<Platform::Ui::Label>(UiBuild::AddLabel(
        UiBuild::Rect(panel, "BottomDescription", {860.0f, 70.0f}, {0.0f, -460.0f}).GetGameObject(), "", 32.0f, Soft));
    Platform::GameObject& use = UiBuild::Rect(panel, "UseButton", {320.0f, 100.0f}, {0.0f, -580.0f}).GetGameObject();
    popup._useButton = Platform::Ref<Platform::Ui::Button>(UiBuild::AddButton(use, {0.3f, 0.62f, 0.4f, 1.0f}));
    Platform::Ui::Label& useText = UiBuild::AddLabel(UiBuild::Stretched(use, "Text").GetGameObject(), "", 38.0f, White);
    useText.raycastTarget = false;
    popup._useButtonText = Platform::Ref<Platform::Ui::Label>(useText);
    OpenStylePreview() = Platform::Ref<SparkStylePreviewPopup>(popup);
    return &popup;
}

void SparkStylePreviewPopup::HideSparkStylePreviewPopup() {
    if (SparkStylePreviewPopup* popup = Current()) {
        popup->GetGameObject().Destroy();
    }
    OpenStylePreview().Reset();
}

void SparkStylePreviewPopup::Initialize() {
    // Every Show comes here; one preview field per popup.
    if (_isInitialized) {
        return;
    }
    _isInitialized = true;
    if (Platform::Ui::Button* close = _closeButton.Get()) {
        close->onClick.AddListener([this] { Hide(); });
    }
    MakeField(false);
    if (Game::FieldPreviewController* preview = _fieldPreviewController.Get()) {
        preview->GetGameObject().SetActive(false);
    }
    if (Platform::Ui::Button* prev = _prevButton.Get()) {
        prev->onClick.AddListener([this] { OnPrevButton(); });
    }
    if (Platform::Ui::Button* next = _nextButton.Get()) {
        next->onClick.AddListener([this] { OnNextButton(); });
    }
    if (Platform::Ui::Button* use = _useButton.Get()) {
        use->onClick.AddListener([this] { OnUseButton(); });
    }
    if (Platform::Ui::Label* text = _useButtonText.Get()) {
        text->SetText(Library::Loca::GetUpper("Main/ButtonUse"));
    }
    if (Platform::Ui::Label* footer = _footerText.Get()) {
        footer->SetText("");
    }
}

// Sets the mode before ShowInternal, because the texts, the paging and the use button all branch
// on it. The shown theme is stored by value, so the caller's object need not live on.
void SparkStylePreviewPopup::Show(const Game::Collectibles::SparkTheme& sparkTheme) {
    Initialize();
    _isSparkMode = true;
    if (const auto* trails = Game::Collectibles::TrailThemeController::Instance) {
        // The other half of the pair is the trail in use, read again on each Show. Without a trail
        // controller the trail from before stays, at first a default one.
        _trailTheme = trails->CurrentTrailTheme();
    }
    _sparkTheme = sparkTheme;
    if (Platform::Ui::Label* title = _titleText.Get()) {
        title->SetText(Library::Loca::GetSmallCaps("Theme/Spark/SparkPreviewPopupTitle"));
    }
    if (Platform::Ui::Label* description = _descriptionText.Get()) {
        description->SetText(Library::Loca::GetSmallCaps("Theme/Spark/Title/" + sparkTheme.Id));
    }
    ShowInternal();
}

// Mirrors the spark version with the roles swapped: the given trail is combined with the spark
// theme in use.
void SparkStylePreviewPopup::Show(const Game::Collectibles::TrailTheme& trailTheme) {
    Initialize();
    _isSparkMode = false;
    if (const auto* sparks = Game::Collectibles::SparkThemeController::Instance) {
        _sparkTheme = sparks->CurrentSparkTheme();
    }
    _trailTheme = trailTheme;
    if (Platform::Ui::Label* title = _titleText.Get()) {
        title->SetText(Library::Loca::GetSmallCaps("Theme/Trail/TrailPreviewPopupTitle"));
    }
    if (Platform::Ui::Label* description = _descriptionText.Get()) {
        description->SetText(Library::Loca::GetSmallCaps("Theme/Trail/Title/" + trailTheme.Id));
    }
    ShowInternal();
}

// Both themes and the mode must be set by now. The field receives its themes before it and the
// popup are switched on, so the previous pair does not appear first.
void SparkStylePreviewPopup::ShowInternal() {
    UpdateDynamicTexts();
    UpdateSparks();
    if (Game::FieldPreviewController* preview = _fieldPreviewController.Get()) {
        preview->GetGameObject().SetActive(true);
    }
    GetGameObject().SetActive(true);
    Push();
}

// Compares the shown theme's id with the active one in MetaState. With "a" active and "b" shown,
// the line says not used; without a MetaState it says the same.
void SparkStylePreviewPopup::UpdateDynamicTexts() {
    const auto& meta = Game::Persistence::MetaState::Instance;
    std::string_view term;
    if (_isSparkMode) {
        const bool inUse = meta != nullptr && meta->ActiveSparkTheme == _sparkTheme.Id;
        term = inUse ? "Theme/Spark/SparkThemeInUse" : "Theme/Spark/SparkThemeNotUsed";
    } else {
        const bool inUse = meta != nullptr && meta->ActiveTrailTheme == _trailTheme.Id;
        term = inUse ? "Theme/Trail/TrailThemeInUse" : "Theme/Trail/TrailThemeNotUsed";
    }
    if (Platform::Ui::Label* bottom = _bottomDescriptionText.Get()) {
        bottom->SetText(Library::Loca::Get(term).value_or(""));
    }
    if (Platform::Ui::Label* overlay = _descriptionOverlayText.Get()) {
        // There are no styles to count here, so the line over the field stays empty.
        overlay->SetText("");
    }
}

void SparkStylePreviewPopup::UpdateSparks() {
    if (Game::FieldPreviewController* preview = _fieldPreviewController.Get()) {
        preview->UpdateSparks(_sparkTheme, _trailTheme);
    }
}

// Steps through the unlocked list of the current mode only, so paging does not switch between
// sparks and trails. The id is looked up again because a listed id may have no theme in the
// controller; in that case the popup keeps its current one.
void SparkStylePreviewPopup::OnNextButton() {
    const auto& meta = Game::Persistence::MetaState::Instance;
    if (meta == nullptr) {
        return;
    }
    if (_isSparkMode) {
        const auto id = Game::Collectibles::ThemeStepping::Next(meta->UnlockedSparkThemes, _sparkTheme.Id);
        const auto* sparks = Game::Collectibles::SparkThemeController::Instance;
        if (id && sparks != nullptr && sparks->GetSparkTheme(*id) != nullptr) {
            // The type of the theme picks the Show overload, and with it the mode stays the same.
            Show(*sparks->GetSparkTheme(*id));
        }
    } else {
        const auto id = Game::Collectibles::ThemeStepping::Next(meta->UnlockedTrailThemes, _trailTheme.Id);
        const auto* trails = Game::Collectibles::TrailThemeController::Instance;
        if (id && trails != nullptr && trails->GetTrailTheme(*id) != nullptr) {
            Show(*trails->GetTrailTheme(*id));
        }
    }
}

void SparkStylePreviewPopup::OnPrevButton() {
    const auto& meta = Game::Persistence::MetaState::Instance;
    if (meta == nullptr) {
        return;
    }
    if (_isSparkMode) {
        const auto id = Game::Collectibles::ThemeStepping::Previous(meta->UnlockedSparkThemes, _sparkTheme.Id);
        const auto* sparks = Game::Collectibles::SparkThemeController::Instance;
        if (id && sparks != nullptr && sparks->GetSparkTheme(*id) != nullptr) {
            Show(*sparks->GetSparkTheme(*id));
        }
    } else {
        const auto id = Game::Collectibles::ThemeStepping::Previous(meta->UnlockedTrailThemes, _trailTheme.Id);
        const auto* trails = Game::Collectibles::TrailThemeController::Instance;
        if (id && trails != nullptr && trails->GetTrailTheme(*id) != nullptr) {
            Show(*trails->GetTrailTheme(*id));
        }
    }
}

// The field needs no refresh, as it already shows the theme being activated. The texts do, since
// they read the active id from MetaState, and so they are updated after the activation.
void SparkStylePreviewPopup::OnUseButton() {
    if (_isSparkMode) {
        if (auto* sparks = Game::Collectibles::SparkThemeController::Instance) {
            sparks->ActivateSparkTheme(_sparkTheme.Id);
        }
    } else if (auto* trails = Game::Collectibles::TrailThemeController::Instance) {
        trails->ActivateTrailTheme(_trailTheme.Id);
    }
    UpdateDynamicTexts();
}

// Uses the spark version of the update, matching the false that Initialize passed to MakeField.
void SparkStylePreviewPopup::FixedUpdate() {
    if (Game::FieldPreviewController* preview = _fieldPreviewController.Get()) {
        preview->UpdateSparkStylePreview();
    }
}

// Same order as in the level popup: field, then UIController, then the object itself.
void SparkStylePreviewPopup::Hide() {
    DestroyField();
    if (UIController* ui = UIController::Instance) {
        ui->OnPopupClose(*this);
    }
    if (Current() == this) {
        HideSparkStylePreviewPopup();
    } else {
        GetGameObject().Destroy();
    }
}

// The field may already be gone after Hide, which DestroyField accepts. No event handler has to be
// removed, because this popup subscribes to none.
void SparkStylePreviewPopup::OnDestroy() {
    DestroyField();
    if (Current() == this) {
        OpenStylePreview().Reset();
    }
}

} // namespace UI::Collections
