#pragma once

#include <utility>

namespace Library {

// One weighted value of a WeightedRandomTable.
template <typename T> struct WeightedRandomTableEntry {
    int Weight = 0;
    T Value{};

    WeightedRandomTableEntry() = default;
    WeightedRandomTableEntry(int weight, T value) : Weight(weight), Value(std::move(value)) {}
};

} // namespace Library
