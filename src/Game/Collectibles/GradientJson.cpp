/*
 * Turns already parsed JSON values into colours and gradients, reporting a fault by an empty
 * optional instead of throwing. ParseGradient reads mode, colour keys and alpha keys in that
 * order, sending colours through ParseColor and times and alphas through UnitMember. The first
 * fault ends the whole gradient, so a caller never gets one with keys dropped. Nothing is kept
 * between calls.
 */
#include "Game/Collectibles/GradientJson.h"

#include "Platform/Json/JsonValue.h"
#include "Platform/Text/Hex.h"

#include <cmath>
#include <vector>

namespace Game::Collectibles {

namespace {

// A member in [0, 1]; the fallback when absent, nullopt when present but not such a number.
std::optional<float> UnitMember(const Platform::JsonValue& object, const char* name, float fallback) {
    const Platform::JsonValue* value = object.Find(name);
    if (value == nullptr) {
        return fallback;
    }
    const std::optional<double> number = value->IsNumber() ? value->AsDouble() : std::nullopt;
    // The finiteness test has to stay: NaN compares false with both bounds and would pass as a
    // number in range.
    if (!number || !std::isfinite(*number) || *number < 0.0 || *number > 1.0) {
        return std::nullopt;
    }
    return static_cast<float>(*number);
}

} // namespace

std::optional<Platform::ColorF> GradientJson::ParseColor(const Platform::JsonValue* value) {
    const std::string* text = value != nullptr ? value->AsString() : nullptr;
    // The length is settled before any character is read, so the indexes up to 6 below stay inside
    // the text.
    if (text == nullptr || text->size() != 7 || (*text)[0] != '#') {
        return std::nullopt;
    }
    float channels[3];
    // Channel i takes characters 1+2i and 2+2i. In "#1A80FF" the first pair gives 1*16+10 = 26, so
    // red is 26/255, about 0.10.
    for (std::size_t i = 0; i < 3; ++i) {
        const int hi = Platform::Text::HexDigit((*text)[1 + 2 * i]);
        const int lo = Platform::Text::HexDigit((*text)[2 + 2 * i]);
        if (hi < 0 || lo < 0) {
            return std::nullopt;
        }
        channels[i] = static_cast<float>(hi * 16 + lo) / 255.0f;
    }
    return Platform::ColorF{channels[0], channels[1], channels[2], 1.0f};
}

std::optional<Gradient> GradientJson::ParseGradient(const Platform::JsonValue* value, std::string& error) {
    if (value == nullptr || !value->IsObject()) {
        error = "no gradient object";
        return std::nullopt;
    }
    Gradient::Mode mode = Gradient::Mode::Blend;
    if (const Platform::JsonValue* modeValue = value->Find("mode")) {
        const std::string* name = modeValue->AsString();
        if (name == nullptr || (*name != "Blend" && *name != "Fixed")) {
            error = "unknown gradient mode";
            return std::nullopt;
        }
        // Only the two accepted names reach this line, so whatever is not "Fixed" is "Blend".
        mode = *name == "Fixed" ? Gradient::Mode::Fixed : Gradient::Mode::Blend;
    }
    const Platform::JsonValue* colors = value->Find("colorKeys");
    if (colors == nullptr || !colors->IsArray() || colors->Items().empty()) {
        error = "a gradient needs at least one colour key";
        return std::nullopt;
    }
    std::vector<Gradient::ColorKey> colorKeys;
    for (const Platform::JsonValue& key : colors->Items()) {
        // A missing time counts as 0, but a missing colour fails the key, as ParseColor gives
        // nullopt for a null value.
        const std::optional<float> time = key.IsObject() ? UnitMember(key, "time", 0.0f) : std::nullopt;
        const std::optional<Platform::ColorF> color = ParseColor(key.Find("color"));
        if (!time || !color) {
            error = "a colour key needs a time in [0, 1] and a colour \"#RRGGBB\"";
            return std::nullopt;
        }
        colorKeys.push_back({*time, *color});
    }
    std::vector<Gradient::AlphaKey> alphaKeys;
    // Unlike the colour keys, this list may be absent or empty; the gradient is then opaque.
    if (const Platform::JsonValue* alphas = value->Find("alphaKeys")) {
        if (!alphas->IsArray()) {
            error = "alphaKeys is not a list";
            return std::nullopt;
        }
        for (const Platform::JsonValue& key : alphas->Items()) {
            const std::optional<float> time = key.IsObject() ? UnitMember(key, "time", 0.0f) : std::nullopt;
            const std::optional<float> alpha = key.IsObject() ? UnitMember(key, "alpha", 1.0f) : std::nullopt;
            if (!time || !alpha) {
                error = "an alpha key needs a time and an alpha in [0, 1]";
                return std::nullopt;
            }
            alphaKeys.push_back({*time, *alpha});
        }
    }
    // Keys are passed on in authored order because the Gradient constructor sorts them by time.
    return Gradient(std::move(colorKeys), std::move(alphaKeys), mode);
}

} // namespace Game::Collectibles
