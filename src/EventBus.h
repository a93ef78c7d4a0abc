/*
 * Passes change notices to subscribed handlers, through one static list per event and a thin raise
 * function for each. A handler is reduced to an object address, function bits and an invoker that
 * knows the real types, so handlers of different classes fit in one vector and can be compared for
 * removal. Lists replace their vector instead of editing it, which lets a handler subscribe,
 * unsubscribe or raise again during a raise. Calls are synchronous and take no lock. A list does
 * not own the objects bound to it, so they must unsubscribe before they die.
 */
#pragma once

#include <concepts>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

// Payload types of the hub, defined by their own subsystems; the hub only passes them on.
namespace Game {
class GameState;
class Obstacle;
// The fixed underlying type makes the enum complete here, so it can be passed by value. It must
// match the defining header, or the build stops.
enum class PremiumSpendType : int; // defined in Game/PremiumSpendType.h
namespace Persistence {
class MetaState;
} // namespace Persistence
namespace Skills {
enum class SkillType : int; // defined in Game/Skills/SkillType.h
} // namespace Skills
namespace Events {
enum class EventStatus : int; // defined in Game/Events/EventStatus.h
} // namespace Events
} // namespace Game

namespace Service {
namespace Sales {
enum class BoostItemSaleStatus : int; // defined in Service/Sales/BoostItemSaleStatus.h
} // namespace Sales
namespace RemoteEvents {
class RemoteEvent;
} // namespace RemoteEvents
namespace InAppPurchases {
class IapProduct;
} // namespace InAppPurchases
namespace Admin {
class AdminMessage;
} // namespace Admin
} // namespace Service

namespace UI::Colored {
class ColoredElementsTheme;
} // namespace UI::Colored

// Records of the platform's ads, sign-in and store stand-ins.
namespace Platform {
class AdImpression;
class AuthUser;
class StoreProduct;
class StorePurchaseEvent;
} // namespace Platform

// The one program-wide channel for change notices: whoever changes shared state raises the matching event, and
// subscribers re-read the state. Static, main-thread only; the lists start empty and live as long as the process.
class EventBus {
public:
    // A callable bound to an object (or to nothing, for a free function). Two handlers are equal when they call the
    // same function on the same object; a closure is named by its owner key, so it equals any closure of that owner.
    template <typename Signature> class Handler;

    // Splits the signature into its argument types, so every handler of one event has the same
    // type whatever it is bound to. All three kinds are called through invoke_; kind_ matters only
    // for comparison.
    template <typename... Args> class Handler<void(Args...)> {
    public:
        // The object may be of a class derived from the method's class.
        template <class T, class C>
        requires std::derived_from<T, C> Handler(T* object, void (C::*method)(Args...))
            : kind_(Kind::Member), object_(static_cast<C*>(object)) {
            // The object has already been converted to C*, the class that owns the method. With
            // several base classes that can be another address than the T* passed in, and
            // CallMember casts the stored pointer back to exactly C*.
            StoreBits(method);
            invoke_ = &CallMember<C, void (C::*)(Args...)>;
        }

        template <class T, class C>
        requires std::derived_from<T, C> Handler(const T* object, void (C::*method)(Args...) const)
            : kind_(Kind::Member), object_(const_cast<C*>(static_cast<const C*>(object))) {
            // Const was cast away only to fit the void* slot; CallConstMember restores it before
            // the call.
            StoreBits(method);
            invoke_ = &CallConstMember<C, void (C::*)(Args...) const>;
        }

        explicit Handler(void (*function)(Args...)) : kind_(Kind::Free), object_(nullptr) {
            StoreBits(function);
            invoke_ = &CallFree;
        }

        // A callable object other than a member pointer, such as a lambda.
        template <class F>
        static constexpr bool IsClosure =
            std::invocable<std::decay_t<F>&, Args...> && !std::is_member_pointer_v<std::decay_t<F>>;

        // A closure whose identity is its owner key.
        template <class F>
        requires(IsClosure<F>) static Handler Owned(const void* owner, F&& closure) {
            Handler handler;
            handler.kind_ = Kind::Closure;
            // For a closure the owner is only a key to compare and is not dereferenced. Whatever
            // the closure itself captures by pointer or reference must still outlive the
            // subscription.
            handler.object_ = const_cast<void*>(owner);
            // Stored by value under its decayed type. The shared_ptr<void> still knows how to
            // destroy the real type, and copies of the handler share this one closure, including
            // state that a mutable lambda changes.
            handler.closure_ = std::make_shared<std::decay_t<F>>(std::forward<F>(closure));
            handler.invoke_ = &CallClosure<std::decay_t<F>>;
            return handler;
        }

        void operator()(Args... args) const { invoke_(*this, std::forward<Args>(args)...); }

        friend bool operator==(const Handler& a, const Handler& b) {
            // Kinds come first because one object can be bound by a method and also be the owner
            // key of a closure; the two must not match each other.
            if (a.kind_ != b.kind_ || a.object_ != b.object_) {
                return false;
            }
            if (a.kind_ == Kind::Closure) {
                return true;
            }
            // Two methods of one class with the same signature share an invoker and differ only in
            // their bits; the invoker in turn separates classes, and const from non-const methods.
            return a.invoke_ == b.invoke_ && std::memcmp(a.bits_, b.bits_, sizeof a.bits_) == 0;
        }

    private:
        enum class Kind : std::uint8_t { Member, Free, Closure };
        using Invoker = void (*)(const Handler&, Args...);

        Handler() = default;

        template <class P> void StoreBits(P pointer) {
            // A member function pointer takes two words under the usual Android ABI. A larger one,
            // as some compilers use for virtual inheritance, stops the build here instead of being
            // cut off.
            static_assert(sizeof(P) <= sizeof(bits_), "function pointer does not fit a handler");
            std::memcpy(bits_, &pointer, sizeof(P));
        }
        // P must be the very type given to StoreBits. The constructors see to this by naming the
        // same type in the invoker they choose.
        template <class P> P LoadBits() const {
            P pointer;
            std::memcpy(&pointer, bits_, sizeof(P));
            return pointer;
        }

        template <class T, class M> static void CallMember(const Handler& h, Args... args) {
            (static_cast<T*>(h.object_)->*h.LoadBits<M>())(std::forward<Args>(args)...);
        }
        template <class T, class M> static void CallConstMember(const Handler& h, Args... args) {
            (static_cast<const T*>(h.object_)->*h.LoadBits<M>())(std::forward<Args>(args)...);
        }
        static void CallFree(const Handler& h, Args... args) {
            h.LoadBits<void (*)(Args...)>()(std::forward<Args>(args)...);
        }
        template <class F> static void CallClosure(const Handler& h, Args... args) {
            (*static_cast<F*>(h.closure_.get()))(std::forward<Args>(args)...);
        }

        Kind kind_ = Kind::Closure;
        void* object_ = nullptr;                                 // the bound object, or the owner key of a closure
        // Zeroed because equality compares the whole array: on a 64-bit device a free function
        // pointer fills 8 of the 16 bytes, and the rest must not differ by chance.
        alignas(void*) unsigned char bits_[2 * sizeof(void*)]{}; // the member or free function pointer
        Invoker invoke_ = nullptr;
        std::shared_ptr<void> closure_; // shared between the copies that successive list versions hold
    };

    // One event's handlers: an immutable sequence behind one slot. Adding or removing installs a new sequence, so a
    // raise in progress keeps calling the snapshot it started with; an empty list holds no sequence at all.
    template <typename Signature> class HandlerList;

    template <typename... Args> class HandlerList<void(Args...)> {
    public:
        using HandlerType = Handler<void(Args...)>;

        // Constexpr, so the static lists are ready before dynamic initialisation runs, and a
        // subscription from another static object's constructor finds a valid list.
        constexpr HandlerList() = default;
        // A copy would be a second list that shares today's handlers but no later change, so
        // subscribing to it by mistake would not reach the event.
        HandlerList(const HandlerList&) = delete;
        HandlerList& operator=(const HandlerList&) = delete;

        // Appends; a handler added twice is called twice per raise.
        void Add(HandlerType handler) {
            // Copies the existing handlers instead of appending in place, since a raise may be
            // walking the current vector. Adding therefore costs time in proportion to the list's
            // length.
            auto next = handlers_.get() != nullptr ? std::make_shared<std::vector<HandlerType>>(*handlers_)
                                                   : std::make_shared<std::vector<HandlerType>>();
            next->push_back(std::move(handler));
            // The slot changes last: if an allocation or copy throws, the old list is still in
            // place. A handler added during a raise is not called by that raise, only by those
            // that start later.
            handlers_ = std::move(next);
        }
        template <class T, class M>
        requires std::is_member_function_pointer_v<M>
        void Add(T* object, M method) { Add(HandlerType(object, method)); }
        void Add(void (*function)(Args...)) { Add(HandlerType(function)); }
        // IsClosure keeps member pointers out of this overload. std::invocable alone would accept
        // some: a method of Obstacle can be invoked with the Obstacle& that OnObstacleDestroyed
        // passes, and its object would be taken for a mere owner key.
        template <class F>
        requires(HandlerType::template IsClosure<F>) void Add(const void* owner, F&& closure) {
            Add(HandlerType::Owned(owner, std::forward<F>(closure)));
        }

        // Removes the last occurrence of an equal handler; nothing happens when there is none.
        void Remove(const HandlerType& handler) {
            if (handlers_.get() == nullptr) {
                return;
            }
            // Searching from the back lets nested pairs of add and remove cancel out: the newest
            // subscription goes, and an equal older one keeps its place in the order.
            for (auto it = handlers_->rbegin(); it != handlers_->rend(); ++it) {
                if (*it == handler) {
                    // Rebuilt, not erased in place, for the sake of raises in progress. Such a
                    // raise still calls the removed handler if it has not reached it yet, so the
                    // bound object must stay alive until that raise ends.
                    auto next = std::make_shared<std::vector<HandlerType>>();
                    next->reserve(handlers_->size() - 1);
                    // A reverse iterator's base lies one element past the one it refers to, hence
                    // the extra step. For A, B, A and a removal of A, it refers to index 2,
                    // std::next(it) to index 1, and the base of that is index 2 again, so A, B
                    // remain.
                    const auto skipped = std::next(it).base();
                    for (auto kept = handlers_->begin(); kept != handlers_->end(); ++kept) {
                        if (kept != skipped) {
                            next->push_back(*kept);
                        }
                    }
                    // An empty vector is dropped so that a null slot is the single sign of an
                    // empty list, which Raise and Empty rely on.
                    if (next->empty()) {
                        handlers_.reset();
                    } else {
                        handlers_ = std::move(next);
                    }
                    // The loop must end here: replacing the slot may have freed the vector its
                    // iterators point into.
                    return;
                }
            }
        }
        template <class T, class M>
        requires std::is_member_function_pointer_v<M>
        void Remove(T* object, M method) { Remove(HandlerType(object, method)); }
        void Remove(void (*function)(Args...)) { Remove(HandlerType(function)); }
        // Removes the last closure added with this owner key.
        void Remove(const void* owner) {
            // The empty lambda is never called. It only makes the handler a closure, and equality
            // then looks at the owner key alone. An owner with three closures needs three calls,
            // and its member-function handlers stay subscribed.
            Remove(HandlerType::Owned(owner, [](Args...) {}));
        }

        // Calls the handlers of this moment in subscription order. A throwing handler ends the raise and the
        // exception reaches the raiser. Copies nothing but the slot's reference.
        // Written with built-in operators only, so that a payload of incomplete type (a map of records declared
        // above) need not be complete where the raise is compiled.
        void Raise(Args... args) const {
            if (handlers_.get() == nullptr) {
                return;
            }
            // This reference keeps the vector alive even if a handler adds, removes or clears,
            // each of which changes the slot. A handler may also raise the same event again: the
            // inner raise runs to its end on the list as it is then, before the outer one goes on.
            // Nothing limits the depth.
            const std::shared_ptr<const std::vector<HandlerType>> snapshot = handlers_;
            const std::vector<HandlerType>& handlers = *snapshot.get();
            const std::size_t count = handlers.size();
            for (std::size_t i = 0; i < count; ++i) {
                // Not forwarded, since each handler needs the arguments: moving a by-value one
                // into the first call could leave the second with an emptied object. A reference
                // reaches all handlers as the same object, so a change made by one is seen by the
                // next.
                handlers[i](args...);
            }
        }

        bool Empty() const { return handlers_.get() == nullptr; }
        // A raise in progress still finishes its own snapshot.
        void Clear() { handlers_.reset(); }

    private:
        // The vector is const through this pointer, so changes have to replace it. The reference
        // count is atomic but the slot is not, which is why all use stays on one thread.
        std::shared_ptr<const std::vector<HandlerType>> handlers_;
    };

    // The 29 handler types.
    using Parameterless = void();
    using AutoMergeStatus = void(int status);
    using MergingBallStatus = void(int level, bool isMerging);
    using BallLevelChange = void(int ballLevel, int upgradeLevel);
    using SuddenDeathStatus = void(int mode);
    using AscensionParamter = void(int levelBefore);
    using OnMetaStateChange = void(Game::Persistence::MetaState& metaState);
    using OnGameStateChange = void(Game::GameState& gameState);
    using OnSpendPremium = void(std::int64_t amount, Game::PremiumSpendType premiumSpendType);
    using OnMoneyChange = void(double money, bool skipAudio);
    // An empty id stands for "any upgrade may have changed".
    using OnUpgradeChange = void(std::string_view upgradeModelId);
    using BoostItemSaleUpdate = void(Service::Sales::BoostItemSaleStatus status, std::string_view saleId);
    using OnObstacleDestroy = void(Game::Obstacle& obstacle);
    using OnBatterySaverChange = void(bool saveBattery);
    using AdAvailability = void(std::string_view placement, bool available);
    using AdWatch = void(std::string_view placement, std::string_view boost, std::string_view action);
    using AdEarnReward = void(std::string_view placement);
    using ImpressionData = void(const Platform::AdImpression& impression);
    // The user is null while signed out.
    using AuthState = void(const Platform::AuthUser* user, bool signedIn);
    using RemoteEventExpiry = void(const Service::RemoteEvents::RemoteEvent& remoteEvent);
    using ShopError = void(std::string_view errorText, bool isBlocking);
    using IapProcessingStatus = void(std::string_view term);
    // All three are null after a failed or cancelled purchase.
    using IapTransaction = void(const Platform::StoreProduct* product,
                                const Service::InAppPurchases::IapProduct* iapProduct,
                                const Platform::StorePurchaseEvent* purchaseEvent);
    using SkillCollectionUpdate = void(Game::Skills::SkillType skillType, bool hasNewSkillType,
                                       bool hasNewRarityUnlocked);
    using AdminMessages = void(const std::map<std::string, Service::Admin::AdminMessage>& adminMessages);
    using AppShare = void(bool success, std::string_view target);
    using UiThemeChange = void(const UI::Colored::ColoredElementsTheme& theme);
    using EventMilestone = void(std::string_view eventId, int milestoneIndex, bool awarded);
    using EventStatusChange = void(std::string_view eventId, Game::Events::EventStatus eventStatus);

    // The lists are inline static members, so the program has one of each however many source
    // files include this header.
    EventBus() = delete;

    // The 62 handler lists, in declaration order.
    static inline HandlerList<AutoMergeStatus> OnAutoMergeStatus;
    static inline HandlerList<MergingBallStatus> OnMergingBallStatus;
    static inline HandlerList<Parameterless> OnBallAdded;
    // List and raise names do not always pair exactly: this one is raised by BallLevelChanged,
    // OnAuthState by AuthStateChanged and OnAdAvailability by AdAvailabilityChanged.
    static inline HandlerList<BallLevelChange> OnBallLevelChange;
    static inline HandlerList<SuddenDeathStatus> OnSuddenDeathStatus;
    static inline HandlerList<AscensionParamter> OnAscended;
    static inline HandlerList<Parameterless> OnLevelFinished;
    static inline HandlerList<Parameterless> OnLevelStarted;
    static inline HandlerList<Parameterless> OnLevelStartedDelayed;
    // The alias in the angle brackets is a signature, the member is the list, and only the final d
    // tells them apart. Handlers receive a non-const reference, so they can alter the state that
    // later handlers see.
    static inline HandlerList<OnMetaStateChange> OnMetaStateChanged;
    static inline HandlerList<OnGameStateChange> OnGameStateChanged;
    static inline HandlerList<OnSpendPremium> OnPremiumSpent;
    static inline HandlerList<Parameterless> OnGameStateSwitched;
    // Shares its signature with OnUncollectedMoneyChanged, so one function can be added to both,
    // but its arguments then do not tell it which amount it got.
    static inline HandlerList<OnMoneyChange> OnMoneyChanged;
    static inline HandlerList<Parameterless> OnPlayerActionsChanged;
    static inline HandlerList<OnMoneyChange> OnUncollectedMoneyChanged;
    // The id is a view of the raiser's text and is only sure to be valid during the call; a
    // handler that keeps it must copy it. The same holds for the other string_view payloads.
    static inline HandlerList<OnUpgradeChange> OnUpgradesChanged;
    static inline HandlerList<Parameterless> OnBoostsChanged;
    static inline HandlerList<Parameterless> OnBoostItemsChanged;
    static inline HandlerList<BoostItemSaleUpdate> OnBoostItemSaleUpdated;
    static inline HandlerList<Parameterless> OnStartBashing;
    static inline HandlerList<Parameterless> OnStopBashing;
    // Handlers get the obstacle itself, and the hub does nothing to keep it alive after the raise.
    static inline HandlerList<OnObstacleDestroy> OnObstacleDestroyed;
    static inline HandlerList<OnBatterySaverChange> OnBatterySaverChanged;
    static inline HandlerList<Parameterless> OnUncollectedRewardsChanged;
    static inline HandlerList<Parameterless> OnLevelThemesChanged;
    static inline HandlerList<Parameterless> OnActiveLevelThemesChanged;
    static inline HandlerList<Parameterless> OnSparkThemeCollectionChanged;
    static inline HandlerList<Parameterless> OnActiveSparkThemeChanged;
    static inline HandlerList<Parameterless> OnTrailThemeCollectionChanged;
    static inline HandlerList<Parameterless> OnActiveTrailThemeChanged;
    static inline HandlerList<Parameterless> OnChaptersChanged;
    static inline HandlerList<Parameterless> OnChapterRewardStart;
    static inline HandlerList<AdAvailability> OnAdAvailability;
    static inline HandlerList<AdWatch> OnAdWatched;
    static inline HandlerList<AdEarnReward> OnAdEarnedReward;
    static inline HandlerList<ImpressionData> OnImpressionDataReceived;
    static inline HandlerList<AuthState> OnAuthState;
    static inline HandlerList<Parameterless> OnServerTimeSynchronized;
    static inline HandlerList<Parameterless> OnRemoteEventsUpdated;
    static inline HandlerList<RemoteEventExpiry> OnRemoteEventExpired;
    static inline HandlerList<Parameterless> OnRemoteConfigFetched;
    static inline HandlerList<Parameterless> OnIapShopConfigReady;
    static inline HandlerList<ShopError> OnIapShopError;
    static inline HandlerList<IapProcessingStatus> OnIapProcessingStarted;
    static inline HandlerList<IapProcessingStatus> OnIapProcessingStatusChanged;
    // Handlers must test these pointers before use and must not count on them after the call, as
    // the hub does not own what they point to.
    static inline HandlerList<IapTransaction> OnIapProcessingFinished;
    static inline HandlerList<Parameterless> OnDailyPerksUpdated;
    static inline HandlerList<SkillCollectionUpdate> OnSkillCollectionUpdated;
    static inline HandlerList<BallLevelChange> OnActiveSkillsUpdated;
    static inline HandlerList<BallLevelChange> OnNewSkillPickAvailable;
    static inline HandlerList<AdminMessages> OnAdminMessagesUpdated;
    static inline HandlerList<AppShare> OnSharedApp;
    static inline HandlerList<UiThemeChange> OnUiThemeChanged;
    static inline HandlerList<Parameterless> OnLanguageChanged;
    static inline HandlerList<Parameterless> OnNumberFormatChanged;
    static inline HandlerList<Parameterless> OnComfortLevelUpModeChanged;
    static inline HandlerList<Parameterless> OnComfortSkillPickModeChanged;
    static inline HandlerList<EventMilestone> OnEventMilestoneReached;
    static inline HandlerList<EventStatusChange> OnEventStatusChanged;
    static inline HandlerList<Parameterless> OnEventStarted;
    static inline HandlerList<Parameterless> OnMetaStatisticsChanged;

    // The 62 raise operations, in declaration order.
    static void AutoMergeStatusChanged(int status) { OnAutoMergeStatus.Raise(status); }
    // Raising is synchronous: the handlers have run when the function returns, so state they are
    // meant to read anew must be updated before the call.
    static void MergingBallStatusChanged(int level, bool isMerging) { OnMergingBallStatus.Raise(level, isMerging); }
    static void BallAdded() { OnBallAdded.Raise(); }
    // Both arguments are ints, so swapped ones compile without complaint: ball level first,
    // upgrade level second. ActiveSkillsUpdated and NewSkillPickAvailable use the same order.
    static void BallLevelChanged(int ballLevel, int upgradeLevel) { OnBallLevelChange.Raise(ballLevel, upgradeLevel); }
    static void SuddenDeathStatusChanged(int mode) { OnSuddenDeathStatus.Raise(mode); }
    static void Ascended(int levelBefore) { OnAscended.Raise(levelBefore); }
    static void LevelFinished() { OnLevelFinished.Raise(); }
    static void LevelStarted() { OnLevelStarted.Raise(); }
    static void LevelStartedDelayed() { OnLevelStartedDelayed.Raise(); }
    static void MetaStateChanged(Game::Persistence::MetaState& metaState) { OnMetaStateChanged.Raise(metaState); }
    static void GameStateChanged(Game::GameState& gameState) { OnGameStateChanged.Raise(gameState); }
    // Raised before the amount is deducted.
    static void PremiumSpent(std::int64_t amount, Game::PremiumSpendType premiumSpendType) {
        OnPremiumSpent.Raise(amount, premiumSpendType);
    }
    static void GameStateSwitched() { OnGameStateSwitched.Raise(); }
    static void MoneyChanged(double money, bool skipAudio) { OnMoneyChanged.Raise(money, skipAudio); }
    static void PlayerActionsChanged() { OnPlayerActionsChanged.Raise(); }
    // Its handlers share the money-change signature and always receive skipAudio false.
    static void UncollectedMoneyChanged(double money) { OnUncollectedMoneyChanged.Raise(money, false); }
    static void UpgradesChanged(std::string_view upgradeModelId) { OnUpgradesChanged.Raise(upgradeModelId); }
    static void BoostsChanged() { OnBoostsChanged.Raise(); }
    static void BoostItemsChanged() { OnBoostItemsChanged.Raise(); }
    static void BoostItemSaleUpdated(Service::Sales::BoostItemSaleStatus status, std::string_view saleId) {
        OnBoostItemSaleUpdated.Raise(status, saleId);
    }
    static void StartBashing() { OnStartBashing.Raise(); }
    static void StopBashing() { OnStopBashing.Raise(); }
    static void ObstacleDestroyed(Game::Obstacle& obstacle) { OnObstacleDestroyed.Raise(obstacle); }
    static void BatterySaverChanged(bool saveBattery) { OnBatterySaverChanged.Raise(saveBattery); }
    static void UncollectedRewardsChanged() { OnUncollectedRewardsChanged.Raise(); }
    static void LevelThemesChanged() { OnLevelThemesChanged.Raise(); }
    static void ActiveLevelThemesChanged() { OnActiveLevelThemesChanged.Raise(); }
    static void SparkThemeCollectionChanged() { OnSparkThemeCollectionChanged.Raise(); }
    static void ActiveSparkThemeChanged() { OnActiveSparkThemeChanged.Raise(); }
    static void TrailThemeCollectionChanged() { OnTrailThemeCollectionChanged.Raise(); }
    static void ActiveTrailThemeChanged() { OnActiveTrailThemeChanged.Raise(); }
    static void ChaptersChanged() { OnChaptersChanged.Raise(); }
    static void ChapterRewardStart() { OnChapterRewardStart.Raise(); }
    static void AdAvailabilityChanged(std::string_view placement, bool available) {
        OnAdAvailability.Raise(placement, available);
    }
    static void AdWatched(std::string_view placement, std::string_view boost, std::string_view action) {
        OnAdWatched.Raise(placement, boost, action);
    }
    static void AdEarnedReward(std::string_view placement) { OnAdEarnedReward.Raise(placement); }
    static void ImpressionDataReceived(const Platform::AdImpression& impression) {
        OnImpressionDataReceived.Raise(impression);
    }
    static void AuthStateChanged(const Platform::AuthUser* user, bool signedIn) { OnAuthState.Raise(user, signedIn); }
    static void ServerTimeSynchronized() { OnServerTimeSynchronized.Raise(); }
    static void RemoteEventsUpdated() { OnRemoteEventsUpdated.Raise(); }
    static void RemoteEventExpired(const Service::RemoteEvents::RemoteEvent& remoteEvent) {
        OnRemoteEventExpired.Raise(remoteEvent);
    }
    static void RemoteConfigFetched() { OnRemoteConfigFetched.Raise(); }
    static void IapShopConfigReady() { OnIapShopConfigReady.Raise(); }
    static void IapShopError(std::string_view errorText, bool isBlocking) {
        OnIapShopError.Raise(errorText, isBlocking);
    }
    static void IapProcessingStarted(std::string_view term) { OnIapProcessingStarted.Raise(term); }
    static void IapProcessingStatusChanged(std::string_view term) { OnIapProcessingStatusChanged.Raise(term); }
    static void IapProcessingFinished(const Platform::StoreProduct* product,
                                      const Service::InAppPurchases::IapProduct* iapProduct,
                                      const Platform::StorePurchaseEvent* purchaseEvent) {
        OnIapProcessingFinished.Raise(product, iapProduct, purchaseEvent);
    }
    static void DailyPerksUpdated() { OnDailyPerksUpdated.Raise(); }
    static void SkillCollectionUpdated(Game::Skills::SkillType skillType, bool hasNewSkillType,
                                       bool hasNewRarityUnlocked) {
        OnSkillCollectionUpdated.Raise(skillType, hasNewSkillType, hasNewRarityUnlocked);
    }
    static void ActiveSkillsUpdated(int ballMergeLevel, int upgradeLevel) {
        OnActiveSkillsUpdated.Raise(ballMergeLevel, upgradeLevel);
    }
    static void NewSkillPickAvailable(int ballLevel, int upgradeLevel) {
        OnNewSkillPickAvailable.Raise(ballLevel, upgradeLevel);
    }
    // AdminMessage is only declared here. A reference to the map does not instantiate it, so this
    // compiles; a handler that looks inside needs the full type.
    static void AdminMessagesUpdated(const std::map<std::string, Service::Admin::AdminMessage>& adminMessages) {
        OnAdminMessagesUpdated.Raise(adminMessages);
    }
    static void SharedApp(bool success, std::string_view target) { OnSharedApp.Raise(success, target); }
    static void UiThemeChanged(const UI::Colored::ColoredElementsTheme& theme) { OnUiThemeChanged.Raise(theme); }
    static void LanguageChanged() { OnLanguageChanged.Raise(); }
    static void NumberFormatChanged() { OnNumberFormatChanged.Raise(); }
    static void ComfortLevelUpModeChanged() { OnComfortLevelUpModeChanged.Raise(); }
    static void ComfortSkillPickModeChanged() { OnComfortSkillPickModeChanged.Raise(); }
    static void EventMilestoneReached(std::string_view eventId, int milestoneIndex, bool awarded) {
        OnEventMilestoneReached.Raise(eventId, milestoneIndex, awarded);
    }
    static void EventStatusChanged(std::string_view eventId, Game::Events::EventStatus eventStatus) {
        OnEventStatusChanged.Raise(eventId, eventStatus);
    }
    static void EventStarted() { OnEventStarted.Raise(); }
    static void MetaStatisticsChanged() { OnMetaStatisticsChanged.Raise(); }

    // Empties every list. Only the test harness calls it; the game never clears a list as a whole.
    static void ResetForTests();
};
