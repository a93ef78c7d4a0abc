/*
 * Renames a file to the first free name in a numbered series. SetAsideFile lets the rename itself
 * find out that a name is taken and then tries the next, while UnusedName only looks and creates
 * nothing, so its answer holds just for the moment of the look.
 */
#include "Platform/Storage/SetAside.h"

#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>

namespace Platform {
namespace {

// Far more set-asides of one file within one second than anything makes.
constexpr int MaxCounter = 100000;

// Counter 0 gives "a" for base "a", and counter 2 gives "a-2". The += of a path appends text
// without adding a separator.
std::filesystem::path Candidate(const std::filesystem::path& base, int counter) {
    if (counter == 0) {
        return base;
    }
    std::string suffix = "-";
    suffix += std::to_string(counter);
    std::filesystem::path name = base;
    name += suffix;
    return name;
}

bool Exists(const std::filesystem::path& path) {
    struct stat entry {};
    // lstat looks at the entry itself, so a link without a target still occupies its name.
    return ::lstat(path.c_str(), &entry) == 0;
}

// Renames unless the target exists: atomically where the file system can, else after a look (the data folder
// lock keeps other writers of this game out).
int RenameWithoutReplacing(const std::filesystem::path& from, const std::filesystem::path& to) {
    if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
        return 0;
    }
    // EINVAL and ENOSYS say that the file system or the kernel lacks the no-replace rename. Other
    // errors, EEXIST among them, are real answers and go to the caller.
    if (errno != EINVAL && errno != ENOSYS) {
        return errno;
    }
    if (Exists(to)) {
        return EEXIST;
    }
    return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

} // namespace

std::filesystem::path UnusedName(const std::filesystem::path& base) {
    for (int counter = 0; counter < MaxCounter; ++counter) {
        std::filesystem::path name = Candidate(base, counter);
        if (!Exists(name)) {
            return name;
        }
    }
    return {};
}

std::filesystem::path SetAsideFile(const std::filesystem::path& path, std::string_view tag, int64_t unixSeconds,
                                   std::string* error) {
    std::filesystem::path base = path;
    std::string suffix(tag);
    suffix += '-';
    suffix += std::to_string(unixSeconds);
    base += suffix;
    // Starting with EEXIST lets the first round run. After that only a taken name continues the
    // loop; a missing source or a denied rename ends it at once and is reported.
    int failure = EEXIST;
    for (int counter = 0; counter < MaxCounter && failure == EEXIST; ++counter) {
        const std::filesystem::path target = Candidate(base, counter);
        failure = RenameWithoutReplacing(path, target);
        if (failure == 0) {
            return target;
        }
    }
    if (error != nullptr) {
        *error = "Cannot move " + path.string() + " aside: " + std::generic_category().message(failure);
    }
    return {};
}

} // namespace Platform
