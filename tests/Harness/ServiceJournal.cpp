/*
 * Appends each call to one list, stamped with the step count at that moment, and answers questions
 * by scanning the list from the oldest entry.
 */
#include "Harness/ServiceJournal.h"

#include "Platform/Scene/Time.h"

#include <algorithm>

namespace Harness {

void ServiceJournal::Record(std::string name) {
    _entries.push_back({std::move(name), Platform::Time::StepCount()});
}

// Repeats stay in the result, so a test can compare an exact sequence; a wanted name that was not
// recorded adds nothing.
std::vector<std::string> ServiceJournal::Names(const std::vector<std::string>& names) const {
    std::vector<std::string> result;
    for (const Entry& entry : _entries) {
        if (names.empty() || std::find(names.begin(), names.end(), entry.Name) != names.end()) {
            result.push_back(entry.Name);
        }
    }
    return result;
}

std::vector<uint64_t> ServiceJournal::Steps(std::string_view name) const {
    std::vector<uint64_t> result;
    for (const Entry& entry : _entries) {
        if (entry.Name == name) {
            result.push_back(entry.Step);
        }
    }
    return result;
}

int ServiceJournal::Count(std::string_view name) const {
    return static_cast<int>(
        std::count_if(_entries.begin(), _entries.end(), [name](const Entry& entry) { return entry.Name == name; }));
}

} // namespace Harness
