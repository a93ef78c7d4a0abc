// One fixed step of the field (speed rule, special work, physics step and the hits it reported) with 60 sparks on a
// 200-obstacle level, against a bare engine world stepping the same bodies, all timed in the same run: the field on
// its own sweep, and on the engine route it had before, at the sparks' resting speed and at the highest late-game
// speed with the speed-up held.
#include "AppController.h"
#include "Game/Ball.h"
#include "Game/BoostController.h"
#include "Game/Collectibles/LevelThemeController.h"
#include "Game/FieldController.h"
#include "Game/GameState.h"
#include "Game/Obstacle.h"
#include "Game/Persistence/MetaState.h"
#include "Game/Run.h"
#include "Game/UpgradeController.h"
#include "Platform/Log/Log.h"
#include "Platform/Physics/ConvexPieces.h"
#include "Platform/Random/SharedRandom.h"
#include "Platform/Scene/MainLoop.h"
#include "Platform/Scene/ManualClock.h"

#include <benchmark/benchmark.h>
#include <box2d/box2d.h>

#include <chrono>
#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

namespace {

constexpr int Sparks = 60;
// N = level / 10 + 7 obstacles at the default theme's factor 1 (every tenth level has 41): level 1931 has 200.
constexpr int Level = 1931;
constexpr int WarmUpSteps = 500;

using Route = Platform::PhysicsWorld::Route;

// The live field at level 1931 with 60 merge-level-0 sparks spread out by a warm-up. Fast: every speed upgrade and
// enhancement at its top and the speed boost on, with the speed-up held.
class LiveField {
public:
    LiveField(Route route, bool fast) : loop_(clock_) {
        Platform::Log::SetSinkForTests([](Platform::Log::LogType, std::string_view) {});
        Platform::SharedRandom::InitState(11);
        if (fast) {
            upgrades_.BallSpeedMax = std::pow(1.15f, 5.0f) * 1.25f;
            upgrades_.BallSpeedMin = std::pow(1.2f, 4.0f) * 1.25f;
            boosts_.BallSpeed = 1.5f;
        }
        root_.Use(Game::UpgradeController::Instance, &upgrades_);
        root_.Use(Game::BoostController::Instance, &boosts_);
        root_.InstallSystems();
        Game::Run::Play(Game::GameState::GetInitialGameState(),
                        Game::Persistence::MetaState::GetInitialMetaState(1'700'000'000));
        Game::GameState::Instance->CurrentBalls = {Sparks, 0, 0, 0, 0, 0};
        field_ = &root_.BuildField(loop_.GetScene(), route);
        field_->StartLevel(Level, nullptr, 0.0, true, false);
        field_->SetBashing(fast);
        for (int i = 0; i < WarmUpSteps; ++i) {
            field_->StepField();
        }
    }
    ~LiveField() { Platform::Log::SetSinkForTests(nullptr); }

    Game::FieldController& Field() { return *field_; }

private:
    Platform::ManualClock clock_;
    // The factors the formulas read; neutral unless fast.
    Game::UpgradeController upgrades_;
    Game::BoostController boosts_;
    AppController root_;
    Platform::MainLoop loop_;
    Game::FieldController* field_ = nullptr;
};

// The same obstacles, border and sparks (positions and velocities copied) in a plain engine world.
class BareWorld {
public:
    explicit BareWorld(Game::FieldController& field) : world_(b2Vec2(0.0f, 0.0f)) {
        world_.SetAllowSleeping(false);
        b2BodyDef borderDef;
        b2Body* border = world_.CreateBody(&borderDef);
        const float h = Game::FieldController::FieldHalfSize;
        const b2Vec2 centres[4] = {{0.0f, h + 0.5f}, {0.0f, -h - 0.5f}, {h + 0.5f, 0.0f}, {-h - 0.5f, 0.0f}};
        const b2Vec2 halves[4] = {{h + 1.0f, 0.5f}, {h + 1.0f, 0.5f}, {0.5f, h + 1.0f}, {0.5f, h + 1.0f}};
        for (int i = 0; i < 4; ++i) {
            b2PolygonShape box;
            box.SetAsBox(halves[i].x, halves[i].y, centres[i], 0.0f);
            AddFixture(border, box);
        }
        for (const auto& obstacle : field.Obstacles()) {
            b2BodyDef def;
            b2Body* body = world_.CreateBody(&def);
            for (const auto& piece : Platform::ConvexPieces::Split(obstacle->ObstacleModel().Polygons)) {
                b2Vec2 points[b2_maxPolygonVertices];
                for (std::size_t i = 0; i < piece.size(); ++i) {
                    points[i] = {piece[i].x, piece[i].y};
                }
                b2PolygonShape shape;
                shape.Set(points, static_cast<int32>(piece.size()));
                AddFixture(body, shape);
            }
        }
        for (const auto& ball : field.Balls()) {
            b2BodyDef def;
            def.type = b2_dynamicBody;
            def.fixedRotation = true;
            def.allowSleep = false;
            def.position = {ball->Position().x, ball->Position().y};
            def.linearVelocity = {ball->Velocity().x, ball->Velocity().y};
            b2Body* body = world_.CreateBody(&def);
            movers_.push_back(body);
            b2CircleShape circle;
            circle.m_radius = ball->Values().Radius;
            b2FixtureDef fixture;
            fixture.shape = &circle;
            fixture.density = 1.0f / (std::numbers::pi_v<float> * circle.m_radius * circle.m_radius);
            fixture.friction = 0.0f;
            fixture.restitution = 1.0f;
            fixture.restitutionThreshold = 0.05f;
            fixture.filter.categoryBits = 0x0002;
            fixture.filter.maskBits = 0x0001;
            body->CreateFixture(&fixture);
        }
    }

    // Holds every mover at the sparks' minimum speed, as the least a field must do to keep its sparks from speeding
    // up through restitution and solver error, then steps.
    void Step() {
        for (b2Body* body : movers_) {
            b2Vec2 v = body->GetLinearVelocity();
            const float length = v.Length();
            if (length > 1e-5f) {
                v *= MinimumSpeed / length;
                body->SetLinearVelocity(v);
            }
        }
        world_.Step(0.02f, 8, 3);
    }

private:
    static void AddFixture(b2Body* body, const b2Shape& shape) {
        b2FixtureDef fixture;
        fixture.shape = &shape;
        fixture.friction = 0.0f;
        fixture.restitution = 1.0f;
        fixture.restitutionThreshold = 0.05f;
        fixture.filter.categoryBits = 0x0001;
        body->CreateFixture(&fixture);
    }

    static constexpr float MinimumSpeed = 3.0f;

    b2World world_;
    std::vector<b2Body*> movers_;
};

void BareWorldStep(benchmark::State& state) {
    LiveField live(Route::Swept, false);
    BareWorld bare(live.Field());
    for (auto _ : state) {
        bare.Step();
    }
}
BENCHMARK(BareWorldStep);

// The field on its sweep alone; argument 1 for the highest late-game speed.
void FieldStep(benchmark::State& state) {
    LiveField live(Route::Swept, state.range(0) != 0);
    state.counters["obstacles"] = static_cast<double>(live.Field().Obstacles().size());
    state.counters["sparks"] = static_cast<double>(live.Field().Balls().size());
    for (auto _ : state) {
        live.Field().StepField();
    }
}
BENCHMARK(FieldStep)->Arg(0)->Arg(1);

// The three in turn, step for step, so that the ratios come from one run on one warm machine: the bare world, the
// field on its sweep, the same field on the engine route. Argument: 1 for the highest late-game speed.
void FieldStepAgainstBareWorld(benchmark::State& state) {
    const bool fast = state.range(0) != 0;
    LiveField swept(Route::Swept, fast);
    LiveField engine(Route::Engine, fast);
    BareWorld bare(swept.Field());
    using Clock = std::chrono::steady_clock;
    Clock::duration sweptTime{};
    Clock::duration engineTime{};
    Clock::duration bareTime{};
    for (auto _ : state) {
        const auto t0 = Clock::now();
        bare.Step();
        const auto t1 = Clock::now();
        swept.Field().StepField();
        const auto t2 = Clock::now();
        engine.Field().StepField();
        const auto t3 = Clock::now();
        bareTime += t1 - t0;
        sweptTime += t2 - t1;
        engineTime += t3 - t2;
    }
    const double steps = static_cast<double>(state.iterations());
    const auto us = [steps](Clock::duration d) { return std::chrono::duration<double, std::micro>(d).count() / steps; };
    state.counters["field_us"] = us(sweptTime);
    state.counters["engine_route_us"] = us(engineTime);
    state.counters["bare_us"] = us(bareTime);
    state.counters["ratio"] = static_cast<double>(sweptTime.count()) / static_cast<double>(bareTime.count());
    state.counters["engine_route_ratio"] =
        static_cast<double>(engineTime.count()) / static_cast<double>(bareTime.count());
    state.counters["against_engine_route"] =
        static_cast<double>(sweptTime.count()) / static_cast<double>(engineTime.count());
}
BENCHMARK(FieldStepAgainstBareWorld)->Arg(0)->Arg(1)->Iterations(20000);

} // namespace
