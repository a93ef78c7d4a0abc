/*
 * Drives the global event lists of EventBus through adds, removals and raises, and checks which
 * handlers run, in what order and with what arguments. Handlers append text to one shared list, so
 * a whole call sequence is compared in a single expectation. The subscription rules sit in a
 * table: a row's arrange step subscribes probes and may give them actions that change the lists or
 * raise again in the middle of a raise. Since the lists outlive a test, they are reset around each
 * test and again before each table row.
 */
#include "EventBus.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using Calls = std::vector<std::string>;

// A subscriber that records its calls on OnMoneyChanged and may act while being called.
class Probe {
public:
    Probe(std::string name, Calls& calls) : name_(std::move(name)), calls_(calls) {}

    void OnMoney(double money, bool skipAudio) {
        // The label encodes the arguments, and the common raise (1, true) stays bare: probe A
        // gives "A" for (1, true), "A@2" for (2, true) and "A~@7" for (7, false). The amount is
        // cut to an int for the text.
        calls_.push_back(name_ + (skipAudio ? "" : "~") + (money == 1.0 ? "" : "@" + std::to_string(int(money))));
        // Counted before the action runs, so a raise nested inside the action sees the next
        // number. An action that tests for call 1 therefore does not start itself again.
        ++callCount_;
        if (action_) {
            action_(callCount_);
        }
    }
    // Has the signature of OnMoney, so it fits the same event list, and serves as a method that
    // was not subscribed.
    void OnOther(double, bool) { calls_.push_back(name_ + ".other"); }

    // Runs after the call is recorded, with the number of this probe's calls so far.
    std::function<void(int)> action_;

private:
    std::string name_;
    Calls& calls_;
    int callCount_ = 0;
};

void Subscribe(Probe& probe) {
    EventBus::OnMoneyChanged.Add(&probe, &Probe::OnMoney);
}
void Unsubscribe(Probe& probe) {
    EventBus::OnMoneyChanged.Remove(&probe, &Probe::OnMoney);
}

// Subscriptions hold the addresses of the fixture's probes, so TearDown must empty the lists
// before those probes are destroyed.
class EventBusTest : public testing::Test {
protected:
    void SetUp() override { EventBus::ResetForTests(); }
    void TearDown() override { EventBus::ResetForTests(); }

    // Must stay declared before the probes, which keep a reference to it.
    Calls calls;
    Probe a{"A", calls};
    Probe b{"B", calls};
    Probe c{"C", calls};
    Probe d{"D", calls};
};

// What one raise of MoneyChanged(1, true) must call, and whether the raiser must see an error.
struct RaiseOutcome {
    Calls calls;
    // Empty means that the raise returned normally, so rows without a failure can leave it out.
    std::string error = {};
};

struct HubCase {
    const char* name;
    // Actions set here may capture the probes by reference, so the probes have to live until the
    // last raise of the row.
    std::function<void(Probe& a, Probe& b, Probe& c, Probe& d)> arrange;
    // One entry per consecutive raise. Subscriptions and call counts carry over from one raise to
    // the next within a row.
    std::vector<RaiseOutcome> raises;
};

const HubCase hubCases[] = {
    {"NoHandlerDoesNothing", [](Probe&, Probe&, Probe&, Probe&) {}, {{{}}, {{}}}},
    {"SubscriptionOrder",
     [](Probe& a, Probe& b, Probe& c, Probe&) {
         Subscribe(a);
         Subscribe(b);
         Subscribe(c);
     },
     {{{"A", "B", "C"}}, {{"A", "B", "C"}}}},
    {"ThrowEndsTheRaiseAndReachesTheRaiser",
     [](Probe& a, Probe& b, Probe& c, Probe&) {
         Subscribe(a);
         Subscribe(b);
         Subscribe(c);
         // Throws on the first call only. C is missing from the first outcome because the
         // exception leaves the raise before C's turn.
         b.action_ = [](int call) {
             if (call == 1) {
                 throw std::runtime_error("B failed");
             }
         };
     },
     // The list survives the failure: the next raise calls everyone again.
     {{{"A", "B"}, "B failed"}, {{"A", "B", "C"}}}},
    {"RemovalDuringRaiseAppliesFromTheNextRaise",
     [](Probe& a, Probe& b, Probe& c, Probe&) {
         Subscribe(a);
         Subscribe(b);
         Subscribe(c);
         // A runs first, so C is removed while its own call is still to come. C is called once
         // more in this raise and is gone in the second.
         a.action_ = [&c](int call) {
             if (call == 1) {
                 Unsubscribe(c);
             }
         };
     },
     {{{"A", "B", "C"}}, {{"A", "B"}}}},
    {"SelfRemovalDuringRaise",
     [](Probe& a, Probe& b, Probe&, Probe&) {
         Subscribe(a);
         Subscribe(b);
         // Needs no check of the call number: after the first raise A is no longer subscribed, and
         // B must not be skipped although the entry before it has gone.
         a.action_ = [&a](int) { Unsubscribe(a); };
     },
     {{{"A", "B"}}, {{"B"}}}},
    {"AdditionDuringRaiseAppliesFromTheNextRaise",
     [](Probe& a, Probe& b, Probe&, Probe& d) {
         Subscribe(a);
         Subscribe(b);
         a.action_ = [&d](int call) {
             if (call == 1) {
                 Subscribe(d);
             }
         };
     },
     {{{"A", "B"}}, {{"A", "B", "D"}}}},
    {"DuplicateAddIsCalledTwiceAndOneRemovalLeavesOne",
     [](Probe& a, Probe& b, Probe&, Probe&) {
         Subscribe(a);
         Subscribe(a);
         Subscribe(b);
         // The removal runs after both calls of A, so the first raise shows "A" twice and the
         // second shows the one subscription that is left.
         b.action_ = [&a](int call) {
             if (call == 1) {
                 Unsubscribe(a);
             }
         };
     },
     {{{"A", "A", "B"}}, {{"A", "B"}}}},
    {"RemovalTakesTheLastEqualOccurrence",
     [](Probe& a, Probe& b, Probe&, Probe&) {
         Subscribe(a);
         Subscribe(b);
         Subscribe(a);
         // The list is A, B, A at this point. Dropping the last A leaves A, B, while dropping the
         // first would leave B, A, so the expected order tells the two apart.
         Unsubscribe(a);
     },
     {{{"A", "B"}}}},
    {"RemovingWhatWasNeverAddedChangesNothing",
     [](Probe& a, Probe& b, Probe& c, Probe&) {
         Subscribe(a);
         Subscribe(b);
         Unsubscribe(c);
         // The object matches but the method does not, so A must stay subscribed.
         EventBus::OnMoneyChanged.Remove(&a, &Probe::OnOther);
         // The form without a method removes by owner alone, and C owns nothing in the list.
         EventBus::OnMoneyChanged.Remove(&c);
     },
     {{{"A", "B"}}}},
    {"NestedRaiseRunsToCompletionInsideTheHandler",
     [](Probe& a, Probe& b, Probe&, Probe&) {
         Subscribe(a);
         Subscribe(b);
         a.action_ = [](int call) {
             if (call == 1) {
                 // Raised while A handles the first event: A and B both get the amount 2 before
                 // the outer raise goes on to B, hence A, A@2, B@2, B.
                 EventBus::MoneyChanged(2, true);
             }
         };
     },
     {{{"A", "A@2", "B@2", "B"}}}},
    {"RemovingEveryHandlerEmptiesTheList",
     [](Probe& a, Probe& b, Probe&, Probe&) {
         Subscribe(a);
         Subscribe(b);
         Unsubscribe(b);
         Unsubscribe(a);
     },
     {{{}}}},
};

TEST_F(EventBusTest, HubSemantics) {
    for (const HubCase& hubCase : hubCases) {
        SCOPED_TRACE(hubCase.name);
        // The previous row's probes went out of scope at the end of its iteration, so its
        // subscriptions must be dropped before anything is raised here.
        EventBus::ResetForTests();
        // New probes for each row start with a call count of 0 and no action. They record into the
        // fixture's list, like the fixture's own probes.
        Probe pa{"A", calls}, pb{"B", calls}, pc{"C", calls}, pd{"D", calls};
        hubCase.arrange(pa, pb, pc, pd);
        for (std::size_t i = 0; i < hubCase.raises.size(); ++i) {
            SCOPED_TRACE("raise " + std::to_string(i + 1));
            // Each raise is compared on its own, without the calls of the one before.
            calls.clear();
            std::string error;
            try {
                EventBus::MoneyChanged(1, true);
            } catch (const std::runtime_error& e) {
                error = e.what();
            }
            EXPECT_EQ(calls, hubCase.raises[i].calls);
            EXPECT_EQ(error, hubCase.raises[i].error);
        }
    }
}

TEST_F(EventBusTest, EmptyListHoldsNothingAfterTheLastRemoval) {
    Subscribe(a);
    EXPECT_FALSE(EventBus::OnMoneyChanged.Empty());
    Unsubscribe(a);
    EXPECT_TRUE(EventBus::OnMoneyChanged.Empty());
}

TEST_F(EventBusTest, UncollectedMoneyReachesMoneyHandlersWithSkipAudioFalse) {
    EventBus::OnUncollectedMoneyChanged.Add(&a, &Probe::OnMoney);
    // The raise takes only an amount, yet the handler has the two parameters of a money handler.
    // The "~" in the expected text shows that the second one arrived as false.
    EventBus::UncollectedMoneyChanged(7);
    EXPECT_EQ(calls, Calls{"A~@7"});
}

TEST_F(EventBusTest, RaisingAnEventNobodyHandlesDoesNothing) {
    EXPECT_NO_THROW(EventBus::MetaStatisticsChanged());
    EXPECT_NO_THROW(EventBus::UpgradesChanged(""));
}

TEST_F(EventBusTest, PayloadsArePassedUnchanged) {
    std::vector<std::string> seen;
    // The address of the vector serves only as the owner key of the closure. The string views are
    // copied into strings, so the check below does not depend on how long they stay valid.
    EventBus::OnAdWatched.Add(&seen,
                              [&seen](std::string_view placement, std::string_view boost, std::string_view action) {
                                  seen = {std::string(placement), std::string(boost), std::string(action)};
                              });
    EventBus::AdWatched("daily_ad_offer", "ItemGhostSpark", "activate");
    EXPECT_EQ(seen, (std::vector<std::string>{"daily_ad_offer", "ItemGhostSpark", "activate"}));
}

// Handlers of the kinds the game uses: members (plain, const, inherited), free functions and owned closures.
struct Listener {
    void First(int) {}
    void Second(int) {}
    void Peek(int) const {}
};
struct DerivedListener : Listener {};
void FreeOne(int) {}
void FreeTwo(int) {}

TEST_F(EventBusTest, HandlerIdentity) {
    using H = EventBus::Handler<EventBus::AscensionParamter>;
    Listener x, y;
    DerivedListener derived;
    // Refers to x itself, so a handler made through the const reference must equal one made
    // through the plain object.
    const Listener& constX = x;
    int ownerOne = 0, ownerTwo = 0;
    struct IdentityCase {
        const char* name;
        H left;
        H right;
        bool equal;
    };
    // Member handlers are equal when object and method agree, and free functions when they are the
    // same function. Closures are compared by owner alone: two separate lambdas of ownerOne count
    // as equal, while a closure owned by x differs from a member handler on x.
    const IdentityCase cases[] = {
        {"same object and method", H(&x, &Listener::First), H(&x, &Listener::First), true},
        {"other object", H(&x, &Listener::First), H(&y, &Listener::First), false},
        {"other method", H(&x, &Listener::First), H(&x, &Listener::Second), false},
        {"const method", H(&constX, &Listener::Peek), H(&x, &Listener::Peek), true},
        {"inherited method through the derived object", H(&derived, &Listener::First),
         H(static_cast<Listener*>(&derived), &Listener::First), true},
        {"same free function", H(&FreeOne), H(&FreeOne), true},
        {"other free function", H(&FreeOne), H(&FreeTwo), false},
        {"closures of one owner", H::Owned(&ownerOne, [](int) {}), H::Owned(&ownerOne, [](int) {}), true},
        {"closures of two owners", H::Owned(&ownerOne, [](int) {}), H::Owned(&ownerTwo, [](int) {}), false},
        {"closure and member of one object", H::Owned(&x, [](int) {}), H(&x, &Listener::First), false},
    };
    for (const IdentityCase& identityCase : cases) {
        SCOPED_TRACE(identityCase.name);
        EXPECT_EQ(identityCase.left == identityCase.right, identityCase.equal);
    }
}

TEST_F(EventBusTest, OwnedClosureIsRemovedByItsOwnerOnly) {
    int ownerOne = 0, ownerTwo = 0;
    EventBus::OnLevelStarted.Add(&ownerOne, [this] { calls.push_back("one"); });
    EventBus::OnLevelStarted.Add(&ownerTwo, [this] { calls.push_back("two"); });
    EventBus::OnLevelStarted.Remove(&ownerOne);
    EventBus::LevelStarted();
    EXPECT_EQ(calls, Calls{"two"});
}

TEST_F(EventBusTest, ResetForTestsEmptiesTheLists) {
    EventBus::OnMoneyChanged.Add(&a, &Probe::OnMoney);
    EventBus::OnMetaStatisticsChanged.Add(&a, [this] { calls.push_back("stats"); });
    EventBus::OnAutoMergeStatus.Add(&a, [this](int) { calls.push_back("merge"); });
    // The three lists filled above have different handler signatures, so the check covers more
    // than one kind of list.
    EventBus::ResetForTests();
    EventBus::MoneyChanged(1, true);
    EventBus::MetaStatisticsChanged();
    EventBus::AutoMergeStatusChanged(1);
    EXPECT_TRUE(calls.empty());
}

} // namespace
