#pragma once

#include <filesystem>
#include <string>

namespace Server {

// The disk under SQLite as it fails: while a failure is set, every write, sync and truncation of a database file
// (the database, its log) fails as the system reports it: Full as a disk with no room left, IoError as a failing
// disk or a file system gone read only under the open file. While it lives it is the process's default SQLite
// file layer, so a SqliteStorage opened meanwhile goes through it; with no failure set it passes everything on.
class FailingDisk {
public:
    enum class Failure { None, Full, IoError };

    FailingDisk();
    ~FailingDisk();
    FailingDisk(const FailingDisk&) = delete;
    FailingDisk& operator=(const FailingDisk&) = delete;

    void Set(Failure failure);
};

// A file system of its own, small enough to fill (tmpfs), mounted on a folder for one test and unmounted when it
// goes. Mounting needs the right to (root in CI); where it is refused, Mounted() is false and Error says why.
class SmallFileSystem {
public:
    SmallFileSystem(const std::filesystem::path& folder, std::size_t bytes);
    ~SmallFileSystem();
    SmallFileSystem(const SmallFileSystem&) = delete;
    SmallFileSystem& operator=(const SmallFileSystem&) = delete;

    bool Mounted() const { return mounted_; }
    const std::string& Error() const { return error_; }
    // Writes a file in the folder until the file system is full; Empty removes it again.
    void Fill();
    void Empty();

private:
    std::filesystem::path folder_;
    bool mounted_ = false;
    std::string error_;
};

} // namespace Server
