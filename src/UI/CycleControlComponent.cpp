/*
 * Steps an index through a fixed number of choices by two buttons, wrapping at both ends, and
 * passes each new index to a callback. Bind connects the buttons and Setup supplies the callback,
 * the number of choices and the start index. Taps that come before Setup do nothing.
 */
#include "UI/CycleControlComponent.h"

#include "Platform/Ui/Button.h"

#include <stdexcept>
#include <utility>

namespace UI {

namespace {

// A remainder with the sign of the dividend, any negative result taken as the last choice.
int Normalise(int index, int numChoices) {
    // With 3 choices, going left from 0 gives -1 and so 2, and going right from 2 gives 3 and so
    // 0.
    const int remainder = index % numChoices;
    return remainder < 0 ? numChoices - 1 : remainder;
}

} // namespace

// Meant to be called once: a second call would overwrite the listener ids, and OnDestroy could
// then remove only the newer pair.
void CycleControlComponent::Bind(Platform::Ui::Button& left, Platform::Ui::Button& right) {
    _buttonLeft = Platform::Ref<Platform::Ui::Button>(left);
    _buttonRight = Platform::Ref<Platform::Ui::Button>(right);
    _leftListener = left.onClick.AddListener([this] { OnLeft(); });
    _rightListener = right.onClick.AddListener([this] { OnRight(); });
}

// May be called again at any time to replace the callback and the index.
void CycleControlComponent::Setup(std::function<void(int)> callback, int numChoices, int startChoiceIndex) {
    _callback = std::move(callback);
    _numChoices = numChoices;
    _currentChoiceIndex = startChoiceIndex;
    if (numChoices <= 0) {
        throw std::logic_error("can't have 0 choices, invalid!");
    }
    EnsureChoiceIndex();
}

void CycleControlComponent::EnsureChoiceIndex() {
    // Guards the remainder against a division by zero before Setup.
    if (_numChoices > 0) {
        _currentChoiceIndex = Normalise(_currentChoiceIndex, _numChoices);
    }
}

void CycleControlComponent::OnLeft() {
    Move(-1);
}

void CycleControlComponent::OnRight() {
    Move(1);
}

void CycleControlComponent::Move(int step) {
    // Before Setup there is nothing to cycle over.
    if (_numChoices <= 0) {
        return;
    }
    // The index is stored before the callback runs, so CurrentChoiceIndex already returns the new
    // value inside it.
    _currentChoiceIndex = Normalise(_currentChoiceIndex + step, _numChoices);
    if (_callback) {
        _callback(_currentChoiceIndex);
    }
}

void CycleControlComponent::OnDestroy() {
    if (Platform::Ui::Button* left = _buttonLeft.Get()) {
        left->onClick.RemoveListener(_leftListener);
    }
    if (Platform::Ui::Button* right = _buttonRight.Get()) {
        right->onClick.RemoveListener(_rightListener);
    }
}

} // namespace UI
