/*
 * Keeps one optional key record for the process and runs save text through AES-256-CBC with it.
 * Configure has to come before Encrypt or Decrypt, which until then return an empty vector and
 * nullopt instead of throwing.
 */
#include "Game/Persistence/SavegameCryptography.h"

#include "Platform/Crypto/Aes256Cbc.h"

namespace Game::Persistence {
namespace {

// As a function-local static the slot is built on first use, so it exists even for a caller that
// runs during static initialisation.
std::optional<SaveCipherKey>& CurrentKey() {
    static std::optional<SaveCipherKey> key;
    return key;
}

} // namespace

void SavegameCryptography::Configure(const SaveCipherKey& key) {
    CurrentKey() = key;
}

bool SavegameCryptography::IsConfigured() {
    return CurrentKey().has_value();
}

void SavegameCryptography::ResetForTests() {
    CurrentKey().reset();
}

std::vector<uint8_t> SavegameCryptography::Encrypt(std::string_view text) {
    const std::optional<SaveCipherKey>& key = CurrentKey();
    if (!key) {
        return {};
    }
    const auto* bytes = reinterpret_cast<const uint8_t*>(text.data());
    return Platform::Aes256Cbc::Encrypt(key->Key, key->Iv, std::span<const uint8_t>(bytes, text.size()));
}

std::optional<std::string> SavegameCryptography::Decrypt(std::span<const uint8_t> bytes) {
    const std::optional<SaveCipherKey>& key = CurrentKey();
    if (!key) {
        return std::nullopt;
    }
    std::optional<std::vector<uint8_t>> plain = Platform::Aes256Cbc::Decrypt(key->Key, key->Iv, bytes);
    if (!plain) {
        return std::nullopt;
    }
    return std::string(plain->begin(), plain->end());
}

} // namespace Game::Persistence
