#pragma once

#include "Platform/Math/ColorF.h"

#include <string_view>

namespace Game::Collectibles {

// What a spark sprite of a spark theme shows: its name "spark_<shape>_<level>" gives the outline and the colour of
// that merge level, the same colours the sparks tab shows; the field draws sparks from it.
class SparkSprite {
public:
    enum class Shape { Circle, Drop, Arrow, Diamond };

    SparkSprite() = delete;

    // The outline a sprite name stands for; a circle for any name it does not know.
    static Shape ShapeOf(std::string_view spriteName);
    // The merge level at the end of the name; -1 when there is none.
    static int LevelOf(std::string_view spriteName);
    // The colour of a merge level's sparks (levels outside 0 to 5 take the nearest one's).
    static Platform::ColorF LevelColor(int mergeLevel);
    // The sprite's own colour: that of the level it names, white when it names none.
    static Platform::ColorF ColorOf(std::string_view spriteName);
};

} // namespace Game::Collectibles
