/*
 * Checks the icon atlas against the names the game's models use, against its own picture file and
 * against damaged or absent files. Lookups go through the static Sprites, which loads the atlas
 * from the current resource root on first use, so a test that changes the files or the root must
 * do so before that first lookup or reset Sprites afterwards. The fixture collects log lines, and
 * tests read them to tell a silent success from a reported fallback. Two helpers look at raw data
 * instead: one reads a PNG header, the other counts visible pixels in a sprite's cell.
 */
#include "UI/Sprites.h"

#include "Game/BoostModel.h"
#include "Game/Collectibles/SparkTheme.h"
#include "Game/Events/EventStateVisualModel.h"
#include "Game/GameState.h"
#include "Game/Skills/SkillType.h"
#include "Game/UpgradeModel.h"
#include "Platform/Json/JsonValue.h"
#include "Platform/Log/Log.h"
#include "Platform/Render/Png.h"
#include "Platform/Scene/MainLoop.h"
#include "Platform/Scene/ManualClock.h"
#include "Platform/Scene/Resources.h"
#include "Platform/Storage/AtomicFile.h"
#include "Platform/Ui/Canvas.h"
#include "Platform/Ui/Image.h"
#include "Platform/Ui/RectTransform.h"
#include "Platform/Ui/SdlUiPainter.h"
#include "Platform/Ui/UiObjects.h"
#include "Platform/Ui/UiRenderPass.h"
#include "Platform/Ui/UiTexture.h"
#include "TestOutput.h"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <set>
#include <string>
#include <vector>

namespace {

using UI::Sprites;

// Starts each test with the real assets, an unloaded atlas and an empty list of log lines. The
// resource root, the atlas and the log sink are global, so they would otherwise carry over from
// one test to the next.
class SpritesTest : public testing::Test {
protected:
    void SetUp() override {
        Platform::Resources::SetRoot(VELMORA_ASSETS_DIR);
        Sprites::ResetForTests();
        Platform::Log::SetSinkForTests(
            [this](Platform::Log::LogType, std::string_view line) { lines_.emplace_back(line); });
    }
    // The sink's lambda holds this fixture's address, and GoogleTest makes a new fixture object
    // for each test, so the sink must be removed before the object goes away.
    void TearDown() override {
        Platform::Log::SetSinkForTests(nullptr);
        Sprites::ResetForTests();
    }

    std::vector<std::string> lines_;
};

TEST_F(SpritesTest, AtlasHoldsEveryIconTheGameNames) {
    // A set, so that a picture shared by several models is looked up, and reported when absent,
    // only once.
    std::set<std::string> wanted{
        // Inline sprites of rich texts, and the fallback.
        "credits", "prism", "prism_effect", "skill_glow", "premium_ticket", "checkmark", "prism_flat",
        // Reward pictures: convenience controls and the chapter rewards.
        "nimbra-controls", "action_merge", "zzz", "add_price", "levelup_price", "action_levelup",
        // The default event look.
        Game::Events::EventStateVisualModel::BuiltInDefault().EventIcon,
        // The reward icon's own pictures, the mystery gift's box, and the convenience controls' preview.
        "random_skill", "ghost_color", "reward_ad_premium", "reward_double_damage_money", "reward_ad_sudden_death",
        "question", "gift", "theme_palette", "safe", "ads_free", "announcement", "daily_perks",
        "nimbra_controls_preview",
        // The HUD: the shop button's face, the speed-up button's sparkle.
        "button", "glow"};
    // Each skill's picture.
    for (int type = 1; type <= static_cast<int>(Game::Skills::SkillType::CriticalChance); ++type) {
        // Each capital letter becomes an underscore and its small letter, so CriticalChance gives
        // "skill_critical_chance". The loop runs from 1 to CriticalChance; a type numbered after
        // that one would not be covered until the bound is moved.
        std::string name = "skill";
        for (const char c : Game::Skills::ToString(static_cast<Game::Skills::SkillType>(type))) {
            name += c >= 'A' && c <= 'Z' ? std::string("_") + static_cast<char>(c - 'A' + 'a') : std::string(1, c);
        }
        wanted.insert(name);
    }
    // Every spark theme's field picture of every merge level: the field, the rows and the theme list show the one
    // of the level a spark has.
    for (const Game::Collectibles::SparkTheme& theme : Game::Collectibles::SparkTheme::Load()) {
        for (int level = 0; level < Game::GameState::NumMergeLevels; ++level) {
            wanted.insert(theme.GetFieldSpriteForSparkLevel(level).value_or(""));
        }
    }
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
    // Every event's icon, and the home game's that the event screens show beside them.
    for (const Game::Events::EventStateVisualModel& model : Game::Events::EventStateVisualModel::LoadAll()) {
        wanted.insert(model.EventIcon);
    }
    wanted.insert("event_home");
    wanted.erase("");
    // The names are gathered first and looked up afterwards, and EXPECT keeps going, so one run
    // lists all the absent pictures.
    for (const std::string& name : wanted) {
        EXPECT_TRUE(Sprites::Has(name)) << name;
    }
    // Loading the models and the atlas has to be quiet too: a warning from either fails the test
    // even when the pictures are found.
    EXPECT_TRUE(lines_.empty());
}

// A name is a plain key into the atlas: a path, a name with a file extension and a different
// letter case are unknown names, not variants to be resolved. The comparison is by pointer, so the
// very same fallback sprite has to come back.
TEST_F(SpritesTest, UnknownAndUnsafeNamesGiveTheFallback) {
    const auto fallback = Sprites::Get("prism_flat");
    ASSERT_NE(fallback, nullptr);
    for (const char* name : {"no_such_icon", "../Languages/lang-en", "credits.png", "", "Credits"}) {
        SCOPED_TRACE(name);
        // Each lookup logs its own line, so the list is emptied to let the count of one hold for
        // this name alone.
        lines_.clear();
        EXPECT_EQ(Sprites::Get(name), fallback);
        ASSERT_EQ(lines_.size(), 1U);
        EXPECT_EQ(lines_[0], std::string("Unknown sprite: '") + name + "', returning 'prism_flat'");
    }
}

// The width and height stored in a PNG file's header.
std::array<uint32_t, 2> PngSize(const std::filesystem::path& file) {
    std::ifstream in(file, std::ios::binary);
    // A PNG starts with an 8-byte signature and the 8-byte length and type of the IHDR chunk, so
    // the width sits at byte 16 and the height at byte 20. The buffer starts as zeros: a file that
    // cannot be opened gives 0 x 0 and fails the comparison instead of yielding random numbers.
    std::array<unsigned char, 24> header{};
    in.read(reinterpret_cast<char*>(header.data()), header.size());
    // PNG numbers are stored with the highest byte first: the bytes 0, 0, 8, 0 give 8 * 256 =
    // 2048.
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
    // The size is read from the file itself, because a picture that does not fit its map is
    // replaced by a blank texture as wide as the map says. The texture alone would not reveal
    // that.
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
        // Only the sums are compared: the corners take up as much width as height, while the
        // single sides may differ.
        EXPECT_EQ(sprite->borderLeft + sprite->borderRight, sprite->borderTop + sprite->borderBottom) << name;
    }
    EXPECT_EQ(credits->borderLeft, 0.0f);
}

// Pixels of the sprite's cell that are not fully transparent.
int VisiblePixels(const Platform::Ui::Sprite& sprite) {
    // The sprite's rectangle must lie within its texture, since the pixel index is not checked
    // against the buffer.
    const Platform::Ui::UiTexture& texture = *sprite.texture;
    int visible = 0;
    for (auto y = static_cast<int>(sprite.rect.y); y < static_cast<int>(sprite.rect.y + sprite.rect.height); ++y) {
        for (auto x = static_cast<int>(sprite.rect.x); x < static_cast<int>(sprite.rect.x + sprite.rect.width); ++x) {
            // Pixels are stored row by row with four bytes each, alpha last. In a texture 1024
            // wide, the pixel at x 2, y 1 has its alpha at (1 * 1024 + 2) * 4 + 3 = 4107.
            const std::size_t alpha = (static_cast<std::size_t>(y) * static_cast<std::size_t>(texture.Width()) +
                                       static_cast<std::size_t>(x)) *
                                          4 +
                                      3;
            visible += texture.Pixels()[alpha] != 0 ? 1 : 0;
        }
    }
    return visible;
}

// Two stages: the atlas cells must hold visible pixels, and one icon is then drawn through canvas,
// render pass and painter to show that those pixels reach a picture.
TEST_F(SpritesTest, IconsCarryThePicturesPixelsAndDrawThem) {
    for (const std::string& name : Sprites::Names()) {
        // The one icon meant to show nothing.
        if (name != "transparent") {
            EXPECT_GT(VisiblePixels(*Sprites::Get(name)), 0) << name;
        }
    }

    // The credits icon over the whole of a small offscreen screen: its pixels show over the cleared picture.
    Platform::ManualClock clock;
    Platform::MainLoop loop(clock);
    Platform::Ui::Canvas& canvas = Platform::Ui::UiObjects::CreateCanvas(loop.GetScene());
    Platform::Ui::RectTransform& rect = Platform::Ui::UiObjects::CreateRect(canvas.GetGameObject(), "Icon");
    rect.StretchToParent();
    rect.GetGameObject().AddComponent<Platform::Ui::Image>().sprite = Sprites::Get("credits");
    constexpr int Width = 108;
    constexpr int Height = 192;
    canvas.SetScreenSize(Width, Height);
    std::string error;
    auto painter = Platform::Ui::SdlUiPainter::Offscreen(Width, Height, &error);
    ASSERT_NE(painter, nullptr) << error;
    // An opaque magenta background makes untouched pixels easy to tell apart: a pixel counts as
    // drawn once its red, green or blue differs from 255, 0, 255.
    painter->Clear({255, 0, 255, 255});
    Platform::Ui::UiRenderPass().Draw(canvas, *painter);
    const std::vector<uint8_t> pixels = painter->ReadPixels();
    // The exact size is asserted first because the loop below reads three bytes from every group
    // of four.
    ASSERT_EQ(pixels.size(), static_cast<std::size_t>(Width) * Height * 4);
    int drawn = 0;
    for (std::size_t i = 0; i < pixels.size(); i += 4) {
        drawn += (pixels[i] != 255 || pixels[i + 1] != 0 || pixels[i + 2] != 255) ? 1 : 0;
    }
    // More than a tenth of the screen, here over 2073 of 20736 pixels, must have changed. That
    // leaves room for the transparent parts of the icon.
    EXPECT_GT(drawn, Width * Height / 10);
}

// With the map intact but the picture unusable, sprites still exist with their proper cells, only
// without visible pixels, so layouts that rely on the sizes keep working. The log has to name the
// reason.
TEST_F(SpritesTest, APictureThatCannotBeUsedLeavesBlankIconsInExactCells) {
    const std::filesystem::path root = TestOutput::Folder() / "SpritesTestPicture";
    const std::filesystem::path folder =
        root / std::filesystem::path(std::string(Sprites::AtlasResource)).parent_path();
    // Clears what an earlier run left behind: copy_file without an overwrite option fails when the
    // target exists.
    std::filesystem::remove_all(root);
    std::filesystem::create_directories(folder);
    const std::string atlas = std::string(Sprites::AtlasResource);
    std::filesystem::copy_file(Platform::Resources::Path(atlas + ".json"), root / (atlas + ".json"));
    std::string picture;
    {
        // The inner block closes the stream once the bytes are in memory. They are the source for
        // the shortened file below, and binary mode keeps them unchanged on every platform.
        std::ifstream in(Platform::Resources::Path(atlas + ".png"), std::ios::binary);
        picture.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
    const std::filesystem::path png = root / (atlas + ".png");
    // The picture's size as the sprite map says it, whatever icons the atlas holds.
    std::string map;
    ASSERT_TRUE(Platform::ReadWholeFile(root / (atlas + ".json"), map, nullptr));
    const std::optional<Platform::JsonValue> mapJson = Platform::JsonValue::Parse(map);
    ASSERT_TRUE(mapJson.has_value());
    const int64_t mapWidth = mapJson->Find("width")->AsInt64().value_or(0);
    const std::string otherSize = "is 4 x 4, its sprite map says " + std::to_string(mapWidth) + " x " +
                                  std::to_string(mapJson->Find("height")->AsInt64().value_or(0));
    // One way to spoil the picture and a part of the message it must cause. The lambdas refer to
    // the local paths and bytes, so the cases cannot outlive this test body.
    struct Case {
        const char* name;
        std::function<void()> make;
        std::string reason;
    };
    // Each case puts the file into its own state whatever the one before left; removing a file
    // that is not there is no error. The 4 x 4 picture is a valid PNG of 64 bytes of 255, fully
    // opaque, so a count of zero visible pixels shows that none of it was used.
    const Case cases[] = {
        {"missing", [&] { std::filesystem::remove(png); }, "could not be read"},
        {"cut short", [&] { std::ofstream(png, std::ios::binary) << picture.substr(0, picture.size() / 3); },
         "could not be read"},
        {"another size", [&] { ASSERT_TRUE(Platform::WritePng(png, 4, 4, std::vector<uint8_t>(4 * 4 * 4, 255))); },
         otherSize},
    };
    Platform::Resources::SetRoot(root);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.make();
        // Must come after the file is changed and before the lookup, or Get would answer from the
        // atlas loaded in the previous round.
        Sprites::ResetForTests();
        lines_.clear();
        const auto credits = Sprites::Get("credits");
        ASSERT_NE(credits, nullptr);
        EXPECT_EQ(credits->rect.width, 128.0f);
        EXPECT_EQ(credits->texture->Width(), mapWidth);
        EXPECT_EQ(VisiblePixels(*credits), 0);
        ASSERT_FALSE(lines_.empty());
        // The list was emptied just before the lookup, so its first line is the load's own report.
        EXPECT_NE(lines_[0].find(c.reason), std::string::npos) << lines_[0];
    }
    Platform::Resources::SetRoot(VELMORA_ASSETS_DIR);
}

// Without the map there is not even a fallback sprite, so Get gives null here, unlike for an
// unknown name in a loaded atlas. The test needs no reset of its own: SetUp left the atlas
// unloaded, and the root changes before the first lookup.
TEST_F(SpritesTest, MissingAtlasIsAnErrorNotACrash) {
    const std::filesystem::path empty = TestOutput::Folder() / "SpritesTestEmpty";
    std::filesystem::create_directories(empty);
    Platform::Resources::SetRoot(empty);
    EXPECT_EQ(Sprites::Get("credits"), nullptr);
    EXPECT_FALSE(Sprites::Has("credits"));
    ASSERT_FALSE(lines_.empty());
    EXPECT_NE(lines_[0].find("icon atlas"), std::string::npos);
    Platform::Resources::SetRoot(VELMORA_ASSETS_DIR);
}

} // namespace
