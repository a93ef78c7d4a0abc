/*
 * Locates play scripts beside the assets folder, or writes a copy whose screenshot paths point at
 * the running test's pictures; the source script stays untouched.
 */
#include "Tools/SimScripts.h"

#include "TestOutput.h"

#include <fstream>
#include <sstream>

namespace Tools {

std::filesystem::path SimScript(const std::string& name) {
    return std::filesystem::path(VELMORA_ASSETS_DIR).parent_path() / "tools" / "velmora-sim" / "scripts" / name;
}

std::filesystem::path SimScriptWithScreens(const std::string& name, const std::filesystem::path& folder) {
    std::ifstream in(SimScript(name));
    std::stringstream text;
    text << in.rdbuf();
    std::string script = text.str();
    const std::string screens = TestOutput::ScreenFile("").string();
    for (std::size_t at = script.find("SCREENS/"); at != std::string::npos; at = script.find("SCREENS/", at)) {
        script.replace(at, 8, screens);
        // Steps past the inserted path, so a picture folder whose own path holds "SCREENS/" is not
        // expanded again without end.
        at += screens.size();
    }
    std::filesystem::create_directories(folder);
    const std::filesystem::path out = folder / name;
    std::ofstream(out) << script;
    return out;
}

} // namespace Tools
