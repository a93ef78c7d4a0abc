/*
 * Wires the game together: it fills the global Instance slots with systems it makes or with
 * components that live in a scene, and undoes that wiring when the root is destroyed. Fills here
 * go through InstallOwn or InstallSceneSystem, which skip slots claimed through Use and push their
 * undo steps onto one shared list, teardown_. The destructor plays that list backwards, so later
 * systems go before the ones installed ahead of them. Setup runs from the process reset in the
 * constructor through InstallSystems and Initialize to StartMainScene, whose last step creates the
 * game controller that loads the save. Online and DataFolder are read while systems are installed,
 * so they must be set by then.
 */
#include "AppController.h"

#include "Game/Audio/AudioControllerImpl.h"
#include "Game/Audio/AudioSettings.h"
#include "Game/AutoMergeController.h"
#include "Game/BatterySaverController.h"
#include "Game/BoostController.h"
#include "Game/BoostGrants.h"
#include "Game/CameraController.h"
#include "Game/ChapterController.h"
#include "Game/ChapterRewards.h"
#include "Game/Collectibles/LevelThemeController.h"
#include "Game/Collectibles/SparkThemeController.h"
#include "Game/Collectibles/TrailThemeController.h"
#include "Game/Comforts/ComfortsController.h"
#include "Game/Events/EventConfigControllerImpl.h"
#include "Game/Events/EventMilestonesController.h"
#include "Game/Events/EventStatusControllerImpl.h"
#include "Game/Events/EventsControllerImpl.h"
#include "Game/FieldController.h"
#include "Game/FieldPort.h"
#include "Game/FieldPreviewController.h"
#include "Game/FieldVisualEffectController.h"
#include "Game/FlowPort.h"
#include "Game/Format.h"
#include "Game/GameController.h"
#include "Game/GiftObstacleQuery.h"
#include "Game/GiftObstacleRewardController.h"
#include "Game/Offers/OfferControllers.h"
#include "Game/OfflineController.h"
#include "Game/Persistence/SavegameController.h"
#include "Game/Persistence/SavegameCryptography.h"
#include "Game/Persistence/StateLoader.h"
#include "Game/PresentationPort.h"
#include "Game/Run.h"
#include "Game/Settings/SettingsController.h"
#include "Game/Skills/SkillDrops.h"
#include "Game/Skills/SkillEffectController.h"
#include "Game/Skills/SkillModelDatabase.h"
#include "Game/Skills/SkillsUnlockController.h"
#include "Game/SocialControllerImpl.h"
#include "Game/SpecialSparkController.h"
#include "Game/Tutorial/FTUEController.h"
#include "Game/UpgradeController.h"
#include "OnlineConnection.h"
#include "Platform/Consent/ConsentPlatform.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/Scene/MainLoop.h"
#include "Platform/Scene/Scene.h"
#include "Platform/Storage/DataFolder.h"
#include "Platform/Tween/Tweens.h"
#include "Service/Achievements/AchievementsControllerImpl.h"
#include "Service/Admin/AdminMessagesControllerImpl.h"
#include "Service/Ads/AdsServiceV2Impl.h"
#include "Service/Ads/StandInAdNetwork.h"
#include "Service/AnalyticsImpl.h"
#include "Service/AuthControllerImpl.h"
#include "Service/Cloud/CloudControllerV2Impl.h"
#include "Service/CloudFunctionsImpl.h"
#include "Service/DailyPerks/DailyPerksControllerImpl.h"
#include "Service/InAppPurchases/IapControllerImpl.h"
#include "Service/InAppPurchases/StandInStore.h"
#include "Service/Notifications/NotificationControllerImpl.h"
#include "Service/RemoteConfigControllerImpl.h"
#include "Service/RemoteEvents/RemoteEventController.h"
#include "Service/Sales/BoostItemSalesControllerImpl.h"
#include "Service/TimeController.h"
#include "UI/Colored/ColoredElementsController.h"
#include "UI/Events/EventFeedbackController.h"
#include "UI/Floater/FloatersController.h"
#include "UI/Main/BottomPanelView.h"
#include "UI/MainScreen.h"
#include "UI/TopPanelController.h"
#include "UI/UIController.h"

#include <algorithm>
#include <utility>

AppController* AppController::Instance = nullptr;

namespace {

// The game's state that lives as long as the process: whatever an earlier root in this process left is forgotten,
// so a new root starts as a new process would.
void ResetProcessState() {
    Game::Run::End();
    Game::Persistence::StateLoader::ResetForTests();
    Game::Persistence::SavegameController::ResetForTests();
    Game::Persistence::SavegameCryptography::ResetForTests();
    Game::Settings::SettingsController::ResetForTests();
    Service::TimeController::ResetForTests();
    Game::GiftObstacleRewardController::Instance().ResetForTests();
    Platform::ConsentPlatform::Current().ResetForTests();
    Platform::Tweens::Reset();
    Game::Audio::AudioSettingsController::ResetForTests();
}

} // namespace

// Runs make only when the slot was not chosen, so a fake or a deliberate null also spares the cost
// and side effects of building the real system. The root keeps ownership inside a teardown step;
// the slot itself holds only a raw pointer.
template <class T, class Make> void AppController::InstallOwn(T*& slot, Make make) {
    if (IsChosen(slot)) {
        return;
    }
    // The slot is assigned only after make has returned, so Attach or FollowRun calls inside a
    // factory run before this function has published the new system.
    auto made = make();
    // Taken before the move below empties made. The owner becomes a shared_ptr because
    // std::function needs a copyable callable, which a lambda holding a unique_ptr is not.
    T* system = made.get();
    // The slot gives the system up before it goes.
    OnTeardown(
        [owned = std::shared_ptr<typename decltype(made)::element_type>(std::move(made))]() mutable { owned.reset(); });
    // Pushed after the destroying step and therefore run before it: the list reads destroy,
    // restore, and backwards that is restore, destroy. The capture copies the old slot value, so
    // this must stay ahead of the assignment.
    RestoreOnTeardown(&slot, [&slot, previous = slot] { slot = previous; });
    slot = system;
}

// Only borrows the system: no destroying step is pushed, as the scene or another slot's owner
// keeps it alive. Callers name T explicitly when the pointer is of a derived class, because
// deducing T from both arguments would give two different types.
template <class T> void AppController::InstallSceneSystem(T*& slot, T* system) {
    if (IsChosen(slot)) {
        return;
    }
    RestoreOnTeardown(&slot, [&slot, previous = slot] { slot = previous; });
    slot = system;
}

// Remembers the root that was current before this one, null for the first, so the destructor can
// hand Instance back. The reset clears state of the whole process, so it has to come before
// anything is configured or installed on the new root.
AppController::AppController() : previous_(Instance) {
    ResetProcessState();
    Instance = this;
}

AppController::~AppController() {
    // Backwards, so that a system is destroyed while those installed before it still exist. Each
    // owning step releases its object when called, which fixes the order here instead of leaving
    // it to the destruction of the vector.
    for (auto undo = teardown_.rbegin(); undo != teardown_.rend(); ++undo) {
        (*undo)();
    }
    teardown_.clear();
    // Comes after the undo steps, so the destructors of the root's own systems run before the run
    // is ended and the controllers are reset.
    ResetProcessState();
    // Instance is given back only if it still points here; when another root has taken over, its
    // pointer is left alone.
    if (Instance == this) {
        Instance = previous_;
    }
}

// Keeps one restore step per slot address, the first. If a slot holds null, InstallOwn puts A
// there and a later Use puts F there, the second call returns early and teardown brings back null,
// not A. By then A is about to be destroyed, so restoring it would leave a dangling pointer.
void AppController::RestoreOnTeardown(const void* slot, std::function<void()> restore) {
    if (std::find(restoredSlots_.begin(), restoredSlots_.end(), slot) != restoredSlots_.end()) {
        return;
    }
    restoredSlots_.push_back(slot);
    teardown_.push_back(std::move(restore));
}

// Compares the slot's address, not its content, so a slot chosen to be nullptr counts as chosen
// and stays empty.
bool AppController::IsChosenAddress(const void* slot) const {
    return std::find(chosen_.begin(), chosen_.end(), slot) != chosen_.end();
}

// Steps run last in, first out with the slot restores, so whatever a step relies on has to be
// registered before it.
void AppController::OnTeardown(std::function<void()> undo) {
    teardown_.push_back(std::move(undo));
}

// Works once per root: StartMainScene calls it again after a caller may already have done so, and
// the repeat does nothing. Setting Online or DataFolder after the first call therefore has no
// effect on the installed systems.
void AppController::InstallSystems() {
    if (installed_) {
        return;
    }
    installed_ = true;
    InstallOwn(Game::UpgradeController::Instance, [] {
        auto upgrades = std::make_unique<Game::UpgradeController>();
        upgrades->Attach();
        return upgrades;
    });
    // The skills next, before anything that reads their effects subscribes: the authored models, the drop tables
    // (built by the game controller's start), the effects following the run, and the picks earned by level-ups.
    InstallOwn(Game::Skills::SkillModelDatabase::Instance, [] {
        return std::make_unique<Game::Skills::SkillModelDatabase>(Game::Skills::SkillModelDatabase::Load());
    });
    InstallOwn(Game::Skills::SkillDrops::Instance, [] { return std::make_unique<Game::Skills::SkillDrops>(); });
    InstallOwn(Game::Skills::SkillEffectController::Instance, [] {
        auto effects = std::make_unique<Game::Skills::SkillEffectController>();
        effects->FollowRun();
        return effects;
    });
    InstallOwn(Game::Skills::SkillsUnlockController::Instance,
               [] { return std::make_unique<Game::Skills::SkillsUnlockController>(); });
    // Stays null when the boost slot was chosen, because the factory is then not run. That tells
    // the game's own controller apart from a fake, which need not implement BoostGrants.
    Game::BoostController* boosts = nullptr;
    InstallOwn(Game::BoostController::Instance, [&boosts] {
        auto made = std::make_unique<Game::BoostController>();
        made->FollowRun();
        boosts = made.get();
        return made;
    });
    if (boosts != nullptr) {
        // A second slot for the same object, seen through its BoostGrants interface. Its restore
        // step is pushed last, so both slots are given back before the controller is destroyed.
        InstallSceneSystem<Game::BoostGrants>(Game::BoostGrants::Instance, boosts);
    }
    Game::ChapterController* chapters = nullptr;
    InstallOwn(Game::ChapterController::Instance, [&chapters] {
        auto made = std::make_unique<Game::ChapterController>();
        made->FollowRun();
        chapters = made.get();
        return made;
    });
    // The same pattern as for the boosts: with a chosen chapter controller, the rewards slot keeps
    // what it held unless it is chosen too.
    if (chapters != nullptr) {
        InstallSceneSystem<Game::ChapterRewards>(Game::ChapterRewards::Instance, chapters);
    }
    // The themes follow the run before the offline calculation, which builds levels in the run's level theme.
    InstallOwn(Game::Collectibles::LevelThemeController::Instance, [] {
        auto made =
            std::make_unique<Game::Collectibles::LevelThemeController>(Game::Collectibles::LevelThemeDatabase::Load());
        made->FollowRun();
        return made;
    });
    InstallOwn(Game::Collectibles::SparkThemeController::Instance, [] {
        auto made = std::make_unique<Game::Collectibles::SparkThemeController>(Game::Collectibles::SparkTheme::Load());
        made->FollowRun();
        return made;
    });
    InstallOwn(Game::Collectibles::TrailThemeController::Instance, [] {
        auto made = std::make_unique<Game::Collectibles::TrailThemeController>(Game::Collectibles::TrailTheme::Load());
        made->FollowRun();
        return made;
    });
    InstallOwn(Game::OfflineController::Instance, [] { return std::make_unique<Game::OfflineController>(); });
    InstallLiveEvents();
    InstallOwn(Service::Achievements::AchievementsController::Instance,
               [] { return std::make_unique<Service::Achievements::AchievementsControllerImpl>(); });
    // Takes its folder from the platform, not from the DataFolder member, so analytics is
    // installed even when that member is unset. It has to precede InstallOnlineServices, which
    // connects it to the backend.
    InstallOwn(Service::Analytics::Instance,
               [] { return std::make_unique<Service::AnalyticsImpl>(Platform::DataFolder::Get()); });
    InstallOwn(Service::RemoteEvents::RemoteEventController::Instance, [] {
        auto made = std::make_unique<Service::RemoteEvents::RemoteEventController>();
        made->Attach();
        return made;
    });
    // With no folder set the slot is not touched at all, so it keeps its earlier value. The
    // factory gets its own copy of the path.
    if (DataFolder.has_value()) {
        InstallOwn(Service::Notifications::NotificationController::Instance, [folder = *DataFolder] {
            return std::make_unique<Service::Notifications::NotificationControllerImpl>(folder);
        });
    }
    InstallOnlineServices();
    InstallOwn(Game::RandomFindController::Instance, [] { return std::make_unique<Game::RandomFindControllerImpl>(); });
    InstallOwn(Game::GhostSparkController::Instance, [] { return std::make_unique<Game::GhostSparkControllerImpl>(); });
    InstallOwn(Game::RandomAdOfferController::Instance,
               [] { return std::make_unique<Game::RandomAdOfferControllerImpl>(); });
    InstallOwn(Game::FTUEController::Instance, [] { return std::make_unique<Game::FTUEController>(); });
}

// The slots are filled one after another, so each of these systems is made with the earlier ones
// already in place. Teardown takes them down the other way round, the feedback first and the
// configuration last.
void AppController::InstallLiveEvents() {
    InstallOwn(Game::Events::EventConfigController::Instance, [] {
        return std::make_unique<Game::Events::EventConfigControllerImpl>(
            Game::Events::EventStateVisualModel::LoadAll());
    });
    InstallOwn(Game::Events::EventsController::Instance,
               [] { return std::make_unique<Game::Events::EventsControllerImpl>(); });
    InstallOwn(Game::Events::EventStatusController::Instance,
               [] { return std::make_unique<Game::Events::EventStatusControllerImpl>(); });
    InstallOwn(Game::Events::EventMilestonesController::Instance,
               [] { return std::make_unique<Game::Events::EventMilestonesController>(); });
    InstallOwn(Game::Events::EventRandomBoostController::Instance,
               [] { return std::make_unique<Game::Events::EventRandomBoostController>(); });
    InstallOwn(UI::Events::EventFeedbackController::Instance,
               [] { return std::make_unique<UI::Events::EventFeedbackController>(); });
}

void AppController::InstallOnlineServices() {
    // Without a setting, or when opening the connection yields null, the function leaves early and
    // none of the slots below is filled. That includes the ads, the sales and the store, although
    // their factories do not use the connection.
    if (!Online.has_value()) {
        return;
    }
    std::shared_ptr<OnlineConnection> connection = OnlineConnection::Open(*Online);
    if (connection == nullptr) {
        return;
    }
    // A plain pointer for StartMainScene and FinishOnlineWrites; the teardown step below holds the
    // owning reference and clears this pointer before letting the connection go.
    online_ = connection.get();
    // Installed after the connection, so they go before it.
    OnTeardown([this, connection]() mutable {
        online_ = nullptr;
        connection.reset();
    });
    OnlineConnection& online = *connection;
    // The cast gives null for an empty slot or for a chosen system of another class, and such a
    // system is left unconnected.
    if (auto* analytics = dynamic_cast<Service::AnalyticsImpl*>(Service::Analytics::Instance)) {
        analytics->SendTo(&online.Analytics());
        // Registered after the connection and after the analytics itself, so it runs before either
        // is gone and analytics never keeps a pointer into a closed connection.
        OnTeardown([analytics] { analytics->SendTo(nullptr); });
    }
    // The factories here capture the connection by reference, which is fine because InstallOwn
    // calls them at once. The services receive parts of the connection, which outlives them
    // through the teardown order.
    InstallOwn(Service::AuthController::Instance, [&online] {
        return std::make_unique<Service::AuthControllerImpl>(online.Auth(), online.GameServices());
    });
    InstallOwn(Service::CloudFunctions::Instance,
               [&online] { return std::make_unique<Service::CloudFunctionsImpl>(online.Functions()); });
    InstallOwn(Service::Cloud::CloudControllerV2::Instance,
               [&online] { return std::make_unique<Service::Cloud::CloudControllerV2Impl>(online.Documents()); });
    InstallOwn(Service::RemoteConfigController::Instance,
               [&online] { return std::make_unique<Service::RemoteConfigControllerImpl>(online.RemoteConfig()); });
    // The outside services a person sees come with the online ones: the ad network's stand-in, as its setting says.
    InstallOwn(Service::Ads::AdsServiceV2::Instance, [] {
        return std::make_unique<Service::Ads::AdsServiceV2Impl>(
            std::make_unique<Service::Ads::StandInAdNetwork>(Service::Ads::AdNetworkSetting::FromEnvironment()));
    });
    // Gets the clock as a function, so the time controller is asked for the server timestamp at
    // each call and not once at installation.
    InstallOwn(Service::Sales::BoostItemSalesController::Instance, [] {
        return std::make_unique<Service::Sales::BoostItemSalesControllerImpl>(
            [] { return Service::TimeController::Instance().GetServerTimestamp(); });
    });
    // The store's stand-in keeps its payments in the data folder until the game confirms them.
    InstallOwn(Service::InAppPurchases::IapController::Instance, [this] {
        return std::make_unique<Service::InAppPurchases::IapControllerImpl>(
            std::make_unique<Service::InAppPurchases::StandInStore>(
                Online->DataFolder / "store", Service::InAppPurchases::StoreSetting::FromEnvironment()));
    });
    // After sign-in and the cloud functions, which it uses from its creation on.
    InstallOwn(Service::Admin::AdminMessagesController::Instance,
               [] { return std::make_unique<Service::Admin::AdminMessagesControllerImpl>(); });
}

bool AppController::FinishOnlineWrites() {
    // With no connection there is nothing to wait for, so the answer is true; otherwise the
    // connection's own result is passed on.
    return online_ == nullptr || online_->Finish();
}

// Has to run after the constructor, whose reset would wipe a key given earlier, and before the
// game controller is built, since creating that loads the save. The key is configured ahead of the
// save controller so it is in place when the files are set up.
void AppController::Initialize() {
    if (SaveCipher.has_value()) {
        Game::Persistence::SavegameCryptography::Configure(*SaveCipher);
    }
    Game::Persistence::SavegameController::Initialize();
}

void AppController::StartMainScene(Platform::MainLoop& loop) {
    InstallSystems();
    // The boosts and the tutorial are attached before any scene object is created here, and only
    // after InstallSystems has had the chance to fill their slots.
    Game::BoostController::AttachTo(loop);
    Game::FTUEController::AttachTo(loop);
    Platform::Scene& scene = loop.GetScene();
    BuildField(scene);
    BuildFieldView(scene);
    // Any choice counts, even nullptr: the whole screen is then skipped, the slots BuildMainScreen
    // fills keep their values and mainCanvas_ stays null.
    if (!IsChosen(Game::PresentationPort::Instance)) {
        mainCanvas_ = UI::MainScreen::CanvasOf(BuildMainScreen(scene));
    }
    if (online_ != nullptr) {
        online_->AttachTo(loop);
        // Asked before creating the object, so a chosen social controller does not leave an unused
        // component in the scene.
        if (!IsChosen(Game::SocialController::Instance)) {
            OnlineConnection& online = *online_;
            auto& social =
                scene.CreateObject("SocialController").AddComponent<Game::SocialControllerImpl>(online.GameServices());
            InstallSceneSystem<Game::SocialController>(Game::SocialController::Instance, &social);
        }
    }
    BuildDailyPerks(scene);
    BuildAudio(scene);
    // Stays last: its creation loads the save, and what that sets off should find the field, the
    // screens, the perks and the sound already installed.
    BuildGameController(scene);
}

Service::DailyPerks::DailyPerksControllerImpl& AppController::BuildDailyPerks(Platform::Scene& scene) {
    // Also without online services: its creation hands the authored perk tables to the rotation the panels draw.
    auto& perks =
        scene.CreateObject("DailyPerksController").AddComponent<Service::DailyPerks::DailyPerksControllerImpl>();
    // The component is created even if the slot was chosen; only the assignment is skipped, and
    // the caller gets the new component rather than the chosen one.
    InstallSceneSystem<Service::DailyPerks::DailyPerksController>(Service::DailyPerks::DailyPerksController::Instance,
                                                                  &perks);
    return perks;
}

Game::Audio::AudioController* AppController::BuildAudio(Platform::Scene& scene) {
    // Unlike the perks, a chosen sound player stops the component from being created. The result
    // is a pointer because the choice may be nullptr.
    if (IsChosen(Game::Audio::AudioController::Instance)) {
        return Game::Audio::AudioController::Instance;
    }
    auto& audio = scene.CreateObject("AudioController").AddComponent<Game::Audio::AudioControllerImpl>();
    InstallSceneSystem<Game::Audio::AudioController>(Game::Audio::AudioController::Instance, &audio);
    return &audio;
}

// One field object serves three slots, once as itself and twice through an interface, and two more
// slots take components found on the same object. Each slot is checked on its own, so a test can
// replace, say, only the FieldPort while the real field is still built and returned.
Game::FieldController& AppController::BuildField(Platform::Scene& scene, Platform::PhysicsWorld::Route route) {
    Game::FieldController& field = Game::FieldController::Create(scene, nullptr, route);
    Platform::GameObject& object = field.GetGameObject();
    InstallSceneSystem(Game::FieldController::Instance, &field);
    InstallSceneSystem<Game::FieldPort>(Game::FieldPort::Instance, &field);
    InstallSceneSystem<Game::GiftObstacleQuery>(Game::GiftObstacleQuery::Instance, &field);
    InstallSceneSystem(Game::SpecialSparkController::Instance, object.GetComponent<Game::SpecialSparkController>());
    InstallSceneSystem(Game::AutoMergeController::Instance, object.GetComponent<Game::AutoMergeController>());
    return field;
}

// The battery saver and the visual effects are looked up on the camera's own object, so the camera
// has to be created first. The scene keeps ownership of all three.
Game::CameraController& AppController::BuildFieldView(Platform::Scene& scene) {
    Game::CameraController& camera = Game::CameraController::Create(scene);
    Platform::GameObject& object = camera.GetGameObject();
    InstallSceneSystem(Game::CameraController::Instance, &camera);
    InstallSceneSystem(Game::BatterySaverController::Instance, object.GetComponent<Game::BatterySaverController>());
    InstallSceneSystem(Game::FieldVisualEffectController::Instance,
                       object.GetComponent<Game::FieldVisualEffectController>());
    return camera;
}

UI::UIController& AppController::BuildMainScreen(Platform::Scene& scene) {
    const UI::MainScreen::Parts screen = UI::MainScreen::Build(scene);
    // A preview's field is its own, at the scene's top level, and fills no slot of the game's.
    screen.Controller.FieldPreviewFactory = [&scene] { return &Game::FieldPreviewController::Create(scene); };
    InstallSceneSystem(UI::UIController::Instance, &screen.Controller);
    InstallSceneSystem<Game::PresentationPort>(Game::PresentationPort::Instance, &screen.Controller);
    InstallSceneSystem(UI::TopPanelController::Instance, &screen.TopPanel);
    InstallSceneSystem(UI::Main::BottomPanelView::Instance, &screen.BottomMenu);
    InstallSceneSystem(UI::Floater::FloatersController::Instance, &screen.Floaters);
    InstallSceneSystem(UI::Colored::ColoredElementsController::Instance, &screen.Themes);
    InstallSceneSystem(Game::Comforts::ComfortsController::Instance, &screen.Comforts);
    return screen.Controller;
}

Game::GameController& AppController::BuildGameController(Platform::Scene& scene) {
    // Installed before it is made: its creation loads the save, and what that starts reaches the game flow.
    return scene.CreateObject("GameController")
        .AddComponentPrepared<Game::GameController>([this](Game::GameController& controller) {
            InstallSceneSystem(Game::GameController::Instance, &controller);
            InstallSceneSystem<Game::FlowPort>(Game::FlowPort::Instance, &controller);
        });
}
