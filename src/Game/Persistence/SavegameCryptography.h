#pragma once

#include "Game/Persistence/SaveCipherKey.h"

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace Game::Persistence {

// The save cipher: AES-256-CBC with PKCS#7 padding and the installation's one key and IV, so a save file is the
// bare cipher text of the JSON. Every file starts its chain from the same IV.
class SavegameCryptography {
public:
    SavegameCryptography() = delete;

    static void Configure(const SaveCipherKey& key);
    static bool IsConfigured();
    static void ResetForTests();

    // The cipher text of the UTF-8 bytes; empty only when the cipher is not configured or the library fails.
    static std::vector<uint8_t> Encrypt(std::string_view text);
    // Nullopt when the bytes are no cipher text of this key (length, padding) or the cipher is not configured.
    static std::optional<std::string> Decrypt(std::span<const uint8_t> bytes);
};

} // namespace Game::Persistence
