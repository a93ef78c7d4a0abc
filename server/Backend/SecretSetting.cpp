/*
 * Finds a secret in a fixed order: the environment, then the file, then a fresh random value
 * written to that file. Each path either returns at least MinLength characters or throws, so a
 * caller cannot go on with a short or missing secret. A value made here is returned only after it
 * is written, so the next start reads the same one.
 */
#include "Backend/SecretSetting.h"

#include "Platform/Crypto/RandomPrintable.h"
#include "Platform/Storage/AtomicFile.h"
#include "Platform/Storage/OutsideFile.h"

#include <cstdlib>
#include <optional>
#include <stdexcept>
#include <system_error>

namespace Backend {

namespace {

constexpr Platform::OutsideFileKind SecretFile{"backend secret", 4096, false};

std::string Trimmed(std::string text) {
    while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) {
        text.pop_back();
    }
    return text;
}

} // namespace

std::string SecretSetting::Load(std::string_view variable, const std::filesystem::path& file) {
    // An empty variable counts as unset and falls through to the file. A set one is used exactly
    // as it stands, without trimming.
    if (const char* value = std::getenv(std::string(variable).c_str()); value != nullptr && *value != '\0') {
        std::string secret = value;
        if (secret.size() < MinLength) {
            throw std::runtime_error(std::string(variable) + " must hold at least 32 characters");
        }
        return secret;
    }
    std::error_code ec;
    // symlink_status looks at the link itself, so even a dangling link counts as existing and is
    // read, not replaced by a new secret.
    if (std::filesystem::exists(std::filesystem::symlink_status(file, ec))) {
        std::string bytes;
        std::string error;
        if (!Platform::ReadOutsideFile(file, SecretFile, bytes, &error)) {
            throw std::runtime_error(error);
        }
        // The newline written after a generated secret is not part of it: 65 bytes read give 64
        // characters.
        std::string secret = Trimmed(std::move(bytes));
        if (secret.size() < MinLength) {
            throw std::runtime_error("The backend secret " + file.string() + " must hold at least 32 characters");
        }
        return secret;
    }
    const std::optional<std::string> made = Platform::RandomPrintable(GeneratedLength);
    if (!made) {
        throw std::runtime_error("No backend secret could be made: the system's random generator failed");
    }
    std::string error;
    if (!Platform::WritePrivateFileAtomically(file, *made + "\n", &error)) {
        throw std::runtime_error("The backend secret cannot be kept: " + error);
    }
    return *made;
}

} // namespace Backend
