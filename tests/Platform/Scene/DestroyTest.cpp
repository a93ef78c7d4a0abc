/*
 * Pins down destruction in two stages. Destroy takes an object and its children out of the tree,
 * kills every Ref to them and sends OnDisable at once; OnDestroy and the release of memory wait
 * for the end of the frame. The tests drive frames through the fixture and compare the recorded
 * callbacks in exact order. After the frame that frees an object, plain references to it dangle,
 * so only Refs, flags and the log are read.
 */
#include "SceneTestSupport.h"

#include "Platform/Scene/Ref.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>

namespace {

using Platform::GameObject;
using Platform::Ref;
using SceneTest::Recorder;
using SceneTest::SceneFixture;

class SceneDestroyTest : public SceneFixture {};

TEST_F(SceneDestroyTest, RefDiesAtOnceTheObjectIsFreedAtTheEndOfTheFrame) {
    GameObject& parent = GetScene().CreateObject("Parent");
    GameObject& child = GetScene().CreateObject("Child", &parent);
    Recorder& recorder = AddRecorder(child, "c");
    const Ref<GameObject> parentRef(parent);
    const Ref<GameObject> childRef(child);
    const Ref<Recorder> recorderRef(recorder);
    // A weak pointer does not keep the object in memory, so it can tell freed from merely dead,
    // which IsAlive cannot.
    const std::weak_ptr<const void> memory = childRef.Anchor();
    Step();
    ASSERT_TRUE(childRef.IsAlive());
    ASSERT_EQ(recorderRef.Get(), &recorder);

    parent.Destroy();
    EXPECT_FALSE(parentRef.IsAlive());
    EXPECT_FALSE(childRef.IsAlive());
    EXPECT_FALSE(recorderRef) << "a component dies with its object";
    EXPECT_EQ(recorderRef.Get(), nullptr);
    EXPECT_THROW(static_cast<void>(childRef->Name()), std::logic_error) << "reaching through a dead Ref is refused";
    EXPECT_FALSE(memory.expired()) << "still in memory: code on the stack may still use it";
    EXPECT_EQ(GetScene().Find("Parent"), nullptr) << "it left the tree at once";
    EXPECT_TRUE(GetScene().Roots().empty());

    Step();
    EXPECT_TRUE(memory.expired());
    EXPECT_FALSE(childRef.IsAlive());
}

TEST_F(SceneDestroyTest, DestroyedChildNoLongerCountsAmongTheChildren) {
    GameObject& list = GetScene().CreateObject("List");
    GetScene().CreateObject("Row0", &list);
    GameObject& row1 = GetScene().CreateObject("Row1", &list);
    GetScene().CreateObject("Row2", &list);
    row1.Destroy();
    // Has to hold before index 1 is read below. The rows close up in order, so Row2 takes the
    // place of Row1.
    ASSERT_EQ(list.Children().size(), 2U);
    EXPECT_EQ(list.Children()[1]->Name(), "Row2");
    EXPECT_EQ(GetScene().Find("List/Row1"), nullptr);
}

TEST_F(SceneDestroyTest, ObjectThatDestroysItselfInItsUpdateIsSafe) {
    GameObject& object = GetScene().CreateObject("Popup");
    Recorder& recorder = AddRecorder(object, "popup");
    recorder.logUpdates = false;
    bool afterDestroy = false;
    recorder.onUpdate = [&recorder, &object, &afterDestroy] {
        object.Destroy();
        object.Destroy(); // twice does nothing more
        // Still in memory and safe to touch until the frame ends.
        afterDestroy = recorder.IsDestroyed() && !recorder.IsActiveAndEnabled() && object.Name() == "Popup";
    };
    Step();
    // A further frame shows that nothing more is called once the object is gone.
    Step();
    EXPECT_TRUE(afterDestroy);
    EXPECT_EQ(log, (SceneTest::EventLog{"popup.Awake", "popup.OnEnable", "popup.Start", "popup.OnDisable",
                                        "popup.OnDestroy"}));
}

TEST_F(SceneDestroyTest, ObjectDestroyedInAFixedStepGetsNoMoreCallbacksThatFrame) {
    GameObject& spark = GetScene().CreateObject("Spark");
    AddRecorder(spark, "spark");
    Recorder& field = AddRecorder(GetScene().CreateObject("Field"), "field");
    field.logUpdates = false;
    // Spark was created first and has had its FixedUpdate when field destroys it. The log
    // therefore holds one spark.FixedUpdate, and no later step or Update of spark.
    field.onFixedUpdate = [&spark] { spark.Destroy(); };
    Frame(0.06);
    EXPECT_EQ(log, (SceneTest::EventLog{"spark.Awake", "spark.OnEnable", "field.Awake", "field.OnEnable", "spark.Start",
                                        "field.Start", "spark.FixedUpdate", "spark.OnDisable", "spark.OnDestroy"}));
}

TEST_F(SceneDestroyTest, OnDestroyMayDestroyAndCreateOtherObjects) {
    GameObject& a = GetScene().CreateObject("A");
    GameObject& b = GetScene().CreateObject("B");
    // Added before the recorder of A, which is why b.Awake leads the log.
    AddRecorder(b, "b").logUpdates = false;
    Recorder& ra = AddRecorder(a, "a");
    ra.logUpdates = false;
    GameObject* replacement = nullptr;
    // Runs during the clean-up at the end of the frame. B, destroyed here, still gets its
    // OnDestroy in that same clean-up, and the replacement wakes at once but is not started within
    // this Step.
    ra.onDestroy = [this, &b, &replacement] {
        b.Destroy();
        replacement = &GetScene().CreateObject("Replacement");
        AddRecorder(*replacement, "r").logUpdates = false;
    };
    a.Destroy();
    // A was destroyed before its first frame, so it has no Start in the log, yet OnDestroy still
    // reaches it because it had woken.
    Step();
    EXPECT_EQ(log, (SceneTest::EventLog{"b.Awake", "b.OnEnable", "a.Awake", "a.OnEnable", "a.OnDisable", "b.Start",
                                        "a.OnDestroy", "b.OnDisable", "r.Awake", "r.OnEnable", "b.OnDestroy"}));
    ASSERT_EQ(GetScene().Roots().size(), 1U);
    EXPECT_EQ(GetScene().Roots()[0].get(), replacement);
}

TEST_F(SceneDestroyTest, ChildMadeUnderADestroyedParentIsDeadAtOnce) {
    GameObject& parent = GetScene().CreateObject("Parent");
    parent.Destroy();
    // Creation still returns a usable object rather than failing; it is simply born destroyed, and
    // may be touched until the next Step.
    GameObject& late = GetScene().CreateObject("Late", &parent);
    Recorder& recorder = AddRecorder(late, "late");
    EXPECT_TRUE(late.IsDestroyed());
    EXPECT_FALSE(Ref<Recorder>(recorder).IsAlive());
    Step();
    EXPECT_TRUE(log.empty()) << "no callback reaches a component of a dead object";
}

TEST_F(SceneDestroyTest, RefsCompareByTargetAndOutliveIt) {
    GameObject& a = GetScene().CreateObject("A");
    GameObject& b = GetScene().CreateObject("B");
    const Ref<GameObject> refA(a);
    EXPECT_TRUE(refA == Ref<GameObject>(&a));
    EXPECT_FALSE(refA == Ref<GameObject>(b));
    EXPECT_FALSE(Ref<GameObject>().IsAlive());
    EXPECT_FALSE(Ref<GameObject>(nullptr).IsAlive());
    a.Destroy();
    // From here on a is a dangling reference, so the checks below go through refA alone.
    Step();
    EXPECT_FALSE(refA.IsAlive()) << "safe to ask after the object was freed";
    EXPECT_EQ(refA.Get(), nullptr);
    EXPECT_TRUE(refA == refA);
}

TEST_F(SceneDestroyTest, RefToABaseTypeFollowsTheSameTarget) {
    Recorder& recorder = AddRecorder(GetScene().CreateObject("A"), "a");
    // Converted from a temporary Ref that is gone after this line; the base Ref goes on tracking
    // the recorder by itself.
    const Ref<Platform::Component> base = Ref<Recorder>(recorder);
    EXPECT_EQ(base.Get(), &recorder);
    recorder.GetGameObject().Destroy();
    // No Step is needed: the base Ref dies with Destroy, just as a Ref to the exact type does.
    EXPECT_FALSE(base.IsAlive());
}

} // namespace
