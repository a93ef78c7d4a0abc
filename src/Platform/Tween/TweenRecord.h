#pragma once

#include "Platform/Tween/Ease.h"
#include "Platform/Tween/LoopType.h"
#include "Platform/Tween/SequenceItem.h"
#include "Platform/Tween/ValueChannel.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace Platform {

// The state of one pooled tween or sequence. Slots are recycled; a slot keeps its kind (and a sequence its
// timeline's capacity) across uses, so a warm pool allocates nothing for a new tween.
struct TweenRecord {
    // Bumped each time the slot is freed, so stale handles no longer match.
    uint32_t generation = 0;
    // Set once when the slot is made; never changes.
    bool isSequence = false;
    // Handed out and not yet freed (a killed tween stays in use until the end of the update that frees it).
    bool inUse = false;
    bool killed = false;
    bool paused = false;
    // The delay has passed: start values are captured and OnStart has fired.
    bool started = false;
    bool completed = false;
    // Sequences only: set when it first starts and kept through Rewind; the timeline no longer changes.
    bool timelineLocked = false;
    bool relative = false;
    bool ignoreTimeScale = false;
    // Has a target to outlive: a weak pointer, an alive predicate, or both.
    bool hasTarget = false;
    // Sequences only: the current pass over the timeline has handled its first instant, so items there do not
    // fire again.
    bool passStarted = false;
    // Slot of the owning sequence, or NoParent for a tween that runs on its own.
    uint32_t parent = NoParent;
    // Bumped by every control call (kill, pause, rewind, completion); a step in progress stops when it changes.
    uint32_t controlStamp = 0;

    Ease ease = Ease::OutQuad;
    LoopType loopType = LoopType::Restart;
    // Number of loops; negative for endless.
    int loops = 1;
    float delay = 0.0f;
    // Length of one loop; for a sequence the length of its timeline.
    double duration = 0.0;
    double delayElapsed = 0.0;
    // Time played since the delay ended, over all loops.
    double position = 0.0;

    std::weak_ptr<const void> target;
    const void* targetAddress = nullptr;
    bool hasTargetPointer = false;
    std::function<bool()> isAlive;

    std::function<void()> onStart;
    std::function<void()> onUpdate;
    std::function<void()> onComplete;
    std::function<void()> onKill;

    AnyValueChannel value;
    // Sequences only: the timeline, ordered by time (ties keep the order of adding).
    std::vector<SequenceItem> items;

    static constexpr uint32_t NoParent = UINT32_MAX;
};

} // namespace Platform
