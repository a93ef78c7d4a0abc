/*
 * Finds the key and IV of the save cipher, or makes them on first use. Load tries the environment,
 * then the file in the config folder, and creates that file with random texts only if neither
 * source is present. A source that is present but invalid ends the search with an error instead of
 * falling through to the next. Texts from all three sources pass through FromTexts, so the same
 * length and ASCII rules hold for each.
 */
#include "Game/Persistence/SaveCipherSetting.h"

#include "Platform/Crypto/RandomPrintable.h"
#include "Platform/Log/Log.h"
#include "Platform/Storage/AtomicFile.h"
#include "Platform/Storage/OutsideFile.h"

#include <cstdlib>
#include <system_error>

namespace Game::Persistence {
namespace {

// Accepts a null error, so callers can pass on their own optional pointer unchecked.
bool SetError(std::string* error, std::string text) {
    if (error != nullptr) {
        *error = std::move(text);
    }
    return false;
}

bool IsAscii(std::string_view text) {
    for (const char c : text) {
        // Where char is signed, a byte such as 0xC3 is negative and would pass the comparison
        // without the cast.
        if (static_cast<unsigned char>(c) > 0x7f) {
            return false;
        }
    }
    return true;
}

const char* Variable(std::string_view name) {
    // getenv needs a terminated string, which a string_view does not promise, hence the copy. The
    // result points into the environment, so it outlives that copy.
    return std::getenv(std::string(name).c_str());
}

// The file's first two lines; a missing final line break is fine, a carriage return before one is dropped.
bool SplitLines(const std::string& text, std::string& first, std::string& second) {
    const std::size_t end = text.find('\n');
    if (end == std::string::npos) {
        return false;
    }
    first = text.substr(0, end);
    const std::size_t secondEnd = text.find('\n', end + 1);
    // When the text ends right after the first break, end + 1 equals its size, which substr
    // accepts, giving an empty second line. "K\r\nV" gives "K" and "V", while "K" alone has
    // already failed.
    second = text.substr(end + 1, secondEnd == std::string::npos ? std::string::npos : secondEnd - end - 1);
    for (std::string* line : {&first, &second}) {
        if (!line->empty() && line->back() == '\r') {
            line->pop_back();
        }
    }
    return true;
}

} // namespace

std::filesystem::path SaveCipherSetting::DefaultConfigFolder() {
    // A relative XDG_CONFIG_HOME is ignored and HOME is tried next. With neither usable, the
    // folder is relative to the working directory.
    if (const char* config = std::getenv("XDG_CONFIG_HOME"); config != nullptr && config[0] == '/') {
        return std::filesystem::path(config) / "velmora";
    }
    if (const char* home = std::getenv("HOME"); home != nullptr && home[0] != '\0') {
        return std::filesystem::path(home) / ".config" / "velmora";
    }
    return std::filesystem::path("velmora-config");
}

std::optional<SaveCipherKey> SaveCipherSetting::FromTexts(std::string_view key, std::string_view iv,
                                                          std::string* error) {
    // Sizes count bytes, and nothing is trimmed, so a trailing space makes a text too long. The
    // message gives the size found but never the text itself.
    if (key.size() != KeyLength || !IsAscii(key)) {
        SetError(error, "the save cipher key must be " + std::to_string(KeyLength) + " ASCII characters, it has " +
                            std::to_string(key.size()) + " bytes");
        return std::nullopt;
    }
    if (iv.size() != IvLength || !IsAscii(iv)) {
        SetError(error, "the save cipher IV must be " + std::to_string(IvLength) + " ASCII characters, it has " +
                            std::to_string(iv.size()) + " bytes");
        return std::nullopt;
    }
    SaveCipherKey result;
    // std::copy does not check the destination, so KeyLength and IvLength must stay within the 32
    // and 16 bytes of the arrays.
    std::copy(key.begin(), key.end(), result.Key.begin());
    std::copy(iv.begin(), iv.end(), result.Iv.begin());
    return result;
}

std::optional<SaveCipherKey> SaveCipherSetting::Load(const std::filesystem::path& configFolder, std::string* error) {
    const char* keyVariable = Variable(KeyVariable);
    const char* ivVariable = Variable(IvVariable);
    // A variable set to an empty text is not null, so it counts as present and goes to the length
    // check rather than giving way to the file.
    if (keyVariable != nullptr || ivVariable != nullptr) {
        if (keyVariable == nullptr || ivVariable == nullptr) {
            SetError(error, std::string("set both ") + std::string(KeyVariable) + " and " + std::string(IvVariable) +
                                " or neither");
            return std::nullopt;
        }
        // The reason is collected locally so that its source can be added before it reaches the
        // caller.
        std::string reason;
        std::optional<SaveCipherKey> key = FromTexts(keyVariable, ivVariable, &reason);
        if (!key) {
            SetError(error, reason + " (from the environment)");
        }
        return key;
    }

    const std::filesystem::path file = configFolder / FileName;
    std::error_code code;
    // Any entry of that name, a dangling link too: a new key is made only where there is nothing at all, since
    // saves enciphered with the old one would never open again.
    if (std::filesystem::exists(std::filesystem::symlink_status(file, code))) {
        std::string text;
        std::string readError;
        if (!Platform::ReadOutsideFile(file, Platform::OutsideFiles::CipherSetting, text, &readError)) {
            SetError(error, readError);
            return std::nullopt;
        }
        std::string keyText;
        std::string ivText;
        if (!SplitLines(text, keyText, ivText)) {
            SetError(error, "the save cipher setting " + file.string() + " needs the key and the IV on two lines");
            return std::nullopt;
        }
        std::string reason;
        std::optional<SaveCipherKey> key = FromTexts(keyText, ivText, &reason);
        if (!key) {
            SetError(error, reason + " (in " + file.string() + ")");
        }
        return key;
    }

    const std::optional<std::string> keyText = Platform::RandomPrintable(KeyLength);
    const std::optional<std::string> ivText = Platform::RandomPrintable(IvLength);
    if (!keyText || !ivText) {
        SetError(error, "the system's random generator failed; no save cipher setting was created");
        return std::nullopt;
    }
    std::filesystem::create_directories(configFolder, code);
    std::string writeError;
    // The key is returned only once it is stored; otherwise this run could write saves that the
    // next run has no key for.
    if (!Platform::WritePrivateFileAtomically(file, *keyText + "\n" + *ivText + "\n", &writeError)) {
        SetError(error, "cannot create the save cipher setting: " + writeError);
        return std::nullopt;
    }
    // Only the path is logged, as the key and IV must stay out of the log.
    Platform::Log::Info("Created the save cipher setting " + file.string() + " with a new random key and IV");
    return FromTexts(*keyText, *ivText, error);
}

} // namespace Game::Persistence
