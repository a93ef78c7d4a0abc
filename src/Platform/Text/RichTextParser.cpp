/*
 * Turns label text into a flat list of styled elements in one left-to-right scan. Parse cuts the
 * text at angle brackets and hands each bracketed piece to ApplyTag, which either changes the
 * StyleState, adds a sprite or position through the Builder, or refuses the piece so that it is
 * shown literally. Text between tags goes through AddText, which separates line breaks, to the
 * Builder, which joins neighbouring runs of equal style. Each element copies the style in force
 * when it is added, so text has to be added before the tag after it is applied.
 */
#include "Platform/Text/RichTextParser.h"

#include "Platform/Text/Hex.h"

#include <charconv>
#include <optional>
#include <string>

namespace Platform::Text {

namespace {

// Folds ASCII letters only and ignores the locale, so bytes of multi-byte UTF-8 characters pass
// through unchanged.
char Lower(char c) {
    return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c;
}

bool EqualsIgnoringCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (Lower(a[i]) != Lower(b[i])) {
            return false;
        }
    }
    return true;
}

bool StartsWithIgnoringCase(std::string_view text, std::string_view prefix) {
    return text.size() >= prefix.size() && EqualsIgnoringCase(text.substr(0, prefix.size()), prefix);
}

// A plain decimal number ("75", "12.5"); no sign, no exponent, so "1e9" or "-5" stay text.
std::optional<float> ParseNumber(std::string_view text) {
    // The length cap keeps the value small: at most twelve digits, far inside the range of float.
    if (text.empty() || text.size() > 12) {
        return std::nullopt;
    }
    // This scan is stricter than from_chars, which would also take a minus sign, an exponent,
    // "inf" or "nan".
    bool dot = false;
    for (const char c : text) {
        if (c == '.') {
            if (dot) {
                return std::nullopt;
            }
            dot = true;
        } else if (c < '0' || c > '9') {
            return std::nullopt;
        }
    }
    // A digit is needed on both sides of the dot, so ".5", "5." and "." are refused.
    if (text.front() == '.' || text.back() == '.') {
        return std::nullopt;
    }
    float value = 0.0f;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) {
        return std::nullopt;
    }
    return value;
}

// Returns the number as written, so "75%" gives 75 and not 0.75; the size tag divides by 100
// itself, while the position tag stores the percentage.
std::optional<float> ParsePercent(std::string_view text) {
    if (text.empty() || text.back() != '%') {
        return std::nullopt;
    }
    return ParseNumber(text.substr(0, text.size() - 1));
}

// Takes exactly "#RRGGBB" or "#RRGGBBAA", so the length check also guarantees that each digit pair
// read below is complete.
std::optional<Color> ParseColor(std::string_view text) {
    if ((text.size() != 7 && text.size() != 9) || text.front() != '#') {
        return std::nullopt;
    }
    // Alpha starts opaque and is overwritten only by the nine-character form: "#FF8000" gives 255,
    // 128, 0, 255.
    uint8_t channels[4] = {0, 0, 0, 255};
    // i is the offset of a pair after the '#', so i / 2 is its channel: for i = 2 the digits at 3
    // and 4 fill channel 1.
    for (std::size_t i = 0; i + 1 < text.size(); i += 2) {
        const int high = HexDigit(text[i + 1]);
        const int low = HexDigit(text[i + 2]);
        if (high < 0 || low < 0) {
            return std::nullopt;
        }
        channels[i / 2] = static_cast<uint8_t>(high * 16 + low);
    }
    return Color{channels[0], channels[1], channels[2], channels[3]};
}

// Sprite names from any source are looked up by name only; they must look like one.
bool IsSpriteName(std::string_view name) {
    if (name.empty() || name.size() > 64) {
        return false;
    }
    for (const char c : name) {
        const bool ok =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
        if (!ok) {
            return false;
        }
    }
    return true;
}

std::optional<std::string> ParseSpriteName(std::string_view body) {
    // body is what follows "sprite": " name=x", " name=\"x\"".
    if (body.empty() || body.front() != ' ') {
        return std::nullopt;
    }
    body.remove_prefix(1);
    if (!StartsWithIgnoringCase(body, "name=")) {
        return std::nullopt;
    }
    std::string_view value = body.substr(5);
    // Quotes are dropped only as a matching pair. The size check stops a lone quote from counting
    // as both ends; an unmatched quote stays in the value and IsSpriteName then refuses it.
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front()) {
        value = value.substr(1, value.size() - 2);
    }
    if (!IsSpriteName(value)) {
        return std::nullopt;
    }
    return std::string(value);
}

// The style in force and the stacks behind it, so that </size> and </color> go back to the enclosing value.
class StyleState {
public:
    const TextStyle& Current() const { return style_; }

    // Counts open tags instead of setting a plain flag, so in "<b><b>x</b>y</b>" the y is still
    // bold. The counter and the flag passed in must belong to the same style.
    void Open(int& counter, bool TextStyle::*flag) {
        ++counter;
        style_.*flag = true;
    }
    void Close(int& counter, bool TextStyle::*flag) {
        // A closer without an opener is ignored; a negative count would swallow the next opening
        // tag.
        if (counter > 0) {
            --counter;
        }
        style_.*flag = counter > 0;
    }

    // Saves both size fields and replaces both, so nested sizes don't multiply: 50% inside 50%
    // gives a scale of 0.5, not 0.25, and a percentage inside an absolute size clears the absolute
    // one.
    void PushSize(float scale, float absolute) {
        if (sizes_.size() < RichTextParser::MaxNesting) {
            sizes_.push_back({style_.sizeScale, style_.absoluteSize});
            style_.sizeScale = scale;
            style_.absoluteSize = absolute;
        } else {
            // Tags beyond the limit are counted so that their closers still pair up. With 33 sizes
            // open, the first closer only lowers this count and the 32nd size stays in force until
            // the next one.
            ++ignoredSizes_;
        }
    }
    void PopSize() {
        if (ignoredSizes_ > 0) {
            --ignoredSizes_;
        } else if (!sizes_.empty()) {
            style_.sizeScale = sizes_.back().scale;
            style_.absoluteSize = sizes_.back().absolute;
            sizes_.pop_back();
        }
    }
    // Works like PushSize, and also saves whether a colour was set at all, so closing the
    // outermost colour returns to having none.
    void PushColor(Color color) {
        if (colors_.size() < RichTextParser::MaxNesting) {
            colors_.push_back({style_.hasColor, style_.color});
            style_.hasColor = true;
            style_.color = color;
        } else {
            ++ignoredColors_;
        }
    }
    void PopColor() {
        if (ignoredColors_ > 0) {
            --ignoredColors_;
        } else if (!colors_.empty()) {
            style_.hasColor = colors_.back().has;
            style_.color = colors_.back().color;
            colors_.pop_back();
        }
    }

    // Open-tag counts, public because the flag table in ApplyTag reaches them through member
    // pointers.
    int bold = 0;
    int italic = 0;
    int smallCaps = 0;
    int superscript = 0;

private:
    struct Size {
        float scale;
        float absolute;
    };
    struct SavedColor {
        bool has;
        Color color;
    };
    TextStyle style_;
    std::vector<Size> sizes_;
    std::vector<SavedColor> colors_;
    std::size_t ignoredSizes_ = 0;
    std::size_t ignoredColors_ = 0;
};

// Appends to a vector owned by the caller, which must outlive the builder.
class Builder {
public:
    explicit Builder(std::vector<TextElement>& out) : out_(out) {}

    void Characters(std::string_view text, const TextStyle& style) {
        if (text.empty()) {
            return;
        }
        // Joining equal neighbours keeps a refused tag in one run: "a<x>b" arrives as three pieces
        // and ends as a single element. A sprite, position or line break in between prevents
        // joining.
        if (!out_.empty() && out_.back().kind == TextElement::Kind::Characters && out_.back().style == style) {
            out_.back().text.append(text);
            return;
        }
        out_.push_back({TextElement::Kind::Characters, std::string(text), style, 0.0f});
    }
    void Add(TextElement element) { out_.push_back(std::move(element)); }

private:
    std::vector<TextElement>& out_;
};

// Adds text with its line breaks split out.
void AddText(Builder& builder, std::string_view text, const TextStyle& style) {
    std::size_t start = 0;
    // The <= lets a text ending in a line break, or an empty one, run a last pass with an empty
    // piece, which Characters drops.
    while (start <= text.size()) {
        const std::size_t newline = text.find('\n', start);
        const std::size_t end = newline == std::string_view::npos ? text.size() : newline;
        builder.Characters(text.substr(start, end - start), style);
        if (newline == std::string_view::npos) {
            break;
        }
        builder.Add({TextElement::Kind::LineBreak, {}, style, 0.0f});
        start = newline + 1;
    }
}

// Applies the tag whose text (between the brackets) is `tag`; false when it is not one we read.
bool ApplyTag(std::string_view tag, StyleState& state, Builder& builder) {
    struct Flag {
        std::string_view name;
        int StyleState::*counter;
        bool TextStyle::*flag;
    };
    static constexpr Flag flags[] = {
        {"b", &StyleState::bold, &TextStyle::bold},
        {"i", &StyleState::italic, &TextStyle::italic},
        {"smallcaps", &StyleState::smallCaps, &TextStyle::smallCaps},
        {"sup", &StyleState::superscript, &TextStyle::superscript},
    };
    // The emptiness check comes first because "<>" reaches this point with an empty tag, which has
    // no front character; it matches nothing below and is shown as text.
    const bool closing = !tag.empty() && tag.front() == '/';
    const std::string_view name = closing ? tag.substr(1) : tag;
    // Names must match whole, so "<b >" is not bold and stays visible.
    for (const Flag& flag : flags) {
        if (EqualsIgnoringCase(name, flag.name)) {
            if (closing) {
                state.Close(state.*flag.counter, flag.flag);
            } else {
                state.Open(state.*flag.counter, flag.flag);
            }
            return true;
        }
    }
    if (closing) {
        if (EqualsIgnoringCase(name, "size")) {
            state.PopSize();
            return true;
        }
        if (EqualsIgnoringCase(name, "color")) {
            state.PopColor();
            return true;
        }
        // A position is a point, not a span: its closing tag ends nothing.
        return EqualsIgnoringCase(name, "pos");
    }
    if (StartsWithIgnoringCase(tag, "size=")) {
        const std::string_view value = tag.substr(5);
        // A percentage is stored with absolute size 0 and an absolute size with scale 1: "150%"
        // pushes 1.5 and 0, "24" pushes 1 and 24. An absolute 0 is refused, as that value goes
        // with the percentage form.
        if (const auto percent = ParsePercent(value)) {
            state.PushSize(*percent / 100.0f, 0.0f);
            return true;
        }
        if (const auto absolute = ParseNumber(value); absolute && *absolute > 0.0f) {
            state.PushSize(1.0f, *absolute);
            return true;
        }
        return false;
    }
    if (StartsWithIgnoringCase(tag, "color=")) {
        if (const auto color = ParseColor(tag.substr(6))) {
            state.PushColor(*color);
            return true;
        }
        return false;
    }
    if (StartsWithIgnoringCase(tag, "pos=")) {
        if (const auto percent = ParsePercent(tag.substr(4))) {
            builder.Add({TextElement::Kind::Position, {}, state.Current(), *percent});
            return true;
        }
        return false;
    }
    if (StartsWithIgnoringCase(tag, "sprite")) {
        if (auto sprite = ParseSpriteName(tag.substr(6))) {
            builder.Add({TextElement::Kind::Sprite, std::move(*sprite), state.Current(), 0.0f});
            return true;
        }
        return false;
    }
    return false;
}

} // namespace

std::vector<TextElement> RichTextParser::Parse(std::string_view text, TextMode mode) {
    std::vector<TextElement> elements;
    Builder builder(elements);
    if (mode == TextMode::Plain) {
        // Line breaks are still split out in plain mode; only tags lose their meaning.
        AddText(builder, text, TextStyle{});
        return elements;
    }
    StyleState state;
    std::size_t pos = 0;
    while (pos < text.size()) {
        const std::size_t open = text.find('<', pos);
        if (open == std::string_view::npos) {
            AddText(builder, text.substr(pos), state.Current());
            break;
        }
        AddText(builder, text.substr(pos, open - pos), state.Current());
        // A tag ends at the first '>', and never spans another '<' or a line break.
        const std::size_t close = text.find_first_of("<>\n", open + 1);
        if (close == std::string_view::npos || text[close] != '>') {
            // Only the part before the stopping character is shown, and scanning resumes on that
            // character. In "a<b<i>c" the "<b" becomes text and "<i>" is still read as a tag.
            // Since close lies after open, pos always advances.
            const std::size_t end = close == std::string_view::npos ? text.size() : close;
            AddText(builder, text.substr(open, end - open), state.Current());
            pos = end;
            continue;
        }
        const std::string_view tag = text.substr(open + 1, close - open - 1);
        if (!ApplyTag(tag, state, builder)) {
            // A refused tag is shown with both its brackets, in the unchanged current style.
            AddText(builder, text.substr(open, close + 1 - open), state.Current());
        }
        pos = close + 1;
    }
    return elements;
}

} // namespace Platform::Text
