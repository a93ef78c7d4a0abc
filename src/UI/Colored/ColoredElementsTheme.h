#pragma once

#include "Platform/Math/ColorF.h"
#include "UI/Colored/ColoredElementType.h"

#include <string>
#include <string_view>

namespace UI::Colored {

// One UI colour theme: the ten colours that themed images and texts take, each opaque white unless given. The
// game has a dark and a light theme; a live event may name one of these by id to use while its game state runs.
class ColoredElementsTheme {
public:
    static constexpr std::string_view DarkId = "dark";
    static constexpr std::string_view LightId = "light";

    ColoredElementsTheme() = default;
    // The colours in their authored order.
    ColoredElementsTheme(std::string id, Platform::ColorF foreground, Platform::ColorF foregroundIcon,
                         Platform::ColorF background, Platform::ColorF button, Platform::ColorF adButton,
                         Platform::ColorF comfortButton, Platform::ColorF text, Platform::ColorF textTitle,
                         Platform::ColorF textButton, Platform::ColorF textHighlight);

    const std::string& Id() const { return _id; }
    Platform::ColorF Foreground() const { return _foreground; }
    Platform::ColorF ForegroundIcon() const { return _foregroundIcon; }
    Platform::ColorF Background() const { return _background; }
    Platform::ColorF Button() const { return _button; }
    Platform::ColorF AdButton() const { return _adButton; }
    Platform::ColorF ComfortButton() const { return _comfortButton; }
    Platform::ColorF Text() const { return _text; }
    Platform::ColorF TextTitle() const { return _textTitle; }
    Platform::ColorF TextHighlight() const { return _textHighlight; }
    Platform::ColorF TextButton() const { return _textButton; }

    // The colour a role takes in this theme (TextBody takes Text); opaque white for None.
    Platform::ColorF ColorOf(ColoredElementType type) const;

    static const ColoredElementsTheme& Dark();
    static const ColoredElementsTheme& Light();
    // The built-in theme with that id, or nullptr.
    static const ColoredElementsTheme* Find(std::string_view id);

private:
    static constexpr Platform::ColorF White{1.0f, 1.0f, 1.0f, 1.0f};

    std::string _id;
    Platform::ColorF _foreground = White;
    Platform::ColorF _foregroundIcon = White;
    Platform::ColorF _background = White;
    Platform::ColorF _button = White;
    Platform::ColorF _adButton = White;
    Platform::ColorF _comfortButton = White;
    Platform::ColorF _text = White;
    Platform::ColorF _textTitle = White;
    Platform::ColorF _textButton = White;
    Platform::ColorF _textHighlight = White;
};

} // namespace UI::Colored
