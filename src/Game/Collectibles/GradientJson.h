#pragma once

#include "Game/Collectibles/Gradient.h"
#include "Platform/Math/ColorF.h"

#include <optional>
#include <string>

namespace Platform {
class JsonValue;
}

namespace Game::Collectibles {

// Reads the colours and gradients of authored theme records, in the form the level-theme database uses:
// "#RRGGBB" colours, and {"mode": "Blend"|"Fixed", "colorKeys": [{"time", "color"}], "alphaKeys": [{"time",
// "alpha"}]} gradients with times and alphas in [0, 1].
class GradientJson {
public:
    GradientJson() = delete;

    // Nullopt for anything but a "#RRGGBB" string.
    static std::optional<Platform::ColorF> ParseColor(const Platform::JsonValue* value);
    // Nullopt, with the reason in error, for a missing or malformed gradient.
    static std::optional<Gradient> ParseGradient(const Platform::JsonValue* value, std::string& error);
};

} // namespace Game::Collectibles
