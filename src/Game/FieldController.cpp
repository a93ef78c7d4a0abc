/*
 * Runs the playfield of a level: it builds obstacles and sparks from the run state, steps physics
 * and turns contacts into hits. StartLevel fills the field, StepField drives it at a fixed rate,
 * and HandleContacts passes hits to the obstacles, whose kill callback ends in OnObstacleDestroyed
 * and, after the last damageable one, FinishLevel. Merging and sudden death run alongside, through
 * flags that the spark, level and pause methods share. GameState holds the lasting counts and
 * sites, while the lists here hold the live objects, so both must change together. Awake has to
 * run before a level starts, since it makes the world and the pools.
 */
#include "Game/FieldController.h"

#include "EventBus.h"
#include "Game/Audio/AudioController.h"
#include "Game/AutoMergeController.h"
#include "Game/Balancing.h"
#include "Game/Ball.h"
#include "Game/BallModel.h"
#include "Game/BoostController.h"
#include "Game/Calculate.h"
#include "Game/CameraController.h"
#include "Game/Collectibles/LevelThemeController.h"
#include "Game/Collectibles/SparkSprite.h"
#include "Game/FieldVisualEffectController.h"
#include "Game/GameState.h"
#include "Game/GiftParticles.h"
#include "Game/Money.h"
#include "Game/Obstacle.h"
#include "Game/Persistence/MetaState.h"
#include "Game/Settings/SettingsController.h"
#include "Game/Settings/SettingsKey.h"
#include "Game/SpecialSparkController.h"
#include "Game/UpgradeController.h"
#include "Library/NumericCasts.h"
#include "Platform/Log/Log.h"
#include "Platform/Random/SharedRandom.h"
#include "Platform/Scene/GameObject.h"
#include "Platform/Scene/Scene.h"
#include "Platform/Scene/Time.h"
#include "Platform/Scene/Wait.h"
#include "Service/TimeController.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

namespace Game {

// OnDestroy and the destructor clear this only while it still points at the field going away, so a
// newer field that has taken the place keeps it.
FieldController* FieldController::Instance = nullptr;

namespace {

float Now() {
    return Service::TimeController::Instance().GetTime();
}

void PlayGameSound(Audio::GameAudioClipType clipType) {
    if (Audio::AudioController::Instance != nullptr) {
        Audio::AudioController::Instance->PlayGameSfx(clipType);
    }
}

// The spark template of a merge level: a little larger per level, always small enough to start in the empty cell.
// The sprite carries the level's colour, so the template leaves it untinted at rest; a hit tints it with the
// level's colour once more (the trail takes that colour too), and the whitish first level with a cool blue.
Ball::Template SparkTemplate(int mergeLevel) {
    // Level 0 gives a radius of 0.09 and level 5 gives 0.09 + 5 * 0.012 = 0.15; levels outside 0
    // to 5 are clamped to the nearest end.
    Ball::Template values;
    const int level = std::clamp(mergeLevel, 0, 5);
    values.Radius = 0.09f + 0.012f * static_cast<float>(level);
    values.DefaultColor = {1.0f, 1.0f, 1.0f, 1.0f};
    values.FlashColor =
        level == 0 ? Platform::ColorF{0.55f, 0.8f, 1.0f, 1.0f} : Collectibles::SparkSprite::LevelColor(level);
    return values;
}

// Matches by address, not by value, and does nothing when the item is not in the list. Only the
// list's share of the ownership is dropped.
template <class T> void EraseOne(std::vector<std::shared_ptr<T>>& list, const T* item) {
    const auto found =
        std::find_if(list.begin(), list.end(), [item](const std::shared_ptr<T>& entry) { return entry.get() == item; });
    if (found != list.end()) {
        list.erase(found);
    }
}

} // namespace

// The component is added inside the instantiation callback, and the returned reference is owned by
// the scene object, not by the caller.
FieldController& FieldController::Create(Platform::Scene& scene, Platform::GameObject* parent,
                                         Platform::PhysicsWorld::Route route) {
    FieldController* field = nullptr;
    scene.Instantiate("Field", parent, [&](Platform::GameObject& object) {
        // The route has to be stored before Awake runs, because Awake hands it to the physics
        // world's constructor and it is not read again afterwards.
        field = &object.AddComponentPrepared<FieldController>(
            [route](FieldController& made) { made._physicsRoute = route; });
        object.AddComponent<SpecialSparkController>();
        object.AddComponent<AutoMergeController>();
    });
    return *field;
}

FieldController::FieldController() = default;

FieldController::~FieldController() {
    if (Instance == this) {
        Instance = nullptr;
    }
    // The pooled obstacles go before the world their shapes live in.
    _obstacles.clear();
    _obstacleBlockers.clear();
    _balls.clear();
    _obstaclePool.reset();
    _giftParticlePool.reset();
}

// The world comes first, since MakeObstacle gives each obstacle a raw pointer to it. The pool
// factories capture this field, so the pools must not outlive it.
void FieldController::Awake() {
    _world = std::make_unique<Platform::PhysicsWorld>(_physicsRoute);
    _world->CreateBorder(FieldHalfSize, BorderThickness);
    _obstaclePool = std::make_unique<ComponentPool<Obstacle>>([this] { return MakeObstacle(); }, ObstaclePoolInitial,
                                                              ObstaclePoolMax);
    _giftParticlePool = std::make_unique<ComponentPool<GiftParticles>>([this] { return MakeGiftParticles(); },
                                                                       GiftParticlePoolInitial, GiftParticlePoolMax);
}

std::shared_ptr<GiftParticles> FieldController::MakeGiftParticles() {
    GiftParticles* made = nullptr;
    // At the scene's root, not under the field.
    GetGameObject().GetScene().Instantiate(
        "GiftParticles", nullptr, [&](Platform::GameObject& object) { made = &object.AddComponent<GiftParticles>(); },
        false);
    return std::static_pointer_cast<GiftParticles>(made->shared_from_this());
}

// Factory of the obstacle pool. The obstacle is tied to this field and its world once, here; its
// site, hit points and colours come anew from GenerateObstacles each time it is taken out.
std::shared_ptr<Obstacle> FieldController::MakeObstacle() {
    Obstacle* made = nullptr;
    GetGameObject().GetScene().Instantiate(
        "Obstacle", &GetGameObject(),
        [&](Platform::GameObject& object) {
            made = &object.AddComponent<Obstacle>();
            made->Setup(this, _world.get());
        },
        false);
    return std::static_pointer_cast<Obstacle>(made->shared_from_this());
}

// Sparks are not pooled: each call makes a new object under the field, and removing one destroys
// it.
std::shared_ptr<Ball> FieldController::MakeSpark(int mergeLevel) {
    Ball* made = nullptr;
    GetGameObject().GetScene().Instantiate("Ball", &GetGameObject(), [&](Platform::GameObject& object) {
        made = &object.AddComponent<Ball>();
        made->Setup(*this, SparkTemplate(mergeLevel));
    });
    return std::static_pointer_cast<Ball>(made->shared_from_this());
}

// Settings are read again on each enable, so changes made while the field was disabled are picked
// up. Only the battery saver is also followed live, through the event that OnDisable unsubscribes.
void FieldController::OnEnable() {
    if (_specialSparks == nullptr) {
        _specialSparks = GetGameObject().GetComponent<SpecialSparkController>();
        if (_specialSparks != nullptr) {
            _specialSparks->SetField(this);
        }
    }
    SetBackgroundGlow(Settings::SettingsController::IsOn(Settings::SettingsKey::BackgroundGlow));
    _isUnicolorExplosions = Settings::SettingsController::IsOn(Settings::SettingsKey::UnicolorExplosions);
    _isBatterySaverOn = Settings::SettingsController::IsOn(Settings::SettingsKey::BatterySaver);
    EventBus::OnBatterySaverChanged.Add(this, &FieldController::OnBatterySaverChanged);
}

void FieldController::OnDisable() {
    EventBus::OnBatterySaverChanged.Remove(this, &FieldController::OnBatterySaverChanged);
}

void FieldController::OnDestroy() {
    if (Instance == this) {
        Instance = nullptr;
    }
}

void FieldController::OnBatterySaverChanged(bool isOn) {
    _isBatterySaverOn = isOn;
}

// Without a camera controller only the glossiness changes; OnEnable applies the setting again the
// next time the field is enabled.
void FieldController::SetBackgroundGlow(bool isOn) {
    _backgroundGlossiness = isOn ? 0.2f : 0.45f;
    if (CameraController* camera = CameraController::Instance) {
        camera->SetBackgroundGlow(isOn);
    }
}

float FieldController::SuddenDeathCounterStartTime() const {
    return _suddenDeathByBoost ? 0.0f : _suddenDeathCounterStartTime;
}

// A start time of -1 means that no countdown runs, which is why StepField and CheckForSuddenDeath
// compare with zero. The status event carries -1 for off, 0 for counting down, 1 for started by
// the countdown and 2 for started by the boost.
void FieldController::SetSuddenDeathOff() {
    _suddenDeathCounterStartTime = -1.0f;
    _suddenDeathByBoost = false;
    EventBus::SuddenDeathStatusChanged(-1);
    _isSuddenDeath = false;
}

// Brings the run state to the level first, then builds the live objects from it. Offline damage
// must be applied before GenerateObstacles, which copies the hit points of the remaining sites
// into the obstacles.
void FieldController::StartLevel(int currentLevel, std::vector<std::shared_ptr<Reward>>* giftRewards,
                                 double offlineDamage, bool hasSwitchedLevels, bool hasSwitchedGameStates) {
    GameState& state = *GameState::Instance;
    _isFinishingLevel = false;
    if (hasSwitchedLevels || hasSwitchedGameStates) {
        ClearLevel();
    }
    Collectibles::LevelThemeController& themes = Collectibles::LevelThemeController::Current();
    themes.SetLevel(currentLevel);
    // The sum is taken unsigned so that it wraps instead of overflowing a signed integer:
    // 2147483647 + 1 becomes -2147483648. The same two seeds and level number therefore lead to
    // the same seed on each load.
    const auto seed =
        static_cast<int32_t>(static_cast<uint32_t>(state.MainSeed) + static_cast<uint32_t>(state.SeedAddAscension));
    _levelModel = Model::LevelGeneration::LevelModel::GetData(seed, currentLevel, themes.GetLevelTheme());
    state.SetLevel(currentLevel, _levelModel, hasSwitchedLevels || currentLevel == 1);
    if (!state.CurrentLevelState.FitsModel(_levelModel)) {
        // Saved by a build whose layouts differ: hit points of vanished sites cannot be mapped onto new shapes.
        Platform::Log::Warning("saved level state does not fit level " + std::to_string(currentLevel) +
                               "; rebuilt with full hit points");
        state.SetLevel(currentLevel, _levelModel, true);
    }
    _ballStartPosition = _levelModel.FirstSitePosition;

    double unusedDamage = 0.0;
    state.CurrentLevelState.ApplyOfflineDamage(offlineDamage, _levelModel, giftRewards, &unusedDamage);
    // The sparks start at this site, so it gets no obstacle. It goes before the check below, so a
    // level whose only damageable site is the first one counts as having none.
    state.CurrentLevelState.Sites.erase(_levelModel.FirstSiteIndex);
    // Only blockers (or nothing) left: the level could never finish. The damage this level used up stays used.
    if (!state.CurrentLevelState.HasDamageableSite(_levelModel)) {
        Platform::Log::Warning("this shouldn't happen! " + std::to_string(currentLevel) + " " +
                               std::to_string(state.MainSeed));
        // A large offline damage can run through several levels, one nested call for each: if 100
        // points arrive and 60 are used here, the next level gets 40. All calls add to the same
        // giftRewards list, and the return keeps the skipped levels from building anything.
        StartLevel(currentLevel + 1, giftRewards, unusedDamage, hasSwitchedLevels, false);
        return;
    }
    SetSuddenDeathOff();
    // Obstacles of the previous level may still be live when neither switch flag was set; after
    // FinishLevel the lists are already empty and this does nothing.
    ClearLevel();
    GenerateObstacles(_levelModel);
    GenerateBalls();

    const float now = Now();
    // Sparks carry over between levels, so their last damage time is moved up to the level start
    // instead of dating from the level before.
    for (const auto& ball : _balls) {
        ball->SetLastDamageTime(now);
    }
    if (_specialSparks != nullptr) {
        _specialSparks->OnLevelStarted(now);
    }
    // Has to follow GenerateObstacles, because it counts the live obstacles. A level that starts
    // at or below the threshold begins its countdown right away.
    CheckForSuddenDeath();
    // A field that is not active starts no routine, so LevelStartedDelayed is then not raised for
    // this level, while LevelStarted still is.
    if (IsActiveAndEnabled()) {
        StartRoutine(RaiseLevelStartedDelayedEvent());
    }
    EventBus::LevelStarted();
}

Platform::Routine FieldController::RaiseLevelStartedDelayedEvent() {
    co_await Platform::WaitSeconds(LevelStartedDelaySeconds);
    EventBus::LevelStartedDelayed();
}

// Gives the live obstacles back to the pool but leaves the sites in the run state alone, so the
// same level can be built again from them. A second call finds empty lists and does nothing.
void FieldController::ClearLevel() {
    for (const auto& obstacle : _obstacles) {
        obstacle->GetGameObject().SetActive(false);
        _obstaclePool->Return(obstacle);
    }
    for (const auto& obstacle : _obstacleBlockers) {
        obstacle->GetGameObject().SetActive(false);
        _obstaclePool->Return(obstacle);
    }
    _obstacles.clear();
    _obstacleBlockers.clear();
}

void FieldController::GenerateObstacles(const Model::LevelGeneration::LevelModel& levelModel) {
    const GameState& state = *GameState::Instance;
    const Collectibles::LevelThemeController& themes = Collectibles::LevelThemeController::Current();
    // The site key doubles as the index into ObstacleModels, which holds because StartLevel
    // rebuilds a state that does not fit the model. Blockers go into their own list, so they count
    // neither towards sudden death nor towards finishing the level.
    for (const auto& [key, site] : state.CurrentLevelState.Sites) {
        std::shared_ptr<Obstacle> obstacle = _obstaclePool->Get(true);
        if (obstacle == nullptr) {
            Platform::Log::Warning("WHAT!");
            // The site stays in the run state without a live obstacle, and the level can finish
            // without it.
            continue;
        }
        const auto& model = levelModel.ObstacleModels[static_cast<std::size_t>(key)];
        obstacle->Initialize(
            key, model, themes.GetGradient(model.GradientValue, key), site.Hitpoints, levelModel.ObstacleMaxHitpoints,
            [this](Obstacle& destroyed, float percentage) { OnObstacleDestroyed(destroyed, percentage); });
        (model.IsBlocker ? _obstacleBlockers : _obstacles).push_back(obstacle);
        // Switched on only after Initialize, so a recycled obstacle does not appear with the site
        // and hit points of its last use.
        obstacle->GetGameObject().SetActive(true);
    }
}

// Keeps the live sparks when their number matches the run state and rebuilds them otherwise. With
// CurrentBalls at 3, 1, 0, 0, 0, 0 the sum is 4, so four live sparks stay and any other number
// leads to a refill.
void FieldController::GenerateBalls() {
    GameState& state = *GameState::Instance;
    int sum = 0;
    for (const int count : state.CurrentBalls) {
        sum += count;
    }
    if (sum != static_cast<int>(_balls.size())) {
        // Also cancels a running merge, which the refill depends on: AddBall returns null for a
        // spark from the save while _isMerging is set.
        ClearBalls(true);
        for (int level = 0; level < GameState::NumMergeLevels && level < static_cast<int>(state.CurrentBalls.size());
             ++level) {
            for (int i = 0; i < state.CurrentBalls[static_cast<std::size_t>(level)]; ++i) {
                AddBall(level, false, true);
            }
        }
    }
    // A run without sparks could not hit anything, so it gets one of level 0. The count is written
    // by hand because AddBall leaves the run state alone when filling from the save.
    if (sum == 0 && _balls.empty()) {
        AddBall(0, false, true);
        state.CurrentBalls = {1, 0, 0, 0, 0, 0};
    }
    for (const auto& ball : _balls) {
        ball->SetPosition(_ballStartPosition);
    }
    if (_specialSparks != nullptr) {
        _specialSparks->SetBallPositions(_ballStartPosition);
    }
}

// Refused during a merge, which is about to change the spark counts. The spark is added in the
// callback handed to TryBuy, which takes the level as a copy and so does not depend on ballModel
// staying alive.
bool FieldController::BuyBall(const BallModel& ballModel) {
    if (_isMerging || GameState::Instance == nullptr) {
        return false;
    }
    const int level = ballModel.Level;
    return Money::TryBuy(
        ballModel.GetCostsForNextBall(),
        [this, level] {
            if (const auto& meta = Persistence::MetaState::Instance) {
                meta->CountPlayerAction();
            }
            AddBall(level, true, false);
        },
        false);
}

// Serves three cases: refilling from the save, a purchase and the result of a merge. A refill only
// makes the live spark, as the run state already counts it; the other two also update the counts
// and raise events. The returned pointer is owned by _balls and may be null only for a refill
// during a merge.
Ball* FieldController::AddBall(int ballMergeLevel, bool isPurchase, bool isFillingFromSavegame) {
    if (isFillingFromSavegame && _isMerging) {
        return nullptr;
    }
    if (isPurchase) {
        PlayGameSound(Audio::GameAudioClipType::Spawn);
    }
    std::shared_ptr<Ball> spark = MakeSpark(ballMergeLevel);
    spark->SetPosition(_ballStartPosition);
    spark->Initialize(ballMergeLevel, SpecialSparkType::None, false);
    _balls.push_back(spark);

    if (!isFillingFromSavegame) {
        GameState& state = *GameState::Instance;
        if (ballMergeLevel > 0) {
            state.Merge(ballMergeLevel, isPurchase);
        } else {
            state.CurrentBalls[0] += 1;
        }
        if (isPurchase) {
            // Counted in level 0 sparks: with five balls per merge, a level 2 purchase adds 5 * 5
            // = 25. The power is computed in floating point, so it is rounded rather than cut off,
            // which could lose one.
            const auto bought = Library::RoundHalfToEven<int64_t>(
                std::pow(static_cast<float>(Balancing::Instance().BallsPerMerge), static_cast<float>(ballMergeLevel)));
            if (state.GameStatistics != nullptr) {
                state.GameStatistics->NumBallsPurchased += bought;
            }
            if (const auto& meta = Persistence::MetaState::Instance;
                meta != nullptr && meta->MetaStatistics != nullptr) {
                meta->MetaStatistics->NumBallsPurchased += bought;
            }
        }
        EventBus::GameStateChanged(state);
        EventBus::BallAdded();
        FieldVisualEffectController::Current().OnBallAdded(ballMergeLevel, isPurchase, _levelModel.FirstSitePosition,
                                                           *spark);
    }
    // The spark takes on the field's current pause state, so one added during a pause does not
    // start moving.
    if (_isPaused) {
        spark->OnPause();
    } else {
        spark->OnUnpause();
    }
    if (!isFillingFromSavegame) {
        // Runs once the spark is in both the list and the run state, so the check sees the new
        // count.
        if (AutoMergeController::Instance != nullptr) {
            AutoMergeController::Instance->CheckForAutoMerge();
        }
        // Read after the auto-merge check, so a merge begun there also stops the targeting.
        // OnMergeFinished adds its result with _isMerging still set, so that spark is not sent at
        // an obstacle either.
        if (ballMergeLevel > 0 && !_isMerging) {
            spark->TargetRandomObstacle();
        }
    }
    return spark.get();
}

void FieldController::FixedUpdate() {
    StepField();
}

// One fixed step: speeds and targets are settled first, then the world moves, then the contacts of
// that move are handled. Handling contacts last matters because a hit can finish the level and
// replace the obstacles.
void FieldController::StepField() {
    const float now = Now();
    bool missing = false;
    for (const auto& ball : _balls) {
        if (ball->IsDestroyed()) {
            missing = true;
        } else {
            ball->UpdateBallSpeeds(now);
        }
    }
    // Erased after the loop, because removing entries while walking the list would invalidate the
    // iteration.
    if (missing) {
        std::erase_if(_balls, [](const std::shared_ptr<Ball>& ball) { return ball->IsDestroyed(); });
        Platform::Log::Warning("Ball is null, shouldn't happen!");
    }
    if (_specialSparks != nullptr) {
        _specialSparks->UpdateBallSpeeds(now);
    }
    if (_isBashing || BoostController::Current().AutoSpeedup) {
        Bash();
    }
    // A negative start time means no countdown. The boost sets it to 0, so the elapsed time is the
    // whole clock value: at 500 seconds it passes a delay of 30 at once.
    if (_suddenDeathCounterStartTime >= 0.0f &&
        now - _suddenDeathCounterStartTime >= Calculate::SuddenDeathStartDelay()) {
        // Only the step that turns sudden death on announces it and picks a target; later targets
        // are picked as obstacles fall.
        if (!_isSuddenDeath) {
            _suddenDeathReason = _suddenDeathByBoost ? 2 : 1;
            EventBus::SuddenDeathStatusChanged(_suddenDeathReason);
            FindNextSuddenDeathTarget();
        }
        _isSuddenDeath = true;
    }
    if (_specialSparks != nullptr) {
        _specialSparks->UpdateBehaviours(now);
    }
    _world->Step(static_cast<float>(Platform::Time::FixedDeltaTime()));
    HandleContacts();
}

void FieldController::HandleContacts() {
    // Handlers may finish the level and build the next one, recycling the very obstacles still queued: the
    // generation each contact carries tells those apart. No handler steps the world, so the queue stays put.
    const std::span<const Platform::PhysicsContact> contacts = _world->Contacts();
    for (std::size_t i = 0; i < contacts.size(); ++i) {
        const Platform::PhysicsContact& contact = contacts[i];
        const auto* obstacle = static_cast<const Obstacle*>(_world->UserData(contact.Shape));
        const auto* ball = static_cast<const Ball*>(_world->UserData(contact.Mover));
        if (obstacle == nullptr || ball == nullptr) {
            continue;
        }
        // Obstacles and sparks are created as non-const components and only their user data is
        // read as const, so the cast is allowed.
        auto& target = const_cast<Obstacle&>(*obstacle);
        auto& spark = const_cast<Ball&>(*ball);
        // An earlier contact of the same step may already have destroyed either side, for example
        // when two sparks reach one obstacle together.
        if (target.IsDestroyed() || spark.IsDestroyed()) {
            continue;
        }
        target.OnContact(spark, contact.Point);
    }
}

void FieldController::Bash() {
    for (const auto& ball : _balls) {
        ball->Bash();
    }
    if (_specialSparks != nullptr) {
        _specialSparks->Bash();
    }
}

// Hold time is added on release only: pressed at 10.0 and released at 12.5 adds 2.5 seconds to the
// run and the overall statistics. Repeating the current value neither restarts the timer nor adds
// time, though the event is raised again.
void FieldController::SetBashing(bool isBashing) {
    const double frameTime = Platform::Time::GameTime();
    if (!_isBashing && isBashing) {
        _startBashingTime = frameTime;
    } else if (_isBashing && !isBashing) {
        const auto held = static_cast<float>(frameTime - _startBashingTime);
        if (const auto& state = GameState::Instance; state != nullptr && state->GameStatistics != nullptr) {
            state->GameStatistics->SpeedUpButtonHeldDownSeconds += held;
        }
        if (const auto& meta = Persistence::MetaState::Instance; meta != nullptr && meta->MetaStatistics != nullptr) {
            meta->MetaStatistics->SpeedUpButtonHeldDownSeconds += held;
        }
    }
    _isBashing = isBashing;
    if (isBashing) {
        // With the speed-up boost on, StepField goes on bashing after the release, so no stop is
        // announced.
        EventBus::StartBashing();
    } else if (!BoostController::Current().AutoSpeedup) {
        EventBus::StopBashing();
    }
}

// The boost wins over the obstacle count. Otherwise, with a threshold of 5, six obstacles keep
// sudden death off, the fifth starts the countdown and further kills let it run on.
void FieldController::CheckForSuddenDeath() {
    if (BoostController::Current().SuddenDeathOverride) {
        // Nothing is raised here: the next step turns sudden death on once the clock is past the start delay.
        _suddenDeathCounterStartTime = 0.0f;
        _suddenDeathByBoost = true;
        return;
    }
    if (static_cast<int>(_obstacles.size()) > UpgradeController::Current().SuddenDeathObstacles) {
        SetSuddenDeathOff();
        return;
    }
    // Only a countdown that is not running is started; without this test each kill would push
    // sudden death further back.
    if (_suddenDeathCounterStartTime < 0.0f) {
        _suddenDeathCounterStartTime = Now();
        _suddenDeathByBoost = false;
        EventBus::SuddenDeathStatusChanged(0);
    }
}

// Picks one target that holds until the next pick. With no obstacles left the old position stays,
// and FinishLevel then turns sudden death off.
void FieldController::FindNextSuddenDeathTarget() {
    if (!_obstacles.empty()) {
        const int index = Platform::SharedRandom::Range(0, static_cast<int>(_obstacles.size()));
        _suddenDeathTargetPosition = _obstacles[static_cast<std::size_t>(index)]->SitePosition();
    }
}

Platform::Vec2 FieldController::GetSuddenDeathTargetPosition() const {
    return _isSuddenDeath ? _suddenDeathTargetPosition : NoTarget;
}

// Draws anew on each call, unlike the shared sudden death target. With no obstacles it returns
// (-1, -1), so callers should ask only while some are left.
Platform::Vec2 FieldController::GetRandomObstaclePosition() const {
    if (_obstacles.empty()) {
        Platform::Log::Warning("wtf that shouldn't happen!!!");
        return {-1.0f, -1.0f};
    }
    const int index = Platform::SharedRandom::Range(0, static_cast<int>(_obstacles.size()));
    return _obstacles[static_cast<std::size_t>(index)]->SitePosition();
}

// Takes a killed obstacle out of the field and the run state, then decides how the level goes on.
// Obstacles not in _obstacles, such as blockers or ones already removed, are ignored.
void FieldController::OnObstacleDestroyed(Obstacle& obstacle, float hitpointPercentageBeforeKill) {
    const auto found = std::find_if(_obstacles.begin(), _obstacles.end(),
                                    [&](const std::shared_ptr<Obstacle>& entry) { return entry.get() == &obstacle; });
    if (found == _obstacles.end()) {
        return;
    }
    // Keeps the obstacle alive after the list lets go of it, as the reference is still used for
    // the effect and the site index below.
    const std::shared_ptr<Obstacle> kept = *found;
    _obstacles.erase(found);
    if (!_isBatterySaverOn) {
        FieldVisualEffectController::Current().BreakUpObstacle(obstacle, hitpointPercentageBeforeKill, _levelModel,
                                                               _isUnicolorExplosions);
    }
    obstacle.GetGameObject().SetActive(false);
    _obstaclePool->Return(kept);
    // Removing the site from the run state keeps the obstacle from coming back when the level is
    // built again.
    GameState::Instance->CurrentLevelState.Sites.erase(obstacle.SiteIndex());

    const int remaining = static_cast<int>(_obstacles.size());
    if (remaining > 0) {
        CheckForSuddenDeath();
    }
    if (_isSuddenDeath) {
        FindNextSuddenDeathTarget();
    }
    // Comes last because listeners of LevelFinished may build the next level; the count was taken
    // beforehand, so nothing here reads the new level's list.
    if (remaining == 0) {
        FinishLevel();
    }
}

// The flag is set before anything else so that a merge started from here on completes at once
// instead of animating; StartLevel clears it. A running merge is completed before LevelFinished,
// so the run state already holds its result when the next level counts its sparks.
void FieldController::FinishLevel() {
    _isFinishingLevel = true;
    SetSuddenDeathOff();
    ClearLevel();
    if (_isMerging) {
        FinishMergeImmediately();
    }
    PlayGameSound(Audio::GameAudioClipType::LevelChange);
    EventBus::LevelFinished();
    if (_specialSparks != nullptr) {
        _specialSparks->OnFinishLevel();
    }
}

// The level is the one to merge into: 2 uses up sparks of level 1. Refused while another merge
// runs, for a level outside 1 to NumMergeLevels - 1, or with too few free sparks.
bool FieldController::Merge(int level) {
    const int ballsPerMerge = Balancing::Instance().BallsPerMerge;
    const int lower = level - 1;
    const auto available = std::count_if(_balls.begin(), _balls.end(), [lower](const std::shared_ptr<Ball>& ball) {
        return ball->MergeLevel() == lower && !ball->IsMerging();
    });
    if (_isMerging || level < 1 || level >= GameState::NumMergeLevels || available < ballsPerMerge) {
        Platform::Log::Warning("merge into level " + std::to_string(level) + " refused: " + std::to_string(available) +
                               " sparks, merging " + (_isMerging ? "already" : "not"));
        return false;
    }
    PlayGameSound(Audio::GameAudioClipType::MergeStart);
    _isMerging = true;
    _isMergingToLevel = level;
    EventBus::MergingBallStatusChanged(level, true);
    if (_isFinishingLevel) {
        FinishMergeImmediately();
        return true;
    }
    int counter = 0;
    for (const auto& ball : _balls) {
        if (ball->MergeLevel() == lower) {
            // Each spark gets an index counting from 0 and hands it back when done, which is how
            // OnMergeFinished knows the first and the last.
            ball->Merge(_ballStartPosition, level, counter,
                        [this](Ball& merged, bool destroy, int index) { OnMergeFinished(merged, destroy, index); });
            ++counter;
        }
    }
    return true;
}

// Called once per merging spark. With five balls per merge, index 0 plays the sound and index 4
// adds the new spark and ends the merge. After CancelMerge the flag is off, so a late call only
// removes its own spark.
void FieldController::OnMergeFinished(Ball& ball, bool destroy, int counter) {
    // Read first, because the ball may be destroyed before the level is needed again.
    const int fromLevel = ball.MergeLevel();
    if (destroy) {
        EraseOne(_balls, &ball);
        ball.GetGameObject().Destroy();
    }
    if (counter == 0 && _isMerging) {
        PlayGameSound(Audio::GameAudioClipType::MergeFinished);
    }
    if (_isMerging && counter + 1 == Balancing::Instance().BallsPerMerge) {
        // A merge that ends during a game pause leaves the physics off until Unpause.
        if (!_isPaused) {
            for (const auto& remaining : _balls) {
                if (!remaining->IsMerging()) {
                    remaining->SetSimulated(true);
                }
            }
        }
        // Added while _isMerging is still set, so Merge refuses any new merge that the auto-merge
        // check in AddBall asks for.
        AddBall(fromLevel + 1, false, false);
        _isMerging = false;
        // The end is reported with the source level, while Merge reports the start with the target
        // level: merging 1 into 2 raises (2, true) and later (1, false).
        EventBus::MergingBallStatusChanged(fromLevel, false);
        EventBus::AutoMergeStatusChanged(-1);
    }
}

// Completes a merge without animation: the source sparks go and the result is added in the same
// call. They are taken out of _balls before being destroyed, so the list holds no dying sparks
// when AddBall runs.
void FieldController::FinishMergeImmediately() {
    const int lower = _isMergingToLevel - 1;
    std::vector<std::shared_ptr<Ball>> merging;
    for (const auto& ball : _balls) {
        if (ball->MergeLevel() == lower) {
            merging.push_back(ball);
        }
    }
    std::erase_if(_balls, [lower](const std::shared_ptr<Ball>& ball) { return ball->MergeLevel() == lower; });
    for (const auto& ball : merging) {
        ball->GetGameObject().Destroy();
    }
    // Cleared before AddBall, unlike in OnMergeFinished, so the auto-merge check there may begin
    // another merge.
    _isMerging = false;
    AddBall(_isMergingToLevel, false, false);
    EventBus::MergingBallStatusChanged(lower, false);
    EventBus::AutoMergeStatusChanged(-1);
    EventBus::MoneyChanged(0.0, true);
}

void FieldController::CancelMerge() {
    if (!_isMerging) {
        return;
    }
    // The run state never recorded the merge, so the sparks come back from it at the next level start.
    _isMerging = false;
    EventBus::MergingBallStatusChanged(_isMergingToLevel - 1, false);
    EventBus::AutoMergeStatusChanged(-1);
}

// The list is emptied before the sparks are destroyed, so code that runs during their destruction
// finds no half-removed entries. The counts in the run state stay, which lets GenerateBalls make
// the sparks again.
void FieldController::ClearBalls(bool keepSpecialSparks) {
    const std::vector<std::shared_ptr<Ball>> balls = std::move(_balls);
    _balls.clear();
    for (const auto& ball : balls) {
        ball->GetGameObject().Destroy();
    }
    CancelMerge();
    if (!keepSpecialSparks && _specialSparks != nullptr) {
        _specialSparks->ClearSparks();
    }
}

bool FieldController::HasSpecialSpark(SpecialSparkType type) const {
    return _specialSparks != nullptr && _specialSparks->HasSpecialSpark(type);
}

void FieldController::AddSpecialSpark(SpecialSparkType type) {
    if (_specialSparks != nullptr) {
        _specialSparks->AddSpecialSpark(type);
    }
}

void FieldController::RemoveSpecialSpark(SpecialSparkType type) {
    if (_specialSparks != nullptr) {
        _specialSparks->RemoveSpecialSpark(type);
    }
}

// StartLevel reads the seeds and CurrentBalls from GameState, so a new run's values must be in
// place before this call. Level 1 is set up afresh even though no switch flag is passed.
void FieldController::Ascend() {
    ClearBalls(false);
    StartLevel(1, nullptr, 0.0, false, false);
}

// Pauses the sparks, not the step: StepField does not test _isPaused. The flag is kept for sparks
// added later and for OnMergeFinished, which leaves the physics off during a pause.
void FieldController::Pause() {
    _isPaused = true;
    for (const auto& ball : _balls) {
        ball->OnPause();
    }
    if (_specialSparks != nullptr) {
        _specialSparks->Pause();
    }
}

void FieldController::Unpause() {
    _isPaused = false;
    for (const auto& ball : _balls) {
        ball->OnUnpause();
    }
    if (_specialSparks != nullptr) {
        _specialSparks->Unpause();
    }
}

// Empty for an obstacle that is not a gift, so callers can test the kind and get the place in one
// call.
std::optional<WorldPoint> FieldController::GiftSitePosition(const Obstacle& obstacle) const {
    if (!obstacle.IsGift()) {
        return std::nullopt;
    }
    const Platform::Vec2 site = obstacle.SitePosition();
    return WorldPoint{site.x, site.y};
}

std::string FieldController::GetDebugText() const {
    char text[96];
    // The first number counts the field's child objects, among them obstacles and sparks but not
    // gift particles, which sit at the scene's root. Text beyond the buffer is cut off, not
    // overrun.
    std::snprintf(text, sizeof text, "#%zu | ex#%d | ob#%d", GetGameObject().Children().size(),
                  FieldVisualEffectController::Current().ActiveFragments(), ActiveObstacleCount());
    return text;
}

} // namespace Game
