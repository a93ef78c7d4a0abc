/*
 * Defines the two built-in colour themes and maps an element's role to its colour. Dark and Light
 * each build their theme on the first call and return that same object from then on, so the
 * references they give, and the pointers from Find, stay good until the program exits. Find picks
 * one of the two by id, and ColorOf reads a role's colour from whichever theme it is called on.
 */
#include "UI/Colored/ColoredElementsTheme.h"

#include <utility>

namespace UI::Colored {

namespace {

// Scales 0-255 channels to 0-1 floats without clamping, while alpha is already a fraction and
// passes through. Rgb(255, 196, 64) gives about (1, 0.769, 0.251, 1).
constexpr Platform::ColorF Rgb(int r, int g, int b, float a = 1.0f) {
    return {static_cast<float>(r) / 255.0f, static_cast<float>(g) / 255.0f, static_cast<float>(b) / 255.0f, a};
}

} // namespace

// All ten colours have the same type, so swapped arguments still compile; a new theme must keep
// this exact order.
ColoredElementsTheme::ColoredElementsTheme(std::string id, Platform::ColorF foreground, Platform::ColorF foregroundIcon,
                                           Platform::ColorF background, Platform::ColorF button,
                                           Platform::ColorF adButton, Platform::ColorF comfortButton,
                                           Platform::ColorF text, Platform::ColorF textTitle,
                                           Platform::ColorF textButton, Platform::ColorF textHighlight)
    : _id(std::move(id)), _foreground(foreground), _foregroundIcon(foregroundIcon), _background(background),
      _button(button), _adButton(adButton), _comfortButton(comfortButton), _text(text), _textTitle(textTitle),
      _textButton(textButton), _textHighlight(textHighlight) {}

// The cases cover each role by name with no default, which lets a compiler warn when a new role
// has no case here.
Platform::ColorF ColoredElementsTheme::ColorOf(ColoredElementType type) const {
    switch (type) {
    case ColoredElementType::Background:
        return _background;
    case ColoredElementType::Foreground:
        return _foreground;
    case ColoredElementType::Button:
        return _button;
    case ColoredElementType::AdButton:
        return _adButton;
    case ColoredElementType::TextTitle:
        return _textTitle;
    case ColoredElementType::TextBody:
        return _text;
    case ColoredElementType::TextButton:
        return _textButton;
    case ColoredElementType::TextHighlight:
        return _textHighlight;
    case ColoredElementType::ForegroundIcon:
        return _foregroundIcon;
    case ColoredElementType::ComfortButton:
        return _comfortButton;
    case ColoredElementType::None:
        break;
    }
    return White;
}

const ColoredElementsTheme& ColoredElementsTheme::Dark() {
    // Deep blue-grey panels under light text; the highlight is a warm amber that reads on every panel.
    static const ColoredElementsTheme theme(std::string(DarkId), Rgb(38, 44, 66), Rgb(146, 160, 204),
                                            Rgb(20, 23, 36, 0.96f), Rgb(70, 84, 140), Rgb(46, 160, 110),
                                            Rgb(52, 134, 135), Rgb(214, 220, 236), Rgb(255, 255, 255),
                                            Rgb(255, 255, 255), Rgb(255, 196, 64));
    return theme;
}

const ColoredElementsTheme& ColoredElementsTheme::Light() {
    static const ColoredElementsTheme theme(
        std::string(LightId), Rgb(236, 239, 246), Rgb(96, 110, 158), Rgb(250, 251, 254, 0.97f), Rgb(92, 112, 196),
        Rgb(40, 150, 100), Rgb(52, 134, 135), Rgb(52, 58, 78), Rgb(24, 28, 44), Rgb(255, 255, 255), Rgb(214, 120, 0));
    return theme;
}

// The match is exact, including letter case, and a caller must test for nullptr before using the
// result.
const ColoredElementsTheme* ColoredElementsTheme::Find(std::string_view id) {
    if (id == DarkId) {
        return &Dark();
    }
    if (id == LightId) {
        return &Light();
    }
    return nullptr;
}

} // namespace UI::Colored
