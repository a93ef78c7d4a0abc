/*
 * Implements the calls shared by tween and sequence handles by passing the handle's id to the
 * TweenEngine, which looks the record up anew on each call. Nothing is cached here, so a handle
 * may outlive its tween. Settings return the concrete handle type through Chain, while control
 * calls return nothing.
 */
#include "Platform/Tween/TweenControl.h"

#include "Platform/Tween/Sequence.h"
#include "Platform/Tween/Tween.h"
#include "Platform/Tween/TweenEngine.h"

#include <utility>

namespace Platform {

template <class Self> Self& TweenControl<Self>::SetDelay(float seconds) {
    TweenEngine::Instance().SetDelay(id_, seconds);
    return Chain();
}

template <class Self> Self& TweenControl<Self>::SetLoops(int loops, LoopType type) {
    TweenEngine::Instance().SetLoops(id_, loops, type);
    return Chain();
}

template <class Self>
Self& TweenControl<Self>::SetTarget(std::weak_ptr<const void> target, std::function<bool()> isAlive) {
    TweenEngine::Instance().SetTarget(id_, std::move(target), std::move(isAlive));
    return Chain();
}

template <class Self> Self& TweenControl<Self>::SetIgnoreTimeScale(bool ignore) {
    TweenEngine::Instance().SetIgnoreTimeScale(id_, ignore);
    return Chain();
}

template <class Self> Self& TweenControl<Self>::OnStart(std::function<void()> callback) {
    // The member pointer picks which of the record's callback fields is set, so one engine method
    // serves all four events. Setting the same event again replaces the earlier callback.
    TweenEngine::Instance().SetCallback(id_, &TweenRecord::onStart, std::move(callback));
    return Chain();
}

template <class Self> Self& TweenControl<Self>::OnUpdate(std::function<void()> callback) {
    TweenEngine::Instance().SetCallback(id_, &TweenRecord::onUpdate, std::move(callback));
    return Chain();
}

template <class Self> Self& TweenControl<Self>::OnComplete(std::function<void()> callback) {
    TweenEngine::Instance().SetCallback(id_, &TweenRecord::onComplete, std::move(callback));
    return Chain();
}

template <class Self> Self& TweenControl<Self>::OnKill(std::function<void()> callback) {
    TweenEngine::Instance().SetCallback(id_, &TweenRecord::onKill, std::move(callback));
    return Chain();
}

template <class Self> void TweenControl<Self>::Kill(bool complete) {
    TweenEngine::Instance().Kill(id_, complete);
}
template <class Self> void TweenControl<Self>::Pause() {
    TweenEngine::Instance().Pause(id_);
}
template <class Self> void TweenControl<Self>::Play() {
    TweenEngine::Instance().Play(id_);
}
template <class Self> void TweenControl<Self>::Rewind() {
    TweenEngine::Instance().Rewind(id_);
}
template <class Self> bool TweenControl<Self>::IsActive() const {
    return TweenEngine::Instance().IsActive(id_);
}
template <class Self> bool TweenControl<Self>::IsPlaying() const {
    return TweenEngine::Instance().IsPlaying(id_);
}

// The template bodies live in this file, so both handle types must be instantiated here to match
// the extern template declarations in their headers. A further handle type needs its own line, or
// its calls will not link.
template class TweenControl<Tween>;
template class TweenControl<Sequence>;

} // namespace Platform
