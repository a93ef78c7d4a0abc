#pragma once

#include "Platform/BigInt/BigInt.h"
#include "Platform/Json/JsonValue.h"

#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace Platform {

// Reads a record's members by name from a JSON object. A member that is missing, null or of the wrong kind leaves
// the target as it was (the record's default) and Read returns false; members the record does not read are ignored.
// Reading from something that is not an object finds no member at all.
class JsonReader {
public:
    // The reader keeps a reference: the object must outlive it, so temporaries are refused.
    explicit JsonReader(const JsonValue& object) : object_(object) {}
    explicit JsonReader(const JsonValue&& object) = delete;

    bool Read(std::string_view name, bool& target) const { return ReadAs(name, target); }
    bool Read(std::string_view name, int32_t& target) const { return ReadAs(name, target); }
    bool Read(std::string_view name, int64_t& target) const { return ReadAs(name, target); }
    bool Read(std::string_view name, uint32_t& target) const { return ReadAs(name, target); }
    bool Read(std::string_view name, uint64_t& target) const { return ReadAs(name, target); }
    bool Read(std::string_view name, float& target) const { return ReadAs(name, target); }
    bool Read(std::string_view name, double& target) const { return ReadAs(name, target); }
    bool Read(std::string_view name, std::string& target) const { return ReadAs(name, target); }
    bool Read(std::string_view name, BigInt& target) const { return ReadAs(name, target); }
    // Copies the member whatever its kind (null included).
    bool Read(std::string_view name, JsonValue& target) const;

    template <typename E>
    requires std::is_enum_v<E>
    bool Read(std::string_view name, E& target) const { return ReadAs(name, target); }

    // An array whose every element converts; otherwise the target is left as it was.
    template <typename T> bool Read(std::string_view name, std::vector<T>& target) const {
        const JsonValue* member = Member(name);
        if (member == nullptr || !member->IsArray()) {
            return false;
        }
        std::vector<T> values(member->Items().size());
        for (std::size_t i = 0; i < values.size(); ++i) {
            if (!FromJson(member->Items()[i], values[i])) {
                return false;
            }
        }
        target = std::move(values);
        return true;
    }

    // The member, or nullptr when missing; for nested records and maps.
    const JsonValue* Member(std::string_view name) const { return object_.Find(name); }

    // The single-value conversions Read uses; each leaves target unchanged and returns false when value does not
    // convert. Doubles accept "NaN", "Infinity" and "-Infinity"; floats take the nearest float, and an infinity
    // beyond the float range. Big integers take integer texts only.
    static bool FromJson(const JsonValue& value, bool& target);
    static bool FromJson(const JsonValue& value, int32_t& target);
    static bool FromJson(const JsonValue& value, int64_t& target);
    static bool FromJson(const JsonValue& value, uint32_t& target);
    static bool FromJson(const JsonValue& value, uint64_t& target);
    static bool FromJson(const JsonValue& value, float& target);
    static bool FromJson(const JsonValue& value, double& target);
    static bool FromJson(const JsonValue& value, std::string& target);
    static bool FromJson(const JsonValue& value, BigInt& target);
    static bool FromJson(const JsonValue& value, JsonValue& target);
    // Any integer within the range of the enum's underlying type; the value is not checked against the enumerators.
    template <typename E>
    requires std::is_enum_v<E>
    static bool FromJson(const JsonValue& value, E& target) {
        using Underlying = std::underlying_type_t<E>;
        std::optional<int64_t> number = value.AsInt64();
        if (!number || *number < static_cast<int64_t>(std::numeric_limits<Underlying>::lowest()) ||
            (std::is_signed_v<Underlying> && *number > static_cast<int64_t>(std::numeric_limits<Underlying>::max())) ||
            (!std::is_signed_v<Underlying> &&
             static_cast<uint64_t>(*number) > static_cast<uint64_t>(std::numeric_limits<Underlying>::max()))) {
            return false;
        }
        target = static_cast<E>(static_cast<Underlying>(*number));
        return true;
    }

private:
    template <typename T> bool ReadAs(std::string_view name, T& target) const {
        const JsonValue* member = Member(name);
        return member != nullptr && FromJson(*member, target);
    }

    const JsonValue& object_;
};

} // namespace Platform
