#pragma once

#include <filesystem>
#include <string>

namespace Tools {

// A velmora-sim script of the source tree, by its file name.
std::filesystem::path SimScript(const std::string& name);

// A copy of the script, written into folder, whose pictures named under "SCREENS/" go where the running test's
// pictures go.
std::filesystem::path SimScriptWithScreens(const std::string& name, const std::filesystem::path& folder);

} // namespace Tools
