#include <gtest/gtest.h>

#include <cstdlib>

#include "Platform/Scene/Resources.h"
#include "TestOutput.h"

// Every test runs headless: SDL's offscreen video driver and no audio device.
int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    // Assets are found from the source tree, wherever ctest starts the program.
    Platform::Resources::SetRoot(VELMORA_ASSETS_DIR);
    testing::InitGoogleTest(&argc, argv);
    TestOutput::InstallPerTestFolders();
    return RUN_ALL_TESTS();
}
