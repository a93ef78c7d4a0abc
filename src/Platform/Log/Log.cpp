#include "Platform/Log/Log.h"
#include "Platform/Storage/OutsideFile.h"
#include "Platform/Storage/WriteAll.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <execinfo.h>
#include <fcntl.h>
#include <map>
#include <string>
#include <sys/stat.h>
#include <system_error>
#include <unistd.h>

namespace Platform::Log {
namespace {

// The crash-report file, written with one unbuffered write per entry so that a crash right after loses nothing.
struct LogFile {
    int descriptor = -1;
    std::filesystem::path path;
    std::uintmax_t size = 0;
};

LogFile& File() {
    static LogFile file;
    return file;
}

// The crash report's metadata, key to value; every log file starts its part with them.
std::map<std::string, std::string, std::less<>>& Metadata() {
    static std::map<std::string, std::string, std::less<>> metadata;
    return metadata;
}

std::string MetadataEntry(std::string_view key, std::string_view value) {
    std::string entry = "[Metadata] ";
    entry += key;
    entry += ": ";
    // One line per entry: a control character in a value cannot start a forged one.
    for (const char c : value) {
        entry += static_cast<unsigned char>(c) < 0x20 || c == 0x7f ? '?' : c;
    }
    entry += '\n';
    return entry;
}

std::function<void(LogType, std::string_view)>& Sink() {
    static std::function<void(LogType, std::string_view)> sink;
    return sink;
}

// Opens the log file itself, never what a symbolic link of that name points to, and only a regular file: without
// O_NONBLOCK a FIFO of that name would hold the start until a reader came. -1 with the reason when it cannot.
int OpenForAppend(const std::filesystem::path& path, std::string& reason) {
    const int descriptor =
        ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC, 0600);
    if (descriptor < 0) {
        const int errorNumber = errno;
        struct stat entry {};
        if (::lstat(path.c_str(), &entry) == 0 && !S_ISREG(entry.st_mode)) {
            // A FIFO without a reader and a folder fail to open for writing; say what is in the way.
            reason = S_ISLNK(entry.st_mode)
                         ? "it is a symbolic link, and the log does not follow links"
                         : "it is " + std::string(FileTypeName(entry.st_mode)) + ", not a regular file";
        } else {
            reason = std::generic_category().message(errorNumber);
        }
        return -1;
    }
    struct stat status {};
    if (::fstat(descriptor, &status) != 0 || !S_ISREG(status.st_mode)) {
        reason = "it is " + std::string(FileTypeName(status.st_mode)) + ", not a regular file";
        ::close(descriptor);
        return -1;
    }
    const int flags = ::fcntl(descriptor, F_GETFL);
    if (flags >= 0) {
        ::fcntl(descriptor, F_SETFL, flags & ~O_NONBLOCK);
    }
    // The report names the player's accounts: for the player's eyes only, also a file an older build made.
    ::fchmod(descriptor, 0600);
    return descriptor;
}

// The metadata at the start of a file the log rotated to, so each file says whose report it is.
void WriteMetadata(LogFile& file) {
    for (const auto& [key, value] : Metadata()) {
        const std::string entry = MetadataEntry(key, value);
        if (WriteAll(file.descriptor, entry)) {
            file.size += entry.size();
        }
    }
}

// A few frames of the caller's stack, one per line; the frames of the log itself are left out.
std::string StackTrace() {
    constexpr int MaxFrames = 20;
    constexpr int OwnFrames = 3; // StackTrace, Write, and the public entry point
    void* frames[MaxFrames];
    int count = ::backtrace(frames, MaxFrames);
    if (count <= OwnFrames) {
        return {};
    }
    char** symbols = ::backtrace_symbols(frames + OwnFrames, count - OwnFrames);
    if (symbols == nullptr) {
        return {};
    }
    std::string trace;
    for (int i = 0; i < count - OwnFrames; ++i) {
        trace += symbols[i];
        trace += '\n';
    }
    std::free(symbols);
    return trace;
}

// The file grows by whole entries; before one would pass the limit the file moves to ".1".
void WriteToFile(std::string entry) {
    LogFile& file = File();
    if (file.descriptor < 0) {
        return;
    }
    if (entry.size() > MaxFileBytes) {
        entry.resize(MaxFileBytes - 1);
        entry += '\n';
    }
    if (file.size > 0 && file.size + entry.size() > MaxFileBytes) {
        ::close(file.descriptor);
        file.descriptor = -1;
        // rename replaces the entry ".1" itself, a link of that name included, and never writes through one.
        std::filesystem::path rotated = file.path;
        rotated += ".1";
        std::string reason;
        if (::rename(file.path.c_str(), rotated.c_str()) != 0) {
            reason = "cannot move it to " + rotated.filename().string() + ": " + std::generic_category().message(errno);
        } else {
            file.descriptor = OpenForAppend(file.path, reason);
        }
        if (file.descriptor < 0) {
            // A log that cannot be rotated would grow without bound: the file stops, stderr goes on.
            std::fprintf(stderr, "[Error] the crash-report log %s stops: %s\n", file.path.c_str(), reason.c_str());
            file = LogFile{};
            return;
        }
        file.size = 0;
        WriteMetadata(file);
    }
    if (WriteAll(file.descriptor, entry)) {
        file.size += entry.size();
    }
}

void Write(LogType type, std::string_view message) {
    if (Sink()) {
        Sink()(type, message);
    } else {
        std::fprintf(stderr, "[%s] %.*s\n", LogTypeName(type), static_cast<int>(message.size()), message.data());
    }
    if (File().descriptor < 0) {
        return;
    }
    bool asException = type == LogType::Error || type == LogType::Exception;
    std::string trace = asException ? StackTrace() : std::string();
    std::string entry;
    if (!asException) {
        entry += '[';
        entry += LogTypeName(type);
        entry += "] ";
    }
    entry += message;
    entry += '\n';
    entry += trace;
    WriteToFile(std::move(entry));
}

} // namespace

void Info(std::string_view message) {
    Write(LogType::Log, message);
}

void Warning(std::string_view message) {
    Write(LogType::Warning, message);
}

void Error(std::string_view message) {
    Write(LogType::Error, message);
}

void Exception(const std::exception& exception) {
    Write(LogType::Exception, exception.what());
}

bool OpenFile(const std::filesystem::path& dataFolder) {
    Close();
    LogFile& file = File();
    std::filesystem::path path = dataFolder / FileName;
    std::string reason;
    file.descriptor = OpenForAppend(path, reason);
    if (file.descriptor < 0) {
        Write(LogType::Error, "Cannot open " + path.string() + ": " + reason);
        return false;
    }
    file.path = std::move(path);
    struct stat status {};
    file.size = ::fstat(file.descriptor, &status) == 0 ? static_cast<std::uintmax_t>(status.st_size) : 0;
    return true;
}

void SetMetadata(std::string_view key, std::string_view value) {
    auto& metadata = Metadata();
    if (const auto known = metadata.find(key); known != metadata.end() && known->second == value) {
        return;
    }
    metadata[std::string(key)] = std::string(value);
    WriteToFile(MetadataEntry(key, value));
}

void Close() {
    LogFile& file = File();
    if (file.descriptor >= 0) {
        ::fsync(file.descriptor);
        ::close(file.descriptor);
    }
    file = LogFile{};
}

void ClearMetadataForTests() {
    Metadata().clear();
}

void SetSinkForTests(std::function<void(LogType, std::string_view)> sink) {
    Sink() = std::move(sink);
}

} // namespace Platform::Log
