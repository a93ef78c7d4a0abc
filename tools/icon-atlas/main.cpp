// Draws the game's icon atlas: every icon into a 128-pixel cell of one picture, written as
// Sprites/icons_sprite_atlas_01.png with the name-to-rectangle map beside it as .json.
//
//   icon-atlas [output-folder]      (default: the assets' Sprites folder)

#include "IconPainter.h"
#include "IconSet.h"

#include "Platform/Render/Png.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr int CellSize = 128;
// Transparent pixels around each cell, so that filtering never mixes neighbouring icons.
constexpr int Gutter = 4;
// A cell with its gutters on both sides takes 136 pixels, so neighbouring pictures are 8 pixels
// apart.
constexpr int Stride = CellSize + 2 * Gutter;
constexpr int Columns = 8;
constexpr const char* BaseName = "icons_sprite_atlas_01";

} // namespace

int main(int argc, char** argv) {
    const std::filesystem::path folder =
        argc > 1 ? std::filesystem::path(argv[1]) : std::filesystem::path(VELMORA_ASSETS_DIR) / "Sprites";
    const std::vector<IconDefinition> icons = AllIcons();
    // Names become keys of the sprite map, so a repeated one ends the run before anything is drawn
    // or written.
    std::set<std::string> names;
    for (const IconDefinition& icon : icons) {
        if (!names.insert(icon.name).second) {
            std::cerr << "icon-atlas: the name " << icon.name << " is used twice\n";
            return 1;
        }
    }

    // Rounds up so that a partly filled last row gets its space: 9 icons give (9 + 7) / 8 = 2
    // rows.
    const int rows = (static_cast<int>(icons.size()) + Columns - 1) / Columns;
    const int width = Columns * Stride;
    const int height = rows * Stride;
    // Zero in all four channels is fully transparent, which is what gutters and unused cells keep.
    std::vector<uint8_t> rgba(static_cast<std::size_t>(width) * static_cast<std::size_t>(height) * 4, 0);

    // The JSON is put together by hand and names go in unescaped, so they must not contain quotes
    // or backslashes.
    std::string json = "{\n  \"texture\": \"" + std::string(BaseName) +
                       ".png\",\n  \"width\": " + std::to_string(width) + ",\n  \"height\": " + std::to_string(height) +
                       ",\n  \"sprites\": {";
    for (std::size_t i = 0; i < icons.size(); ++i) {
        // Fills row by row and skips the leading gutter: icon 9 is in column 1 of row 1 and starts
        // at x = 140, y = 140.
        const int x = static_cast<int>(i) % Columns * Stride + Gutter;
        const int y = static_cast<int>(i) / Columns * Stride + Gutter;
        // The painter gets the whole picture with its row width and the cell's corner, so icons
        // draw straight into their place.
        IconPainter painter(rgba, width, x, y, CellSize);
        icons[i].draw(painter);
        json += std::string(i == 0 ? "" : ",") + "\n    \"" + icons[i].name + "\": {\"x\": " + std::to_string(x) +
                ", \"y\": " + std::to_string(y) + ", \"width\": " + std::to_string(CellSize) +
                ", \"height\": " + std::to_string(CellSize);
        // Only stretching pictures get a border entry, with the same value on the four sides.
        if (icons[i].border > 0) {
            const std::string b = std::to_string(icons[i].border);
            json +=
                ", \"border\": {\"left\": " + b + ", \"right\": " + b + ", \"top\": " + b + ", \"bottom\": " + b + "}";
        }
        json += "}";
    }
    json += "\n  }\n}\n";

    // The result is not examined here; if the folder is missing, writing the picture reports it.
    std::error_code ignored;
    std::filesystem::create_directories(folder, ignored);
    std::string error;
    if (!Platform::WritePng(folder / (std::string(BaseName) + ".png"), width, height, rgba, &error)) {
        std::cerr << "icon-atlas: " << error << "\n";
        return 1;
    }
    std::ofstream out(folder / (std::string(BaseName) + ".json"), std::ios::binary | std::ios::trunc);
    out << json;
    // A failed open leaves the stream in a failed state, so it is caught here too. The picture has
    // already been written by then.
    if (!out) {
        std::cerr << "icon-atlas: cannot write the sprite map\n";
        return 1;
    }
    std::cout << "icon-atlas: " << icons.size() << " icons, " << width << " x " << height << " pixels, in "
              << folder.string() << "\n";
    return 0;
}
