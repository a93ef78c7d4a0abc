/*
 * Shifts a value by one random draw from the caller's generator, not the shared one Shuffle uses.
 */
#include "Library/ListExtension.h"

namespace Library {

float ListExtension::RandomPlusMinus(float v, float plusMinus, Platform::SeededRandom& r) {
    return v + static_cast<float>(
                   RandomExtensions::Range(r, static_cast<double>(-plusMinus), static_cast<double>(plusMinus)));
}

} // namespace Library
