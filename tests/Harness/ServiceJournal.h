#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace Harness {

// The calls the stand-in services received and the hub events of the running state, in the order they came,
// each with the fixed step that was running (0 before the first step).
class ServiceJournal {
public:
    struct Entry {
        std::string Name;
        uint64_t Step = 0;
    };

    void Record(std::string name);
    void Clear() { _entries.clear(); }

    const std::vector<Entry>& Entries() const { return _entries; }
    // The names in order, only those in `names` (all when empty), each once per call.
    std::vector<std::string> Names(const std::vector<std::string>& names = {}) const;
    // The steps of every entry with this name, in order.
    std::vector<uint64_t> Steps(std::string_view name) const;
    int Count(std::string_view name) const;

private:
    std::vector<Entry> _entries;
};

} // namespace Harness
