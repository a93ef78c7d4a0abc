/*
 * Builds the restart tab and keeps its texts, progress bar and ascend button in step with the game
 * state. Create lays out the widgets with empty labels; OnEnable fills in what depends on the game
 * state, Start what does not. While enabled, the tab listens to the EventBus and each state change
 * goes through UpdateFields. Update watches the help box and shifts the other widgets when it
 * appears or disappears. A tap on the ascend button ends in OnAscendButton, which closes the popup
 * first and then ascends.
 */
#include "UI/Progress/ResetTab.h"

#include "EventBus.h"
#include "Game/Balancing.h"
#include "Game/Format.h"
#include "Game/GameState.h"
#include "Game/SocialController.h"
#include "Game/UpgradeController.h"
#include "Library/Loca.h"
#include "Library/StringExtensions.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/Ui/Button.h"
#include "Platform/Ui/Image.h"
#include "Platform/Ui/Label.h"
#include "Platform/Ui/RectTransform.h"
#include "Platform/Ui/Slider.h"
#include "UI/PaginatedHelpView.h"
#include "UI/PaginatedHelpViewKeys.h"
#include "UI/Progress/ProgressPopup.h"
#include "UI/Statistics/StatisticsDisplayHelper.h"
#include "UI/UiBuild.h"

#include <memory>
#include <string_view>
#include <vector>

namespace UI::Progress {

namespace {

constexpr auto ReplaceAll = &Library::StringExtensions::ReplaceAll;

// A term without a translation gives an empty string, so a line built from it still shows its
// number.
std::string Text(std::string_view term) {
    return Library::Loca::Get(term).value_or(std::string());
}

// The soul sparks that already count; the uncollected ones from Soulballs() are not included. The
// collected line, the effect line and the ascend button share this sum and so agree with each
// other.
double CollectedAndBonus(const Game::GameState& gameState) {
    return gameState.CollectedSoulballs + gameState.SoulballsBonus;
}

const Platform::ColorF White{1.0f, 1.0f, 1.0f, 1.0f};
const Platform::ColorF Soft{0.8f, 0.82f, 0.88f, 1.0f};

Platform::Ui::Label& Line(Platform::GameObject& parent, std::string name, float y, float fontSize,
                          Platform::ColorF color, float height = 60.0f) {
    Platform::GameObject& object = UiBuild::Rect(parent, std::move(name), {880.0f, height}, {0.0f, y}).GetGameObject();
    return UiBuild::AddLabel(object, "", fontSize, color, Platform::Ui::HorizontalAlignment::Left);
}

// Carries the two parts of a new button out of MakeButton. Create puts both into Ref fields, so
// the raw pointers are not kept.
struct LabelledButton {
    Platform::Ui::Button* button;
    Platform::Ui::Label* label;
};

LabelledButton MakeButton(Platform::GameObject& parent, std::string name, Platform::Vec2 size, Platform::Vec2 at,
                          Platform::ColorF color, float fontSize) {
    Platform::GameObject& object = UiBuild::Rect(parent, std::move(name), size, at).GetGameObject();
    Platform::Ui::Button& button = UiBuild::AddButton(object, color);
    Platform::GameObject& text = UiBuild::Stretched(object, "Text").GetGameObject();
    return {&button, &UiBuild::AddLabel(text, "", fontSize, White)};
}

} // namespace

ResetTab& ResetTab::Create(Platform::GameObject& parent) {
    Platform::GameObject& object = UiBuild::Stretched(parent, "ResetTab").GetGameObject();
    // Built inactive, so that the tab is first enabled with its widgets in place.
    object.SetActive(false);
    ResetTab& tab = object.AddComponent<ResetTab>();

    PaginatedHelpView& help = PaginatedHelpView::Create(object);
    if (auto* rect = help.GetGameObject().GetComponent<Platform::Ui::RectTransform>()) {
        rect->anchoredPosition = {0.0f, 385.0f};
    }
    tab._paginatedHelpView = Platform::Ref<PaginatedHelpView>(help);
    Platform::GameObject& helpButton =
        UiBuild::Rect(object, "HelpButton", {80.0f, 80.0f}, {420.0f, 540.0f}).GetGameObject();
    tab._helpButton = Platform::Ref<Platform::Ui::Button>(UiBuild::AddButton(helpButton, {0.3f, 0.3f, 0.4f, 1.0f}));
    UiBuild::AddLabel(UiBuild::Stretched(helpButton, "Text").GetGameObject(), "?", 44.0f, White).raycastTarget = false;
    tab._helpButton->onClick.AddListener([&tab] { tab.ShowHelpAgain(); });
    // Hidden to match _laidOutForHelp, which starts true: the positions given in Create are those
    // with the help box shown.
    helpButton.SetActive(false);

    // Its text ends in a line break: room for that empty second line below, the first where a single line was.
    Platform::Ui::Label& uncollected = Line(object, "Uncollected", 120.0f, 40.0f, White, 100.0f);
    uncollected.verticalAlignment = Platform::Ui::VerticalAlignment::Top;
    tab._uncollectedText = Platform::Ref<Platform::Ui::Label>(uncollected);
    Platform::GameObject& bar = UiBuild::Rect(object, "Progress", {880.0f, 26.0f}, {0.0f, 62.0f}).GetGameObject();
    UiBuild::AddImage(bar, {0.15f, 0.15f, 0.2f, 1.0f}).raycastTarget = false;
    auto& slider = bar.AddComponent<Platform::Ui::Slider>();
    slider.SetInteractable(false);
    Platform::Ui::RectTransform& fill = UiBuild::Stretched(bar, "Fill");
    UiBuild::AddImage(fill.GetGameObject(), {0.95f, 0.7f, 0.3f, 1.0f}).raycastTarget = false;
    slider.fillRect = Platform::Ref<Platform::Ui::RectTransform>(fill);
    slider.SetValue(0.0f);
    tab._slider = Platform::Ref<Platform::Ui::Slider>(slider);
    tab._uncollectedExplainerText =
        Platform::Ref<Platform::Ui::Label>(Line(object, "UncollectedExplainer", 18.0f, 28.0f, Soft));
    tab._collectedText = Platform::Ref<Platform::Ui::Label>(Line(object, "Collected", -40.0f, 40.0f, White));
    // The bonus stands at a fixed tab stop; the longest number formats shrink the line instead of breaking it.
    Platform::Ui::Label& effect = Line(object, "Effect", -95.0f, 40.0f, White);
    effect.wrap = false;
    effect.autoSize = true;
    // Taking the label's own size of 40 as the maximum lets the line shrink down to 24 but not
    // grow.
    effect.maxSize = effect.FontSize();
    effect.minSize = 24.0f;
    tab._effectText = Platform::Ref<Platform::Ui::Label>(effect);
    tab._currentBonusText = Platform::Ref<Platform::Ui::Label>(Line(object, "CurrentBonus", -145.0f, 28.0f, Soft));
    tab._statsExplainerTitle = Platform::Ref<Platform::Ui::Label>(Line(object, "StatsTitle", -210.0f, 40.0f, White));
    tab._statsExplainerText =
        Platform::Ref<Platform::Ui::Label>(Line(object, "StatsText", -255.0f, 28.0f, Soft, 50.0f));

    const Platform::ColorF statsColor{0.25f, 0.35f, 0.55f, 1.0f};
    const LabelledButton current =
        MakeButton(object, "CurrentRunStatsButton", {285.0f, 90.0f}, {-300.0f, -330.0f}, statsColor, 30.0f);
    const LabelledButton overall =
        MakeButton(object, "OverallStatsButton", {285.0f, 90.0f}, {0.0f, -330.0f}, statsColor, 30.0f);
    const LabelledButton achievements =
        MakeButton(object, "AchievementsButton", {285.0f, 90.0f}, {300.0f, -330.0f}, statsColor, 30.0f);
    const LabelledButton ascend =
        MakeButton(object, "AscendButton", {620.0f, 150.0f}, {0.0f, -475.0f}, {0.9f, 0.5f, 0.15f, 1.0f}, 40.0f);
    tab._currentRunStatsButton = Platform::Ref<Platform::Ui::Button>(current.button);
    tab._currentRunStatsButtonLabel = Platform::Ref<Platform::Ui::Label>(current.label);
    tab._overallStatsButton = Platform::Ref<Platform::Ui::Button>(overall.button);
    tab._overallStatsButtonLabel = Platform::Ref<Platform::Ui::Label>(overall.label);
    tab._achievementsButton = Platform::Ref<Platform::Ui::Button>(achievements.button);
    tab._achievementsButtonLabel = Platform::Ref<Platform::Ui::Label>(achievements.label);
    tab._ascendButton = Platform::Ref<Platform::Ui::Button>(ascend.button);
    tab._ascendButtonText = Platform::Ref<Platform::Ui::Label>(ascend.label);
    current.button->onClick.AddListener([] { Statistics::StatisticsDisplayHelper::ShowCurrentStatsPopup(); });
    overall.button->onClick.AddListener([] { Statistics::StatisticsDisplayHelper::ShowOverallStatsPopup(); });
    achievements.button->onClick.AddListener([] {
        if (Game::SocialController::Instance != nullptr) {
            Game::SocialController::Instance->ShowAchievements();
        }
    });
    ascend.button->onClick.AddListener([&tab] { tab.OnAscendButton(); });
    // Has to come last: OnEnable writes only into Ref fields that are already set, and a label
    // missing at that moment would be skipped.
    object.SetActive(true);
    return tab;
}

// Without an upgrade controller only the base value from Balancing counts. With a base of 0.10 and
// an upgrade bonus of 0.05, for example, one soul spark is worth 0.15.
double ResetTab::BonusPerSoulSpark() {
    const Game::UpgradeController* upgrades = Game::UpgradeController::Instance;
    return Game::Balancing::Instance().BonusPerSoulBall + (upgrades != nullptr ? upgrades->SoulSparksEffectBonus : 0.0);
}

ResetTab::AscendLook ResetTab::AscendButtonLook(const Game::GameState& gameState) {
    const double s = gameState.Soulballs();
    const int r = Game::Balancing::Instance().SoulballsRequiredForAscension;
    AscendLook look;
    // Reaching the requirement exactly is enough: with r = 10, s = 10 enables the button and s =
    // 9.9 does not.
    look.Interactable = s >= r;
    if (look.Interactable) {
        // The bonus shown here counts the uncollected soul sparks as well, unlike EffectText. With
        // 20 collected, 5 bonus and 10 uncollected at 0.15 each, the button formats 35 * 0.15 =
        // 5.25, while the effect line formats 25 * 0.15 = 3.75.
        look.Text = "<b>" + Library::Loca::GetUpper("Progress/RestartButtonNow") + "</b>\n<size=75%>" +
                    Library::Loca::GetUpper("Progress/RestartButtonBonus") + ": +" +
                    Game::Format::Percent((CollectedAndBonus(gameState) + s) * BonusPerSoulSpark(), 0) + "</size>";
    } else {
        look.Text = Library::Loca::GetUpper("Main/ButtonSoon") + "\n<size=75%>(" +
                    ReplaceAll(Text("Progress/RestartButtonRequired"), "{AMOUNT}", std::to_string(r)) + ")";
    }
    return look;
}

std::string ResetTab::UncollectedText(const Game::GameState& gameState) {
    // The pos tag starts the number at 69% of the width, whatever the length of the translated
    // text. The collected and effect lines use the same value, so the three numbers line up;
    // change them together.
    return Text("Progress/UncollectedSoulSparks") + ": <pos=69%>" + Game::Format::Soulballs(gameState.Soulballs()) +
           "</pos>\n";
}

std::string ResetTab::CollectedText(const Game::GameState& gameState) {
    return Text("Progress/CollectedSoulSparks") + ": <pos=69%>" +
           Game::Format::Soulballs(CollectedAndBonus(gameState)) + "</pos>";
}

std::string ResetTab::EffectText(const Game::GameState& gameState) {
    return Text("Progress/RestartCurrentBonus") + ": <pos=69%>+" +
           Game::Format::Percent(CollectedAndBonus(gameState) * BonusPerSoulSpark(), 0) + "</pos>";
}

std::string ResetTab::CurrentBonusText() {
    return ReplaceAll(Text("Progress/RestartCurrentSoulSparkBonusPercentage"), "{DAMAGEBONUS}",
                      Game::Format::Percent(BonusPerSoulSpark(), 0));
}

// Refreshes only what follows the uncollected soul sparks. The collected, effect and bonus lines
// are written in OnEnable alone, so a change in them appears at the next enabling.
void ResetTab::UpdateFields(const Game::GameState& gameState) {
    if (Platform::Ui::Label* text = _uncollectedText.Get()) {
        text->SetText(UncollectedText(gameState));
    }
    if (Platform::Ui::Slider* slider = _slider.Get()) {
        slider->SetValue(gameState.SoulBallProgress());
    }
    const AscendLook look = AscendButtonLook(gameState);
    if (Platform::Ui::Button* button = _ascendButton.Get()) {
        // The request flag is part of the condition because a state change can arrive after the
        // tap and would otherwise enable the button again.
        button->SetInteractable(look.Interactable && !_ascendRequested);
    }
    if (Platform::Ui::Label* text = _ascendButtonText.Get()) {
        text->SetText(look.Text);
    }
}

void ResetTab::OnGameStateChanged(Game::GameState& gameState) {
    UpdateFields(gameState);
}

void ResetTab::OnEnable() {
    // Subscribed before the null check, so the Remove in OnDisable has its counterpart on both
    // paths and later state changes reach the tab even if there is no state now.
    EventBus::OnGameStateChanged.Add(this, &ResetTab::OnGameStateChanged);
    const Game::GameState* gameState = Game::GameState::Instance.get();
    if (gameState == nullptr) {
        return;
    }
    UpdateFields(*gameState);
    if (Platform::Ui::Label* text = _uncollectedExplainerText.Get()) {
        text->SetText(Text("Progress/UncollectedSoulSparksExplainer"));
    }
    if (Platform::Ui::Label* text = _collectedText.Get()) {
        text->SetText(CollectedText(*gameState));
    }
    if (Platform::Ui::Label* text = _effectText.Get()) {
        text->SetText(EffectText(*gameState));
    }
    if (Platform::Ui::Label* text = _currentBonusText.Get()) {
        text->SetText(CurrentBonusText());
    }
}

void ResetTab::OnDisable() {
    // Has to name the same object and method as the Add in OnEnable; otherwise the bus would go on
    // calling a disabled tab.
    EventBus::OnGameStateChanged.Remove(this, &ResetTab::OnGameStateChanged);
}

namespace {

const std::vector<std::string> HelpPages{"Progress/HelperRestartPage1", "Progress/HelperRestartPage2",
                                         "Progress/HelperRestartPage3"};
// How far the rest of the tab moves up while the help box is hidden.
constexpr float HelpRoom = 330.0f;

} // namespace

void ResetTab::Update() {
    // The tab registers no callback with the help view, so the box's visibility is compared on
    // each update; without a change FollowHelp returns right away.
    FollowHelp();
}

void ResetTab::FollowHelp() {
    PaginatedHelpView* help = _paginatedHelpView.Get();
    // ActiveSelf looks at the box alone, so switching the whole page off by its toggle does not
    // count as closing the help. A missing box counts as hidden.
    const bool shown = help != nullptr && help->GetGameObject().ActiveSelf();
    // The shift below is relative, so it may run only once per change; a second run would move the
    // widgets another 330.
    if (shown == _laidOutForHelp) {
        return;
    }
    _laidOutForHelp = shown;
    // For example, the uncollected line, built at y = 120, goes to 450 when the box hides and back
    // to 120 when it returns.
    const float dy = shown ? -HelpRoom : HelpRoom;
    Platform::Ui::Button* button = _helpButton.Get();
    for (const auto& child : GetGameObject().Children()) {
        // The box and its button keep their places; the other children with a RectTransform move.
        if ((help != nullptr && child.get() == &help->GetGameObject()) ||
            (button != nullptr && child.get() == &button->GetGameObject())) {
            continue;
        }
        if (auto* rect = child->GetComponent<Platform::Ui::RectTransform>()) {
            rect->anchoredPosition.y += dy;
        }
    }
    if (button != nullptr) {
        button->GetGameObject().SetActive(!shown);
    }
}

void ResetTab::ShowHelpAgain() {
    if (PaginatedHelpView* help = _paginatedHelpView.Get()) {
        help->ShowAgain(PaginatedHelpViewKeys::HelperRestart, "Progress/HelperRestartTitle", HelpPages);
    }
    // Moves the widgets down at once instead of at the next Update.
    FollowHelp();
}

void ResetTab::Start() {
    if (PaginatedHelpView* help = _paginatedHelpView.Get()) {
        help->Initialize(PaginatedHelpViewKeys::HelperRestart, "Progress/HelperRestartTitle", HelpPages);
    }
    FollowHelp();
    // The texts from here on do not depend on the game state, so they are set once and not at each
    // enabling.
    if (Platform::Ui::Label* title = _statsExplainerTitle.Get()) {
        title->SetText(Library::Loca::GetSmallCaps("Progress/RestartStatsTitle"));
    }
    if (Platform::Ui::Label* text = _statsExplainerText.Get()) {
        text->SetText(Text("Progress/RestartStatsExplainer"));
    }
    if (Platform::Ui::Label* label = _currentRunStatsButtonLabel.Get()) {
        label->SetText(Library::Loca::GetUpper("Progress/RestartStatsButtonCurrent"));
    }
    if (Platform::Ui::Label* label = _overallStatsButtonLabel.Get()) {
        label->SetText(Library::Loca::GetUpper("Progress/RestartStatsButtonOverall"));
    }
    if (Platform::Ui::Label* label = _achievementsButtonLabel.Get()) {
        label->SetText(Library::Loca::GetUpper("Progress/RestartStatsButtonAchievements"));
    }
}

void ResetTab::OnAscendButton() {
    if (_ascendRequested) {
        return;
    }
    // Set before anything else, so a second tap in the same frame ends at the check above and
    // UpdateFields keeps the button off.
    _ascendRequested = true;
    if (Platform::Ui::Button* button = _ascendButton.Get()) {
        button->SetInteractable(false);
    }
    // The tab goes down with the popup, so from here on only locals and statics are used and no
    // member of the tab.
    ProgressPopup::HideProgressPopup();
    // Ascend checks no threshold of its own; a stale tap must not bank a run without enough soul sparks.
    const std::shared_ptr<Game::GameState> gameState = Game::GameState::Instance;
    // The same test as in AscendButtonLook, made on the current state. If it fails, the popup is
    // closed all the same, without an ascension. The local shared_ptr keeps the state alive while
    // Ascend runs, even if Instance is replaced meanwhile.
    if (gameState != nullptr && gameState->Soulballs() >= Game::Balancing::Instance().SoulballsRequiredForAscension) {
        gameState->Ascend();
    }
}

} // namespace UI::Progress
