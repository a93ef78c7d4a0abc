#pragma once

namespace UI::Colored {

// The colour role of a themed image or text; each role takes one colour of the current theme.
enum class ColoredElementType : int {
    None = 0,
    Background = 1,
    Foreground = 2,
    Button = 3,
    AdButton = 4,
    TextTitle = 5,
    TextBody = 6,
    TextButton = 7,
    TextHighlight = 8,
    ForegroundIcon = 9,
    ComfortButton = 10,
};

// The roles that tint an image; the other roles but None tint a text.
constexpr bool IsImageRole(ColoredElementType type) {
    switch (type) {
    case ColoredElementType::Background:
    case ColoredElementType::Foreground:
    case ColoredElementType::Button:
    case ColoredElementType::AdButton:
    case ColoredElementType::ForegroundIcon:
    case ColoredElementType::ComfortButton:
        return true;
    default:
        return false;
    }
}

constexpr bool IsTextRole(ColoredElementType type) {
    switch (type) {
    case ColoredElementType::TextTitle:
    case ColoredElementType::TextBody:
    case ColoredElementType::TextButton:
    case ColoredElementType::TextHighlight:
        return true;
    default:
        return false;
    }
}

} // namespace UI::Colored
