#include "UI/Sprites.h"

#include "Game/BoostModel.h"
#include "Game/Events/EventStateVisualModel.h"
#include "Game/UpgradeModel.h"
#include "Platform/Log/Log.h"
#include "Platform/Scene/Resources.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <vector>

namespace {

using UI::Sprites;

class SpritesTest : public testing::Test {
protected:
    void SetUp() override {
        Platform::Resources::SetRoot(VELMORA_ASSETS_DIR);
        Sprites::ResetForTests();
        Platform::Log::SetSinkForTests(
            [this](Platform::Log::LogType, std::string_view line) { lines_.emplace_back(line); });
    }
    void TearDown() override {
        Platform::Log::SetSinkForTests(nullptr);
        Sprites::ResetForTests();
    }

    std::vector<std::string> lines_;
};

TEST_F(SpritesTest, AtlasHoldsEveryIconTheGameNames) {
    std::set<std::string> wanted{
        // Inline sprites of rich texts, and the fallback.
        "credits", "prism", "prism_effect", "skill_glow", "premium_ticket", "checkmark", "prism_flat",
        // Reward pictures: convenience controls and the chapter rewards.
        "nimbra-controls", "action_merge", "zzz", "add_price", "levelup_price", "action_levelup",
        // The default event look.
        Game::Events::EventStateVisualModel::BuiltInDefault().EventIcon};
    for (const Game::BoostModel* model : Game::BoostModel::BoostModels()) {
        wanted.insert(model->Sprite);
        wanted.insert(model->SpriteBackground);
    }
    for (const auto* models : {&Game::UpgradeModel::Models(), &Game::UpgradeModel::PermanentModels()}) {
        for (const Game::UpgradeModel* model : *models) {
            wanted.insert(model->Sprite);
            wanted.insert(model->SpriteBackground);
        }
    }
    wanted.erase("");
    for (const std::string& name : wanted) {
        EXPECT_TRUE(Sprites::Has(name)) << name;
    }
    EXPECT_TRUE(lines_.empty());
}

TEST_F(SpritesTest, UnknownAndUnsafeNamesGiveTheFallback) {
    const auto fallback = Sprites::Get("prism_flat");
    ASSERT_NE(fallback, nullptr);
    for (const char* name : {"no_such_icon", "../Languages/lang-en", "credits.png", "", "Credits"}) {
        SCOPED_TRACE(name);
        lines_.clear();
        EXPECT_EQ(Sprites::Get(name), fallback);
        ASSERT_EQ(lines_.size(), 1U);
        EXPECT_EQ(lines_[0], std::string("Unknown sprite: '") + name + "', returning 'prism_flat'");
    }
}

// The width and height stored in a PNG file's header.
std::array<uint32_t, 2> PngSize(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    std::array<unsigned char, 24> header{};
    in.read(reinterpret_cast<char*>(header.data()), header.size());
    auto big = [&header](std::size_t at) {
        return (uint32_t{header[at]} << 24U) | (uint32_t{header[at + 1]} << 16U) | (uint32_t{header[at + 2]} << 8U) |
               uint32_t{header[at + 3]};
    };
    return {big(16), big(20)};
}

TEST_F(SpritesTest, RectanglesAreCellsOfThePictureBesideTheMap) {
    const std::vector<std::string> names = Sprites::Names();
    ASSERT_FALSE(names.empty());
    const auto credits = Sprites::Get("credits");
    ASSERT_NE(credits, nullptr);
    const std::array<uint32_t, 2> size =
        PngSize(Platform::Resources::Path(std::string(Sprites::AtlasResource) + ".png"));
    EXPECT_EQ(size[0], static_cast<uint32_t>(credits->texture->Width()));
    EXPECT_EQ(size[1], static_cast<uint32_t>(credits->texture->Height()));
    for (const std::string& name : names) {
        SCOPED_TRACE(name);
        const auto sprite = Sprites::Get(name);
        // Whole cells: a rectangle cut at the picture's edge would show as a smaller one.
        EXPECT_EQ(sprite->rect.width, 128.0f);
        EXPECT_EQ(sprite->rect.height, 128.0f);
    }
    // Stretching pictures keep their rounded corners.
    for (const char* name : {"panel", "button"}) {
        const auto sprite = Sprites::Get(name);
        EXPECT_GT(sprite->borderLeft, 0.0f) << name;
        EXPECT_EQ(sprite->borderLeft + sprite->borderRight, sprite->borderTop + sprite->borderBottom) << name;
    }
    EXPECT_EQ(credits->borderLeft, 0.0f);
}

TEST_F(SpritesTest, MissingAtlasIsAnErrorNotACrash) {
    const std::filesystem::path empty = std::filesystem::path(VELMORA_TEST_OUTPUT_DIR) / "SpritesTestEmpty";
    std::filesystem::create_directories(empty);
    Platform::Resources::SetRoot(empty);
    EXPECT_EQ(Sprites::Get("credits"), nullptr);
    EXPECT_FALSE(Sprites::Has("credits"));
    ASSERT_FALSE(lines_.empty());
    EXPECT_NE(lines_[0].find("icon atlas"), std::string::npos);
    Platform::Resources::SetRoot(VELMORA_ASSETS_DIR);
}

} // namespace
