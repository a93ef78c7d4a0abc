#pragma once

#include <functional>
#include <string>
#include <vector>

namespace Game {

// What a generic popup shows: a title, texts and buttons, each either a localisation term or literal text. Every
// button closes the popup after its action (if any) has run.
struct GenericPopupContent {
    struct Button {
        std::string Label;
        bool LabelIsTerm = true;
        std::function<void()> Action;
        // Labelled by one of the game's accept terms, drawn when the popup is shown (Label is not used).
        bool IsGenericAccept = false;
    };

    // The generic accept button: a randomly drawn accept label, and it only closes the popup.
    static Button GenericAcceptButton() {
        Button button;
        button.IsGenericAccept = true;
        return button;
    }

    std::string Title;
    bool TitleIsTerm = true;
    // Literal texts, shown as they stand.
    std::vector<std::string> Texts;
    std::vector<Button> Buttons;
    // Where the preview picture of the convenience controls goes: before Texts[i] (Texts.size() for after the
    // last); -1 for none.
    int NimbraControlsPreviewAt = -1;
    // The texts hold text from outside the game: their markup is shown, not read.
    bool TextsArePlain = false;
};

} // namespace Game
