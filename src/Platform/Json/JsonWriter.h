#pragma once

#include "Platform/BigInt/BigInt.h"
#include "Platform/Json/JsonValue.h"

#include <concepts>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace Platform {

// Builds the JSON object of a record: members appear in the order they are added, so a record's writer fixes its
// member order. Names are not checked for repeats. Enums are written as their integer values.
class JsonWriter {
public:
    JsonWriter& Add(std::string_view name, bool value);
    JsonWriter& Add(std::string_view name, int32_t value);
    JsonWriter& Add(std::string_view name, int64_t value);
    JsonWriter& Add(std::string_view name, uint32_t value);
    JsonWriter& Add(std::string_view name, uint64_t value);
    JsonWriter& Add(std::string_view name, float value);
    JsonWriter& Add(std::string_view name, double value);
    JsonWriter& Add(std::string_view name, std::string_view value);
    JsonWriter& Add(std::string_view name, const char* value) { return Add(name, std::string_view(value)); }
    JsonWriter& Add(std::string_view name, const std::string& value) { return Add(name, std::string_view(value)); }
    // A bare integer literal of any length.
    JsonWriter& Add(std::string_view name, const BigInt& value);
    JsonWriter& Add(std::string_view name, JsonValue value);
    JsonWriter& AddNull(std::string_view name);

    template <typename E>
    requires std::is_enum_v<E> JsonWriter& Add(std::string_view name, E value) {
        return Add(name, static_cast<int64_t>(static_cast<std::underlying_type_t<E>>(value)));
    }

    // An array of elements written as Add writes a single value.
    template <typename T> JsonWriter& Add(std::string_view name, const std::vector<T>& values) {
        JsonValue array = JsonValue::MakeArray();
        for (const T& value : values) {
            array.Append(ToJson(value));
        }
        return Add(name, std::move(array));
    }

    // The single-value conversions Add uses, for building arrays and maps by hand.
    static JsonValue ToJson(bool value) { return JsonValue::FromBool(value); }
    static JsonValue ToJson(int32_t value) { return JsonValue::FromInt(value); }
    static JsonValue ToJson(int64_t value) { return JsonValue::FromInt(value); }
    static JsonValue ToJson(uint32_t value) { return JsonValue::FromUInt(value); }
    static JsonValue ToJson(uint64_t value) { return JsonValue::FromUInt(value); }
    static JsonValue ToJson(float value) { return JsonValue::FromFloat(value); }
    static JsonValue ToJson(double value) { return JsonValue::FromDouble(value); }
    static JsonValue ToJson(const std::string& value) { return JsonValue::FromString(value); }
    static JsonValue ToJson(const BigInt& value);
    static JsonValue ToJson(const JsonValue& value) { return value; }
    template <typename E>
    requires std::is_enum_v<E>
    static JsonValue ToJson(E value) {
        return JsonValue::FromInt(static_cast<int64_t>(static_cast<std::underlying_type_t<E>>(value)));
    }

    const JsonValue& Value() const { return object_; }
    JsonValue Take() { return std::move(object_); }

private:
    JsonValue object_ = JsonValue::MakeObject();
};

} // namespace Platform
