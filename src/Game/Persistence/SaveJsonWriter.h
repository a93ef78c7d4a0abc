#pragma once

#include <boost/multiprecision/cpp_int.hpp>

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace Game::Persistence {

// Writes the compact JSON text of the save straight into one buffer, member by member, without building a tree:
// the same text Platform::JsonValue writes (doubles in their shortest form with a '.' or an exponent, non-finite
// doubles as "NaN"/"Infinity"/"-Infinity", big integers as bare literals, invalid UTF-8 repaired), at the cost of
// the text alone.
class SaveJsonWriter {
public:
    SaveJsonWriter();
    ~SaveJsonWriter();
    SaveJsonWriter(const SaveJsonWriter&) = delete;
    SaveJsonWriter& operator=(const SaveJsonWriter&) = delete;

    SaveJsonWriter& Key(std::string_view name);
    SaveJsonWriter& Null();
    SaveJsonWriter& Bool(bool value);
    SaveJsonWriter& Int(int64_t value);
    SaveJsonWriter& UInt(uint64_t value);
    SaveJsonWriter& Double(double value);
    SaveJsonWriter& Float(float value);
    SaveJsonWriter& String(std::string_view value);
    SaveJsonWriter& Big(const boost::multiprecision::cpp_int& value);
    SaveJsonWriter& StartObject();
    SaveJsonWriter& EndObject();
    SaveJsonWriter& StartArray();
    SaveJsonWriter& EndArray();

    // The text written so far.
    std::string Take();

private:
    struct Impl;
    std::unique_ptr<Impl> _impl;
};

} // namespace Game::Persistence
