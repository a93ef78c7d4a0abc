#pragma once

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>

namespace Platform {

// One game per data folder: an exclusive lock (flock) on "velmora.lock" in the folder, held as long as the object
// lives and dropped by the system when the process ends, however it ends. Two processes on one folder would
// write the same save files in turn and remove each other's temp files.
class DataFolderLock {
public:
    static constexpr std::string_view FileName = "velmora.lock";

    // The lock of folder; null, with a sentence saying why in error, when another process holds it or the lock
    // file cannot be used. A refused lock changes nothing in the folder.
    static std::unique_ptr<DataFolderLock> Acquire(const std::filesystem::path& folder, std::string* error = nullptr);

    ~DataFolderLock();
    DataFolderLock(const DataFolderLock&) = delete;
    DataFolderLock& operator=(const DataFolderLock&) = delete;

private:
    explicit DataFolderLock(int descriptor) : descriptor_(descriptor) {}

    int descriptor_;
};

} // namespace Platform
