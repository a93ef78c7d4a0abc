/*
 * Reads a whole file into memory in an order that settles the risky questions first: open without
 * waiting, check the type, check the size, then read. The checks ask the open descriptor and not
 * the path, so they describe the very file that is read even if the path is replaced meanwhile.
 * Each refusal goes through Refuse, and the caller's bytes are assigned only after the last read
 * succeeded.
 */
#include "Platform/Storage/OutsideFile.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace Platform {
namespace {

// The result is false in every case, so a failing check can report and leave in one return
// statement.
bool Refuse(std::string* error, const std::filesystem::path& path, const OutsideFileKind& kind,
            std::string_view reason) {
    if (error != nullptr) {
        *error = "Cannot read the " + std::string(kind.what) + " " + path.string() + ": " + std::string(reason);
    }
    return false;
}

std::string SizeText(std::uintmax_t bytes) {
    return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
}

// Closes the descriptor on every way out.
class Descriptor {
public:
    explicit Descriptor(int descriptor) : descriptor_(descriptor) {}
    // A copy would close the same number twice, and by then it could belong to another open file.
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor() {
        if (descriptor_ >= 0) {
            ::close(descriptor_);
        }
    }
    int Get() const { return descriptor_; }

private:
    int descriptor_;
};

} // namespace

std::string_view FileTypeName(unsigned mode) {
    // The mask drops the permission bits: mode 0100644 becomes 0100000, which is S_IFREG.
    switch (mode & S_IFMT) {
    case S_IFREG:
        return "a regular file";
    case S_IFDIR:
        return "a folder";
    case S_IFIFO:
        return "a FIFO";
    case S_IFCHR:
        return "a character device";
    case S_IFBLK:
        return "a block device";
    case S_IFSOCK:
        return "a socket";
    case S_IFLNK:
        return "a symbolic link";
    default:
        return "no regular file";
    }
}

bool ReadOutsideFile(const std::filesystem::path& path, const OutsideFileKind& kind, std::string& bytes,
                     std::string* error) {
    // Without O_NONBLOCK opening a FIFO waits for a writer, for ever if none comes; the type is checked right after.
    int flags = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    if (!kind.followLinks) {
        flags |= O_NOFOLLOW;
    }
    const Descriptor file(::open(path.c_str(), flags));
    if (file.Get() < 0) {
        const int errorNumber = errno;
        struct stat entry {};
        // ELOOP also comes from a loop of links among the parent folders, so lstat confirms that
        // the last entry itself is a link before the message says so.
        if (!kind.followLinks && errorNumber == ELOOP && ::lstat(path.c_str(), &entry) == 0 && S_ISLNK(entry.st_mode)) {
            return Refuse(error, path, kind, "it is a symbolic link, and the game does not follow links to this file");
        }
        return Refuse(error, path, kind, std::generic_category().message(errorNumber));
    }
    struct stat status {};
    if (::fstat(file.Get(), &status) != 0) {
        return Refuse(error, path, kind, std::generic_category().message(errno));
    }
    if (!S_ISREG(status.st_mode)) {
        return Refuse(error, path, kind, "it is " + std::string(FileTypeName(status.st_mode)) + ", not a regular file");
    }
    const auto size = static_cast<std::uintmax_t>(status.st_size);
    // A size equal to the limit passes: with 4096 allowed, 4096 bytes are read and 4097 are
    // refused. Checking here also bounds the reserve below.
    if (size > kind.maxBytes) {
        return Refuse(error, path, kind,
                      "it holds " + SizeText(size) + ", more than the " + SizeText(kind.maxBytes) + " allowed");
    }
    // Reads of a regular file never wait on O_NONBLOCK, but some network file systems honour it: turn it off.
    const int statusFlags = ::fcntl(file.Get(), F_GETFL);
    if (statusFlags >= 0) {
        ::fcntl(file.Get(), F_SETFL, statusFlags & ~O_NONBLOCK);
    }

    std::string content;
    content.reserve(size);
    char buffer[65536];
    for (;;) {
        const ssize_t count = ::read(file.Get(), buffer, sizeof buffer);
        if (count < 0) {
            // A signal arrived before any data was read; nothing is lost by asking again.
            if (errno == EINTR) {
                continue;
            }
            return Refuse(error, path, kind, std::generic_category().message(errno));
        }
        // Zero bytes mean the end of the file, so an empty file succeeds with empty content.
        if (count == 0) {
            break;
        }
        // A file that grows while it is read is held to the same limit.
        if (content.size() + static_cast<std::size_t>(count) > kind.maxBytes) {
            return Refuse(error, path, kind,
                          "it grew past the " + SizeText(kind.maxBytes) + " allowed while it was read");
        }
        content.append(buffer, static_cast<std::size_t>(count));
    }
    // Reached only after a complete read, so a caller's string keeps its old content on every
    // failure.
    bytes = std::move(content);
    return true;
}

} // namespace Platform
