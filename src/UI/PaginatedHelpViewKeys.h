#pragma once

#include <array>
#include <string_view>

namespace UI {

// The preference keys of the one-time help boxes; a stored int other than 0 means the box was dismissed.
struct PaginatedHelpViewKeys {
    static constexpr std::string_view HelperSparkThemes = "collections.sparks.developer_message_hidden";
    static constexpr std::string_view HelperLevelThemes = "collections.themes.developer_message_hidden";
    static constexpr std::string_view HelperTrailThemes = "collections.trails.developer_message_hidden";
    static constexpr std::string_view HelperChapters = "progress.chapters.developer_message_hidden";
    static constexpr std::string_view HelperRestart = "progress.restart.developer_message_hidden";
    static constexpr std::string_view HelperSkillsActive = "skills.active.developer_message_hidden";
    static constexpr std::string_view HelperSkillsCollection = "skills.collection.developer_message_hidden";
    static constexpr std::string_view HelperShop = "shop.developer_message_hidden";

    // Every key, for the options popup's reset of the hints.
    static constexpr std::array<std::string_view, 8> All{HelperSparkThemes,      HelperLevelThemes, HelperTrailThemes,
                                                         HelperChapters,         HelperRestart,     HelperSkillsActive,
                                                         HelperSkillsCollection, HelperShop};
};

} // namespace UI
