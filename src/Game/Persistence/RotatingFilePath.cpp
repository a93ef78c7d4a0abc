#include "Game/Persistence/RotatingFilePath.h"

#include <optional>
#include <string>
#include <system_error>
#include <utility>

namespace Game::Persistence {

RotatingFilePath::RotatingFilePath(std::filesystem::path baseFilePath, int numFiles)
    : _baseFilePath(std::move(baseFilePath)), _numFiles(numFiles > 0 ? numFiles : 1) {}

std::filesystem::path RotatingFilePath::GetCompoundFilePath(int index) const {
    std::filesystem::path path = _baseFilePath;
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
    _latestFilePathIndex = ((index % _numFiles) + _numFiles) % _numFiles;
}

void RotatingFilePath::Initialize() {
    // Starts at the epoch: a file whose time is not after 1970 never wins.
    std::filesystem::file_time_type reference = std::chrono::file_clock::from_sys(std::chrono::sys_seconds{});
    _latestFilePathIndex = 0;
    for (int index = 0; index < _numFiles; ++index) {
        std::error_code code;
        const std::filesystem::path path = GetCompoundFilePath(index);
        if (!std::filesystem::is_regular_file(path, code)) {
            continue;
        }
        const std::filesystem::file_time_type written = std::filesystem::last_write_time(path, code);
        if (!code && written > reference) {
            reference = written;
            _latestFilePathIndex = index;
        }
    }
}

} // namespace Game::Persistence
