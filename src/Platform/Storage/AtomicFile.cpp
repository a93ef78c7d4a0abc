#include "Platform/Storage/AtomicFile.h"
#include "Platform/Storage/OutsideFile.h"
#include "Platform/Storage/WriteAll.h"

#include <cerrno>
#include <fcntl.h>
#include <string>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace Platform {
namespace {

std::function<bool(AtomicWriteStep)>& FaultHook() {
    static std::function<bool(AtomicWriteStep)> hook;
    return hook;
}

// True when the test hook makes this step fail; errno is then set as a real failure of the step would set it.
bool InjectedFault(AtomicWriteStep step) {
    if (!FaultHook() || !FaultHook()(step)) {
        return false;
    }
    errno = step == AtomicWriteStep::Open ? EACCES : EIO;
    return true;
}

// Where a failed write reports what failed; the error number is for callers that tell it in their own words.
struct Report {
    std::string* text = nullptr;
    int* errorNumber = nullptr;
};

bool Fail(Report report, std::string_view what, const std::filesystem::path& path, int errorNumber) {
    if (report.errorNumber != nullptr) {
        *report.errorNumber = errorNumber;
    }
    std::string* error = report.text;
    if (error != nullptr) {
        *error = std::string(what) + " " + path.string() + ": " + std::generic_category().message(errorNumber);
    }
    return false;
}

// Removes the temp file on every path out of a failed write.
class TempFile {
public:
    explicit TempFile(std::filesystem::path path) : path_(std::move(path)) {}
    TempFile(const TempFile&) = delete;
    TempFile& operator=(const TempFile&) = delete;
    ~TempFile() {
        if (descriptor_ >= 0) {
            ::close(descriptor_);
        }
        if (!committed_) {
            ::unlink(path_.c_str());
        }
    }

    const std::filesystem::path& Path() const { return path_; }
    int descriptor_ = -1;
    bool committed_ = false;

private:
    std::filesystem::path path_;
};

// A name no other writer uses: the process id and a counter of this process.
std::filesystem::path TempPathFor(const std::filesystem::path& path) {
    static unsigned counter = 0;
    std::filesystem::path temp = path;
    temp += ".tmp-" + std::to_string(::getpid()) + "-" + std::to_string(++counter);
    return temp;
}

bool SyncFolder(const std::filesystem::path& folder) {
    int descriptor = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (descriptor < 0) {
        return false;
    }
    bool synced = ::fsync(descriptor) == 0;
    int savedErrno = errno;
    ::close(descriptor);
    errno = savedErrno;
    return synced;
}

bool Replace(const std::filesystem::path& path, std::string_view bytes, Report error, bool isPrivate) {
    const std::filesystem::path folder = path.has_parent_path() ? path.parent_path() : std::filesystem::path(".");

    // The file being replaced decides the permissions of a shared file; a private one is always 0600.
    struct stat existing {};
    const bool replacesFile = ::stat(path.c_str(), &existing) == 0;
    const mode_t createMode = isPrivate ? 0600 : 0666;

    TempFile temp(TempPathFor(path));
    if (InjectedFault(AtomicWriteStep::Open)) {
        return Fail(error, "Cannot create", temp.Path(), errno);
    }
    temp.descriptor_ = ::open(temp.Path().c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, createMode);
    if (temp.descriptor_ < 0) {
        temp.committed_ = true; // nothing was created, and a file of that name is not ours to remove
        return Fail(error, "Cannot create", temp.Path(), errno);
    }
    if (!isPrivate && replacesFile && ::fchmod(temp.descriptor_, existing.st_mode & 07777) != 0) {
        return Fail(error, "Cannot set the permissions of", temp.Path(), errno);
    }
    if (InjectedFault(AtomicWriteStep::Write) || !WriteAll(temp.descriptor_, bytes)) {
        return Fail(error, "Cannot write", temp.Path(), errno);
    }
    if (InjectedFault(AtomicWriteStep::Sync) || ::fsync(temp.descriptor_) != 0) {
        return Fail(error, "Cannot sync", temp.Path(), errno);
    }
    // close reports delayed write errors of some file systems.
    int descriptor = temp.descriptor_;
    temp.descriptor_ = -1;
    if (::close(descriptor) != 0) {
        return Fail(error, "Cannot close", temp.Path(), errno);
    }
    if (InjectedFault(AtomicWriteStep::Rename) || ::rename(temp.Path().c_str(), path.c_str()) != 0) {
        return Fail(error, "Cannot replace", path, errno);
    }
    temp.committed_ = true;
    if (InjectedFault(AtomicWriteStep::SyncFolder) || !SyncFolder(folder)) {
        return Fail(error, "Replaced, but cannot sync the folder of", path, errno);
    }
    return true;
}

} // namespace

bool WriteFileAtomically(const std::filesystem::path& path, std::string_view bytes, std::string* error,
                         int* errorNumber) {
    return Replace(path, bytes, Report{error, errorNumber}, false);
}

bool WritePrivateFileAtomically(const std::filesystem::path& path, std::string_view bytes, std::string* error) {
    return Replace(path, bytes, Report{error, nullptr}, true);
}

bool ReadWholeFile(const std::filesystem::path& path, std::string& bytes, std::string* error) {
    return ReadOutsideFile(path, OutsideFiles::Any, bytes, error);
}

void SetAtomicWriteFaultForTests(std::function<bool(AtomicWriteStep)> failStep) {
    FaultHook() = std::move(failStep);
}

} // namespace Platform
