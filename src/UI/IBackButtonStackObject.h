#pragma once

namespace UI {

// A popup that the back key can close. It puts itself on the controller's back-button stack when shown and takes
// itself off when hidden.
class IBackButtonStackObject {
public:
    virtual ~IBackButtonStackObject() = default;

    // True while the popup must not be closed by the back key (an animation is running).
    virtual bool IsBlockingForAnimation() = 0;
    // Closes the popup as its own close button would.
    virtual void Hide() = 0;
};

} // namespace UI
