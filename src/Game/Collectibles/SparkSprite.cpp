/*
 * Decodes a spark sprite's name into what to draw. The text between the first and last underscore
 * picks the outline, and the number after the last one picks the colour through LevelOf and
 * LevelColor. Names that do not fit still give a result, a circle or white.
 */
#include "Game/Collectibles/SparkSprite.h"

#include <algorithm>
#include <array>
#include <charconv>

namespace Game::Collectibles {

namespace {

// White, sky, green, gold, coral and violet: each merge level reads apart from its neighbours at a glance.
constexpr std::array<Platform::ColorF, 6> LevelColors{{
    {0.95f, 0.95f, 0.95f, 1.0f},
    {0.45f, 0.85f, 1.0f, 1.0f},
    {0.55f, 1.0f, 0.55f, 1.0f},
    {1.0f, 0.85f, 0.35f, 1.0f},
    {1.0f, 0.5f, 0.35f, 1.0f},
    {0.85f, 0.5f, 1.0f, 1.0f},
}};

} // namespace

SparkSprite::Shape SparkSprite::ShapeOf(std::string_view spriteName) {
    const std::size_t first = spriteName.find('_');
    const std::size_t last = spriteName.rfind('_');
    if (first == std::string_view::npos || last <= first) {
        return Shape::Circle;
    }
    // In "spark_drop_3" the underscores are at 5 and 10, so this takes 10 - 5 - 1 = 4 characters
    // from 6: "drop".
    const std::string_view shape = spriteName.substr(first + 1, last - first - 1);
    if (shape == "drop") {
        return Shape::Drop;
    }
    if (shape == "arrow3d" || shape == "arrow") {
        return Shape::Arrow;
    }
    if (shape == "diamond") {
        return Shape::Diamond;
    }
    return Shape::Circle;
}

int SparkSprite::LevelOf(std::string_view spriteName) {
    const std::size_t last = spriteName.rfind('_');
    if (last == std::string_view::npos || last + 1 >= spriteName.size()) {
        return -1;
    }
    int level = -1;
    const char* begin = spriteName.data() + last + 1;
    const char* end = spriteName.data() + spriteName.size();
    const auto [ptr, error] = std::from_chars(begin, end, level);
    // Requiring ptr == end rejects "3x", the error code rejects text without digits and overflow,
    // and level >= 0 rejects "-2".
    return error == std::errc{} && ptr == end && level >= 0 ? level : -1;
}

Platform::ColorF SparkSprite::LevelColor(int mergeLevel) {
    // Clamping keeps the index inside the table: 9 becomes 5, -1 becomes 0.
    return LevelColors[static_cast<std::size_t>(std::clamp(mergeLevel, 0, static_cast<int>(LevelColors.size()) - 1))];
}

Platform::ColorF SparkSprite::ColorOf(std::string_view spriteName) {
    const int level = LevelOf(spriteName);
    return level < 0 ? Platform::ColorF{1.0f, 1.0f, 1.0f, 1.0f} : LevelColor(level);
}

} // namespace Game::Collectibles
