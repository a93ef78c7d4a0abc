/*
 * Puts a static front on the single TweenEngine instance, which holds all the state; nothing is
 * kept here. Creation calls have the engine make a record, then wrap the returned TweenId in a
 * Tween or Sequence handle for further setup. The remaining calls pass their arguments on
 * unchanged.
 */
#include "Platform/Tween/Tweens.h"

#include "Platform/Log/Log.h"
#include "Platform/Tween/TweenEngine.h"

#include <utility>

namespace Platform {

template <TweenValue T>
Tween Tweens::To(std::type_identity_t<std::function<T()>> getter, std::type_identity_t<std::function<void(T)>> setter,
                 T endValue, float duration) {
    // Checked before the engine is reached, so a rejected call takes no slot and the caller gets a
    // default-made handle.
    if (!getter || !setter) {
        Log::Error("Tweens::To needs both a getter and a setter; no tween made");
        return {};
    }
    ValueChannel<T> channel;
    channel.getter = std::move(getter);
    channel.setter = std::move(setter);
    // Color is held as float channels, so an 8-bit 51 becomes 0.2; other types pass through as
    // they are.
    channel.endValue = TweenValueTraits<T>::ToWork(endValue);
    return Tween(TweenEngine::Instance().CreateTween(std::move(channel), duration));
}

// The template body is visible only in this file, so each type TweenValue admits needs its
// instantiation here or callers fail to link.
template Tween Tweens::To<float>(std::function<float()>, std::function<void(float)>, float, float);
template Tween Tweens::To<double>(std::function<double()>, std::function<void(double)>, double, float);
template Tween Tweens::To<Vec2>(std::function<Vec2()>, std::function<void(Vec2)>, Vec2, float);
template Tween Tweens::To<Vec3>(std::function<Vec3()>, std::function<void(Vec3)>, Vec3, float);
template Tween Tweens::To<ColorF>(std::function<ColorF()>, std::function<void(ColorF)>, ColorF, float);
template Tween Tweens::To<Color>(std::function<Color()>, std::function<void(Color)>, Color, float);

Sequence Tweens::NewSequence() {
    return Sequence(TweenEngine::Instance().CreateSequence());
}

Tween Tweens::DelayedCall(float delay, std::function<void()> callback) {
    // With no value to drive and zero length, only the delay separates the start from OnComplete.
    Tween call(TweenEngine::Instance().CreateTween(std::monostate{}, 0.0f));
    return call.SetDelay(delay).OnComplete(std::move(callback));
}

int Tweens::KillAll(const std::weak_ptr<const void>& target, bool complete) {
    return TweenEngine::Instance().KillAll(target, complete);
}

void Tweens::Update(float dt) {
    TweenEngine::Instance().Update(dt);
}

void Tweens::SetCapacity(int tweens, int sequences) {
    TweenEngine::Instance().SetCapacity(tweens, sequences);
}

void Tweens::SetTimeScale(float scale) {
    TweenEngine::Instance().SetTimeScale(scale);
}

float Tweens::TimeScale() {
    return TweenEngine::Instance().TimeScale();
}

void Tweens::Reset() {
    TweenEngine::Instance().Reset();
}

} // namespace Platform
