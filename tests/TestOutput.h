#pragma once

#include <filesystem>
#include <string>

// Where tests write: every test has a folder of its own under the build's test-output, named after the test and
// emptied when the test starts, so that tests run side by side or in any order never meet in a file. Pictures
// for a person to look at are kept together in test-output/screens instead, each named after the test that drew it.
namespace TestOutput {

// test-output/<suite>/<test> of the running test; a "/" in a parametrised name becomes "-".
std::filesystem::path Folder();

// test-output/screens/<suite>.<test>-<file>, the folder created.
std::filesystem::path ScreenFile(const std::string& file);

// Empties the running test's folder and points the per-user settings and data folders of everything the test
// starts (XDG_CONFIG_HOME, XDG_DATA_HOME) into it, so that no test reads or writes the user's own. Installed once
// by the test program's main.
void InstallPerTestFolders();

} // namespace TestOutput
