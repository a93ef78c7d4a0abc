/*
 * Checks coroutine routines: when they resume, what stops them, and how they await one another.
 * StartRoutine runs the body at once up to its first real pause, and the loop later resumes it in
 * a frame or a fixed step. Test routines record the frame number, or a line of text, when they get
 * past a wait, so timing can be compared as a list; 0 means before the first frame. Routines hold
 * references to test locals, and those must live until the routine has ended or been stopped.
 */
#include "SceneTestSupport.h"

#include "Platform/Log/Log.h"
#include "Platform/Scene/Routine.h"
#include "Platform/Scene/Time.h"
#include "Platform/Scene/Wait.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace {

using Platform::Component;
using Platform::GameObject;
using Platform::Routine;
using Platform::RoutineHandle;
using Platform::Time;
using Platform::Wait;
using SceneTest::SceneFixture;
using SceneTest::SceneHarness;

// Frames at which a routine went on past a wait.
using Marks = std::vector<uint64_t>;

void Mark(Marks& marks) {
    marks.push_back(Time::FrameCount());
}

// Sets a flag when the routine's frame is destroyed, whether it finished or was stopped.
struct FrameProbe {
    bool* destroyed;
    ~FrameProbe() { *destroyed = true; }
};

// A component that only hosts routines.
class Host : public Component {};

// The wait is taken by value, so the coroutine keeps its own copy; a reference to the caller's
// temporary would dangle after the first pause. The marks are a reference and must outlive the
// routine.
Routine AwaitOnce(Marks& marks, Wait wait) {
    co_await wait;
    Mark(marks);
}

Routine AwaitRepeatedly(Marks& marks, Wait wait, int times) {
    for (int i = 0; i < times; ++i) {
        co_await wait; // one wait object, awaited again on every turn
        Mark(marks);
    }
}

Routine FramesForever(Marks& marks, bool& destroyed) {
    // A local of the coroutine, so its destructor shows when the frame goes away, even though the
    // loop below never ends.
    FrameProbe probe{&destroyed};
    while (true) {
        co_await Platform::WaitFrames(1);
        Mark(marks);
    }
}

struct WaitCase {
    std::string name;
    // Makes the routine instead of holding one, because the marks it writes to exist only once the
    // test runs.
    std::function<Routine(Marks&)> routine;
    double delta;
    int frames;
    Marks expected;
};

class SceneRoutineWaitTest : public testing::TestWithParam<WaitCase> {};

TEST_P(SceneRoutineWaitTest, ResumesOnTheRightFrame) {
    SceneHarness h;
    Marks marks;
    auto& host = h.GetScene().CreateObject("Host").AddComponent<Host>();
    // Started before the first frame, when the frame count is 0; a wait that does not pause
    // therefore marks 0.
    host.StartRoutine(GetParam().routine(marks));
    h.Frames(GetParam().frames, GetParam().delta);
    EXPECT_EQ(marks, GetParam().expected);
}

// Returns an int, so the case that uses it also covers a predicate whose result merely converts to
// bool.
int FrameFive() {
    return Time::FrameCount() >= 5 ? 1 : 0;
}

// Some results are easy to mix up. A negative WaitSeconds still waits for the next frame's pass
// and marks 1, while WaitFrames(0) and a predicate that is already true do not pause and mark 0. A
// reused WaitSeconds(0.1) counts from each await, not from its creation: with frames of 0.05 s it
// is due on frames 2, 4 and 6.
const std::vector<WaitCase> WaitCases = {
    // Game time 0.016, 0.032, 0.048, 0.064: the first frame at or past 0.05 is the 4th.
    {"SecondsInGameTime", [](Marks& m) { return AwaitOnce(m, Platform::WaitSeconds(0.05)); }, 0.016, 10, {4}},
    // Eight frames of 0.1 s sum to 0.7999999999999999 in binary: still due on the 8th.
    {"SecondsDueExactlyOnAFrame", [](Marks& m) { return AwaitOnce(m, Platform::WaitSeconds(0.8)); }, 0.1, 10, {8}},
    {"ReusedSecondsWaitRestartsAtEachAwait",
     [](Marks& m) { return AwaitRepeatedly(m, Platform::WaitSeconds(0.1), 3); },
     0.05,
     10,
     {2, 4, 6}},
    {"NonPositiveSecondsGoOnInThisFramesPass",
     [](Marks& m) { return AwaitOnce(m, Platform::WaitSeconds(-1.0)); },
     0.016,
     3,
     {1}},
    {"SecondsInRealTime", [](Marks& m) { return AwaitOnce(m, Platform::WaitSecondsRealtime(0.05)); }, 0.016, 10, {4}},
    {"Frames", [](Marks& m) { return AwaitOnce(m, Platform::WaitFrames(3)); }, 0.016, 10, {3}},
    {"OneFrameAtATime", [](Marks& m) { return AwaitRepeatedly(m, Platform::WaitFrames(1), 3); }, 0.016, 10, {1, 2, 3}},
    {"ZeroFramesDoesNotPause", [](Marks& m) { return AwaitOnce(m, Platform::WaitFrames(0)); }, 0.016, 3, {0}},
    {"UntilAskedOncePerFrame",
     [](Marks& m) { return AwaitOnce(m, Platform::WaitUntil([] { return FrameFive(); })); },
     0.016,
     10,
     {5}},
    {"UntilAlreadyTrueDoesNotPause",
     [](Marks& m) { return AwaitOnce(m, Platform::WaitUntil([] { return true; })); },
     0.016,
     3,
     {0}},
    // Frames of 0.01 s: a step every second frame.
    {"FixedStep", [](Marks& m) { return AwaitRepeatedly(m, Platform::WaitFixedStep(), 2); }, 0.01, 10, {2, 4}},
    // Frames of 0.05 s run two or three steps; each awaited step is a separate one.
    {"FixedStepsWithinOneFrame",
     [](Marks& m) { return AwaitRepeatedly(m, Platform::WaitFixedStep(), 3); },
     0.05,
     2,
     {1, 1, 2}},
};

INSTANTIATE_TEST_SUITE_P(Scene, SceneRoutineWaitTest, testing::ValuesIn(WaitCases),
                         [](const testing::TestParamInfo<WaitCase>& param) { return param.param.name; });

class SceneRoutineTest : public SceneFixture {
public:
    Host& AddHost(GameObject& object) { return object.AddComponent<Host>(); }
};

TEST_F(SceneRoutineTest, GameTimeWaitsStandStillWhileSuspendedRealTimeWaitsDoNot) {
    Marks game;
    Marks real;
    Host& host = AddHost(GetScene().CreateObject("Host"));
    host.StartRoutine(AwaitOnce(game, Platform::WaitSeconds(1.0)));
    host.StartRoutine(AwaitOnce(real, Platform::WaitSecondsRealtime(1.0)));
    Frames(5, 0.1);
    loop.Suspend();
    // Both waits have half a second behind them here. The 30 s reach the real-time wait alone,
    // which is overdue by frame 6, while game time there is 0.6.
    clock.Advance(30.0);
    loop.Resume();
    Frame(0.1); // frame 6
    EXPECT_EQ(real, Marks{6});
    EXPECT_TRUE(game.empty());
    Frames(4, 0.1); // game time reaches 1.0 on frame 10
    EXPECT_EQ(game, Marks{10});
}

// One way of ending a routine. The function is handed everything that could be used to stop it and
// picks what it needs.
struct StopCase {
    std::string name;
    std::function<void(GameObject& parent, GameObject& object, Host& host, RoutineHandle routine)> stop;
};

class SceneRoutineStopTest : public testing::TestWithParam<StopCase> {};

TEST_P(SceneRoutineStopTest, RoutineStopsWithItsOwner) {
    SceneHarness h;
    GameObject& parent = h.GetScene().CreateObject("Parent");
    GameObject& object = h.GetScene().CreateObject("Object", &parent);
    Host& host = object.AddComponent<Host>();
    Marks marks;
    bool destroyed = false;
    const RoutineHandle handle = host.StartRoutine(FramesForever(marks, destroyed));
    h.Frames(2, 0.01);
    // Proves the routine was really running, so the unchanged marks at the end mean something.
    ASSERT_EQ(marks, (Marks{1, 2}));

    GetParam().stop(parent, object, host, handle);
    // No frame has run since the stop, so the routine's locals must be destroyed by the stopping
    // call itself.
    EXPECT_TRUE(destroyed) << "the routine's frame goes at once, with its locals";
    EXPECT_FALSE(host.IsRoutineRunning(handle));
    // Coming back to life does not revive the routine.
    if (!object.IsDestroyed()) {
        // Switches on the parent, the object and the component alike, since the test does not know
        // which of them the case turned off. A destroyed object is left out.
        parent.SetActive(true);
        object.SetActive(true);
        host.SetEnabled(true);
    }
    h.Frames(3, 0.01);
    EXPECT_EQ(marks, (Marks{1, 2}));
    EXPECT_EQ(h.GetScene().Routines().RunningCount(), 0U);
}

INSTANTIATE_TEST_SUITE_P(
    Scene, SceneRoutineStopTest,
    testing::Values(
        StopCase{"ComponentDisabled",
                 [](GameObject&, GameObject&, Host& host, RoutineHandle) { host.SetEnabled(false); }},
        StopCase{"ObjectDeactivated",
                 [](GameObject&, GameObject& object, Host&, RoutineHandle) { object.SetActive(false); }},
        StopCase{"ParentDeactivated",
                 [](GameObject& parent, GameObject&, Host&, RoutineHandle) { parent.SetActive(false); }},
        StopCase{"ObjectDestroyed", [](GameObject&, GameObject& object, Host&, RoutineHandle) { object.Destroy(); }},
        StopCase{"ParentDestroyed", [](GameObject& parent, GameObject&, Host&, RoutineHandle) { parent.Destroy(); }},
        StopCase{"StoppedByHandle",
                 [](GameObject&, GameObject&, Host& host, RoutineHandle routine) { host.StopRoutine(routine); }},
        StopCase{"AllStopped", [](GameObject&, GameObject&, Host& host, RoutineHandle) { host.StopAllRoutines(); }}),
    [](const testing::TestParamInfo<StopCase>& param) { return param.param.name; });

// The handle comes by reference because its value is not known until StartRoutine returns, and
// StartRoutine has by then run the body to its first wait. That wait must stay ahead of the use of
// self, which would otherwise still be empty.
Routine StopsItself(Marks& marks, Component& owner, RoutineHandle& self, bool& afterWait) {
    co_await Platform::WaitFrames(1);
    Mark(marks);
    owner.StopRoutine(self);
    Mark(marks); // still runs: a routine that stops itself ends at its next wait
    co_await Platform::WaitFrames(1);
    afterWait = true;
}

TEST_F(SceneRoutineTest, RoutineStoppedFromInsideEndsAtItsNextWait) {
    Host& host = AddHost(GetScene().CreateObject("Host"));
    Marks marks;
    RoutineHandle self;
    bool afterWait = false;
    self = host.StartRoutine(StopsItself(marks, host, self, afterWait));
    Frames(3, 0.01);
    // Both marks fall in frame 1, one before and one after the routine stopped itself.
    EXPECT_EQ(marks, (Marks{1, 1}));
    EXPECT_FALSE(afterWait);
    EXPECT_FALSE(host.IsRoutineRunning(self));
    EXPECT_EQ(GetScene().Routines().RunningCount(), 0U);
}

Routine DestroysItsOwner(Marks& marks, GameObject& object, bool& destroyed) {
    FrameProbe probe{&destroyed};
    co_await Platform::WaitFrames(1);
    object.Destroy();
    Mark(marks); // the owner is dead but still in memory until the end of the frame
    co_await Platform::WaitFrames(1);
    Mark(marks);
}

TEST_F(SceneRoutineTest, RoutineThatDestroysItsOwnObjectEndsSafely) {
    GameObject& object = GetScene().CreateObject("Host");
    // A Recorder hosts the routine here, so that the log also shows the callbacks of the destroyed
    // owner.
    auto& recorder = AddRecorder(object, "host");
    recorder.logUpdates = false;
    Marks marks;
    bool destroyed = false;
    // The object is gone after these frames, so the checks read test locals and the log, not the
    // object or the recorder.
    recorder.StartRoutine(DestroysItsOwner(marks, object, destroyed));
    Frames(3, 0.01);
    EXPECT_EQ(marks, Marks{1});
    EXPECT_TRUE(destroyed);
    EXPECT_EQ(log,
              (SceneTest::EventLog{"host.Awake", "host.OnEnable", "host.Start", "host.OnDisable", "host.OnDestroy"}));
}

// Disabling the owner stops the routine while its own predicate is still on the call stack. The
// coroutine lambda gets what it needs as parameters, not captures: the lambda is a temporary that
// is gone after the StartRoutine line, while parameters are kept in the coroutine's frame.
TEST_F(SceneRoutineTest, PredicateThatStopsItsOwnRoutineIsSafe) {
    Host& host = AddHost(GetScene().CreateObject("Host"));
    Marks marks;
    bool first = true;
    // The first ask (at the await) says no; the per-frame ask disables the owner.
    host.StartRoutine([](Marks& m, Host& h, bool& f) -> Routine {
        co_await Platform::WaitUntil([&h, &f] {
            if (f) {
                f = false;
                return false;
            }
            // Stops the routine that is asking. The true returned next must not resume it, so no
            // mark is made.
            h.SetEnabled(false);
            return true;
        });
        Mark(m);
    }(marks, host, first));
    Frames(2, 0.01);
    EXPECT_TRUE(marks.empty());
    EXPECT_EQ(GetScene().Routines().RunningCount(), 0U);
}

Routine Child(std::vector<std::string>& trace, int frames) {
    trace.push_back("child begins " + std::to_string(Time::FrameCount()));
    co_await Platform::WaitFrames(frames);
    trace.push_back("child ends " + std::to_string(Time::FrameCount()));
}

// Awaits two children in turn. A child begins within the await itself, and the parent goes on in
// the same frame in which the child ends.
Routine Parent(std::vector<std::string>& trace) {
    trace.push_back("parent begins");
    co_await Child(trace, 2);
    trace.push_back("parent goes on " + std::to_string(Time::FrameCount()));
    co_await Child(trace, 1);
    trace.push_back("parent ends " + std::to_string(Time::FrameCount()));
}

TEST_F(SceneRoutineTest, AwaitedRoutineRunsInsideTheAwaitingOne) {
    Host& host = AddHost(GetScene().CreateObject("Host"));
    std::vector<std::string> trace;
    const RoutineHandle handle = host.StartRoutine(Parent(trace));
    Frames(5, 0.01);
    // The first child waits two frames from 0 and ends at 2; the second begins right there, waits
    // one frame and ends at 3.
    EXPECT_EQ(trace, (std::vector<std::string>{"parent begins", "child begins 0", "child ends 2", "parent goes on 2",
                                               "child begins 2", "child ends 3", "parent ends 3"}));
    EXPECT_FALSE(host.IsRoutineRunning(handle));
}

Routine Failing() {
    // Pauses first, so the exception is thrown when the loop resumes the routine and not inside
    // StartRoutine.
    co_await Platform::WaitFrames(1);
    throw std::runtime_error("lost connection");
}

Routine CatchesChildFailure(std::string& caught) {
    try {
        // The child's exception is raised again at this await, where an ordinary catch can take
        // it.
        co_await Failing();
    } catch (const std::runtime_error& error) {
        caught = error.what();
    }
}

TEST_F(SceneRoutineTest, ExceptionOfAnAwaitedRoutineComesOutOfTheAwait) {
    Host& host = AddHost(GetScene().CreateObject("Host"));
    std::string caught;
    host.StartRoutine(CatchesChildFailure(caught));
    Frames(2, 0.01);
    EXPECT_EQ(caught, "lost connection");
}

TEST_F(SceneRoutineTest, UncaughtExceptionIsLoggedAndEndsOnlyThatRoutine) {
    std::vector<std::string> logged;
    Platform::Log::SetSinkForTests([&logged](Platform::Log::LogType type, std::string_view text) {
        if (type == Platform::Log::LogType::Exception) {
            logged.emplace_back(text);
        }
    });
    Host& host = AddHost(GetScene().CreateObject("Host"));
    Marks marks;
    bool destroyed = false;
    // Started first, so it fails ahead of the endless routine in the same pass, which must still
    // reach the other one and give it mark 1.
    host.StartRoutine(Failing());
    host.StartRoutine(FramesForever(marks, destroyed));
    Frames(3, 0.01);
    // Removed before the vector it writes to goes out of scope.
    Platform::Log::SetSinkForTests({});
    EXPECT_EQ(logged, std::vector<std::string>{"lost connection"});
    EXPECT_EQ(marks, (Marks{1, 2, 3}));
    EXPECT_EQ(GetScene().Routines().RunningCount(), 1U);
    host.StopAllRoutines(); // before the locals it writes to go away
}

// An endless routine awaiting another endless one, with a probe in each, to show that destroying
// the outer frame takes the inner one along. The inner lambda takes its flag as a parameter
// because a coroutine's frame does not keep a lambda's captures.
Routine NestedForever(bool& parentGone, bool& childGone) {
    FrameProbe probe{&parentGone};
    co_await [](bool& gone) -> Routine {
        FrameProbe inner{&gone};
        while (true) {
            co_await Platform::WaitFrames(1);
        }
    }(childGone);
}

TEST_F(SceneRoutineTest, StoppingARoutineStopsTheRoutineItAwaits) {
    GameObject& object = GetScene().CreateObject("Host");
    Host& host = AddHost(object);
    bool parentGone = false;
    bool childGone = false;
    host.StartRoutine(NestedForever(parentGone, childGone));
    Frames(2, 0.01);
    object.SetActive(false);
    EXPECT_TRUE(parentGone);
    EXPECT_TRUE(childGone);
}

// Waits on a handle, not on a routine of its own: the other routine runs independently and may
// belong to another component.
Routine Waiter(std::vector<std::string>& trace, RoutineHandle other) {
    co_await other;
    trace.push_back("waiter " + std::to_string(Time::FrameCount()));
}

Routine Worker(std::vector<std::string>& trace, int frames) {
    co_await Platform::WaitFrames(frames);
    trace.push_back("worker " + std::to_string(Time::FrameCount()));
}

TEST_F(SceneRoutineTest, AwaitingAHandleWaitsUntilThatRoutineEnds) {
    Host& host = AddHost(GetScene().CreateObject("Host"));
    Host& other = AddHost(GetScene().CreateObject("Other"));
    std::vector<std::string> trace;
    const RoutineHandle finishing = other.StartRoutine(Worker(trace, 2));
    // Would need 100 frames, so it cannot finish during the test and ends by being stopped.
    const RoutineHandle stopped = other.StartRoutine(Worker(trace, 100));
    host.StartRoutine(Waiter(trace, finishing));
    host.StartRoutine(Waiter(trace, stopped));
    // An empty handle does not pause, so "waiter 0" is logged during this call, ahead of the other
    // entries.
    host.StartRoutine(Waiter(trace, RoutineHandle{})); // nothing to wait for
    Frames(3, 0.01);
    // Stopped between frames 3 and 4, so its waiter notices on frame 4. A stop releases a waiter
    // just as a normal end does.
    other.StopRoutine(stopped);
    Frames(2, 0.01);
    // Routines are looked at in the order they started: the waiter sees its worker end in the same frame.
    EXPECT_EQ(trace, (std::vector<std::string>{"waiter 0", "worker 2", "waiter 2", "waiter 4"}));
}

Routine Starter(std::vector<std::string>& trace, Host& host) {
    trace.push_back("starter begins");
    // Runs the worker to its end inside this call, since waiting zero frames does not pause;
    // "worker 0" thus lands between the starter's own two lines.
    host.StartRoutine(Worker(trace, 0));
    trace.push_back("starter goes on");
    co_await Platform::WaitFrames(1);
    trace.push_back("starter ends");
}

TEST_F(SceneRoutineTest, RoutineMayStartAnotherWhichRunsAtOnce) {
    Host& host = AddHost(GetScene().CreateObject("Host"));
    std::vector<std::string> trace;
    host.StartRoutine(Starter(trace, host));
    Frame(0.01);
    EXPECT_EQ(trace, (std::vector<std::string>{"starter begins", "worker 0", "starter goes on", "starter ends"}));
}

TEST_F(SceneRoutineTest, InactiveComponentStartsNoRoutine) {
    GameObject& object = GetScene().CreateObject("Host");
    object.SetActive(false);
    Host& host = AddHost(object);
    Marks marks;
    bool destroyed = false;
    const RoutineHandle handle = host.StartRoutine(FramesForever(marks, destroyed));
    // The refused start shows as an empty handle. Nothing is queued for later either, as
    // activating the object below brings no marks.
    EXPECT_TRUE(handle.IsEmpty());
    EXPECT_EQ(GetScene().Routines().RunningCount(), 0U);
    object.SetActive(true);
    Frames(2, 0.01);
    EXPECT_TRUE(marks.empty());
}

// Awake comes before OnEnable, so a start from there must be accepted although the component has
// not had OnEnable yet. The routine writes to members of its own component, so it may go on
// running after the test's locals are gone.
TEST_F(SceneRoutineTest, RoutineStartedInAwakeOfAnActiveObjectRuns) {
    class StartsInAwake : public Component {
    public:
        Marks marks;
        bool destroyed = false;

    protected:
        void Awake() override { StartRoutine(FramesForever(marks, destroyed)); }
    };
    auto& component = GetScene().CreateObject("Host").AddComponent<StartsInAwake>();
    Frames(2, 0.01);
    EXPECT_EQ(component.marks, (Marks{1, 2}));
}

} // namespace
