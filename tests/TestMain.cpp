#include <gtest/gtest.h>

#include <cstdlib>

// Every test runs headless: SDL's offscreen video driver and no audio device.
int main(int argc, char** argv) {
    setenv("SDL_VIDEODRIVER", "offscreen", 0);
    setenv("SDL_AUDIODRIVER", "dummy", 0);
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
