#pragma once

#include <array>
#include <cstdint>

namespace Game::Persistence {

// The key and initialisation vector of the save cipher, as bytes.
struct SaveCipherKey {
    std::array<uint8_t, 32> Key{};
    std::array<uint8_t, 16> Iv{};
};

} // namespace Game::Persistence
