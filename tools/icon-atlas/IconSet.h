#pragma once

#include "IconPainter.h"

#include <functional>
#include <string>
#include <vector>

// One named icon of the atlas: how to draw it into its cell, and for pictures that stretch, the 9-slice borders
// (in pixels) that stay unstretched.
struct IconDefinition {
    std::string name;
    std::function<void(IconPainter&)> draw;
    int border = 0;
};

// Every icon of the game's atlas, in the order they are laid out.
std::vector<IconDefinition> AllIcons();
