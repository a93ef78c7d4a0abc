/*
 * Builds and runs one row of the level themes list, locked or unlocked, and plays the reveal that
 * turns the first into the second. Create makes the widgets, InitializeWithLevelThemeModel then
 * supplies the theme, and MarkForUnlock may follow for a locked row whose reveal is due. The use
 * toggle edits the queue in MetaState and announces the change on the event bus, through which the
 * rows bring their toggles in line. A routine watches a row awaiting its reveal and calls Unlock
 * once it is visible in the list's window.
 */
#include "UI/Collections/LevelThemeView.h"

#include "EventBus.h"
#include "Game/Collectibles/LevelThemeController.h"
#include "Game/Collectibles/LevelThemeModel.h"
#include "Game/GameState.h"
#include "Game/Persistence/MetaState.h"
#include "Library/Loca.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/Scene/Wait.h"
#include "Platform/Tween/Tweens.h"
#include "Platform/Ui/RectTransform.h"
#include "UI/AudioButtonConfig.h"
#include "UI/RectTransformVisibilityExtension.h"
#include "UI/Sprites.h"
#include "UI/UIController.h"
#include "UI/UiBuild.h"

#include <algorithm>

namespace UI::Collections {

namespace {

constexpr Platform::ColorF White{1.0f, 1.0f, 1.0f, 1.0f};
constexpr Platform::ColorF Soft{0.78f, 0.8f, 0.88f, 1.0f};

// Without a loaded MetaState nothing counts as queued.
bool IsQueued(const std::string& id) {
    const auto& meta = Game::Persistence::MetaState::Instance;
    return meta != nullptr && std::find(meta->ActiveLevelThemes.begin(), meta->ActiveLevelThemes.end(), id) !=
                                  meta->ActiveLevelThemes.end();
}

// Builds a toggle whose background takes the taps and whose "On" image is the graphic for the on
// state. The overlay and the text ignore raycasts so they don't catch taps in its place. The label
// is handed back through the reference parameter and starts empty.
Platform::Ui::Toggle& MakeToggle(Platform::GameObject& parent, const char* name, Platform::Vec2 size, Platform::Vec2 at,
                                 Platform::Ui::Label*& label) {
    Platform::GameObject& object = UiBuild::Rect(parent, name, size, at).GetGameObject();
    Platform::Ui::Image& back = UiBuild::AddImage(object, {0.25f, 0.27f, 0.34f, 1.0f});
    auto& toggle = object.AddComponent<Platform::Ui::Toggle>();
    AudioButtonConfig::AddTo(object);
    toggle.targetGraphic = Platform::Ref<Platform::Ui::Graphic>(back);
    Platform::Ui::Image& on =
        UiBuild::AddImage(UiBuild::Stretched(object, "On").GetGameObject(), {0.3f, 0.62f, 0.4f, 1.0f});
    on.raycastTarget = false;
    toggle.graphic = Platform::Ref<Platform::Ui::Graphic>(on);
    label = &UiBuild::AddLabel(UiBuild::Stretched(object, "Text").GetGameObject(), "", 30.0f, White);
    label->raycastTarget = false;
    return toggle;
}

} // namespace

// The id only names the object here; the row learns its theme in InitializeWithLevelThemeModel.
LevelThemeView& LevelThemeView::Create(Platform::GameObject& parent, const std::string& id) {
    Platform::GameObject& object = UiBuild::Rect(parent, "LevelTheme_" + id, {Width, Height}).GetGameObject();
    // Set up whole before it wakes: its enabling wires the buttons and reads the account.
    object.SetActive(false);
    UiBuild::AddImage(object, {0.16f, 0.17f, 0.24f, 1.0f});
    auto& row = object.AddComponent<LevelThemeView>();
    row._rectTransform = Platform::Ref<Platform::Ui::RectTransform>(Platform::Ui::RectTransform::Of(object));

    Platform::GameObject& playing =
        UiBuild::Rect(object, "CurrentlyPlaying", {14.0f, Height}, {-453.0f, 0.0f}).GetGameObject();
    UiBuild::AddImage(playing, {1.0f, 0.82f, 0.3f, 1.0f}).raycastTarget = false;
    // Hidden until OnLevelStartedDelayed finds that this row's theme is the one being played.
    playing.SetActive(false);
    row._currentlyPlaying = Platform::Ref<Platform::GameObject>(playing);

    // The question marks are what a locked row goes on showing: SetLockedFields leaves the texts
    // alone, and only SetUnlockedFields writes the real title.
    Platform::Ui::Label& title =
        UiBuild::AddLabel(UiBuild::Rect(object, "Title", {560.0f, 60.0f}, {-150.0f, 40.0f}).GetGameObject(), "???",
                          40.0f, White, Platform::Ui::HorizontalAlignment::Left);
    title.raycastTarget = false;
    row._titleText = Platform::Ref<Platform::Ui::Label>(title);
    Platform::Ui::Label& description =
        UiBuild::AddLabel(UiBuild::Rect(object, "Description", {560.0f, 80.0f}, {-150.0f, -32.0f}).GetGameObject(), "",
                          28.0f, Soft, Platform::Ui::HorizontalAlignment::Left);
    description.raycastTarget = false;
    description.wrap = true;
    row._descriptionText = Platform::Ref<Platform::Ui::Label>(description);

    Platform::Ui::Label* toggleText = nullptr;
    // MakeToggle always sets toggleText, so it can be dereferenced below.
    Platform::Ui::Toggle& toggle = MakeToggle(object, "UseToggle", {200.0f, 64.0f}, {240.0f, 36.0f}, toggleText);
    row._useToggle = Platform::Ref<Platform::Ui::Toggle>(toggle);
    row._useToggleText = Platform::Ref<Platform::Ui::Label>(*toggleText);

    Platform::GameObject& preview =
        UiBuild::Rect(object, "PreviewButton", {200.0f, 64.0f}, {240.0f, -40.0f}).GetGameObject();
    row._previewButton = Platform::Ref<Platform::Ui::Button>(UiBuild::AddButton(preview, {0.3f, 0.4f, 0.7f, 1.0f}));
    Platform::Ui::Label& previewText =
        UiBuild::AddLabel(UiBuild::Stretched(preview, "Text").GetGameObject(), "", 30.0f, White);
    previewText.raycastTarget = false;
    row._previewText = Platform::Ref<Platform::Ui::Label>(previewText);

    // The blocker takes the taps meant for the buttons below it.
    Platform::GameObject& blocker = UiBuild::Stretched(object, "Blocker").GetGameObject();
    row._blockerOverlay = Platform::Ref<Platform::Ui::Image>(UiBuild::AddImage(blocker, {0.07f, 0.07f, 0.1f, 0.88f}));
    Platform::GameObject& lock = UiBuild::Rect(object, "Lock", {90.0f, 90.0f}, {330.0f, 0.0f}).GetGameObject();
    Platform::Ui::Image& lockIcon = UiBuild::AddImage(lock, White);
    lockIcon.sprite = Sprites::Get("lock");
    // The radial fill lets the reveal wipe the lock away by lowering fillAmount from 1 to 0.
    lockIcon.type = Platform::Ui::ImageType::Filled;
    lockIcon.fillMethod = Platform::Ui::FillMethod::Radial360;
    lockIcon.raycastTarget = false;
    row._lockedIcon = Platform::Ref<Platform::Ui::Image>(lockIcon);
    // Starts fully transparent; Unlock turns it opaque white for the flash.
    Platform::Ui::Image& flasher =
        UiBuild::AddImage(UiBuild::Stretched(object, "Flasher").GetGameObject(), {1.0f, 1.0f, 1.0f, 0.0f});
    flasher.raycastTarget = false;
    row._unlockFlasher = Platform::Ref<Platform::Ui::Image>(flasher);
    object.SetActive(true);
    return row;
}

// Being played wins over the queue state, so a theme on screen is described as such even when it
// is not queued. The index counts from zero and is shown from one: index 0 of 3 styles ends in
// "1/3". Missing translations become empty strings.
std::string LevelThemeView::DescriptionOf(bool isPlayedNow, bool isQueued, int styleIndex, int styleCount) {
    if (isPlayedNow) {
        return Library::Loca::Get("Collection/LevelThemeBeingDisplayed").value_or("") + "\n" +
               Library::Loca::Get("Collection/LevelThemeStyle").value_or("") + " " + std::to_string(styleIndex + 1) +
               "/" + std::to_string(styleCount);
    }
    return Library::Loca::Get(isQueued ? "Collection/LevelThemeInQueue" : "Collection/LevelThemeNotInQueue")
        .value_or("");
}

void LevelThemeView::InitializeWithLevelThemeModel(std::string id,
                                                   const Game::Collectibles::LevelThemeModel& levelThemeModel,
                                                   bool isUnlocked, Platform::Ui::RectTransform& maskingParent) {
    _levelThemeModelId = std::move(id);
    // Only the address is kept, so the model must outlive the row.
    _levelThemeModel = &levelThemeModel;
    // Set before SetUnlockedFields, whose last step, OnLevelStartedDelayed, does nothing on a row
    // that is still locked.
    _isUnlocked = isUnlocked;
    _maskingParent = Platform::Ref<Platform::Ui::RectTransform>(maskingParent);
    if (isUnlocked) {
        for (const auto* image : {&_blockerOverlay, &_lockedIcon, &_unlockFlasher}) {
            if (Platform::Ui::Image* each = image->Get()) {
                each->GetGameObject().SetActive(false);
            }
        }
        SetUnlockedFields();
    } else {
        SetLockedFields();
    }
}

// Puts back every value the reveal animates: blocker alpha 0.88 as in Create, a full lock and a
// transparent flasher. The objects are activated too, since the reveal and the unlocked path
// switch them off.
void LevelThemeView::SetLockedFields() {
    for (const auto* image : {&_blockerOverlay, &_lockedIcon, &_unlockFlasher}) {
        if (Platform::Ui::Image* each = image->Get()) {
            each->GetGameObject().SetActive(true);
        }
    }
    if (Platform::Ui::Image* blocker = _blockerOverlay.Get()) {
        blocker->SetAlpha(0.88f);
    }
    if (Platform::Ui::Image* lock = _lockedIcon.Get()) {
        lock->fillAmount = 1.0f;
    }
    if (Platform::Ui::Image* flasher = _unlockFlasher.Get()) {
        flasher->color = {1.0f, 1.0f, 1.0f, 0.0f};
    }
}

void LevelThemeView::SetUnlockedFields() {
    if (Platform::Ui::Label* title = _titleText.Get()) {
        title->SetText(Library::Loca::GetSmallCaps("Theme/Level/Title/" + _levelThemeModelId));
    }
    if (Platform::Ui::Label* preview = _previewText.Get()) {
        preview->SetText(Library::Loca::GetUpper("Main/ButtonPreview"));
    }
    if (Platform::Ui::Toggle* toggle = _useToggle.Get()) {
        // Old listeners go first so that a second call does not leave two, and the state is loaded
        // without a notice because OnUseToggle would take it for a tap and edit the queue.
        toggle->onValueChanged.RemoveAllListeners();
        toggle->SetIsOnWithoutNotify(IsQueued(_levelThemeModelId));
        toggle->onValueChanged.AddListener([this](bool isOn) { OnUseToggle(isOn); });
    }
    // Both refreshes read the toggle, so they come after its state is set.
    SetToggleText();
    OnLevelStartedDelayed();
}

// Names the action a tap would take, not the current state: a toggle that is on reads as dequeue,
// one that is off as enqueue.
void LevelThemeView::SetToggleText() {
    const Platform::Ui::Toggle* toggle = _useToggle.Get();
    if (Platform::Ui::Label* text = _useToggleText.Get(); text != nullptr && toggle != nullptr) {
        text->SetText(Library::Loca::GetUpper(toggle->IsOn() ? "Collection/LevelThemeButtonDequeue"
                                                             : "Collection/LevelThemeButtonEnqueue"));
    }
}

// Catches up on what a disabled row missed: the playing marker and description are refreshed, and
// a reveal still due gets its visibility routine again after OnDisable stopped it.
void LevelThemeView::OnEnable() {
    if (Platform::Ui::Button* preview = _previewButton.Get()) {
        preview->onClick.RemoveAllListeners();
        preview->onClick.AddListener([this] { OnPreviewButton(); });
    }
    // The flag pairs each Add with one Remove, so the row is not registered twice on the bus.
    if (!_listening) {
        _listening = true;
        EventBus::OnLevelStartedDelayed.Add(this, &LevelThemeView::OnLevelStartedDelayed);
        EventBus::OnActiveLevelThemesChanged.Add(this, &LevelThemeView::OnActiveLevelThemesChanged);
    }
    if (_isUnlocked) {
        OnLevelStartedDelayed();
    }
    if (_awaitingUnlock && !IsRoutineRunning(_visibilityRoutine)) {
        _visibilityRoutine = StartRoutine(CheckForVisibility());
    }
}

// _awaitingUnlock and the callback are left as they are, which lets OnEnable resume the wait for
// the reveal.
void LevelThemeView::OnDisable() {
    if (_listening) {
        _listening = false;
        EventBus::OnLevelStartedDelayed.Remove(this, &LevelThemeView::OnLevelStartedDelayed);
        EventBus::OnActiveLevelThemesChanged.Remove(this, &LevelThemeView::OnActiveLevelThemesChanged);
    }
    StopRoutine(_visibilityRoutine);
    _visibilityRoutine = {};
}

// Serves as the general refresh of marker and description besides handling the bus event. Locked
// rows return at once, so they don't give away that their theme is playing.
void LevelThemeView::OnLevelStartedDelayed() {
    if (!_isUnlocked) {
        return;
    }
    const Game::GameState* run = Game::GameState::Instance.get();
    // The check for an empty id keeps a row that has not been given a theme from matching a run
    // that has no current theme.
    const bool playedNow =
        run != nullptr && !_levelThemeModelId.empty() && _levelThemeModelId == run->CurrentLevelThemeModel;
    if (Platform::GameObject* marker = _currentlyPlaying.Get()) {
        marker->SetActive(playedNow);
    }
    const Platform::Ui::Toggle* toggle = _useToggle.Get();
    const int styles = _levelThemeModel != nullptr ? static_cast<int>(_levelThemeModel->LevelThemes().size()) : 0;
    if (Platform::Ui::Label* description = _descriptionText.Get()) {
        // The style index belongs to the level now running; DescriptionOf uses it only when this
        // row's theme is the one played.
        description->SetText(DescriptionOf(playedNow, toggle != nullptr && toggle->IsOn(),
                                           Game::Collectibles::LevelThemeController::Current().CurrentLevelIndex(),
                                           styles));
    }
}

// Runs both for taps and for changes made by OnActiveLevelThemesChanged. The flag tells them
// apart: in the second case the queue has already changed, so only the texts are refreshed, and
// editing it again would announce the change once more.
void LevelThemeView::OnUseToggle(bool isOn) {
    if (_isReactingToActiveLevelThemeChange) {
        SetToggleText();
        OnLevelStartedDelayed();
        _isReactingToActiveLevelThemeChange = false;
        return;
    }
    const auto& meta = Game::Persistence::MetaState::Instance;
    if (meta == nullptr) {
        return;
    }
    bool changed = false;
    if (isOn) {
        changed = meta->ActivateLevelThemeModel(_levelThemeModelId);
    } else {
        changed = meta->DeactivateLevelThemeModel(_levelThemeModelId);
        if (!changed) {
            // The last queued theme stays queued: the toggle springs back on, adding nothing.
            if (Platform::Ui::Toggle* toggle = _useToggle.Get()) {
                // This calls OnUseToggle again, with true, before returning here. The outer call
                // goes on with changed still false and so announces nothing itself.
                toggle->SetIsOn(true);
            }
        }
    }
    SetToggleText();
    OnLevelStartedDelayed();
    if (changed) {
        // The notice also comes back to this row while it listens; its toggle already has the
        // right value by then, so that pass only refreshes the texts.
        EventBus::ActiveLevelThemesChanged();
    }
}

// Brings the toggle in line with the saved queue. If the theme was dequeued elsewhere,
// SetIsOn(false) calls OnUseToggle, which sees the flag, refreshes and clears it.
void LevelThemeView::OnActiveLevelThemesChanged() {
    const auto& meta = Game::Persistence::MetaState::Instance;
    Platform::Ui::Toggle* toggle = _useToggle.Get();
    if (meta == nullptr || toggle == nullptr) {
        return;
    }
    const bool on = meta->IsLevelThemeModelActive(_levelThemeModelId);
    _isReactingToActiveLevelThemeChange = true;
    toggle->SetIsOn(on);
    // No change of value calls no listener: the flag must not outlive this notice.
    if (_isReactingToActiveLevelThemeChange) {
        _isReactingToActiveLevelThemeChange = false;
        SetToggleText();
        OnLevelStartedDelayed();
    }
}

// Does nothing before the row has its model or while there is no UI controller.
void LevelThemeView::OnPreviewButton() {
    if (UIController* ui = UIController::Instance; ui != nullptr && _levelThemeModel != nullptr) {
        ui->ShowLevelThemePreviewPopup(*_levelThemeModel, _levelThemeModelId, true);
    }
}

// Meant for a row initialized as locked; on an unlocked one the routine ends at once and the
// callback is not called. If the row is disabled now, only the request is stored and OnEnable
// starts the routine. A second call replaces the callback but does not start a second routine.
void LevelThemeView::MarkForUnlock(std::function<void(LevelThemeView&)> unlockedCallback) {
    _awaitingUnlock = true;
    _unlockedCallback = std::move(unlockedCallback);
    if (IsActiveAndEnabled() && !IsRoutineRunning(_visibilityRoutine)) {
        _visibilityRoutine = StartRoutine(CheckForVisibility());
    }
}

// Tests before its first wait, then once per frame, so a row already in the window is not held
// back. While the rectangle or the window is missing it simply keeps waiting. Unlock sets
// _isUnlocked, so it runs at most once per routine.
Platform::Routine LevelThemeView::CheckForVisibility() {
    while (!_isUnlocked) {
        const Platform::Ui::RectTransform* rect = _rectTransform.Get();
        const Platform::Ui::RectTransform* window = _maskingParent.Get();
        if (rect != nullptr && window != nullptr && RectTransformVisibilityExtension::IsVisibleFrom(*rect, *window)) {
            Unlock();
            break;
        }
        co_await Platform::WaitFrames(1);
    }
}

void LevelThemeView::Unlock() {
    // Both flags change before anything else: SetUnlockedFields needs the first to fill in the
    // description, and the cleared second keeps OnEnable from starting the wait again.
    _isUnlocked = true;
    _awaitingUnlock = false;
    if (_unlockedCallback) {
        // Moved out and cleared before the call, so it runs once and a callback that sets a new
        // one on this row does not overwrite the function being executed.
        const auto callback = std::move(_unlockedCallback);
        _unlockedCallback = nullptr;
        callback(*this);
    }
    // The overlay stays for the reveal and is hidden at its end.
    SetUnlockedFields();
    // The animation works on its own copies of the references rather than on this row, so its
    // steps can still run, doing nothing, when an image is gone.
    const Platform::Ref<Platform::Ui::Image> flasher = _unlockFlasher;
    const Platform::Ref<Platform::Ui::Image> lock = _lockedIcon;
    const Platform::Ref<Platform::Ui::Image> blocker = _blockerOverlay;
    if (Platform::Ui::Image* each = flasher.Get()) {
        each->color = {1.0f, 1.0f, 1.0f, 1.0f};
    }
    // Makes a getter for a tween. The inner lambda copies the Ref because it outlives this
    // method's locals; a missing image reads as 0, which is also the end value of the fades.
    const auto alphaOf = [](const Platform::Ref<Platform::Ui::Image>& image) {
        return [image] {
            const Platform::Ui::Image* each = image.Get();
            return each != nullptr ? each->color.a : 0.0f;
        };
    };
    const auto setAlphaOf = [](const Platform::Ref<Platform::Ui::Image>& image) {
        return [image](float a) {
            if (Platform::Ui::Image* each = image.Get()) {
                each->SetAlpha(a);
            }
        };
    };
    // The steps run one after another: the flash fades in 0.5 seconds, the lock unwinds in 1.0 and
    // the blocker fades in 0.3, about 1.8 seconds in total before the closing callback.
    Platform::Sequence reveal = Platform::Tweens::NewSequence();
    reveal.Append(Platform::Tweens::To<float>(alphaOf(flasher), setAlphaOf(flasher), 0.0f, 0.5f))
        .Append(Platform::Tweens::To<float>(
            [lock] {
                const Platform::Ui::Image* each = lock.Get();
                return each != nullptr ? each->fillAmount : 0.0f;
            },
            [lock](float f) {
                if (Platform::Ui::Image* each = lock.Get()) {
                    each->fillAmount = f;
                }
            },
            0.0f, 1.0f))
        .Append(Platform::Tweens::To<float>(alphaOf(blocker), setAlphaOf(blocker), 0.0f, 0.3f))
        .AppendCallback([flasher, lock, blocker] {
            // Fading alone leaves the objects active; switching them off takes the blocker out of
            // the way of the toggle and the preview button.
            for (const auto* image : {&flasher, &lock, &blocker}) {
                if (Platform::Ui::Image* each = image->Get()) {
                    each->GetGameObject().SetActive(false);
                }
            }
        });
    // Ties the sequence to the flasher, with a test of whether that image still exists.
    reveal.SetTarget(flasher.Anchor(), [flasher] { return flasher.IsAlive(); });
}

// Answers 0 when the row's rectangle is gone or no window has been given yet.
int LevelThemeView::GetRelativeViewPosition() const {
    const Platform::Ui::RectTransform* rect = _rectTransform.Get();
    const Platform::Ui::RectTransform* window = _maskingParent.Get();
    if (rect == nullptr || window == nullptr) {
        return 0;
    }
    return RectTransformVisibilityExtension::GetRelativeViewPosition(*rect, *window);
}

// Reads the marker's own active flag, so the answer does not depend on whether the row itself is
// shown.
bool LevelThemeView::IsPlayingMarkerShown() const {
    const Platform::GameObject* marker = _currentlyPlaying.Get();
    return marker != nullptr && marker->ActiveSelf();
}

// Needs both an active object and some opacity: late in the reveal a blocker faded to 0 counts as
// gone even before the callback switches it off.
bool LevelThemeView::IsBlockerShown() const {
    const Platform::Ui::Image* blocker = _blockerOverlay.Get();
    return blocker != nullptr && blocker->GetGameObject().ActiveSelf() && blocker->color.a > 0.0f;
}

} // namespace UI::Collections
