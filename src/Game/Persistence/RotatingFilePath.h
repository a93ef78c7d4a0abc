#pragma once

#include <filesystem>

namespace Game::Persistence {

// Names a set of files written in turn ("<base>_0", "<base>_1", ...) and remembers which one is current, so the
// file written before the last one always survives.
class RotatingFilePath {
public:
    RotatingFilePath(std::filesystem::path baseFilePath, int numFiles);

    std::filesystem::path GetCompoundFilePath(int index) const;
    std::filesystem::path GetCurrentFilePath() const { return GetCompoundFilePath(_latestFilePathIndex); }
    // Advances the current index (wrapping) and returns that file's path.
    std::filesystem::path GetNextFilePath();
    // The file after the current one, without advancing.
    std::filesystem::path GetOtherFilePath() const;
    // Makes the newest existing file current: any entry of the name counts (a link, a folder, a file dated 1970 or
    // earlier), and a file wins only with a last-write time strictly later than every file before it, so on equal
    // times the lower index stays; with no file the index stays 0.
    void Initialize();

    int CurrentIndex() const { return _latestFilePathIndex; }
    void SetCurrentIndex(int index);
    int NumFiles() const { return _numFiles; }

private:
    std::filesystem::path _baseFilePath;
    int _numFiles;
    int _latestFilePathIndex = 0;
};

} // namespace Game::Persistence
