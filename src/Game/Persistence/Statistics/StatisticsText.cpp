/*
 * Turns each value into text by its type and appends it through AddRaw, which returns the builder
 * so that calls can be chained.
 */
#include "Game/Persistence/Statistics/StatisticsText.h"

#include "Platform/BigInt/BigInt.h"

#include <array>
#include <charconv>

namespace Game::Persistence::Statistics {
namespace {

// Without a format argument to_chars writes the shortest digits that read back to the same value,
// and 64 characters hold any double.
template <typename T> std::string Shortest(T value) {
    std::array<char, 64> buffer{};
    const auto result = std::to_chars(buffer.data(), buffer.data() + buffer.size(), value);
    return std::string(buffer.data(), result.ptr);
}

} // namespace

StatisticsText& StatisticsText::Add(std::string_view name, int64_t value) {
    return AddRaw(name, std::to_string(value));
}

StatisticsText& StatisticsText::Add(std::string_view name, uint64_t value) {
    return AddRaw(name, std::to_string(value));
}

StatisticsText& StatisticsText::Add(std::string_view name, double value) {
    return AddRaw(name, Shortest(value));
}

// Formatted as float on purpose: 0.1f gives "0.1", while widened to double it would give
// 0.10000000149011612.
StatisticsText& StatisticsText::Add(std::string_view name, float value) {
    return AddRaw(name, Shortest(value));
}

StatisticsText& StatisticsText::Add(std::string_view name, const boost::multiprecision::cpp_int& value) {
    return AddRaw(name, Platform::ToString(value));
}

StatisticsText& StatisticsText::AddRaw(std::string_view name, std::string_view value) {
    // The separator precedes later entries, which leaves none at the end: "A: 1, B: 2".
    if (!_text.empty()) {
        _text += ", ";
    }
    _text.append(name);
    _text += ": ";
    _text.append(value);
    return *this;
}

} // namespace Game::Persistence::Statistics
