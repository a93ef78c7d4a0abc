/*
 * Pins down the order in which a scene calls its components, from creation to teardown. A table
 * pairs a script with the log it must produce; the single test runs the script on a fresh harness
 * and compares the whole log, so a missing, extra or swapped callback fails it. Recorders append
 * "name.Callback" to that shared log, and scripts push "|" to show on which side of a moment a
 * callback fell. Awake, OnEnable and OnDisable come at once from the call that causes them, while
 * Start, the updates and OnDestroy wait for the loop or for the scene's end.
 */
#include "SceneTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace {

using Platform::GameObject;
using SceneTest::EventLog;
using SceneTest::Recorder;
using SceneTest::SceneHarness;

// One row of the table. The name becomes part of the test's name, and the script acts on the
// harness whose log is then compared with expected.
struct LifecycleCase {
    std::string name;
    std::function<void(SceneHarness&)> script;
    EventLog expected;
};

class SceneLifecycleTest : public testing::TestWithParam<LifecycleCase> {};

TEST_P(SceneLifecycleTest, CallbacksArriveInOrder) {
    SceneHarness harness;
    GetParam().script(harness);
    EXPECT_EQ(harness.log, GetParam().expected);
}

// Runs `action` on the first call only.
std::function<void()> Once(std::function<void()> action) {
    // The flag is set before the action runs, so a nested call would do nothing either. Scripts
    // need this because onUpdate fires on each step: a second b.Destroy() would go through a
    // reference to an object that is already gone.
    return [action = std::move(action), done = false]() mutable {
        if (!done) {
            done = true;
            action();
        }
    };
}

const std::vector<LifecycleCase> LifecycleCases = {
    {"ActiveObject",
     [](SceneHarness& f) {
         f.AddRecorder(f.GetScene().CreateObject("A"), "a");
         f.Step();
     },
     {"a.Awake", "a.OnEnable", "a.Start", "a.FixedUpdate", "a.Update"}},
    {"InactiveObjectIsCreatedButNotEnabled",
     [](SceneHarness& f) {
         GameObject& object = f.GetScene().CreateObject("A");
         // Switched off before the recorder is added, so adding it gives Awake alone; OnEnable and
         // Start follow when the object is switched on.
         object.SetActive(false);
         f.AddRecorder(object, "a");
         f.Step();
         f.log.push_back("|");
         object.SetActive(true);
         f.Step();
     },
     {"a.Awake", "|", "a.OnEnable", "a.Start", "a.FixedUpdate", "a.Update"}},
    {"ChildOfInactiveParentIsEnabledWithTheParent",
     [](SceneHarness& f) {
         GameObject& parent = f.GetScene().CreateObject("P");
         parent.SetActive(false);
         // The child is active itself, but its parent is not, and that is enough to hold back
         // OnEnable.
         f.AddRecorder(f.GetScene().CreateObject("C", &parent), "c");
         f.Step();
         f.log.push_back("|");
         parent.SetActive(true);
         f.Step();
     },
     {"c.Awake", "|", "c.OnEnable", "c.Start", "c.FixedUpdate", "c.Update"}},
    {"EnableTogglesStartOnlyOnce",
     [](SceneHarness& f) {
         Recorder& a = f.AddRecorder(f.GetScene().CreateObject("A"), "a");
         f.Step();
         a.SetEnabled(false);
         // Repeating the current state is no change: the log holds one OnDisable and, further
         // down, one OnEnable for two calls each.
         a.SetEnabled(false);
         f.Step();
         a.SetEnabled(true);
         a.SetEnabled(true);
         f.Step();
     },
     {"a.Awake", "a.OnEnable", "a.Start", "a.FixedUpdate", "a.Update", "a.OnDisable", "a.OnEnable", "a.FixedUpdate",
      "a.Update"}},
    {"DisabledBeforeItsFirstFrameStartsWhenEnabledAgain",
     [](SceneHarness& f) {
         GameObject& object = f.GetScene().CreateObject("A");
         f.AddRecorder(object, "a");
         // OnEnable has already come, so this gives OnDisable at once. Start is still owed and is
         // paid on the first step after the object is switched on again.
         object.SetActive(false);
         f.Step();
         object.SetActive(true);
         f.Step();
     },
     {"a.Awake", "a.OnEnable", "a.OnDisable", "a.OnEnable", "a.Start", "a.FixedUpdate", "a.Update"}},
    {"DestroyedDuringTheUpdateOfAnEarlierComponent",
     [](SceneHarness& f) {
         Recorder& a = f.AddRecorder(f.GetScene().CreateObject("A"), "a");
         GameObject& b = f.GetScene().CreateObject("B");
         f.AddRecorder(b, "b");
         // B loses its Update in this very frame because A's comes first. OnDisable is logged
         // inside the Destroy call, OnDestroy later in the same step.
         a.onUpdate = Once([&b] { b.Destroy(); });
         f.Step();
         f.Step();
     },
     {"a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable", "a.Start", "b.Start", "a.FixedUpdate", "b.FixedUpdate",
      "a.Update", "b.OnDisable", "b.OnDestroy", "a.FixedUpdate", "a.Update"}},
    {"DestroyedDuringTheUpdateOfALaterComponent",
     [](SceneHarness& f) {
         GameObject& a = f.GetScene().CreateObject("A");
         f.AddRecorder(a, "a");
         Recorder& b = f.AddRecorder(f.GetScene().CreateObject("B"), "b");
         // A has already had its Update when it is destroyed, so the first step logs both updates,
         // and A is absent from the second step.
         b.onUpdate = Once([&a] { a.Destroy(); });
         f.Step();
         f.Step();
     },
     {"a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable", "a.Start", "b.Start", "a.FixedUpdate", "b.FixedUpdate",
      "a.Update", "b.Update", "a.OnDisable", "a.OnDestroy", "b.FixedUpdate", "b.Update"}},
    {"DestroyOfAParentTakesTheSubtree",
     [](SceneHarness& f) {
         GameObject& parent = f.GetScene().CreateObject("P");
         GameObject& child = f.GetScene().CreateObject("C", &parent);
         f.AddRecorder(parent, "p").logUpdates = false;
         f.AddRecorder(child, "c").logUpdates = false;
         f.AddRecorder(f.GetScene().CreateObject("G", &child), "g").logUpdates = false;
         f.Step();
         // Drops the setup callbacks, so the log starts at the Destroy call.
         f.log.clear();
         // The whole subtree is disabled inside this call, parent first. The "|" pushed next shows
         // that OnDestroy waits for the following step, in the same order.
         parent.Destroy();
         f.log.push_back("|");
         f.Step();
     },
     {"p.OnDisable", "c.OnDisable", "g.OnDisable", "|", "p.OnDestroy", "c.OnDestroy", "g.OnDestroy"}},
    {"DestroyedBeforeItsFirstFrameNeverStarts",
     [](SceneHarness& f) {
         GameObject& object = f.GetScene().CreateObject("A");
         f.AddRecorder(object, "a");
         object.Destroy();
         f.Step();
     },
     {"a.Awake", "a.OnEnable", "a.OnDisable", "a.OnDestroy"}},
    {"DestroyedWhileInactiveIsNeverDisabled",
     [](SceneHarness& f) {
         GameObject& object = f.GetScene().CreateObject("A");
         object.SetActive(false);
         f.AddRecorder(object, "a");
         // The object was never enabled, so no OnDisable comes: the two callbacks are kept in
         // pairs.
         object.Destroy();
         f.Step();
     },
     {"a.Awake", "a.OnDestroy"}},
    {"InstantiateAwakesEveryComponentBeforeEnablingAny",
     [](SceneHarness& f) {
         // Components added in the setup function are enabled after it has returned. Adding to an
         // existing active object differs: there OnEnable follows Awake directly, component by
         // component.
         f.GetScene().Instantiate("X", nullptr, [&f](GameObject& object) {
             f.AddRecorder(object, "a");
             f.AddRecorder(object, "b");
         });
     },
     {"a.Awake", "b.Awake", "a.OnEnable", "b.OnEnable"}},
    {"InstantiateInactiveOnlyAwakes",
     [](SceneHarness& f) {
         // The last argument, false, makes the object inactive, so the step that follows adds
         // nothing to the log.
         f.GetScene().Instantiate(
             "X", nullptr, [&f](GameObject& object) { f.AddRecorder(object, "a"); }, false);
         f.Step();
     },
     {"a.Awake"}},
    {"MadeDuringUpdateStartsBeforeTheNextFixedStep",
     [](SceneHarness& f) {
         Recorder& a = f.AddRecorder(f.GetScene().CreateObject("A"), "a");
         // B gets Awake and OnEnable inside A's Update but no Update of its own in that frame. Its
         // Start comes in the next step, ahead of A's FixedUpdate.
         a.onUpdate = Once([&f] { f.AddRecorder(f.GetScene().CreateObject("B"), "b"); });
         f.Step();
         f.log.push_back("|");
         f.Step();
     },
     {"a.Awake", "a.OnEnable", "a.Start", "a.FixedUpdate", "a.Update", "b.Awake", "b.OnEnable", "|", "b.Start",
      "a.FixedUpdate", "b.FixedUpdate", "a.Update", "b.Update"}},
    {"MadeDuringAFixedStepStartsBeforeTheNextStep",
     [](SceneHarness& f) {
         Recorder& a = f.AddRecorder(f.GetScene().CreateObject("A"), "a");
         a.onFixedUpdate = Once([&f] { f.AddRecorder(f.GetScene().CreateObject("B"), "b"); });
         // 2 * FixedStep gives two fixed steps in one frame. B is made in the first and sits that
         // one out; it starts between the two and takes part in the second.
         f.Frame(2 * Platform::MainLoop::FixedStep);
     },
     {"a.Awake", "a.OnEnable", "a.Start", "a.FixedUpdate", "b.Awake", "b.OnEnable", "b.Start", "a.FixedUpdate",
      "b.FixedUpdate", "a.Update", "b.Update"}},
    {"ParentsBeforeChildrenEvenWhenTheParentsComponentCameLater",
     [](SceneHarness& f) {
         GameObject& parent = f.GetScene().CreateObject("P");
         f.AddRecorder(f.GetScene().CreateObject("C", &parent), "c");
         // The child's recorder is added first, yet the parent's runs first: order follows the
         // objects, not the time of adding.
         f.AddRecorder(parent, "p");
         f.log.clear();
         f.Step();
     },
     {"p.Start", "c.Start", "p.FixedUpdate", "c.FixedUpdate", "p.Update", "c.Update"}},
    {"ComponentAddedLaterToAnOlderObjectRunsAtItsObjectsPlace",
     [](SceneHarness& f) {
         GameObject& first = f.GetScene().CreateObject("First");
         f.AddRecorder(first, "a").logUpdates = false;
         f.AddRecorder(f.GetScene().CreateObject("Second"), "b");
         f.Step();
         // By now B has been running for a step, but a2 belongs to the older object and so is
         // called before it. The first recorder stays silent, as its logUpdates is off.
         f.AddRecorder(first, "a2");
         f.log.clear();
         f.Step();
     },
     {"a2.Start", "a2.FixedUpdate", "b.FixedUpdate", "a2.Update", "b.Update"}},
    {"SiblingOrderDoesNotChangeTheCallbackOrder",
     [](SceneHarness& f) {
         f.AddRecorder(f.GetScene().CreateObject("A"), "a");
         GameObject& b = f.GetScene().CreateObject("B");
         f.AddRecorder(b, "b");
         // Moves B ahead of A among the siblings; the callbacks still go to A first.
         b.SetAsFirstSibling();
         f.log.clear();
         f.Step();
     },
     {"a.Start", "b.Start", "a.FixedUpdate", "b.FixedUpdate", "a.Update", "b.Update"}},
    {"ReparentingUnderAnInactiveParentDisables",
     [](SceneHarness& f) {
         GameObject& hidden = f.GetScene().CreateObject("Hidden");
         hidden.SetActive(false);
         GameObject& a = f.GetScene().CreateObject("A");
         f.AddRecorder(a, "a").logUpdates = false;
         // Moving under an inactive parent disables at once, and moving back to the root enables
         // at once, with no step in between.
         a.SetParent(&hidden);
         a.SetParent(nullptr);
     },
     {"a.Awake", "a.OnEnable", "a.OnDisable", "a.OnEnable"}},
    {"SceneTeardownDisablesThenDestroys",
     [](SceneHarness& f) {
         EventLog& log = f.log;
         {
             // A separate scene that ends with this block, writing to the harness's log, which
             // outlives it. Its destructor disables both components before it destroys either.
             Platform::Scene scene;
             scene.CreateObject("A").AddComponent<Recorder>(log, "a");
             scene.CreateObject("B").AddComponent<Recorder>(log, "b");
         }
     },
     {"a.Awake", "a.OnEnable", "b.Awake", "b.OnEnable", "a.OnDisable", "b.OnDisable", "a.OnDestroy", "b.OnDestroy"}},
};

// The case names become test names, so they must be unique and made of letters, digits and
// underscores.
INSTANTIATE_TEST_SUITE_P(Scene, SceneLifecycleTest, testing::ValuesIn(LifecycleCases),
                         [](const testing::TestParamInfo<LifecycleCase>& param) { return param.param.name; });

} // namespace
