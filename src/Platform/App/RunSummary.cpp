/*
 * Keeps a list of named value callbacks and calls them in order to assemble one JSON object.
 */
#include "Platform/App/RunSummary.h"

#include <algorithm>

namespace Platform {

void RunSummary::Add(std::string member, std::function<JsonValue()> provider) {
    const auto it =
        std::find_if(providers_.begin(), providers_.end(), [&member](const Provider& p) { return p.member == member; });
    if (it != providers_.end()) {
        it->value = std::move(provider);
        return;
    }
    providers_.push_back({std::move(member), std::move(provider)});
}

JsonValue RunSummary::Build() const {
    JsonValue summary = JsonValue::MakeObject();
    for (const Provider& p : providers_) {
        // Calling an empty std::function would throw, so a member without a callback gets a
        // default JsonValue.
        summary.Set(p.member, p.value ? p.value() : JsonValue());
    }
    return summary;
}

} // namespace Platform
