/*
 * Stands between SQLite and its default file layer and turns chosen calls into errors, and
 * separately mounts a tmpfs that can really run full. SQLite opens a file through Open, which puts
 * a wrapper in front of the real file; each later call lands in a function here that finds the
 * real file and forwards to it. Write, Truncate and Sync first ask Failed, which reads one
 * process-wide flag that FailingDisk::Set changes. Reads, locks and shared memory are forwarded
 * even while a failure is set, so stored data can still be read.
 */
#include "Server/StorageFaults.h"

#include <fcntl.h>
#include <sqlite3.h>
#include <sys/mount.h>
#include <unistd.h>

#include <atomic>
#include <cstring>
#include <system_error>
#include <vector>

namespace Server {

namespace {

// Atomic because a test sets it on one thread while SQLite may be writing on others.
std::atomic<FailingDisk::Failure> failure{FailingDisk::Failure::None};
// Filled by the first FailingDisk and never cleared, since connections that outlive that object
// still forward through it.
sqlite3_vfs* real = nullptr;

// The file as SQLite sees it through this layer: its methods are these, the real file follows it in memory.
struct File {
    // Must stay the first member: SQLite hands back a pointer to this base, and Real casts it to
    // the whole File.
    sqlite3_file base;
    sqlite3_file* real;
};

sqlite3_file* Real(sqlite3_file* file) {
    return reinterpret_cast<File*>(file)->real;
}

// What the system would give for the failure of one kind of step: no room for a write, else an I/O error.
int Failed(int ioError) {
    switch (failure.load()) {
    case FailingDisk::Failure::None:
        return SQLITE_OK;
    case FailingDisk::Failure::Full:
        // Under Full, Write answers SQLITE_FULL, while Sync still answers SQLITE_IOERR_FSYNC and
        // Truncate SQLITE_IOERR_TRUNCATE.
        return ioError == SQLITE_IOERR_WRITE ? SQLITE_FULL : ioError;
    case FailingDisk::Failure::IoError:
        return ioError;
    }
    return SQLITE_OK;
}

int Close(sqlite3_file* file) {
    return Real(file)->pMethods->xClose(Real(file));
}
int Read(sqlite3_file* file, void* buffer, int amount, sqlite3_int64 offset) {
    return Real(file)->pMethods->xRead(Real(file), buffer, amount, offset);
}
// A failing write returns before the real file is touched, so none of its bytes reach the disk,
// not even a part.
int Write(sqlite3_file* file, const void* buffer, int amount, sqlite3_int64 offset) {
    if (const int result = Failed(SQLITE_IOERR_WRITE); result != SQLITE_OK) {
        return result;
    }
    return Real(file)->pMethods->xWrite(Real(file), buffer, amount, offset);
}
int Truncate(sqlite3_file* file, sqlite3_int64 size) {
    if (const int result = Failed(SQLITE_IOERR_TRUNCATE); result != SQLITE_OK) {
        return result;
    }
    return Real(file)->pMethods->xTruncate(Real(file), size);
}
int Sync(sqlite3_file* file, int flags) {
    if (const int result = Failed(SQLITE_IOERR_FSYNC); result != SQLITE_OK) {
        return result;
    }
    return Real(file)->pMethods->xSync(Real(file), flags);
}
int FileSize(sqlite3_file* file, sqlite3_int64* size) {
    return Real(file)->pMethods->xFileSize(Real(file), size);
}
int Lock(sqlite3_file* file, int level) {
    return Real(file)->pMethods->xLock(Real(file), level);
}
int Unlock(sqlite3_file* file, int level) {
    return Real(file)->pMethods->xUnlock(Real(file), level);
}
int CheckReservedLock(sqlite3_file* file, int* out) {
    return Real(file)->pMethods->xCheckReservedLock(Real(file), out);
}
int FileControl(sqlite3_file* file, int op, void* argument) {
    return Real(file)->pMethods->xFileControl(Real(file), op, argument);
}
int SectorSize(sqlite3_file* file) {
    return Real(file)->pMethods->xSectorSize(Real(file));
}
int DeviceCharacteristics(sqlite3_file* file) {
    return Real(file)->pMethods->xDeviceCharacteristics(Real(file));
}
int ShmMap(sqlite3_file* file, int region, int size, int extend, void volatile** memory) {
    return Real(file)->pMethods->xShmMap(Real(file), region, size, extend, memory);
}
int ShmLock(sqlite3_file* file, int offset, int count, int flags) {
    return Real(file)->pMethods->xShmLock(Real(file), offset, count, flags);
}
void ShmBarrier(sqlite3_file* file) {
    Real(file)->pMethods->xShmBarrier(Real(file));
}
int ShmUnmap(sqlite3_file* file, int deleteFlag) {
    return Real(file)->pMethods->xShmUnmap(Real(file), deleteFlag);
}
int Fetch(sqlite3_file* file, sqlite3_int64 offset, int amount, void** pages) {
    *pages = nullptr; // no memory-mapped reads: every read goes through Read
    (void)file;
    (void)offset;
    (void)amount;
    return SQLITE_OK;
}
int Unfetch(sqlite3_file* file, sqlite3_int64 offset, void* page) {
    return Real(file)->pMethods->xUnfetch(Real(file), offset, page);
}

// The order is that of sqlite3_io_methods, as the entries are matched by position. Version 3 tells
// SQLite that the table reaches as far as Fetch and Unfetch; the shared memory methods before them
// are what a write-ahead log shared between connections needs.
const sqlite3_io_methods Methods = {
    3,
    Close,
    Read,
    Write,
    Truncate,
    Sync,
    FileSize,
    Lock,
    Unlock,
    CheckReservedLock,
    FileControl,
    SectorSize,
    DeviceCharacteristics,
    ShmMap,
    ShmLock,
    ShmBarrier,
    ShmUnmap,
    Fetch,
    Unfetch,
};

int Open(sqlite3_vfs*, sqlite3_filename name, sqlite3_file* file, int flags, int* outFlags) {
    File* layered = reinterpret_cast<File*>(file);
    // The real file lives directly behind the wrapper, in the same block that SQLite allocates
    // from szOsFile.
    layered->real = reinterpret_cast<sqlite3_file*>(layered + 1);
    const int result = real->xOpen(real, name, layered->real, flags, outFlags);
    // SQLite calls xClose whenever pMethods is set, even after a failed open. Copying the real
    // layer's choice gets its file closed exactly when it asks for that.
    layered->base.pMethods = layered->real->pMethods != nullptr ? &Methods : nullptr;
    return result;
}
int Delete(sqlite3_vfs*, const char* name, int syncFolder) {
    return real->xDelete(real, name, syncFolder);
}
int Access(sqlite3_vfs*, const char* name, int flags, int* out) {
    return real->xAccess(real, name, flags, out);
}
int FullPathname(sqlite3_vfs*, const char* name, int size, char* out) {
    return real->xFullPathname(real, name, size, out);
}
void* DlOpen(sqlite3_vfs*, const char* name) {
    return real->xDlOpen(real, name);
}
void DlError(sqlite3_vfs*, int size, char* out) {
    real->xDlError(real, size, out);
}
void (*DlSym(sqlite3_vfs*, void* library, const char* symbol))(void) {
    return real->xDlSym(real, library, symbol);
}
void DlClose(sqlite3_vfs*, void* library) {
    real->xDlClose(real, library);
}
int Randomness(sqlite3_vfs*, int size, char* out) {
    return real->xRandomness(real, size, out);
}
int Sleep(sqlite3_vfs*, int microseconds) {
    return real->xSleep(real, microseconds);
}
int CurrentTime(sqlite3_vfs*, double* out) {
    return real->xCurrentTime(real, out);
}
int GetLastError(sqlite3_vfs*, int size, char* out) {
    return real->xGetLastError(real, size, out);
}
int CurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* out) {
    return real->xCurrentTimeInt64(real, out);
}

sqlite3_vfs layer{};

} // namespace

FailingDisk::FailingDisk() {
    failure = Failure::None;
    // The table is filled once per process; a later FailingDisk just registers it again.
    if (real == nullptr) {
        sqlite3_initialize();
        // Has to come before the layer is registered: afterwards the default would be the layer
        // itself, and its calls would forward to themselves without end.
        real = sqlite3_vfs_find(nullptr);
        layer.iVersion = 2;
        // Room for the wrapper plus whatever the real layer needs; with less, the real xOpen would
        // write past the block.
        layer.szOsFile = static_cast<int>(sizeof(File)) + real->szOsFile;
        layer.mxPathname = real->mxPathname;
        layer.zName = "velmora-failing-disk";
        layer.xOpen = Open;
        layer.xDelete = Delete;
        layer.xAccess = Access;
        layer.xFullPathname = FullPathname;
        layer.xDlOpen = DlOpen;
        layer.xDlError = DlError;
        layer.xDlSym = DlSym;
        layer.xDlClose = DlClose;
        layer.xRandomness = Randomness;
        layer.xSleep = Sleep;
        layer.xCurrentTime = CurrentTime;
        layer.xGetLastError = GetLastError;
        layer.xCurrentTimeInt64 = CurrentTimeInt64;
    }
    sqlite3_vfs_register(&layer, 1);
}

FailingDisk::~FailingDisk() {
    // Cleared first, so that connections still open through the layer can write again.
    failure = Failure::None;
    // Connections still open through the layer keep working: it and the real layer stay in memory.
    sqlite3_vfs_unregister(&layer);
    // Databases opened from now on go straight to the real layer.
    sqlite3_vfs_register(real, 1);
}

// Takes effect at the next write, truncation or sync of every file opened through the layer,
// including those opened earlier.
void FailingDisk::Set(Failure next) {
    failure = next;
}

// An error in creating the folder is not reported by itself: the mount then fails too and sets
// error_. For 1048576 bytes the options read "size=1048576,mode=0700".
SmallFileSystem::SmallFileSystem(const std::filesystem::path& folder, std::size_t bytes) : folder_(folder) {
    std::error_code ec;
    std::filesystem::create_directories(folder_, ec);
    const std::string options = "size=" + std::to_string(bytes) + ",mode=0700";
    if (mount("velmora-test", folder_.c_str(), "tmpfs", MS_NOSUID | MS_NODEV, options.c_str()) != 0) {
        error_ = "a small file system cannot be mounted here (" + std::string(std::strerror(errno)) + ")";
        return;
    }
    mounted_ = true;
}

SmallFileSystem::~SmallFileSystem() {
    if (mounted_) {
        // Detaching works even while files in the folder are still open, where a plain unmount
        // would be refused as busy.
        umount2(folder_.c_str(), MNT_DETACH);
    }
}

// Call it only once Mounted() is true; otherwise the folder lies on the file system beneath, and
// that one would be filled.
void SmallFileSystem::Fill() {
    const int descriptor = open((folder_ / "filler").c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
    if (descriptor < 0) {
        return;
    }
    // Big blocks first, then ever smaller ones into what is left.
    const std::vector<char> block(64 * 1024, 'f');
    // A short or failed write moves on to half the size, from 65536 down to 1, where halving gives
    // 0 and ends the loop. The last single bytes use up what a larger block could not.
    for (std::size_t size = block.size(); size > 0; size /= 2) {
        while (write(descriptor, block.data(), size) == static_cast<ssize_t>(size)) {
        }
    }
    // The file stays after closing and keeps the space taken until Empty; with no descriptor left
    // open, removing it frees the space at once.
    close(descriptor);
}

void SmallFileSystem::Empty() {
    // With the error code, a filler that is not there is no exception, so Empty may be called
    // without Fill or twice.
    std::error_code ec;
    std::filesystem::remove(folder_ / "filler", ec);
}

} // namespace Server
