#pragma once

#include "Library/WeightedRandomTableEntry.h"

#include <utility>
#include <vector>

namespace Library {

// A weighted table of values authored with the scene data or built by the skill draws; a draw returns
// the first entry whose running weight reaches total x r, compared in single precision.
template <typename T> class WeightedRandomTable {
public:
    WeightedRandomTable() = default;
    explicit WeightedRandomTable(std::vector<WeightedRandomTableEntry<T>> entries) : _entries(std::move(entries)) {}

    const std::vector<WeightedRandomTableEntry<T>>& Entries() const { return _entries; }
    int Count() const { return static_cast<int>(_entries.size()); }

    void CalculateTotalWeight() {
        int total = 0;
        for (const auto& entry : _entries) {
            total += entry.Weight;
        }
        _totalWeight = total;
        _isInitialized = true;
    }

    // The value drawn by r in [0, 1] (r = 1 gives the last entry with weight); T{} for an empty table
    // or when no entry qualifies (r above 1).
    T DrawValue(float randomValue) {
        if (!_isInitialized) {
            CalculateTotalWeight();
        }
        if (_entries.empty()) {
            return T{};
        }
        const float target = static_cast<float>(_totalWeight) * randomValue;
        int runningWeight = 0;
        for (const auto& entry : _entries) {
            runningWeight += entry.Weight;
            // A weight of 0 adds nothing, so such an entry only matches where its predecessor already did.
            if (entry.Weight > 0 && target <= static_cast<float>(runningWeight)) {
                return entry.Value;
            }
        }
        return T{};
    }

    // Replaces the entries; the total is recomputed at the next draw.
    void Reset(std::vector<WeightedRandomTableEntry<T>> entries) {
        _entries = std::move(entries);
        _isInitialized = false;
    }

    void OnBeforeSerialize() {}
    // Entries loaded from data: the total is recomputed at the next draw.
    void OnAfterDeserialize() { _isInitialized = false; }

private:
    std::vector<WeightedRandomTableEntry<T>> _entries;
    int _totalWeight = -1;
    bool _isInitialized = false;
};

} // namespace Library
