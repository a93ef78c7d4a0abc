/*
 * Forwards the building calls of a sequence handle to the one TweenEngine, passing the handle's
 * id. The handle holds no timeline itself, so copies of it edit the same sequence. Whether an edit
 * is accepted is decided by the engine, and a refused one still returns the handle for chaining.
 */
#include "Platform/Tween/Sequence.h"

#include "Platform/Tween/TweenEngine.h"

#include <utility>

namespace Platform {

Sequence& Sequence::Append(const Tween& tween) {
    TweenEngine::Instance().Append(id_, tween.Id());
    return *this;
}

Sequence& Sequence::Insert(float atSeconds, const Tween& tween) {
    TweenEngine::Instance().Insert(id_, atSeconds, tween.Id());
    return *this;
}

Sequence& Sequence::AppendInterval(float seconds) {
    TweenEngine::Instance().AppendInterval(id_, seconds);
    return *this;
}

Sequence& Sequence::AppendCallback(std::function<void()> callback) {
    TweenEngine::Instance().AppendCallback(id_, std::move(callback));
    return *this;
}

Sequence& Sequence::InsertCallback(float atSeconds, std::function<void()> callback) {
    TweenEngine::Instance().InsertCallback(id_, atSeconds, std::move(callback));
    return *this;
}

float Sequence::Duration() const {
    return static_cast<float>(TweenEngine::Instance().Duration(id_));
}

} // namespace Platform
