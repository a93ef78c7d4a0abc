#pragma once

#include <boost/multiprecision/cpp_int.hpp>

#include <cstdint>
#include <string>
#include <string_view>

namespace Game::Persistence::Statistics {

// Builds the log text of a statistics record: "Name: value" pairs joined by ", ". Doubles and floats in their
// shortest exact form, big integers in full.
class StatisticsText {
public:
    StatisticsText& Add(std::string_view name, int64_t value);
    StatisticsText& Add(std::string_view name, uint64_t value);
    StatisticsText& Add(std::string_view name, int value) { return Add(name, static_cast<int64_t>(value)); }
    StatisticsText& Add(std::string_view name, double value);
    StatisticsText& Add(std::string_view name, float value);
    StatisticsText& Add(std::string_view name, const boost::multiprecision::cpp_int& value);

    std::string Take() { return std::move(_text); }

private:
    StatisticsText& AddRaw(std::string_view name, std::string_view value);

    std::string _text;
};

} // namespace Game::Persistence::Statistics
