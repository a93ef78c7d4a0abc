#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace Backend {

// A secret of the backend (the key that signs ID tokens; the key that will sign store receipts): taken from an
// environment variable when set, else from a file of the data folder, which the first start creates (mode 0600)
// with random printable characters. The value is never logged, shown or put in a message.
class SecretSetting {
public:
    static constexpr std::size_t MinLength = 32;
    static constexpr std::size_t GeneratedLength = 64;

    // Throws std::runtime_error (naming the variable or file, never the value) when the value is shorter than
    // MinLength, the file is not a regular file of its own, or it cannot be made.
    static std::string Load(std::string_view variable, const std::filesystem::path& file);
};

} // namespace Backend
