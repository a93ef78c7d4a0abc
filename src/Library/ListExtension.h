#pragma once

#include "Library/RandomExtensions.h"
#include "Platform/Random/SharedRandom.h"

#include <cstddef>
#include <utility>
#include <vector>

namespace Platform {
class SeededRandom;
} // namespace Platform

namespace Library {

// Random picks from lists and in-place shuffles.
class ListExtension {
public:
    ListExtension() = delete;

    // v + a uniform float in [-plusMinus, plusMinus), drawn in doubles and narrowed before the addition.
    static float RandomPlusMinus(float v, float plusMinus, Platform::SeededRandom& r);

    // A uniformly drawn element; the list must not be empty.
    template <class T> static const T& RandomElement(const std::vector<T>& list, Platform::SeededRandom& r) {
        return list[static_cast<std::size_t>(RandomExtensions::Range(r, 0, static_cast<int>(list.size())))];
    }

    // Fisher-Yates from the end with the shared generator: while n > 1, k in [0, n), n - 1, swap k and n.
    template <class T> static void Shuffle(std::vector<T>& list) {
        int n = static_cast<int>(list.size());
        while (n > 1) {
            const int k = Platform::SharedRandom::Range(0, n);
            --n;
            using std::swap;
            swap(list[static_cast<std::size_t>(k)], list[static_cast<std::size_t>(n)]);
        }
    }
};

} // namespace Library
