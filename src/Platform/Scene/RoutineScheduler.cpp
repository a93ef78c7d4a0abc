/*
 * Started routines live in a table of reusable slots; each pass resumes the innermost frame of
 * those whose wait is due. A routine whose code is on the stack cannot be destroyed, so its slot
 * is marked executing and a stop only sets a flag. Resume or IsDue then finishes it once control
 * is back. Ids are not reused with the slot, which is how an old handle is told from the slot's
 * new routine.
 */
#include "Platform/Scene/RoutineScheduler.h"

#include "Platform/Log/Log.h"
#include "Platform/Scene/Component.h"
#include "Platform/Scene/Time.h"

#include <exception>
#include <utility>

namespace Platform {

namespace {

// Game and real times are sums of frame deltas; a wait that is due "exactly now" must not slip a frame.
constexpr double Tolerance = 1e-9;

void ReportException(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& exception) {
        Log::Exception(exception);
    } catch (...) {
        Log::Error("A routine ended with an exception that is not a std::exception");
    }
}

} // namespace

RoutineScheduler::~RoutineScheduler() {
    // Owners stop their routines when disabled, so none should be left; the owners may be gone, leave them be.
    for (Entry& entry : entries_) {
        if (entry.root) {
            // The slot is emptied first, so destructors of the routine's locals that query it find
            // nothing running.
            std::exchange(entry.root, {}).destroy();
        }
    }
}

RoutineHandle RoutineScheduler::Start(Component& owner, Routine routine) {
    Routine::Frame frame = routine.Release();
    if (!frame) {
        return {};
    }
    std::size_t slot = 0;
    if (!free_.empty()) {
        slot = free_.back();
        free_.pop_back();
    } else {
        slot = entries_.size();
        entries_.emplace_back();
    }
    const uint64_t id = nextId_++;
    entries_[slot] = Entry{frame, &owner, id, false};
    Routine::promise_type& promise = frame.promise();
    promise.scheduler = this;
    promise.root = frame;
    promise.leaf = frame;
    // Counted before the first run, because that run may already end the routine and Finish takes
    // the count down again.
    ++owner.routineCount_;
    // Built before Resume, which may free the slot; the handle returned can thus name a routine
    // that has already ended.
    const RoutineHandle handle{static_cast<uint32_t>(slot), id};
    Resume(slot);
    return handle;
}

void RoutineScheduler::Stop(RoutineHandle handle) {
    if (!IsRunning(handle)) {
        return;
    }
    Entry& entry = entries_[handle.slot];
    if (entry.executing) {
        entry.root.promise().stopRequested = true;
    } else {
        Finish(handle.slot);
    }
}

void RoutineScheduler::StopAll(const Component& owner) {
    // The count lets the scan stop early once the owner has none left. An executing routine is
    // only marked and still counts, so the scan then goes to the end of the table.
    for (std::size_t slot = 0; slot < entries_.size() && owner.routineCount_ > 0; ++slot) {
        Entry& entry = entries_[slot];
        if (!entry.root || entry.owner != &owner) {
            continue;
        }
        if (entry.executing) {
            entry.root.promise().stopRequested = true;
        } else {
            Finish(slot);
        }
    }
}

bool RoutineScheduler::IsRunning(RoutineHandle handle) const {
    if (handle.IsEmpty() || handle.slot >= entries_.size()) {
        return false;
    }
    const Entry& entry = entries_[handle.slot];
    // A routine marked to stop counts as ended at once, even while its code is still on the stack.
    return entry.root && entry.id == handle.id && !entry.root.promise().stopRequested;
}

void RoutineScheduler::Tick() {
    Pass(false);
}

void RoutineScheduler::TickFixedStep() {
    Pass(true);
}

void RoutineScheduler::Pass(bool fixedStep) {
    // Ids grow in starting order, so this separates out routines started during the pass. If it is
    // 8, a routine started now gets 8 and is skipped, even in a later slot: Start has already run
    // it to its first wait.
    const uint64_t startedBefore = nextId_;
    // By index: resumed code may start routines and so grow the table.
    for (std::size_t slot = 0; slot < entries_.size(); ++slot) {
        const Entry& entry = entries_[slot];
        if (!entry.root || entry.executing || entry.id >= startedBefore) {
            continue;
        }
        // The two kinds of pass split the waits between them: fixed-step waits are looked at only
        // after a step, all others only in Tick.
        const bool waitsForStep = entry.root.promise().leaf.promise().wait.kind == RoutineWait::Kind::FixedStep;
        if (waitsForStep == fixedStep && IsDue(slot)) {
            Resume(slot);
        }
    }
}

bool RoutineScheduler::IsDue(std::size_t slot) {
    const RoutineWait& wait = entries_[slot].root.promise().leaf.promise().wait;
    switch (wait.kind) {
    case RoutineWait::Kind::GameSeconds:
        return Time::GameTime() + Tolerance >= wait.until;
    case RoutineWait::Kind::RealSeconds:
        return Time::RealSinceStartup() + Tolerance >= wait.until;
    case RoutineWait::Kind::Frames:
        return Time::FrameCount() >= wait.count;
    case RoutineWait::Kind::FixedStep:
        return Time::StepCount() >= wait.count;
    case RoutineWait::Kind::Routine:
        // This also holds when the slot has passed to another routine, since the ids then differ.
        return !IsRunning(wait.other);
    case RoutineWait::Kind::Until: {
        // The predicate is user code: it may stop this very routine, whose frame holds the predicate.
        const std::function<bool()>* predicate = wait.predicate;
        // Marked as executing so that a Stop from inside the predicate sets the flag instead of
        // destroying the frame. The entry is indexed anew after the call because the predicate may
        // start routines and so move the table.
        entries_[slot].executing = true;
        bool due = false;
        try {
            due = (*predicate)();
        } catch (...) {
            ReportException(std::current_exception());
            // A predicate that throws ends its routine; the exception is logged and not passed
            // into the coroutine.
            entries_[slot].root.promise().stopRequested = true;
        }
        entries_[slot].executing = false;
        if (entries_[slot].root.promise().stopRequested) {
            Finish(slot);
            return false;
        }
        return due;
    }
    case RoutineWait::Kind::None:
        return false;
    }
    return false;
}

void RoutineScheduler::Resume(std::size_t slot) {
    Routine::Frame leaf = entries_[slot].root.promise().leaf;
    // Cleared before resuming, so that the old wait is not mistaken for one set by the code that
    // runs next.
    leaf.promise().wait = RoutineWait{};
    entries_[slot].executing = true;
    leaf.resume();
    // The slot is still ours: a routine that runs is never finished from elsewhere, only marked.
    Entry& entry = entries_[slot];
    entry.executing = false;
    Routine::promise_type& root = entry.root.promise();
    if (entry.root.done() || root.stopRequested) {
        // Only an exception that left the outermost frame is reported; one that a parent caught
        // around its co_await does not reach the root.
        if (entry.root.done() && root.exception) {
            ReportException(root.exception);
        }
        Finish(slot);
    }
}

void RoutineScheduler::Finish(std::size_t slot) {
    Entry& entry = entries_[slot];
    // The slot is released before the frame is destroyed, because destructors of the routine's
    // locals may call back into the scheduler and even reuse the slot. The owner must still exist
    // here, as its count is lowered. Destroying the root also frees nested frames, which are held
    // by Routine objects inside their parents' frames.
    const Routine::Frame root = std::exchange(entry.root, {});
    --entry.owner->routineCount_;
    entry.owner = nullptr;
    entry.id = 0;
    free_.push_back(static_cast<uint32_t>(slot));
    root.destroy();
}

} // namespace Platform
