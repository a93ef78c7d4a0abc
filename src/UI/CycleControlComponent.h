#pragma once

#include "Platform/Scene/Component.h"
#include "Platform/Scene/Ref.h"

#include <cstdint>
#include <functional>

namespace Platform::Ui {
class Button;
}

namespace UI {

// A left/right selector that cycles an index over a fixed number of choices and reports each new index.
class CycleControlComponent final : public Platform::Component {
public:
    // Listens to the two buttons' taps from now on.
    void Bind(Platform::Ui::Button& left, Platform::Ui::Button& right);
    // Stores the three and normalises the start index; does not report it. Zero (or fewer) choices throw
    // std::logic_error.
    void Setup(std::function<void(int)> callback, int numChoices, int startChoiceIndex);
    void EnsureChoiceIndex();

    int CurrentChoiceIndex() const { return _currentChoiceIndex; }
    void OnLeft();
    void OnRight();

protected:
    void OnDestroy() override;

private:
    void Move(int step);

    Platform::Ref<Platform::Ui::Button> _buttonLeft;
    Platform::Ref<Platform::Ui::Button> _buttonRight;
    int _numChoices = 0;
    int _currentChoiceIndex = 0;
    std::function<void(int)> _callback;
    uint64_t _leftListener = 0;
    uint64_t _rightListener = 0;
};

} // namespace UI
