/*
 * Plays tweens and sequences from a pool of reusable records, addressed by slot and generation so
 * that stale handles find nothing. Update walks the active slots, Advance turns a step into a
 * position, and MoveTween or MoveSequence turns that into property writes. User code called on the
 * way may kill, pause, rewind or create tweens, so a step remembers the record's controlStamp and
 * asks Continues before going on. Killing marks a record; Sweep frees it after the frame's steps.
 * Record references are held across user calls, so records_ must keep its elements in place as it
 * grows.
 */
#include "Platform/Tween/TweenEngine.h"

#include "Platform/Log/Log.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>
#include <string>
#include <type_traits>
#include <utility>

namespace Platform {

namespace {

// Infinity lets std::min and the end-of-run comparisons handle endless loops without a special
// case.
constexpr double Endless = std::numeric_limits<double>::infinity();
constexpr std::size_t TimelineReserve = 8;
// Below 2^53, so a double still holds whole loop numbers exactly, and well inside int64_t.
constexpr double MaxLoopIndex = 1e15;

// Durations, delays and intervals: negative, NaN or infinite values mean "at once".
double SanitizedSeconds(double seconds) {
    return std::isfinite(seconds) && seconds > 0.0 ? seconds : 0.0;
}

// Play time after the delay, over all loops; 0 for an instant tween whatever its loops.
double TotalTime(const TweenRecord& record) {
    if (record.duration <= 0.0) {
        return 0.0;
    }
    if (record.loops < 0) {
        return Endless;
    }
    return record.duration * record.loops;
}

// The room a child takes on its sequence's timeline.
double Span(const TweenRecord& record) {
    return record.delay + TotalTime(record);
}

// Loops count from 0, so the odd ones are the return trips.
bool PlaysBackward(const TweenRecord& record, int64_t loop) {
    return record.loopType == LoopType::Yoyo && loop % 2 != 0;
}

struct LoopPoint {
    int64_t loop = 0;
    double local = 0.0;
};

// Splits a play position into its loop and the time within that loop. The end of a finite run is the end of its
// last loop, not the start of one more.
LoopPoint Split(const TweenRecord& record, double position) {
    // Handled first, since the division below needs a duration above 0.
    if (record.duration <= 0.0) {
        return {record.loops > 0 ? record.loops - 1 : 0, 0.0};
    }
    // With duration 2 and 3 loops, position 5 is loop 2 at 1.0, and position 6 is loop 2 at 2.0
    // rather than loop 3 at 0.
    if (position >= TotalTime(record)) {
        return {record.loops - 1, record.duration};
    }
    // Capped so that a tiny loop played for ages still converts to an integer safely.
    const double loop = std::min(std::floor(position / record.duration), MaxLoopIndex);
    return {static_cast<int64_t>(loop), std::clamp(position - loop * record.duration, 0.0, record.duration)};
}

// Share of the loop played, 0 to 1; an instant tween is always at its end.
double LoopShare(const TweenRecord& record, double local) {
    return record.duration <= 0.0 ? 1.0 : std::clamp(local / record.duration, 0.0, 1.0);
}

// The starting offset of a relative tween. For ColorF that means alpha 0 as well, so that adding
// it changes nothing.
template <class Work> Work Zero() {
    if constexpr (std::is_same_v<Work, ColorF>) {
        return ColorF{0.0f, 0.0f, 0.0f, 0.0f};
    } else {
        return Work{};
    }
}

template <class Work> Work Scaled(Work change, int64_t times) {
    return change * static_cast<float>(times);
}
// Preferred over the template for double, which keeps the factor from being narrowed to float.
double Scaled(double change, int64_t times) {
    return change * static_cast<double>(times);
}

// Tells a pointer that never had an owner from one whose owner has died: expired() is true for
// both, but ownership order treats just the first as equal to an empty pointer.
bool IsEmpty(const std::weak_ptr<const void>& pointer) {
    const std::weak_ptr<const void> empty;
    return !pointer.owner_before(empty) && !empty.owner_before(pointer);
}

// Compares owners rather than addresses, so it still works once both pointers have expired.
bool SameOwner(const std::weak_ptr<const void>& a, const std::weak_ptr<const void>& b) {
    return !a.owner_before(b) && !b.owner_before(a);
}

} // namespace

TweenEngine& TweenEngine::Instance() {
    static TweenEngine engine;
    return engine;
}

// ---- pool ----

uint32_t TweenEngine::Acquire(bool sequence) {
    // Tweens and sequences recycle slots from separate lists, so a sequence gets a record whose
    // items vector already has room. The slot also joins active_, at the end, where a running
    // Update does not reach it.
    auto& freeList = sequence ? freeSequences_ : freeTweens_;
    uint32_t slot = 0;
    if (!freeList.empty()) {
        slot = freeList.back();
        freeList.pop_back();
    } else {
        slot = static_cast<uint32_t>(records_.size());
        TweenRecord& created = records_.emplace_back();
        created.isSequence = sequence;
        if (sequence) {
            created.items.reserve(TimelineReserve);
            ++sequenceSlots_;
        } else {
            ++tweenSlots_;
        }
    }
    records_[slot].inUse = true;
    active_.push_back(slot);
    return slot;
}

void TweenEngine::Release(uint32_t slot) {
    TweenRecord& record = records_[slot];
    // Reset walks over free slots and over children already freed with their sequence; without
    // this check a slot would enter the free list twice.
    if (!record.inUse) {
        return;
    }
    record.inUse = false;
    if (record.isSequence) {
        // A sequence takes its children with it. They left active_ when they joined, or will at
        // the next Sweep, so nobody else would free them.
        for (const SequenceItem& item : record.items) {
            if (item.child != SequenceItem::NoChild && records_[item.child].parent == slot) {
                Release(item.child);
            }
        }
    }
    // A fresh record clears settings, callbacks and target at once. The higher generation makes
    // old handles miss, and the items vector is carried over emptied so that its memory is reused.
    TweenRecord fresh;
    fresh.generation = record.generation + 1;
    fresh.isSequence = record.isSequence;
    fresh.items = std::move(record.items);
    fresh.items.clear();
    record = std::move(fresh);
    (record.isSequence ? freeSequences_ : freeTweens_).push_back(slot);
}

// Runs at the end of Update, when no step holds a record any more. A killed child is dropped from
// active_ but keeps its slot until its sequence is released, because the timeline still refers to
// it by slot.
void TweenEngine::Sweep() {
    std::erase_if(active_, [this](uint32_t slot) {
        TweenRecord& record = records_[slot];
        if (!record.inUse || record.parent != TweenRecord::NoParent) {
            // Freed already, or owned by a sequence, which plays it.
            return true;
        }
        if (record.killed) {
            Release(slot);
            return true;
        }
        return false;
    });
}

// Grows the pool up to the wanted counts and never shrinks it; negative counts are taken as 0.
void TweenEngine::SetCapacity(int tweens, int sequences) {
    const auto wantTweens = static_cast<uint32_t>(std::max(tweens, 0));
    const auto wantSequences = static_cast<uint32_t>(std::max(sequences, 0));
    while (tweenSlots_ < wantTweens) {
        freeTweens_.push_back(static_cast<uint32_t>(records_.size()));
        records_.emplace_back();
        ++tweenSlots_;
    }
    while (sequenceSlots_ < wantSequences) {
        freeSequences_.push_back(static_cast<uint32_t>(records_.size()));
        TweenRecord& created = records_.emplace_back();
        created.isSequence = true;
        created.items.reserve(TimelineReserve);
        ++sequenceSlots_;
    }
    // Slots were pushed in ascending order; hand out the lowest first.
    std::sort(freeTweens_.begin(), freeTweens_.end(), std::greater<>());
    std::sort(freeSequences_.begin(), freeSequences_.end(), std::greater<>());
    active_.reserve(static_cast<std::size_t>(tweenSlots_) + sequenceSlots_);
}

void TweenEngine::Reset() {
    if (updating_ || userDepth_ > 0) {
        // Called from a callback: the running step still holds records, so only stop everything now.
        for (uint32_t slot = 0; slot < records_.size(); ++slot) {
            // Marking changes the stamps, so the running step stops at its next check, and the
            // Sweep after an update frees the slots. OnKill is not called.
            if (records_[slot].inUse) {
                KillSilently(slot);
            }
        }
        timeScale_ = 1.0f;
        return;
    }
    for (uint32_t slot = 0; slot < records_.size(); ++slot) {
        Release(slot);
    }
    active_.clear();
    timeScale_ = 1.0f;
}

void TweenEngine::SetTimeScale(float scale) {
    // A scale of 0 is accepted: steps of scaled tweens then carry no time.
    if (!std::isfinite(scale) || scale < 0.0f) {
        Log::Warning("Tweens::SetTimeScale: the scale must be a finite value of at least 0; ignored");
        return;
    }
    timeScale_ = scale;
}

// ---- creation and lookup ----

TweenId TweenEngine::CreateTween(AnyValueChannel channel, float duration) {
    const uint32_t slot = Acquire(false);
    TweenRecord& record = records_[slot];
    record.value = std::move(channel);
    record.duration = SanitizedSeconds(duration);
    return {slot, record.generation};
}

TweenId TweenEngine::CreateSequence() {
    const uint32_t slot = Acquire(true);
    return {slot, records_[slot].generation};
}

// The one gate from a handle to a record: the slot must exist, be in use, carry the handle's
// generation and not be marked killed. A null result makes the public calls do nothing.
TweenRecord* TweenEngine::FindActive(TweenId id) {
    if (id.slot >= records_.size()) {
        return nullptr;
    }
    TweenRecord& record = records_[id.slot];
    if (!record.inUse || record.generation != id.generation || record.killed) {
        return nullptr;
    }
    return &record;
}

// For calls that would upset a timeline. The sequence has already fixed the child's place and
// length from its delay and loops, so such calls on a child are refused with a warning.
TweenRecord* TweenEngine::FindForControl(TweenId id, const char* operation) {
    TweenRecord* record = FindActive(id);
    if (record != nullptr && record->parent != TweenRecord::NoParent) {
        Log::Warning(std::string(operation) +
                     ": a tween inside a sequence is controlled through its sequence; ignored");
        return nullptr;
    }
    return record;
}

TweenRecord* TweenEngine::FindSequenceForEdit(TweenId id, const char* operation) {
    TweenRecord* record = FindActive(id);
    if (record == nullptr) {
        return nullptr;
    }
    if (!record->isSequence) {
        Log::Warning(std::string(operation) + ": the handle names a tween, not a sequence; ignored");
        return nullptr;
    }
    // Time already spent in the delay counts as playing. timelineLocked is not cleared by Rewind,
    // so a rewound sequence stays closed to edits too.
    if (record->timelineLocked || record->delayElapsed > 0.0) {
        Log::Warning(std::string(operation) + ": the sequence already plays and can no longer change; ignored");
        return nullptr;
    }
    return record;
}

bool TweenEngine::IsActive(TweenId id) {
    TweenRecord* record = FindActive(id);
    return record != nullptr && TargetAlive(*record);
}

bool TweenEngine::IsPlaying(TweenId id) {
    TweenRecord* record = FindActive(id);
    if (record == nullptr || !TargetAlive(*record)) {
        return false;
    }
    // A child has no clock of its own, so the answer is its sequence's. One step up is enough,
    // because Insert refuses sequences as children.
    if (record->parent != TweenRecord::NoParent) {
        const TweenRecord& parent = records_[record->parent];
        return IsPlaying({record->parent, parent.generation});
    }
    return !record->paused && !record->completed;
}

double TweenEngine::Duration(TweenId id) {
    const TweenRecord* record = FindActive(id);
    return record == nullptr ? 0.0 : record->duration;
}

// ---- settings ----

void TweenEngine::SetDelay(TweenId id, float seconds) {
    if (TweenRecord* record = FindForControl(id, "SetDelay")) {
        record->delay = static_cast<float>(SanitizedSeconds(seconds));
    }
}

void TweenEngine::SetLoops(TweenId id, int loops, LoopType type) {
    if (TweenRecord* record = FindForControl(id, "SetLoops")) {
        // Any negative count is stored as -1 and 0 becomes 1, so the timing code can multiply by
        // loops directly.
        record->loops = loops < 0 ? -1 : std::max(loops, 1);
        record->loopType = type;
    }
}

void TweenEngine::SetEase(TweenId id, Ease ease) {
    if (TweenRecord* record = FindActive(id)) {
        record->ease = ease;
    }
}

void TweenEngine::SetRelative(TweenId id, bool relative) {
    TweenRecord* record = FindActive(id);
    if (record == nullptr || record->isSequence) {
        return;
    }
    // CaptureStart prepares from and addedOffset differently for the two modes, so switching after
    // the start would mix an offset with a real value.
    if (record->started) {
        Log::Warning("SetRelative: the tween already plays; ignored");
        return;
    }
    if (relative && std::holds_alternative<ValueChannel<Color>>(record->value)) {
        // Added step by step, 8-bit channels would round most steps away.
        Log::Warning("SetRelative: an 8-bit colour cannot be tweened relatively (tween a ColorF instead); ignored");
        return;
    }
    record->relative = relative;
}

void TweenEngine::SetIgnoreTimeScale(TweenId id, bool ignore) {
    if (TweenRecord* record = FindActive(id)) {
        record->ignoreTimeScale = ignore;
    }
}

void TweenEngine::SetTarget(TweenId id, std::weak_ptr<const void> target, std::function<bool()> isAlive) {
    TweenRecord* record = FindActive(id);
    if (record == nullptr) {
        return;
    }
    // An expired pointer still counts as a target, and the tween then dies at the next liveness
    // check; an empty one counts as none.
    record->hasTargetPointer = !IsEmpty(target);
    // The address is kept beside the owner because KillAll must tell apart targets that share one
    // owner.
    record->targetAddress = target.lock().get();
    record->target = std::move(target);
    record->isAlive = std::move(isAlive);
    record->hasTarget = record->hasTargetPointer || static_cast<bool>(record->isAlive);
}

void TweenEngine::SetCallback(TweenId id, CallbackSlot which, Callback callback) {
    if (TweenRecord* record = FindActive(id)) {
        record->*which = std::move(callback);
    }
}

// ---- control ----

void TweenEngine::Kill(TweenId id, bool complete) {
    TweenRecord* record = FindForControl(id, "Kill");
    if (record == nullptr) {
        return;
    }
    if (complete) {
        CompleteNow(id.slot);
    } else {
        KillWithCallback(id.slot);
    }
}

void TweenEngine::Pause(TweenId id) {
    if (TweenRecord* record = FindForControl(id, "Pause")) {
        record->paused = true;
        // The new stamp ends a step in progress at its next check, so a tween paused in its
        // OnUpdate does not go on to complete in that step.
        ++record->controlStamp;
    }
}

void TweenEngine::Play(TweenId id) {
    if (TweenRecord* record = FindForControl(id, "Play")) {
        record->paused = false;
    }
}

void TweenEngine::Rewind(TweenId id) {
    TweenRecord* found = FindForControl(id, "Rewind");
    if (found == nullptr) {
        return;
    }
    const uint32_t slot = id.slot;
    TweenRecord& record = *found;
    if (!TargetAlive(record)) {
        KillSilently(slot);
        return;
    }
    // Taken after raising the stamp: an outer step that called this stops, while the rewind itself
    // can still notice a further kill or pause from a setter.
    const uint32_t stamp = ++record.controlStamp;
    if (record.isSequence) {
        if (!RewindChildren(slot, stamp, true)) {
            return;
        }
    } else if (record.started) {
        // Writes the start value back. For a relative tween it takes away the offset added so far
        // and leaves the share of other movers.
        ApplyAt(slot, 0, 0.0f);
        if (!Continues(slot, stamp)) {
            return;
        }
    }
    // Clearing completed lets a tween rewound in its own OnComplete run again: the changed stamp
    // has kept Complete from killing it.
    record.started = false;
    record.completed = false;
    record.passStarted = false;
    record.position = 0.0;
    record.delayElapsed = 0.0;
    record.paused = true;
}

int TweenEngine::KillAll(const std::weak_ptr<const void>& target, bool complete) {
    // An empty pointer names no owner, so it matches nothing instead of all tweens without a
    // target.
    if (IsEmpty(target)) {
        return 0;
    }
    const void* address = target.lock().get();
    int killed = 0;
    // Callbacks may add slots; those are new tweens, not the ones asked about.
    const auto count = static_cast<uint32_t>(records_.size());
    for (uint32_t slot = 0; slot < count; ++slot) {
        TweenRecord& record = records_[slot];
        if (!record.inUse || record.killed || !record.hasTargetPointer || !SameOwner(record.target, target)) {
            continue;
        }
        // The same owner may hold several targets (an object and its parts); an expired target matches them all.
        if (address != nullptr && record.targetAddress != address) {
            continue;
        }
        ++killed;
        if (complete && record.parent == TweenRecord::NoParent) {
            CompleteNow(slot);
        } else {
            // Inside a sequence a tween only stops; the sequence plays on without it.
            KillWithCallback(slot);
        }
    }
    return killed;
}

// ---- sequences ----

void TweenEngine::Insert(TweenId sequence, double at, TweenId tween) {
    TweenRecord* owner = FindSequenceForEdit(sequence, "Sequence.Insert");
    if (owner == nullptr) {
        return;
    }
    TweenRecord* child = FindActive(tween);
    if (child == nullptr || child->isSequence) {
        Log::Warning("Sequence.Insert: the handle names no live tween; ignored");
        return;
    }
    if (child->parent != TweenRecord::NoParent || child->started || child->delayElapsed > 0.0) {
        Log::Warning("Sequence.Insert: the tween already plays or belongs to a sequence; ignored");
        return;
    }
    // An endless child would give the sequence an infinite duration, and nothing appended later
    // would be reached.
    if (child->loops < 0) {
        Log::Warning("Sequence.Insert: a tween with endless loops cannot play inside a sequence; it plays once");
        child->loops = 1;
    }
    // From here on Update skips the child and the next Sweep drops it from active_; the sequence
    // alone moves it.
    child->parent = sequence.slot;
    const double time = SanitizedSeconds(at);
    auto& items = owner->items;
    // upper_bound places the item behind others at the same time, so equal times play in the order
    // they were added, and items stays sorted as Pass needs.
    const auto place =
        std::upper_bound(items.begin(), items.end(), time, [](double t, const SequenceItem& i) { return t < i.at; });
    items.insert(place, SequenceItem{time, tween.slot, {}});
    // A child at 1 with delay 0.5, duration 2 and 2 loops spans 4.5, so the sequence lasts at
    // least 5.5. An earlier, longer item keeps the end where it was.
    owner->duration = std::max(owner->duration, time + Span(*child));
}

void TweenEngine::Append(TweenId sequence, TweenId tween) {
    if (TweenRecord* owner = FindSequenceForEdit(sequence, "Sequence.Append")) {
        Insert(sequence, owner->duration, tween);
    }
}

void TweenEngine::AppendInterval(TweenId sequence, float seconds) {
    if (TweenRecord* owner = FindSequenceForEdit(sequence, "Sequence.AppendInterval")) {
        owner->duration += SanitizedSeconds(seconds);
    }
}

void TweenEngine::InsertCallback(TweenId sequence, double at, Callback callback) {
    TweenRecord* owner = FindSequenceForEdit(sequence, "Sequence.InsertCallback");
    // An empty function would throw when called, so it never enters the timeline.
    if (owner == nullptr || !callback) {
        return;
    }
    const double time = SanitizedSeconds(at);
    auto& items = owner->items;
    const auto place =
        std::upper_bound(items.begin(), items.end(), time, [](double t, const SequenceItem& i) { return t < i.at; });
    items.insert(place, SequenceItem{time, SequenceItem::NoChild, std::move(callback)});
    owner->duration = std::max(owner->duration, time);
}

void TweenEngine::AppendCallback(TweenId sequence, Callback callback) {
    if (TweenRecord* owner = FindSequenceForEdit(sequence, "Sequence.AppendCallback")) {
        InsertCallback(sequence, owner->duration, std::move(callback));
    }
}

// ---- user calls, liveness and killing ----

template <class F> bool TweenEngine::CallUser(F&& function) {
    // The depth marks that user code is running, which makes Update refuse and Reset only mark.
    // Exceptions stop here, so the count is restored and the engine's loops are not torn. The
    // result tells whether the call returned normally.
    ++userDepth_;
    bool ok = true;
    try {
        function();
    } catch (const std::exception& exception) {
        Log::Exception(exception);
        ok = false;
    } catch (...) {
        Log::Error("A tween callback threw something that is not a std::exception");
        ok = false;
    }
    --userDepth_;
    return ok;
}

bool TweenEngine::TargetAlive(TweenRecord& record) {
    if (!record.hasTarget) {
        return true;
    }
    // Checked before isAlive, which may itself reach into the target. An isAlive that throws is
    // taken as an answer of false.
    if (record.hasTargetPointer && record.target.expired()) {
        return false;
    }
    if (!record.isAlive) {
        return true;
    }
    bool alive = false;
    return CallUser([&] { alive = record.isAlive(); }) && alive;
}

// The check after user code has run: true if the record is still in use, unkilled, not paused,
// rewound or completed since stamp was taken, and its target lives. On false the caller must
// return without touching the record's state, since another call has already settled it.
bool TweenEngine::Continues(uint32_t slot, uint32_t stamp) {
    TweenRecord& record = records_[slot];
    if (!record.inUse || record.killed || record.controlStamp != stamp) {
        return false;
    }
    if (!TargetAlive(record)) {
        KillSilently(slot);
        return false;
    }
    return true;
}

bool TweenEngine::Fire(uint32_t slot, CallbackSlot which, uint32_t stamp) {
    TweenRecord& record = records_[slot];
    if (!Continues(slot, stamp)) {
        return false;
    }
    if (!(record.*which)) {
        return true;
    }
    // Moved out while it runs: the callback may set a new one, and cannot re-enter itself.
    Callback callback = std::move(record.*which);
    CallUser(callback);
    // Put back unless the callback set a replacement, because a rewound or looping tween needs it
    // again. A callback that threw is logged and kept, and the tween plays on.
    if (!(record.*which)) {
        record.*which = std::move(callback);
    }
    return Continues(slot, stamp);
}

// Marks without freeing, so steps further up the call stack can still read the record and find it
// killed. Children of a sequence are marked with it, and their OnKill stays silent.
void TweenEngine::KillSilently(uint32_t slot) {
    TweenRecord& record = records_[slot];
    record.killed = true;
    ++record.controlStamp;
    if (record.isSequence) {
        for (const SequenceItem& item : record.items) {
            if (item.child != SequenceItem::NoChild) {
                records_[item.child].killed = true;
                ++records_[item.child].controlStamp;
            }
        }
    }
}

void TweenEngine::KillWithCallback(uint32_t slot) {
    TweenRecord& record = records_[slot];
    if (record.killed) {
        return;
    }
    // A dead target's callbacks would reach into a destroyed object.
    const bool alive = TargetAlive(record);
    KillSilently(slot);
    if (alive && record.onKill) {
        Callback callback = std::move(record.onKill);
        CallUser(callback);
    }
}

void TweenEngine::CompleteNow(uint32_t slot) {
    TweenRecord& record = records_[slot];
    if (record.killed) {
        return;
    }
    if (!TargetAlive(record)) {
        KillSilently(slot);
        return;
    }
    // Raised so that a step of the same tween further up the stack stops. The stamp then guards
    // this call's own steps.
    const uint32_t stamp = ++record.controlStamp;
    if (!record.started) {
        // The delay is skipped but the start is not: OnStart fires and the start value is read
        // even when a waiting tween is completed at once.
        record.delayElapsed = record.delay;
        if (!Begin(slot, stamp)) {
            return;
        }
    }
    // Endless loops end with the loop in progress.
    const bool endless = record.loops < 0 && record.duration > 0.0;
    // For endless loops the position stays and the toLoopEnd flag does the work: in an odd Yoyo
    // loop, the end of the loop is the start value. A finite run goes to its full time, for
    // example 6 for 3 loops of 2.
    const double end = endless ? record.position : TotalTime(record);
    const bool moved =
        record.isSequence ? MoveSequence(slot, end, endless, stamp) : MoveTween(slot, end, endless, stamp);
    if (moved && Fire(slot, &TweenRecord::onUpdate, stamp)) {
        Complete(slot, stamp);
    }
}

// ---- playing ----

bool TweenEngine::CaptureStart(uint32_t slot) {
    TweenRecord& record = records_[slot];
    bool ok = true;
    // A record without a channel, such as a sequence, holds monostate and has nothing to read.
    std::visit(
        [&](auto& channel) {
            using Channel = std::decay_t<decltype(channel)>;
            if constexpr (!std::is_same_v<Channel, std::monostate>) {
                using Traits = TweenValueTraits<typename Channel::Value>;
                using Work = typename Channel::Work;
                // A relative tween runs from zero to the offset and needs no reading here.
                // Otherwise the getter is asked now, at the start of play, so changes made during
                // the delay count.
                if (record.relative) {
                    channel.from = Zero<Work>();
                    channel.addedOffset = Zero<Work>();
                } else {
                    ok = CallUser([&] { channel.from = Traits::ToWork(channel.getter()); });
                }
                channel.to = channel.endValue;
            }
        },
        record.value);
    if (!ok) {
        KillSilently(slot);
    }
    return ok;
}

void TweenEngine::ApplyAt(uint32_t slot, int64_t loop, float t) {
    TweenRecord& record = records_[slot];
    const float eased = ApplyEase(record.ease, t);
    // Loop k of an Incremental tween shifts both ends by k times the change: 0→10 in loop 2 runs
    // 20→30, and an eased share of 0.5 gives 25.
    const int64_t increments = record.loopType == LoopType::Incremental ? loop : 0;
    bool ok = true;
    std::visit(
        [&](auto& channel) {
            using Channel = std::decay_t<decltype(channel)>;
            if constexpr (!std::is_same_v<Channel, std::monostate>) {
                using Traits = TweenValueTraits<typename Channel::Value>;
                using Work = typename Channel::Work;
                Work from = channel.from;
                Work to = channel.to;
                if (increments != 0) {
                    const Work step = Scaled(channel.to - channel.from, increments);
                    from = from + step;
                    to = to + step;
                }
                const Work value = LerpValue(from, to, eased);
                if (record.relative) {
                    ok = CallUser([&] {
                        // Adds just the difference since the last step. If the offset goes from 4
                        // to 6 while another mover has brought the property to 109, 111 is
                        // written.
                        const Work current = Traits::ToWork(channel.getter());
                        const Work change = value - channel.addedOffset;
                        channel.addedOffset = value;
                        channel.setter(Traits::FromWork(current + change));
                    });
                } else {
                    ok = CallUser([&] { channel.setter(Traits::FromWork(value)); });
                }
            }
        },
        record.value);
    if (!ok) {
        // A property that cannot be read or written would fail again every frame.
        KillSilently(slot);
    }
}

bool TweenEngine::Begin(uint32_t slot, uint32_t stamp) {
    TweenRecord& record = records_[slot];
    // Set before any user code runs, so that a Rewind from within OnStart knows there is a start
    // value to restore.
    record.started = true;
    record.timelineLocked = record.isSequence;
    // A sequence has no value of its own; its children read theirs when the timeline reaches them.
    if (!record.isSequence && (!CaptureStart(slot) || !Continues(slot, stamp))) {
        return false;
    }
    return Fire(slot, &TweenRecord::onStart, stamp);
}

void TweenEngine::Advance(uint32_t slot, double step) {
    TweenRecord& record = records_[slot];
    const uint32_t stamp = record.controlStamp;
    if (!record.started) {
        record.delayElapsed += step;
        if (record.delayElapsed < record.delay) {
            return;
        }
        // The part of the step beyond the delay already plays.
        step = record.delayElapsed - record.delay;
        record.delayElapsed = record.delay;
        if (!Begin(slot, stamp)) {
            return;
        }
    }
    // Stops exactly at the end, so the last write is the end value. An instant tween has a total
    // of 0 and completes in the step that starts it.
    const double target = std::min(record.position + step, TotalTime(record));
    const bool moved =
        record.isSequence ? MoveSequence(slot, target, false, stamp) : MoveTween(slot, target, false, stamp);
    if (!moved || !Fire(slot, &TweenRecord::onUpdate, stamp)) {
        return;
    }
    if (record.position >= TotalTime(record)) {
        Complete(slot, stamp);
    }
}

void TweenEngine::Complete(uint32_t slot, uint32_t stamp) {
    // Set before OnComplete, so that IsPlaying answers false inside it and a Rewind made there can
    // clear it again.
    records_[slot].completed = true;
    // If the callback paused or rewound the tween, Fire answers false and the tween is not killed,
    // so its handle stays valid.
    if (Fire(slot, &TweenRecord::onComplete, stamp)) {
        KillWithCallback(slot);
    }
}

bool TweenEngine::MoveTween(uint32_t slot, double position, bool toLoopEnd, uint32_t stamp) {
    TweenRecord& record = records_[slot];
    record.position = position;
    const LoopPoint point = Split(record, position);
    const double share = toLoopEnd ? 1.0 : LoopShare(record, point.local);
    // Turning the share round before easing makes a return loop retrace the same curve. With
    // duration 2, position 2.5 is loop 1 with share 0.25, applied as 0.75.
    ApplyAt(slot, point.loop, static_cast<float>(PlaysBackward(record, point.loop) ? 1.0 - share : share));
    return Continues(slot, stamp);
}

bool TweenEngine::MoveSequence(uint32_t slot, double position, bool toLoopEnd, uint32_t stamp) {
    TweenRecord& sequence = records_[slot];
    const double length = sequence.duration;
    if (length <= 0.0) {
        // Only instants on the timeline: one pass, whatever the loops.
        if (!sequence.passStarted && !Pass(slot, 0, 0.0, 0.0, false, stamp)) {
            return false;
        }
        sequence.position = 0.0;
        return true;
    }
    const LoopPoint from = Split(sequence, sequence.position);
    const LoopPoint to = toLoopEnd ? LoopPoint{from.loop, length} : Split(sequence, position);
    // Plays the stretch loop by loop, since a step may cross a loop's end. With length 2, moving
    // from 1.5 to 2.5 plays 1.5 to 2 of loop 0, then 0 to 0.5 of loop 1.
    for (int64_t loop = from.loop; loop <= to.loop; ++loop) {
        if (loop > from.loop) {
            // Incremental sequences restart like Restart ones, as children go back to their start
            // values. Yoyo turns round where it stands, and passStarted stays set so that items at
            // the turning point do not play twice.
            if (sequence.loopType != LoopType::Yoyo) {
                // A new loop starts from the beginning: children return to their start values, latest first.
                if (!RewindChildren(slot, stamp, false)) {
                    return false;
                }
                sequence.passStarted = false;
            }
            // Far behind (a long frame over a short endless loop): only the last two loops are played out.
            loop = std::max(loop, to.loop - 1);
        }
        const double a = loop == from.loop ? from.local : 0.0;
        const double b = loop == to.loop ? to.local : length;
        if (!Pass(slot, loop, a, b, PlaysBackward(sequence, loop), stamp)) {
            return false;
        }
    }
    if (!toLoopEnd) {
        sequence.position = position;
    }
    return true;
}

bool TweenEngine::Pass(uint32_t slot, int64_t loop, double from, double to, bool backward, uint32_t stamp) {
    TweenRecord& sequence = records_[slot];
    // The first instant of a pass is handled once: a pass that starts fresh includes it.
    const bool includeStart = !sequence.passStarted;
    sequence.passStarted = true;
    const double length = sequence.duration;
    const double loopStart = static_cast<double>(loop) * length;
    // The timeline is edited only before the sequence starts, so it stays put while it plays.
    const auto& items = sequence.items;
    if (!backward) {
        for (const SequenceItem& item : items) {
            // Items are sorted by time, so nothing after this one has been reached.
            if (item.at > to) {
                break;
            }
            if (item.child == SequenceItem::NoChild) {
                if (includeStart ? item.at < from : item.at <= from) {
                    continue;
                }
                // The position is set to the callback's own time first. If the callback pauses the
                // sequence, the step ends here and Play goes on from this time.
                sequence.position = loopStart + item.at;
                CallUser(item.callback);
                if (!Continues(slot, stamp)) {
                    return false;
                }
                continue;
            }
            const TweenRecord& child = records_[item.child];
            const double end = item.at + Span(child);
            // A child that ended before this stretch already stands at its end and is not written
            // again.
            if (child.killed || (includeStart ? end < from : end <= from)) {
                continue;
            }
            // The clamp lands a child exactly on its end when the step runs past it: a child at 1
            // with span 2 gets 1.5 for to = 2.5 and 2 for to = 4.
            if (!MoveChild(slot, stamp, item.child, std::clamp(to - item.at, 0.0, Span(child)), true)) {
                return false;
            }
        }
        return true;
    }
    // Played in reverse: timeline time runs down from length - from to length - to.
    const double high = length - from;
    const double low = length - to;
    // Latest first, so that items are undone in the reverse of the order in which they were
    // played.
    for (std::size_t i = items.size(); i-- > 0;) {
        const SequenceItem& item = items[i];
        const bool beforeHigh = includeStart ? item.at <= high : item.at < high;
        if (item.child == SequenceItem::NoChild) {
            if (item.at < low || !beforeHigh) {
                continue;
            }
            // Converts timeline time back to play time: a callback at 4 in a backward loop of
            // length 5 comes 1 into the loop.
            sequence.position = loopStart + (length - item.at);
            CallUser(item.callback);
            if (!Continues(slot, stamp)) {
                return false;
            }
            continue;
        }
        const TweenRecord& child = records_[item.child];
        if (child.killed || !beforeHigh || item.at + Span(child) < low) {
            continue;
        }
        // A child that begins after low is clamped to 0, which MoveChild takes as going back over
        // its start.
        if (!MoveChild(slot, stamp, item.child, std::clamp(low - item.at, 0.0, Span(child)), false)) {
            return false;
        }
    }
    return true;
}

// Returns whether the sequence may go on, not whether the child lives: a child whose target died
// is marked and the rest plays on. localTime counts from the child's place on the timeline and
// includes its delay.
bool TweenEngine::MoveChild(uint32_t sequence, uint32_t stamp, uint32_t child, double localTime, bool forward) {
    TweenRecord& record = records_[child];
    if (record.killed) {
        return true;
    }
    if (!TargetAlive(record)) {
        KillSilently(child);
        return Continues(sequence, stamp);
    }
    const double position = localTime - record.delay;
    // Position 0 counts as started when going forward, so instant children fire, but as not yet
    // started when going back, so they are undone.
    if (position < 0.0 || (!forward && position <= 0.0)) {
        // Before the child's start. Going back over it, the child returns to where it started.
        if (!forward && record.started) {
            record.position = 0.0;
            record.completed = false;
            ApplyAt(child, 0, 0.0f);
            return Continues(sequence, stamp);
        }
        return true;
    }
    if (!record.started) {
        // Done here rather than through Begin, which watches the child's own stamp; here the
        // sequence's stamp decides. The start value is read once and kept for later loops.
        record.started = true;
        if (!CaptureStart(child)) {
            return Continues(sequence, stamp);
        }
        if (!FireChild(sequence, stamp, child, &TweenRecord::onStart)) {
            return false;
        }
    }
    record.position = position;
    const LoopPoint point = Split(record, position);
    const double share = LoopShare(record, point.local);
    ApplyAt(child, point.loop, static_cast<float>(PlaysBackward(record, point.loop) ? 1.0 - share : share));
    if (!Continues(sequence, stamp) || !FireChild(sequence, stamp, child, &TweenRecord::onUpdate)) {
        return false;
    }
    const bool atEnd = position >= TotalTime(record);
    // Leaving the end clears completed, so a Yoyo sequence that passes the child's end again going
    // forward fires its OnComplete again. Arriving there in reverse fires none.
    if (!atEnd) {
        record.completed = false;
    } else if (forward && !record.completed) {
        record.completed = true;
        return FireChild(sequence, stamp, child, &TweenRecord::onComplete);
    }
    return true;
}

// Like Fire, but a killed child or one without this callback does not stop the sequence; the
// result is false only when the sequence itself must not go on.
bool TweenEngine::FireChild(uint32_t sequence, uint32_t stamp, uint32_t child, CallbackSlot which) {
    TweenRecord& record = records_[child];
    if (record.killed || !(record.*which)) {
        return true;
    }
    if (!TargetAlive(record)) {
        KillSilently(child);
        return Continues(sequence, stamp);
    }
    Callback callback = std::move(record.*which);
    CallUser(callback);
    if (!(record.*which)) {
        record.*which = std::move(callback);
    }
    return Continues(sequence, stamp);
}

// Going latest first leaves the earliest start value standing when children share a property:
// after 0→5 and then 5→10, the second writes 5 and the first writes 0.
bool TweenEngine::RewindChildren(uint32_t sequence, uint32_t stamp, bool forgetStart) {
    const auto& items = records_[sequence].items;
    for (std::size_t i = items.size(); i-- > 0;) {
        const uint32_t child = items[i].child;
        if (child == SequenceItem::NoChild) {
            continue;
        }
        TweenRecord& record = records_[child];
        if (record.killed || !record.started) {
            continue;
        }
        if (!TargetAlive(record)) {
            KillSilently(child);
        } else {
            record.position = 0.0;
            record.completed = false;
            ApplyAt(child, 0, 0.0f);
            // Rewind wants start values read anew and OnStart fired again on the next run. Between
            // loops both are kept, so each loop replays the same values.
            if (forgetStart) {
                record.started = false;
            }
        }
        if (!Continues(sequence, stamp)) {
            return false;
        }
    }
    return true;
}

// ---- the frame ----

void TweenEngine::Update(float dt) {
    // A nested update would move records that a running step is still working on.
    if (updating_ || userDepth_ > 0) {
        Log::Warning("Tweens::Update called from inside a tween callback; ignored");
        return;
    }
    // A negative, NaN or infinite frame time counts as 0, but the step is still taken, so tweens
    // without a delay can start on it.
    const double realStep = std::isfinite(dt) && dt > 0.0f ? dt : 0.0;
    const double scaledStep = realStep * timeScale_;
    updating_ = true;
    // Tweens created by callbacks during this update wait for the next one.
    const std::size_t count = active_.size();
    // Walks by index, because callbacks may append to active_ and move its storage.
    for (std::size_t i = 0; i < count; ++i) {
        const uint32_t slot = active_[i];
        TweenRecord& record = records_[slot];
        if (!record.inUse || record.killed || record.parent != TweenRecord::NoParent) {
            continue;
        }
        if (!TargetAlive(record)) {
            KillSilently(slot);
            continue;
        }
        // A completed record is still here when its OnComplete paused it; it then waits for Rewind
        // or Kill.
        if (record.paused || record.completed) {
            continue;
        }
        Advance(slot, record.ignoreTimeScale ? realStep : scaledStep);
    }
    updating_ = false;
    // Called after the loop, since erasing from active_ earlier would shift the indices being
    // walked.
    Sweep();
}

} // namespace Platform
