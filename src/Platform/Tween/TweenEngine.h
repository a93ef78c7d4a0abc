#pragma once

#include "Platform/Tween/TweenId.h"
#include "Platform/Tween/TweenRecord.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <vector>

namespace Platform {

// The pool and the clockwork behind Tweens and the handles: every tween and sequence lives in a recycled slot,
// named by a TweenId. User code (getters, setters, callbacks, alive predicates) may create, kill or rewind tweens
// at any moment; slots are freed only at the end of an update, so the record a running step works on stays put.
class TweenEngine {
public:
    using Callback = std::function<void()>;
    using CallbackSlot = Callback TweenRecord::*;

    static TweenEngine& Instance();

    TweenId CreateTween(AnyValueChannel channel, float duration);
    TweenId CreateSequence();

    // The record while it is alive (not killed, slot not recycled), else nullptr.
    TweenRecord* FindActive(TweenId id);
    bool IsActive(TweenId id);
    bool IsPlaying(TweenId id);

    void SetDelay(TweenId id, float seconds);
    void SetLoops(TweenId id, int loops, LoopType type);
    void SetEase(TweenId id, Ease ease);
    void SetRelative(TweenId id, bool relative);
    void SetIgnoreTimeScale(TweenId id, bool ignore);
    void SetTarget(TweenId id, std::weak_ptr<const void> target, std::function<bool()> isAlive);
    void SetCallback(TweenId id, CallbackSlot which, Callback callback);

    void Kill(TweenId id, bool complete);
    void Pause(TweenId id);
    void Play(TweenId id);
    void Rewind(TweenId id);

    void Insert(TweenId sequence, double at, TweenId tween);
    void Append(TweenId sequence, TweenId tween);
    void AppendInterval(TweenId sequence, float seconds);
    void InsertCallback(TweenId sequence, double at, Callback callback);
    void AppendCallback(TweenId sequence, Callback callback);
    // A sequence's timeline length, a tween's length of one loop; 0 for a dead handle.
    double Duration(TweenId id);

    int KillAll(const std::weak_ptr<const void>& target, bool complete);
    void Update(float dt);
    void SetCapacity(int tweens, int sequences);
    void SetTimeScale(float scale);
    float TimeScale() const { return timeScale_; }
    void Reset();

private:
    TweenEngine() = default;

    uint32_t Acquire(bool sequence);
    void Release(uint32_t slot);
    void Sweep();
    TweenRecord* FindForControl(TweenId id, const char* operation);
    TweenRecord* FindSequenceForEdit(TweenId id, const char* operation);

    template <class F> bool CallUser(F&& function);
    bool TargetAlive(TweenRecord& record);
    bool Continues(uint32_t slot, uint32_t stamp);
    bool Fire(uint32_t slot, CallbackSlot which, uint32_t stamp);
    void KillSilently(uint32_t slot);
    void KillWithCallback(uint32_t slot);
    void CompleteNow(uint32_t slot);

    bool Begin(uint32_t slot, uint32_t stamp);
    void Advance(uint32_t slot, double step);
    void Complete(uint32_t slot, uint32_t stamp);
    bool CaptureStart(uint32_t slot);
    void ApplyAt(uint32_t slot, int64_t loop, float t);
    bool MoveTween(uint32_t slot, double position, bool toLoopEnd, uint32_t stamp);
    bool MoveSequence(uint32_t slot, double position, bool toLoopEnd, uint32_t stamp);
    bool Pass(uint32_t slot, int64_t loop, double from, double to, bool backward, uint32_t stamp);
    bool MoveChild(uint32_t sequence, uint32_t stamp, uint32_t child, double localTime, bool forward);
    bool FireChild(uint32_t sequence, uint32_t stamp, uint32_t child, CallbackSlot which);
    bool RewindChildren(uint32_t sequence, uint32_t stamp, bool forgetStart);

    // Slots never move (a deque grows without relocating), so references survive tweens created in callbacks.
    std::deque<TweenRecord> records_;
    std::vector<uint32_t> freeTweens_;
    std::vector<uint32_t> freeSequences_;
    // Slots handed out, in order of creation; updated in this order.
    std::vector<uint32_t> active_;
    uint32_t tweenSlots_ = 0;
    uint32_t sequenceSlots_ = 0;
    float timeScale_ = 1.0f;
    bool updating_ = false;
    // Depth of user calls in progress; while above 0, no slot may be freed.
    int userDepth_ = 0;
};

} // namespace Platform
