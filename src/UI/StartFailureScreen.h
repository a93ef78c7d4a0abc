#pragma once

#include "Platform/Scene/Component.h"
#include "Platform/Scene/Ref.h"
#include "Platform/Ui/Canvas.h"

#include <functional>
#include <string_view>

namespace Platform {
class Scene;
}

namespace UI {

// What a start that could not load shows instead of an empty game: that the game could not start, the reason in
// words, that nothing was changed, and a button that ends the app.
class StartFailureScreen : public Platform::Component {
public:
    // The canvas "StartFailure" with its Panel/Title, Panel/Reason and Panel/QuitButton; quit runs on each tap of
    // the button.
    static StartFailureScreen& Create(Platform::Scene& scene, std::string_view reason, std::function<void()> quit);

    Platform::Ui::Canvas* Canvas() const { return _canvas.Get(); }

private:
    Platform::Ref<Platform::Ui::Canvas> _canvas;
};

} // namespace UI
