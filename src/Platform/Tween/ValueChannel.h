#pragma once

#include "Platform/Tween/TweenValue.h"

#include <functional>
#include <variant>

namespace Platform {

// What one tween drives: the property's getter and setter and the values it moves between, kept in the working
// form of the value type.
template <TweenValue T> struct ValueChannel {
    using Value = T;
    using Work = typename TweenValueTraits<T>::Work;

    std::function<T()> getter;
    std::function<void(T)> setter;
    // The end value as given: absolute, or for a relative tween the offset to add.
    Work endValue{};
    // Captured when the tween starts: the value it leaves from and the value it arrives at.
    Work from{};
    Work to{};
    // Relative tweens only: the part of the offset already added to the property.
    Work addedOffset{};
};

// A tween's channel whatever its value type; empty for a delayed call, which drives no property.
using AnyValueChannel = std::variant<std::monostate, ValueChannel<float>, ValueChannel<double>, ValueChannel<Vec2>,
                                     ValueChannel<Vec3>, ValueChannel<ColorF>, ValueChannel<Color>>;

} // namespace Platform
