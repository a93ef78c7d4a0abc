#pragma once

#include <optional>
#include <string>

namespace UI::Vault {

// What a vault tile shows, worked out from the running state; a part left empty keeps what the tile shows now.
struct TileLook {
    std::string Title;
    std::optional<std::string> Description;
    std::optional<std::string> ButtonText;
    std::optional<bool> Interactable;

    friend bool operator==(const TileLook&, const TileLook&) = default;
};

} // namespace UI::Vault
