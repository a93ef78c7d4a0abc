/*
 * Settles on one data folder and keeps it: a folder given to Set wins, otherwise the first Get
 * stores what Default derives from the environment. Get also creates the folder whenever it finds
 * it missing.
 */
#include "Platform/Storage/DataFolder.h"

#include "Platform/Log/Log.h"

#include <cstdlib>
#include <optional>
#include <system_error>

namespace Platform {
namespace {

std::optional<std::filesystem::path>& Chosen() {
    static std::optional<std::filesystem::path> chosen;
    return chosen;
}

// Unset and empty variables both give an empty path, which Default passes over.
std::filesystem::path FromEnvironment(const char* name) {
    const char* value = std::getenv(name);
    return value == nullptr ? std::filesystem::path() : std::filesystem::path(value);
}

} // namespace

std::filesystem::path DataFolder::Default() {
    // A relative XDG_DATA_HOME is invalid by the XDG rules and must be ignored.
    std::filesystem::path dataHome = FromEnvironment("XDG_DATA_HOME");
    if (dataHome.is_absolute()) {
        return dataHome / "velmora";
    }
    std::filesystem::path home = FromEnvironment("HOME");
    if (!home.empty()) {
        return home / ".local" / "share" / "velmora";
    }
    // With neither variable usable, the folder is relative to the working directory.
    return std::filesystem::path("velmora-data");
}

void DataFolder::Set(const std::filesystem::path& folder) {
    Chosen() = folder;
}

const std::filesystem::path& DataFolder::Get() {
    if (!Chosen()) {
        Chosen() = Default();
    }
    const std::filesystem::path& folder = *Chosen();
    std::error_code error;
    // The error_code overloads report failure without throwing; a failed creation is logged and
    // the path is still returned.
    if (!std::filesystem::is_directory(folder, error)) {
        std::filesystem::create_directories(folder, error);
        if (error) {
            Log::Error("Cannot create the data folder " + folder.string() + ": " + error.message());
        }
    }
    return folder;
}

void DataFolder::ResetForTests() {
    Chosen().reset();
}

} // namespace Platform
