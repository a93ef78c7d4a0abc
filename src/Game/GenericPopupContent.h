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
    };

    std::string Title;
    bool TitleIsTerm = true;
    // Literal texts, shown as they stand.
    std::vector<std::string> Texts;
    std::vector<Button> Buttons;
    // The texts hold text from outside the game: their markup is shown, not read.
    bool TextsArePlain = false;
};

} // namespace Game
