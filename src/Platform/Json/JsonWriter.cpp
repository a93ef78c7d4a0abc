/*
 * Collects typed values as members of one JSON object. The typed overloads convert their value and
 * hand it to the JsonValue overload, which appends it to object_ and returns the writer so that
 * calls can be chained.
 */
#include "Platform/Json/JsonWriter.h"

namespace Platform {

JsonWriter& JsonWriter::Add(std::string_view name, bool value) {
    return Add(name, ToJson(value));
}

JsonWriter& JsonWriter::Add(std::string_view name, int32_t value) {
    return Add(name, ToJson(value));
}

JsonWriter& JsonWriter::Add(std::string_view name, int64_t value) {
    return Add(name, ToJson(value));
}

JsonWriter& JsonWriter::Add(std::string_view name, uint32_t value) {
    return Add(name, ToJson(value));
}

JsonWriter& JsonWriter::Add(std::string_view name, uint64_t value) {
    return Add(name, ToJson(value));
}

JsonWriter& JsonWriter::Add(std::string_view name, float value) {
    return Add(name, ToJson(value));
}

JsonWriter& JsonWriter::Add(std::string_view name, double value) {
    return Add(name, ToJson(value));
}

// String literals arrive here through the header's const char* overload. Without that one they
// would pick the bool overload, since a pointer converts to bool more readily than to a
// string_view.
JsonWriter& JsonWriter::Add(std::string_view name, std::string_view value) {
    return Add(name, JsonValue::FromString(value));
}

JsonWriter& JsonWriter::Add(std::string_view name, const BigInt& value) {
    return Add(name, ToJson(value));
}

JsonWriter& JsonWriter::Add(std::string_view name, JsonValue value) {
    object_.AddMember(name, std::move(value));
    return *this;
}

JsonWriter& JsonWriter::AddNull(std::string_view name) {
    return Add(name, JsonValue());
}

JsonValue JsonWriter::ToJson(const BigInt& value) {
    // Passing the text on as a number literal keeps digits that a 64-bit integer or a double could
    // not hold. The dereference relies on ToString giving text that FromNumberText accepts.
    return *JsonValue::FromNumberText(ToString(value));
}

} // namespace Platform
