/*
 * Takes an exclusive flock on one file in the data folder and keeps it for as long as the
 * descriptor stays open. Acquire opens the file, checks what it opened, asks for the lock without
 * waiting, and only after getting it replaces the content with its own process id. A process that
 * is refused reads that id back to name the holder. Only a successful call hands its descriptor to
 * the object, whose destructor closes it.
 */
#include "Platform/Storage/DataFolderLock.h"

#include "Platform/Storage/OutsideFile.h"
#include "Platform/Storage/WriteAll.h"

#include <cctype>
#include <cerrno>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace Platform {
namespace {

bool Refuse(std::string* error, std::string message) {
    if (error != nullptr) {
        *error = std::move(message);
    }
    return false;
}

// The process id the holder wrote into the lock file; empty when there is none to read.
std::string HolderOf(int descriptor) {
    char buffer[32] = {};
    // Reads from offset 0 whatever the file position is. "4312\n" gives "4312"; a failed read
    // returns -1, so the loop does not run and the result is empty.
    const ssize_t count = ::pread(descriptor, buffer, sizeof buffer - 1, 0);
    std::string pid;
    for (ssize_t i = 0; i < count && std::isdigit(static_cast<unsigned char>(buffer[i])) != 0; ++i) {
        pid += buffer[i];
    }
    return pid;
}

} // namespace

std::unique_ptr<DataFolderLock> DataFolderLock::Acquire(const std::filesystem::path& folder, std::string* error) {
    const std::filesystem::path path = folder / FileName;
    const int descriptor =
        ::open(path.c_str(), O_RDWR | O_CREAT | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0600);
    if (descriptor < 0) {
        // Kept before the message is built, because building strings may change errno.
        const int errorNumber = errno;
        Refuse(error, "cannot use the lock file " + path.string() + ": " +
                          (errorNumber == ELOOP ? std::string("it is a symbolic link")
                                                : std::generic_category().message(errorNumber)));
        return nullptr;
    }
    struct stat status {};
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(descriptor);
        Refuse(error, "cannot use the lock file " + path.string() + ": it is " +
                          std::string(FileTypeName(status.st_mode)) + ", not a regular file");
        return nullptr;
    }
    // LOCK_NB makes a held lock fail at once with EWOULDBLOCK instead of waiting for the holder to
    // end.
    if (::flock(descriptor, LOCK_EX | LOCK_NB) != 0) {
        const int errorNumber = errno;
        if (errorNumber == EWOULDBLOCK) {
            const std::string holder = HolderOf(descriptor);
            Refuse(error, "the data folder '" + folder.string() + "' is in use by another Velmora" +
                              (holder.empty() ? std::string() : " (process " + holder + ")") +
                              "; only one game at a time can use a data folder");
        } else {
            Refuse(error, "cannot lock " + path.string() + ": " + std::generic_category().message(errorNumber));
        }
        ::close(descriptor);
        return nullptr;
    }
    // Only the holder writes: the id tells a second process who has the folder.
    if (::ftruncate(descriptor, 0) == 0) {
        // The file position is still 0 here, so the id starts the file. The result is ignored
        // because the lock holds without it; the id only serves the message.
        WriteAll(descriptor, std::to_string(::getpid()) + "\n");
    }
    return std::unique_ptr<DataFolderLock>(new DataFolderLock(descriptor));
}

DataFolderLock::~DataFolderLock() {
    // Closing the last descriptor of the open file drops the lock.
    ::close(descriptor_);
}

} // namespace Platform
