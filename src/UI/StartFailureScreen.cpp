/*
 * Builds the screen that stands in for the game when the start fails. Create makes a canvas for
 * it, lays a backdrop and a panel on that, fills the panel with translated labels, the given
 * reason and a quit button, and adds the component to the canvas root last. After that the screen
 * only waits: its one reaction is the button's listener, which owns the quit callback.
 */
#include "UI/StartFailureScreen.h"

#include "Platform/Scene/GameObject.h"
#include "Platform/Text/TextMode.h"
#include "Platform/Ui/Button.h"
#include "Platform/Ui/Canvas.h"
#include "Platform/Ui/Image.h"
#include "Platform/Ui/Label.h"
#include "Platform/Ui/RectTransform.h"
#include "Platform/Ui/UiObjects.h"
#include "UI/LocaText.h"
#include "UI/UiBuild.h"

#include <string>
#include <utility>

namespace UI {

namespace {

constexpr Platform::ColorF Backdrop{0.06f, 0.07f, 0.13f, 1.0f};
constexpr Platform::ColorF PanelColor{0.12f, 0.13f, 0.2f, 1.0f};
constexpr Platform::ColorF Text{1.0f, 1.0f, 1.0f, 1.0f};
constexpr Platform::ColorF Muted{0.8f, 0.82f, 0.9f, 1.0f};
constexpr Platform::ColorF QuitLook{0.85f, 0.33f, 0.3f, 1.0f};

} // namespace

StartFailureScreen& StartFailureScreen::Create(Platform::Scene& scene, std::string_view reason,
                                               std::function<void()> quit) {
    Platform::Ui::Canvas& canvas = Platform::Ui::UiObjects::CreateCanvas(scene, "StartFailure");
    Platform::GameObject& root = canvas.GetGameObject();
    UiBuild::AddImage(UiBuild::Stretched(root, "Backdrop").GetGameObject(), Backdrop);
    Platform::GameObject& panel = UiBuild::Rect(root, "Panel", {960.0f, 1240.0f}).GetGameObject();
    UiBuild::AddImage(panel, PanelColor).raycastTarget = false;
    // The panel's rows are placed by their middles and must not overlap: this title covers 480
    // plus or minus 100, so 380 to 580, and the body below it 290 plus or minus 80, so 210 to 370.
    // Resizing one row means moving its neighbours.
    UiBuild::AddLabel(UiBuild::Rect(panel, "Title", {880.0f, 200.0f}, {0.0f, 480.0f}).GetGameObject(),
                      LocaText::SmallCaps("StartFailure/Title"), 72.0f, Text);
    UiBuild::AddLabel(UiBuild::Rect(panel, "Body", {860.0f, 160.0f}, {0.0f, 290.0f}).GetGameObject(),
                      LocaText::Get("StartFailure/Body"), 42.0f, Muted);
    // The reason comes from the game's own checks; shown as it stands, never read for tags.
    Platform::Ui::Label& reasonText = UiBuild::AddLabel(
        UiBuild::Rect(panel, "Reason", {860.0f, 420.0f}, {0.0f, 0.0f}).GetGameObject(), reason, 36.0f, Text);
    reasonText.SetMode(Platform::Text::TextMode::Plain);
    UiBuild::AddLabel(UiBuild::Rect(panel, "Hint", {860.0f, 160.0f}, {0.0f, -290.0f}).GetGameObject(),
                      LocaText::Get("StartFailure/Hint"), 42.0f, Muted);
    Platform::GameObject& quitObject =
        UiBuild::Rect(panel, "QuitButton", {600.0f, 160.0f}, {0.0f, -480.0f}).GetGameObject();
    Platform::Ui::Button& button = UiBuild::AddButton(quitObject, QuitLook);
    UiBuild::AddLabel(UiBuild::Stretched(quitObject, "Text").GetGameObject(),
                      LocaText::Upper("StartFailure/ButtonQuit"), 56.0f, Text);
    // The callback is moved into the listener, so it lives as long as the button keeps that
    // listener. An empty function is allowed; a tap then does nothing instead of throwing
    // std::bad_function_call.
    button.onClick.AddListener([quit = std::move(quit)] {
        if (quit) {
            quit();
        }
    });

    auto& screen = root.AddComponent<StartFailureScreen>();
    screen._canvas = Platform::Ref<Platform::Ui::Canvas>(canvas);
    return screen;
}

} // namespace UI
