#include "Platform/Log/Log.h"
#include "Platform/Storage/WriteAll.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <execinfo.h>
#include <fcntl.h>
#include <string>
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

std::function<void(LogType, std::string_view)>& Sink() {
    static std::function<void(LogType, std::string_view)> sink;
    return sink;
}

int OpenForAppend(const std::filesystem::path& path) {
    return ::open(path.c_str(), O_WRONLY | O_CREAT | O_APPEND | O_CLOEXEC, 0644);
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
        std::filesystem::path rotated = file.path;
        rotated += ".1";
        std::error_code ignored;
        std::filesystem::rename(file.path, rotated, ignored);
        file.descriptor = OpenForAppend(file.path);
        file.size = 0;
        if (file.descriptor < 0) {
            std::fprintf(stderr, "[Error] crash-report log could not be reopened after rotation\n");
            return;
        }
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
    file.descriptor = OpenForAppend(path);
    if (file.descriptor < 0) {
        std::string reason = std::generic_category().message(errno);
        Write(LogType::Error, "Cannot open " + path.string() + ": " + reason);
        return false;
    }
    file.path = std::move(path);
    std::error_code error;
    std::uintmax_t size = std::filesystem::file_size(file.path, error);
    file.size = error ? 0 : size;
    return true;
}

void Close() {
    LogFile& file = File();
    if (file.descriptor >= 0) {
        ::fsync(file.descriptor);
        ::close(file.descriptor);
    }
    file = LogFile{};
}

void SetSinkForTests(std::function<void(LogType, std::string_view)> sink) {
    Sink() = std::move(sink);
}

} // namespace Platform::Log
