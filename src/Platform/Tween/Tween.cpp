/*
 * Passes the settings special to value tweens on to the TweenEngine and returns the handle for
 * chaining.
 */
#include "Platform/Tween/Tween.h"

#include "Platform/Tween/TweenEngine.h"

namespace Platform {

Tween& Tween::SetEase(Ease ease) {
    TweenEngine::Instance().SetEase(id_, ease);
    return *this;
}

Tween& Tween::SetRelative(bool relative) {
    TweenEngine::Instance().SetRelative(id_, relative);
    return *this;
}

} // namespace Platform
