#pragma once

#include <filesystem>

namespace Platform {

// Where the game keeps its files: $XDG_DATA_HOME/velmora, else ~/.local/share/velmora, unless Set chose another
// folder (the --data-dir option, tests).
class DataFolder {
public:
    // $XDG_DATA_HOME/velmora when that is an absolute path, else $HOME/.local/share/velmora; "./velmora-data" when
    // neither variable is usable.
    static std::filesystem::path Default();
    static void Set(const std::filesystem::path& folder);
    // The chosen folder (Default() when none was set), created with its parents when missing. A folder that cannot
    // be created is logged; the path is returned all the same and the writes into it report their own errors.
    static const std::filesystem::path& Get();
    // Forgets the chosen folder, so Get() goes back to Default().
    static void ResetForTests();
};

} // namespace Platform
