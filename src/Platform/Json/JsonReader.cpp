/*
 * Converts JSON values to C++ types through one FromJson overload per target type, while Read
 * fetches a member by name. A conversion that fails returns false before it writes, so a default
 * already in the target survives a value of the wrong kind.
 */
#include "Platform/Json/JsonReader.h"

#include <cmath>

namespace Platform {
namespace {

// The cast does no range check, so this suits only accessors whose result fits the target; the
// uint32_t and float overloads do their own narrowing.
template <typename Target, typename Source> bool Assign(const std::optional<Source>& value, Target& target) {
    if (!value) {
        return false;
    }
    target = static_cast<Target>(*value);
    return true;
}

} // namespace

// A JsonValue target takes the member as it stands, with no conversion.
bool JsonReader::Read(std::string_view name, JsonValue& target) const {
    const JsonValue* member = Member(name);
    if (member == nullptr) {
        return false;
    }
    target = *member;
    return true;
}

bool JsonReader::FromJson(const JsonValue& value, bool& target) {
    return Assign(value.AsBool(), target);
}

bool JsonReader::FromJson(const JsonValue& value, int32_t& target) {
    return Assign(value.AsInt32(), target);
}

bool JsonReader::FromJson(const JsonValue& value, int64_t& target) {
    return Assign(value.AsInt64(), target);
}

bool JsonReader::FromJson(const JsonValue& value, uint32_t& target) {
    std::optional<uint64_t> number = value.AsUInt64();
    // Checked before narrowing: 4294967296 is refused, where the cast alone would turn it into 0.
    if (!number || *number > std::numeric_limits<uint32_t>::max()) {
        return false;
    }
    target = static_cast<uint32_t>(*number);
    return true;
}

bool JsonReader::FromJson(const JsonValue& value, uint64_t& target) {
    return Assign(value.AsUInt64(), target);
}

bool JsonReader::FromJson(const JsonValue& value, float& target) {
    std::optional<double> number = value.AsDouble();
    if (!number) {
        return false;
    }
    // Converting a double beyond the float range is undefined; IEEE rounding would give the infinity.
    constexpr double Largest = std::numeric_limits<float>::max();
    // 1e39 becomes infinity and -1e39 negative infinity. Values that are already infinite or NaN
    // take the plain cast.
    if (std::isfinite(*number) && std::fabs(*number) > Largest) {
        target =
            std::copysign(std::numeric_limits<float>::infinity(), static_cast<float>(std::signbit(*number) ? -1 : 1));
    } else {
        target = static_cast<float>(*number);
    }
    return true;
}

bool JsonReader::FromJson(const JsonValue& value, double& target) {
    return Assign(value.AsDouble(), target);
}

bool JsonReader::FromJson(const JsonValue& value, std::string& target) {
    const std::string* text = value.AsString();
    if (text == nullptr) {
        return false;
    }
    target = *text;
    return true;
}

bool JsonReader::FromJson(const JsonValue& value, BigInt& target) {
    // Parsed from the number's text, because going through a double would round away digits of a
    // large integer. Text that ParseBigInt does not accept leaves the target alone.
    const std::string* text = value.NumberText();
    if (text == nullptr) {
        return false;
    }
    std::optional<BigInt> number = ParseBigInt(*text);
    if (!number) {
        return false;
    }
    target = std::move(*number);
    return true;
}

// Any kind of value is accepted here, null included, so this overload never returns false.
bool JsonReader::FromJson(const JsonValue& value, JsonValue& target) {
    target = value;
    return true;
}

} // namespace Platform
