// Cost of one frame of UI: a HUD laid out and turned into triangles, with its money label changing on every
// fixed step. The baseline is a fixed piece of work (filling a 540 x 960 picture) measured in the same run, so
// the figures read as ratios that do not depend on the machine.
#include "Platform/Scene/MainLoop.h"
#include "Platform/Scene/ManualClock.h"
#include "Platform/Ui/Button.h"
#include "Platform/Ui/Canvas.h"
#include "Platform/Ui/HorizontalLayoutGroup.h"
#include "Platform/Ui/Image.h"
#include "Platform/Ui/Label.h"
#include "Platform/Ui/LayoutElement.h"
#include "Platform/Ui/RectMask.h"
#include "Platform/Ui/RectTransform.h"
#include "Platform/Ui/ScrollRect.h"
#include "Platform/Ui/Slider.h"
#include "Platform/Ui/Toggle.h"
#include "Platform/Ui/ToggleGroup.h"
#include "Platform/Ui/UiObjects.h"
#include "Platform/Ui/UiRenderPass.h"
#include "Platform/Ui/VerticalLayoutGroup.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <string>
#include <vector>

namespace {

using namespace Platform;
using namespace Platform::Ui;

// Makes a child of parent and sets its anchors, offset and size. The pivot is left as created, so
// a caller that needs another one sets it on the returned rectangle, as the shop's content does.
RectTransform& Rect(GameObject& parent, const std::string& name, Vec2 anchorMin, Vec2 anchorMax, Vec2 position,
                    Vec2 size) {
    auto& rect = UiObjects::CreateRect(parent, name);
    rect.anchorMin = anchorMin;
    rect.anchorMax = anchorMax;
    rect.anchoredPosition = position;
    rect.sizeDelta = size;
    return rect;
}

// The label gets an object of its own and no placement: its rectangle keeps the values it was
// created with.
Label& AddLabel(GameObject& parent, const std::string& name, const std::string& text, float size) {
    auto& label = UiObjects::CreateRect(parent, name).GetGameObject().AddComponent<Label>();
    label.SetText(text);
    label.SetFontSize(size);
    return label;
}

// The HUD of a running game: top panel (money, premium, level, progress), a list of floaters, a scrolling
// shop list, a bottom menu of five tabs and a speed-up button.
struct Hud {
    // The clock must stay declared above the loop: members are built in this order and the loop's
    // initialiser takes the clock. They are destroyed in reverse, so the clock also outlives the
    // loop.
    ManualClock clock;
    MainLoop loop{clock};
    // Points into the scene of the loop above; Hud does not delete it, and it must not be used
    // after the Hud is gone.
    Canvas* canvas = nullptr;
    // Kept so that the benchmark can change this one label's text between passes.
    Label* money = nullptr;

    // Builds the tree from the top down, since a child needs its parent's object to exist. The
    // panels hang from the canvas's root in turn, and the two pointers are set on the way.
    Hud() {
        canvas = &UiObjects::CreateCanvas(loop.GetScene());
        GameObject& root = canvas->GetGameObject();

        // Anchored across the whole top edge. The offset is half the height, -100 for 200, and the
        // bottom menu mirrors this with 90 for 180.
        auto& top = Rect(root, "TopPanel", {0, 1}, {1, 1}, {0, -100}, {0, 200});
        top.GetGameObject().AddComponent<Image>().color = {0.1f, 0.1f, 0.15f, 0.9f};
        auto& row = top.GetGameObject().AddComponent<HorizontalLayoutGroup>();
        row.spacing = 20.0f;
        row.padding = {30, 30, 20, 20};
        // Sprite, size and style tags are part of the label texts, so the timed work covers more
        // than plain characters.
        money = &AddLabel(top.GetGameObject(), "Money", "<sprite name=credits> 1.00M", 56.0f);
        AddLabel(top.GetGameObject(), "Premium", "<sprite name=prism> 120", 44.0f);
        AddLabel(top.GetGameObject(), "Level", "<smallcaps>#12 <size=60%>Chapter IV", 40.0f);
        auto& slider = Rect(top.GetGameObject(), "Progress", {0, 0}, {0, 0}, {}, {200, 24});
        slider.GetGameObject().AddComponent<Image>().color = {0.2f, 0.2f, 0.2f, 1};
        auto& fill = Rect(slider.GetGameObject(), "Fill", {0, 0}, {0.5f, 1}, {}, {});
        fill.GetGameObject().AddComponent<Image>().color = {0.3f, 0.8f, 0.4f, 1};
        auto& progress = slider.GetGameObject().AddComponent<Slider>();
        // The slider is given its fill before its value, so the fill is already known when 0.42 is
        // set.
        progress.fillRect = fill;
        progress.SetValue(0.42f);

        auto& floaters = Rect(root, "Floaters", {1, 0.5f}, {1, 0.5f}, {-150, 0}, {260, 600});
        floaters.GetGameObject().AddComponent<VerticalLayoutGroup>().spacing = 12.0f;
        for (int i = 0; i < 4; ++i) {
            // Anchors and offset stay zero here, as for the shop items and the tabs: the layout
            // group on the parent arranges them.
            auto& floater = Rect(floaters.GetGameObject(), "Floater" + std::to_string(i), {}, {}, {}, {240, 120});
            floater.GetGameObject().AddComponent<Image>().color = {0.9f, 0.7f, 0.2f, 1};
            floater.GetGameObject().AddComponent<Button>();
            AddLabel(floater.GetGameObject(), "Label", "<b>x2</b> Damage\n<size=75%>05m 00s", 30.0f);
        }

        auto& shop = Rect(root, "Shop", {0.5f, 0.5f}, {0.5f, 0.5f}, {-100, 0}, {700, 800});
        shop.GetGameObject().AddComponent<Image>().color = {0.05f, 0.05f, 0.08f, 1};
        shop.GetGameObject().AddComponent<RectMask>();
        // Twelve items of 110 with eleven gaps of 10 need 1320 + 110 = 1430, which fits in the
        // content's 1500 but not in the shop's 800. The list is therefore taller than its masked
        // window, and some rows lie outside it.
        auto& content = Rect(shop.GetGameObject(), "Content", {0, 1}, {1, 1}, {0, 0}, {0, 1500});
        // With the pivot on the top edge, the content hangs down from the top of the shop.
        content.pivot = {0.5f, 1};
        auto& list = content.GetGameObject().AddComponent<VerticalLayoutGroup>();
        list.spacing = 10.0f;
        list.childForceExpandWidth = true;
        shop.GetGameObject().AddComponent<ScrollRect>().content = content;
        for (int i = 0; i < 12; ++i) {
            auto& item = Rect(content.GetGameObject(), "Item" + std::to_string(i), {}, {}, {}, {700, 110});
            // Repeats the 110 of the rectangle as the height the list's layout is asked for;
            // change both together, or the sum above no longer holds.
            item.GetGameObject().AddComponent<LayoutElement>().preferredHeight = 110.0f;
            item.GetGameObject().AddComponent<Image>().color = {0.15f, 0.15f, 0.2f, 1};
            item.GetGameObject().AddComponent<Button>();
            AddLabel(item.GetGameObject(), "Title", "<smallcaps>Upgrade " + std::to_string(i + 1), 34.0f);
            AddLabel(item.GetGameObject(), "Price", "<sprite name=credits> 12.5K", 30.0f);
        }

        auto& menu = Rect(root, "BottomMenu", {0, 0}, {1, 0}, {0, 90}, {0, 180});
        menu.GetGameObject().AddComponent<Image>().color = {0.1f, 0.1f, 0.15f, 1};
        auto& tabs = menu.GetGameObject().AddComponent<HorizontalLayoutGroup>();
        tabs.childForceExpandWidth = true;
        tabs.childForceExpandHeight = true;
        // Created before the tabs because each toggle takes the group's address.
        auto& group = menu.GetGameObject().AddComponent<ToggleGroup>();
        for (int i = 0; i < 5; ++i) {
            auto& tab = Rect(menu.GetGameObject(), "Tab" + std::to_string(i), {}, {}, {}, {100, 100});
            tab.GetGameObject().AddComponent<LayoutElement>().preferredWidth = 100.0f;
            auto& image = tab.GetGameObject().AddComponent<Image>();
            auto& toggle = tab.GetGameObject().AddComponent<Toggle>();
            // The toggle is tied to the image on its own tab, so each tab has a separate graphic,
            // while all five share one group.
            toggle.targetGraphic = image;
            toggle.SetGroup(&group);
            AddLabel(tab.GetGameObject(), "Label", "TAB " + std::to_string(i), 28.0f);
        }
        auto& speedUp = Rect(root, "SpeedUp", {0.5f, 0}, {0.5f, 0}, {0, 320}, {300, 120});
        speedUp.GetGameObject().AddComponent<Image>().color = {0.2f, 0.5f, 0.9f, 1};
        AddLabel(speedUp.GetGameObject(), "Label", "<i>SPEED UP", 40.0f);
        // Set once the tree is complete and before the first Build. It is the same 540 x 960 as
        // the picture the baseline fills.
        canvas->SetScreenSize(540, 960);
    }
};

// Writes 540 * 960 * 4 = 2,073,600 bytes per iteration. The buffer is allocated before the loop,
// so only the filling is timed.
void Baseline_FillPicture(benchmark::State& state) {
    std::vector<uint8_t> picture(540 * 960 * 4);
    uint8_t value = 0;
    for (auto _ : state) {
        // The value changes on each pass, so no fill repeats the one before; after 255 it wraps to
        // 0, which is well defined for an unsigned type.
        std::fill(picture.begin(), picture.end(), ++value);
        benchmark::DoNotOptimize(picture.data());
        // Together with the escaped pointer above, this makes the compiler treat the written bytes
        // as read, so it cannot drop the fill.
        benchmark::ClobberMemory();
    }
}
// No unit is set, so the library's default of nanoseconds applies, while the frame benchmarks use
// microseconds. Convert before taking a ratio.
BENCHMARK(Baseline_FillPicture);

// A whole UI pass (layout and triangles) of the HUD whose money label changes every fixed step: up to five
// steps run in a frame, and the label is laid out once per frame however many times it was set.
void UiFrame_HudWithMoneyChangingEveryStep(benchmark::State& state) {
    Hud hud;
    UiRenderPass pass;
    pass.Build(*hud.canvas); // rasterise the glyphs once
    double money = 1.0e6;
    // The count is shared by all labels and keeps running, so the value after the first Build is
    // subtracted later. That leaves out the layouts made while warming up.
    const uint64_t layoutsBefore = Label::LayoutCount();
    std::size_t quads = 0;
    for (auto _ : state) {
        for (int step = 0; step < 5; ++step) {
            // A step of more than 1 changes the whole number every time, so no text equals the one
            // before: 1000000 becomes 1001234.5, shown as 1001234, then 1002469.
            money += 1234.5;
            hud.money->SetText("<sprite name=credits> " + std::to_string(static_cast<long long>(money)));
        }
        // Build comes after all five texts are set, so it meets only the last of them. The quad
        // count is overwritten each frame, and the last frame's is reported.
        quads = pass.Build(*hud.canvas).QuadCount();
        benchmark::DoNotOptimize(quads);
    }
    const auto frames = static_cast<double>(state.iterations());
    // Near 1 when the five changes of a frame share one layout; it would reach 5 if each SetText
    // caused its own.
    state.counters["label_layouts_per_frame"] = static_cast<double>(Label::LayoutCount() - layoutsBefore) / frames;
    state.counters["quads"] = static_cast<double>(quads);
}
BENCHMARK(UiFrame_HudWithMoneyChangingEveryStep)->Unit(benchmark::kMicrosecond);

// The same HUD when nothing changed: what every frame pays at least.
void UiFrame_HudUnchanged(benchmark::State& state) {
    Hud hud;
    UiRenderPass pass;
    // Done outside the loop so that the first layout and the glyphs are not charged to the
    // unchanged frames.
    pass.Build(*hud.canvas);
    for (auto _ : state) {
        // The same pass and canvas are used again with no setter called in between. The quad count
        // is consumed so that the call's result counts as used.
        benchmark::DoNotOptimize(pass.Build(*hud.canvas).QuadCount());
    }
}
BENCHMARK(UiFrame_HudUnchanged)->Unit(benchmark::kMicrosecond);

} // namespace
