/*
 * Reads single members of a JSON object by name into typed targets. The readers share one path:
 * Present looks the member up and treats null as missing, then the type is checked, and the target
 * is written last. A result of true therefore does not tell whether the target was changed.
 */
#include "Platform/Json/JsonMembers.h"

namespace Platform::JsonMembers {

namespace {

const JsonValue* Present(const JsonValue& object, std::string_view name) {
    const JsonValue* value = object.Find(name);
    return value == nullptr || value->IsNull() ? nullptr : value;
}

} // namespace

bool ReadText(const JsonValue& object, std::string_view name, std::optional<std::string>& target) {
    const JsonValue* value = Present(object, name);
    if (value == nullptr) {
        return true;
    }
    if (!value->IsString()) {
        return false;
    }
    target = *value->AsString();
    return true;
}

bool ReadText(const JsonValue& object, std::string_view name, std::string& target) {
    // The local optional tells an absent member from an empty string: it stays unset when the
    // member is missing or null, and target then keeps its text.
    std::optional<std::string> text;
    if (!ReadText(object, name, text)) {
        return false;
    }
    if (text.has_value()) {
        target = std::move(*text);
    }
    return true;
}

bool ReadDouble(const JsonValue& object, std::string_view name, double& target) {
    const JsonValue* value = Present(object, name);
    if (value == nullptr) {
        return true;
    }
    const std::optional<double> number = value->IsNumber() ? value->AsDouble() : std::nullopt;
    if (!number) {
        return false;
    }
    target = *number;
    return true;
}

bool ReadInt64(const JsonValue& object, std::string_view name, int64_t& target) {
    const JsonValue* value = Present(object, name);
    if (value == nullptr) {
        return true;
    }
    // A number is refused as well when AsInt64 gives no value for it.
    const std::optional<int64_t> number = value->IsNumber() ? value->AsInt64() : std::nullopt;
    if (!number) {
        return false;
    }
    target = *number;
    return true;
}

bool ReadBool(const JsonValue& object, std::string_view name, bool& target) {
    const JsonValue* value = Present(object, name);
    if (value == nullptr) {
        return true;
    }
    const std::optional<bool> flag = value->AsBool();
    if (!flag) {
        return false;
    }
    target = *flag;
    return true;
}

} // namespace Platform::JsonMembers
