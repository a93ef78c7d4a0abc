#pragma once

#include <filesystem>
#include <optional>
#include <string>

// Where the game's online services reach the backend: over HTTP at BackendUrl (a velmora-backend server), or, by
// default, the backend in the game's own process with its database under the data folder.
struct OnlineSetting {
    std::filesystem::path DataFolder;
    std::optional<std::string> BackendUrl;
    // Each frame waits (bounded) for the replies of the requests made before it, so a headless run whose frames
    // take no real time sees every reply one frame after its request.
    bool AwaitReplies = false;

    static constexpr const char* BackendUrlVariable = "VELMORA_BACKEND_URL";
    // The backend address: the command line's when given, else VELMORA_BACKEND_URL when set and not empty.
    static std::optional<std::string> ChooseBackendUrl(const std::optional<std::string>& commandLine);
};
