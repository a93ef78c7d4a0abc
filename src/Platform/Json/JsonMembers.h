#pragma once

#include "Platform/Json/JsonValue.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace Platform::JsonMembers {

// An object's members read by name into a target: a member missing or null keeps the target as it is and counts as
// read; a member of another type is refused (false) and leaves the target alone.
bool ReadText(const JsonValue& object, std::string_view name, std::optional<std::string>& target);
bool ReadText(const JsonValue& object, std::string_view name, std::string& target);
bool ReadDouble(const JsonValue& object, std::string_view name, double& target);
bool ReadInt64(const JsonValue& object, std::string_view name, int64_t& target);
bool ReadBool(const JsonValue& object, std::string_view name, bool& target);

} // namespace Platform::JsonMembers
