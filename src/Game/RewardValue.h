#pragma once

#include <cstdint>
#include <string>
#include <variant>

namespace Game {

// The untyped amount or parameter of a reward. After a save and load a whole number reads back as
// int64_t and a fraction as double, so readers must accept every numeric alternative.
using RewardValue = std::variant<std::monostate, int32_t, int64_t, double, bool, std::string>;

} // namespace Game
