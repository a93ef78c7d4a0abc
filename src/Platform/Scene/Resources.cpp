/*
 * Resource names become paths below one static root, and ReadText takes every name through the
 * check in Path before it touches the disk. A refused name or a failed read is logged, a missing
 * file is not. The root is shared by all callers, so it has to be set before the first lookup that
 * needs it.
 */
#include "Platform/Scene/Resources.h"

#include "Platform/Log/Log.h"
#include "Platform/Storage/OutsideFile.h"

#include <system_error>
#include <utility>

namespace Platform {

namespace {

std::filesystem::path& RootPath() {
    static std::filesystem::path root = "assets";
    return root;
}

bool StaysInside(const std::filesystem::path& relative) {
    // Joining a rooted path would replace the root instead of extending it.
    if (relative.empty() || relative.has_root_path()) {
        return false;
    }
    // Whole parts are compared: "a/../b" is refused although it ends up inside, while "a..b"
    // passes.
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
    // The error_code form reports failure without throwing. A link is not followed here, so a
    // dangling one counts as present and goes on to the read.
    std::error_code error;
    // A missing resource is for the caller to report; anything else that is there but cannot be read is told here.
    if (!std::filesystem::exists(std::filesystem::symlink_status(path, error))) {
        return std::nullopt;
    }
    std::string text;
    std::string reason;
    if (!ReadOutsideFile(path, OutsideFiles::AssetText, text, &reason)) {
        Log::Warning(reason);
        return std::nullopt;
    }
    return text;
}

} // namespace Platform
