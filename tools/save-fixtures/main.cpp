// Writes the enciphered save fixtures of the tests from their readable sources: every "<name>.json" of the folder
// given becomes "<name>.dat", the compact JSON text enciphered as the game writes a save file, with the cipher
// setting of VELMORA_SAVE_KEY and VELMORA_SAVE_IV. The tests read the fixtures with the same pair (see
// tests/Fixtures/Saves/README.md). Files in subfolders (the legacy records, plain JSON) are left alone.
//
//   VELMORA_SAVE_KEY=... VELMORA_SAVE_IV=... save-fixtures tests/Fixtures/Saves

#include "Game/Persistence/SaveCipherSetting.h"
#include "Game/Persistence/SavegameCryptography.h"
#include "Platform/Json/JsonText.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <string>
#include <vector>

namespace {} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::cerr << "usage: save-fixtures <folder of fixture sources>\n";
        return 2;
    }
    const char* key = std::getenv("VELMORA_SAVE_KEY");
    const char* iv = std::getenv("VELMORA_SAVE_IV");
    std::string error;
    const std::optional<Game::Persistence::SaveCipherKey> cipher =
        key != nullptr && iv != nullptr ? Game::Persistence::SaveCipherSetting::FromTexts(key, iv, &error)
                                        : std::nullopt;
    if (!cipher) {
        std::cerr << "save-fixtures: VELMORA_SAVE_KEY and VELMORA_SAVE_IV must hold the fixtures' cipher setting"
                  << (error.empty() ? "" : ": " + error) << "\n";
        return 2;
    }
    Game::Persistence::SavegameCryptography::Configure(*cipher);
    std::vector<std::filesystem::path> sources;
    for (const auto& entry : std::filesystem::directory_iterator(argv[1])) {
        if (entry.is_regular_file() && entry.path().extension() == ".json") {
            sources.push_back(entry.path());
        }
    }
    std::sort(sources.begin(), sources.end());
    for (const std::filesystem::path& source : sources) {
        std::ifstream in(source, std::ios::binary | std::ios::ate);
        std::string text(static_cast<std::size_t>(std::max<std::streamoff>(in.tellg(), 0)), '\0');
        in.seekg(0);
        in.read(text.data(), static_cast<std::streamsize>(text.size()));
        const std::vector<uint8_t> bytes =
            Game::Persistence::SavegameCryptography::Encrypt(Platform::JsonText::WithoutBlanks(text));
        std::filesystem::path target = source;
        target.replace_extension(".dat");
        std::ofstream out(target, std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
        if (!out) {
            std::cerr << "save-fixtures: cannot write " << target << "\n";
            return 1;
        }
        std::cout << target.filename().string() << "\n";
    }
    return 0;
}
