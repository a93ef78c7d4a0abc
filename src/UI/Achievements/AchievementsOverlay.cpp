/*
 * Builds the achievements overlay in code and manages its one open instance. Show creates a
 * full-screen backdrop with a panel, fills it with one AddRow call per achievement or a signed-out
 * notice, then records the overlay in ShownOverlay and puts it on the back-button stack. Hide is
 * the way out for the close button, the back stack and a replacing Show: it informs the UI
 * controller, clears the record and destroys the object with its children.
 */
#include "UI/Achievements/AchievementsOverlay.h"

#include "Library/Loca.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/Ui/Button.h"
#include "Platform/Ui/Image.h"
#include "Platform/Ui/Label.h"
#include "Platform/Ui/RectTransform.h"
#include "UI/UIController.h"
#include "UI/UiBuild.h"

#include <algorithm>
#include <string>

namespace UI::Achievements {

namespace {

constexpr Platform::ColorF White{1.0f, 1.0f, 1.0f, 1.0f};
constexpr Platform::ColorF Soft{0.72f, 0.76f, 0.88f, 1.0f};
// Row centres in panel coordinates: row 0 is at 690, row 1 at 634. The rows do not scroll: row 25
// is centred at -710 and ends at -735, just above the close button's top edge at -740, so 26 rows
// fit.
constexpr float RowsTop = 690.0f;
constexpr float RowStep = 56.0f;
constexpr float BarWidth = 160.0f;

// The single record of the open overlay, shared by Show, Shown and Hide. As a local static it is
// created on first use.
Platform::Ref<AchievementsOverlay>& ShownOverlay() {
    static Platform::Ref<AchievementsOverlay> overlay;
    return overlay;
}

// Falls back to the term itself, so a missing translation shows up as readable text and not as a
// gap.
std::string Term(std::string_view term) {
    return Library::Loca::Get(term).value_or(std::string(term));
}

// The index sets the row's object name, its height on the panel and its shading, with even rows
// faintly lit. The row's images and labels ignore presses.
void AddRow(Platform::GameObject& rows, int index, const Game::AchievementOverlayRow& row) {
    const std::string name = "Row" + std::to_string(index);
    Platform::GameObject& object =
        UiBuild::Rect(rows, name, {960.0f, RowStep - 6.0f}, {0.0f, RowsTop - RowStep * static_cast<float>(index)})
            .GetGameObject();
    UiBuild::AddImage(object, {1.0f, 1.0f, 1.0f, index % 2 == 0 ? 0.05f : 0.0f}).raycastTarget = false;
    const bool unlocked = row.Steps >= row.MaxSteps;
    Platform::Ui::Label& label =
        UiBuild::AddLabel(UiBuild::Rect(object, "Name", {520.0f, RowStep - 6.0f}, {-210.0f, 0.0f}).GetGameObject(),
                          Term(row.NameTerm), 28.0f, unlocked ? White : Soft, Platform::Ui::HorizontalAlignment::Left);
    label.verticalAlignment = Platform::Ui::VerticalAlignment::Middle;
    label.raycastTarget = false;

    Platform::GameObject& bar = UiBuild::Rect(object, "Bar", {BarWidth, 20.0f}, {150.0f, 0.0f}).GetGameObject();
    UiBuild::AddImage(bar, AchievementsOverlay::EmptyColor).raycastTarget = false;
    // max(1, ...) prevents a division by zero, and the clamp keeps a count above the maximum or
    // below zero inside the bar.
    const float share =
        std::clamp(static_cast<float>(row.Steps) / static_cast<float>(std::max(1, row.MaxSteps)), 0.0f, 1.0f);
    if (share > 0.0f) {
        const float width = BarWidth * share;
        // The fill is centred on its position, so it is shifted left to start at the bar's left
        // edge. With 5 of 20 steps the width is 40 and the offset (40 - 160) / 2 = -60, covering
        // -80 to -20 of a bar that runs from -80 to 80.
        Platform::GameObject& fill =
            UiBuild::Rect(bar, "Fill", {width, 20.0f}, {(width - BarWidth) / 2.0f, 0.0f}).GetGameObject();
        UiBuild::AddImage(fill, unlocked ? AchievementsOverlay::UnlockedColor : AchievementsOverlay::ProgressColor)
            .raycastTarget = false;
    }

    // A row under way reads like "5 / 20", with a negative count shown as 0; a completed one shows
    // the translated word instead of its count.
    const std::string state = unlocked ? Term("Achievements/Unlocked")
                                       : std::to_string(std::max(0, row.Steps)) + " / " + std::to_string(row.MaxSteps);
    Platform::Ui::Label& steps = UiBuild::AddLabel(
        UiBuild::Rect(object, "State", {240.0f, RowStep - 6.0f}, {360.0f, 0.0f}).GetGameObject(), state, 26.0f,
        unlocked ? AchievementsOverlay::UnlockedColor : Soft, Platform::Ui::HorizontalAlignment::Right);
    steps.verticalAlignment = Platform::Ui::VerticalAlignment::Middle;
    steps.raycastTarget = false;
}

} // namespace

AchievementsOverlay* AchievementsOverlay::Shown() {
    return ShownOverlay().Get();
}

// The popup layer is checked before the open overlay is hidden, so a failed call leaves the
// current one in place.
AchievementsOverlay* AchievementsOverlay::Show(UIController& ui, const std::vector<Game::AchievementOverlayRow>& rows,
                                               bool signedIn) {
    Platform::GameObject* popups = ui.PopupsParent();
    if (popups == nullptr) {
        return nullptr;
    }
    if (AchievementsOverlay* open = Shown()) {
        open->Hide();
    }
    Platform::GameObject& object = UiBuild::Stretched(*popups, "AchievementsOverlay").GetGameObject();
    // The dimmed game behind takes every press that misses the panel's button.
    UiBuild::AddImage(object, {0.0f, 0.0f, 0.0f, 0.7f});
    // The component sits on the root object, so destroying that object in Hide removes the panel,
    // rows and button as well.
    auto& overlay = object.AddComponent<AchievementsOverlay>();
    overlay._ui = Platform::Ref<UIController>(ui);

    Platform::GameObject& panel = UiBuild::Rect(object, "Panel", {1000.0f, 1740.0f}).GetGameObject();
    // Presses on the panel pass through it to the backdrop, which still keeps them from the game.
    UiBuild::AddImage(panel, PanelColor).raycastTarget = false;
    Platform::Ui::Label& title =
        UiBuild::AddLabel(UiBuild::Rect(panel, "Title", {920.0f, 100.0f}, {0.0f, 790.0f}).GetGameObject(),
                          Library::Loca::GetSmallCaps("Achievements/Title"), 56.0f, White);
    title.raycastTarget = false;

    Platform::GameObject& list = UiBuild::Stretched(panel, "Rows").GetGameObject();
    if (signedIn) {
        for (std::size_t i = 0; i < rows.size(); ++i) {
            AddRow(list, static_cast<int>(i), rows[i]);
        }
    } else {
        Platform::Ui::Label& notice =
            UiBuild::AddLabel(UiBuild::Rect(list, "SignedOut", {860.0f, 300.0f}).GetGameObject(),
                              Term("Achievements/SignedOut"), 36.0f, Soft);
        notice.verticalAlignment = Platform::Ui::VerticalAlignment::Middle;
        notice.raycastTarget = false;
    }

    Platform::GameObject& close =
        UiBuild::Rect(panel, "CloseButton", {360.0f, 100.0f}, {0.0f, -790.0f}).GetGameObject();
    overlay._closeButton = Platform::Ref<Platform::Ui::Button>(UiBuild::AddButton(close, {0.35f, 0.35f, 0.45f, 1.0f}));
    Platform::Ui::Label& closeText = UiBuild::AddLabel(UiBuild::Stretched(close, "Text").GetGameObject(),
                                                       Library::Loca::GetUpper("Main/ButtonBack"), 40.0f, White);
    closeText.verticalAlignment = Platform::Ui::VerticalAlignment::Middle;
    closeText.raycastTarget = false;
    // The capture refers to the component itself and not to a local of this function, so it stays
    // valid after Show returns.
    overlay._closeButton->onClick.AddListener([&overlay] { overlay.Hide(); });

    // Recorded and stacked only after everything is built, so neither Shown nor the back key can
    // reach a half-made overlay.
    ShownOverlay() = Platform::Ref<AchievementsOverlay>(overlay);
    ui.PushToBackButtonStack(overlay);
    return &overlay;
}

void AchievementsOverlay::Hide() {
    if (_closed) {
        return;
    }
    // Set before the controller is told, so a call back into Hide from there returns at once and
    // the closing steps run only once.
    _closed = true;
    if (UIController* ui = _ui.Get()) {
        ui->OnPopupClose(*this);
    }
    // Clears the record only if it still names this overlay, so a late Hide cannot drop a newer
    // one.
    if (ShownOverlay().Get() == this) {
        ShownOverlay().Reset();
    }
    // Comes last because the steps above still use this component.
    GetGameObject().Destroy();
}

} // namespace UI::Achievements
