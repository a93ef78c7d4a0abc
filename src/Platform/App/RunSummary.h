#pragma once

#include "Platform/Json/JsonValue.h"

#include <functional>
#include <string>
#include <vector>

namespace Platform {

// The JSON object a headless run reports at its end. Each member comes from a provider registered by the part of
// the game that owns the value, asked only when the summary is built, in the order the providers were added.
class RunSummary {
public:
    // A second provider for the same member replaces the first and keeps its place.
    void Add(std::string member, std::function<JsonValue()> provider);
    JsonValue Build() const;

private:
    struct Provider {
        std::string member;
        std::function<JsonValue()> value;
    };
    std::vector<Provider> providers_;
};

} // namespace Platform
