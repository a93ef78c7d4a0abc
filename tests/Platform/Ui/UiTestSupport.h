#pragma once

#include "Platform/Device/PointerEvent.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/Scene/MainLoop.h"
#include "Platform/Scene/ManualClock.h"
#include "Platform/Scene/Time.h"
#include "Platform/Ui/Canvas.h"
#include "Platform/Ui/Image.h"
#include "Platform/Ui/PointerDispatcher.h"
#include "Platform/Ui/RectTransform.h"
#include "Platform/Ui/UiObjects.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace UiTest {

// A canvas in a main loop driven by a manual clock: frames advance explicit time.
class UiFixture : public testing::Test {
protected:
    void SetUp() override { canvas = &Platform::Ui::UiObjects::CreateCanvas(loop.GetScene()); }

    Platform::GameObject& Root() { return canvas->GetGameObject(); }

    // A rectangle whose lower-left corner sits at (x, y) of its parent's lower-left corner.
    static Platform::Ui::RectTransform& Box(Platform::GameObject& parent, std::string name, float x, float y, float w,
                                            float h) {
        auto& rect = Platform::Ui::UiObjects::CreateRect(parent, std::move(name));
        rect.anchorMin = rect.anchorMax = rect.pivot = {0.0f, 0.0f};
        rect.anchoredPosition = {x, y};
        rect.sizeDelta = {w, h};
        return rect;
    }
    // The same with a plain-colour image that pointers hit.
    static Platform::Ui::Image& Panel(Platform::GameObject& parent, std::string name, float x, float y, float w,
                                      float h, Platform::ColorF color = {1.0f, 1.0f, 1.0f, 1.0f}) {
        auto& image = Box(parent, std::move(name), x, y, w, h).GetGameObject().AddComponent<Platform::Ui::Image>();
        image.color = color;
        return image;
    }

    void Frame(double seconds = 0.02) {
        clock.Advance(seconds);
        loop.RunFrame();
    }

    // A pointer event at a world point (y up), as the device gives it in canvas units (y down).
    Platform::PointerEvent At(Platform::PointerPhase phase, float x, float y, int id = 0) const {
        return {phase, id, canvas->WorldToCanvas({x, y})};
    }

    Platform::ManualClock clock;
    Platform::MainLoop loop{clock};
    // Pointer input for the canvas, made on first use.
    Platform::Ui::PointerDispatcher& Input() {
        if (input_ == nullptr) {
            input_ = std::make_unique<Platform::Ui::PointerDispatcher>(*canvas);
        }
        return *input_;
    }

    Platform::Ui::Canvas* canvas = nullptr;

private:
    std::unique_ptr<Platform::Ui::PointerDispatcher> input_;
};

} // namespace UiTest
