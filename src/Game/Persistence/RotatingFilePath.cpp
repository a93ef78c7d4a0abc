/*
 * Turns an index into a file name and moves that index round a ring of _numFiles names. Initialize
 * reads the index back from file times, and until it or SetCurrentIndex runs, index 0 is current.
 */
#include "Game/Persistence/RotatingFilePath.h"

#include <ctime>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <system_error>
#include <utility>

namespace Game::Persistence {

RotatingFilePath::RotatingFilePath(std::filesystem::path baseFilePath, int numFiles)
    : _baseFilePath(std::move(baseFilePath)), _numFiles(numFiles > 0 ? numFiles : 1) {}

std::filesystem::path RotatingFilePath::GetCompoundFilePath(int index) const {
    std::filesystem::path path = _baseFilePath;
    // Appending with += extends the last name; /= would start a new path component.
    path += '_';
    path += std::to_string(index);
    return path;
}

std::filesystem::path RotatingFilePath::GetNextFilePath() {
    _latestFilePathIndex = (_latestFilePathIndex + 1) % _numFiles;
    return GetCurrentFilePath();
}

std::filesystem::path RotatingFilePath::GetOtherFilePath() const {
    return GetCompoundFilePath((_latestFilePathIndex + 1) % _numFiles);
}

void RotatingFilePath::SetCurrentIndex(int index) {
    // The remainder of a negative index is negative, so the count is added first: with 3 files, -1
    // gives -1, then 2.
    _latestFilePathIndex = ((index % _numFiles) + _numFiles) % _numFiles;
}

void RotatingFilePath::Initialize() {
    // The entry itself, never what a link points to; times to the nanosecond.
    std::optional<std::timespec> newest;
    _latestFilePathIndex = 0;
    for (int index = 0; index < _numFiles; ++index) {
        struct stat entry {};
        if (::lstat(GetCompoundFilePath(index).c_str(), &entry) != 0) {
            continue;
        }
        const std::timespec written = entry.st_mtim;
        // An empty newest lets the first entry found win whatever its time.
        if (!newest || written.tv_sec > newest->tv_sec ||
            (written.tv_sec == newest->tv_sec && written.tv_nsec > newest->tv_nsec)) {
            newest = written;
            _latestFilePathIndex = index;
        }
    }
}

} // namespace Game::Persistence
