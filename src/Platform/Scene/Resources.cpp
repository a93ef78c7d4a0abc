#include "Platform/Scene/Resources.h"

#include "Platform/Log/Log.h"
#include "Platform/Storage/AtomicFile.h"

#include <system_error>
#include <utility>

namespace Platform {

namespace {

std::filesystem::path& RootPath() {
    static std::filesystem::path root = "assets";
    return root;
}

bool StaysInside(const std::filesystem::path& relative) {
    if (relative.empty() || relative.has_root_path()) {
        return false;
    }
    for (const auto& part : relative) {
        if (part == "..") {
            return false;
        }
    }
    return true;
}

} // namespace

void Resources::SetRoot(std::filesystem::path root) {
    RootPath() = std::move(root);
}

const std::filesystem::path& Resources::Root() {
    return RootPath();
}

std::filesystem::path Resources::Path(std::string_view relative) {
    const std::filesystem::path path(relative);
    if (!StaysInside(path)) {
        return {};
    }
    return RootPath() / path;
}

std::optional<std::string> Resources::ReadText(std::string_view relative) {
    const std::filesystem::path path = Path(relative);
    if (path.empty()) {
        Log::Warning("Refused resource path \"" + std::string(relative) + "\"");
        return std::nullopt;
    }
    std::error_code error;
    if (!std::filesystem::is_regular_file(path, error)) {
        return std::nullopt;
    }
    std::string text;
    if (!ReadWholeFile(path, text)) {
        return std::nullopt;
    }
    return text;
}

} // namespace Platform
