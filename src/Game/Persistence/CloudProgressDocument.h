#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>

namespace Game::Persistence {

class Progress;

// The cloud copy of the save as one document: the save root's header and its three states as JSON texts
// (SerializeStates), no state objects. LastSyncTimestamp is written as null, the marker of a write whose time
// the server keeps itself; reading takes it from the server's time of the document's last write.
class CloudProgressDocument {
public:
    CloudProgressDocument() = delete;

    // The document's text; the three serialised states as the root holds them.
    static std::string Write(const Progress& progress);
    // The header and the three texts, the states not yet read from them (DeserializeStates); null when the bytes
    // are not such a document.
    static std::shared_ptr<Progress> Read(std::string_view bytes, int64_t updateTimeMs);
};

} // namespace Game::Persistence
