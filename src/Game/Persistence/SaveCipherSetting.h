#pragma once

#include "Game/Persistence/SaveCipherKey.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace Game::Persistence {

// Where the save cipher's key and IV come from: they are a setting of the installation, never source text.
// The environment variables win; else the file "save-cipher" in the config folder (first line the key, second
// the IV), which is created once with random printable characters, readable by this user only. A key that is
// not 32 ASCII characters or an IV that is not 16 is an error and never replaced by another key: a different
// key would make every existing save unreadable.
class SaveCipherSetting {
public:
    static constexpr std::string_view KeyVariable = "VELMORA_SAVE_KEY";
    static constexpr std::string_view IvVariable = "VELMORA_SAVE_IV";
    static constexpr std::string_view FileName = "save-cipher";
    static constexpr std::size_t KeyLength = 32;
    static constexpr std::size_t IvLength = 16;

    SaveCipherSetting() = delete;

    // $XDG_CONFIG_HOME/velmora when that is an absolute path, else $HOME/.config/velmora; "./velmora-config" when
    // neither is usable.
    static std::filesystem::path DefaultConfigFolder();
    // The setting from the environment or configFolder, creating the file when neither has one. Nullopt, with the
    // reason in error (which never carries the values), when it is unusable.
    static std::optional<SaveCipherKey> Load(const std::filesystem::path& configFolder, std::string* error);
    // Checks and converts the two texts.
    static std::optional<SaveCipherKey> FromTexts(std::string_view key, std::string_view iv, std::string* error);
};

} // namespace Game::Persistence
