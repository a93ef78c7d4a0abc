// One fixed step of the field (speed rule, special work, physics step and the hits it reported) with 60 sparks on a
// 200-obstacle level, against a bare engine world stepping the same bodies, both timed in the same run.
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

// The live field at level 1930 with 60 merge-level-0 sparks spread out by a warm-up.
class LiveField {
public:
    LiveField() : loop_(clock_) {
        Platform::Log::SetSinkForTests([](Platform::Log::LogType, std::string_view) {});
        Platform::SharedRandom::InitState(11);
        // The factors at their neutral values, as the formulas read them without the controllers.
        root_.Use(Game::UpgradeController::Instance, nullptr);
        root_.Use(Game::BoostController::Instance, nullptr);
        root_.InstallSystems();
        Game::Run::Play(Game::GameState::GetInitialGameState(),
                        Game::Persistence::MetaState::GetInitialMetaState(1'700'000'000));
        Game::GameState::Instance->CurrentBalls = {Sparks, 0, 0, 0, 0, 0};
        field_ = &root_.BuildField(loop_.GetScene());
        field_->StartLevel(Level, nullptr, 0.0, true, false);
        for (int i = 0; i < WarmUpSteps; ++i) {
            field_->StepField();
        }
    }
    ~LiveField() { Platform::Log::SetSinkForTests(nullptr); }

    Game::FieldController& Field() { return *field_; }

private:
    Platform::ManualClock clock_;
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
    LiveField live;
    BareWorld bare(live.Field());
    for (auto _ : state) {
        bare.Step();
    }
}
BENCHMARK(BareWorldStep);

void FieldStep(benchmark::State& state) {
    LiveField live;
    state.counters["obstacles"] = static_cast<double>(live.Field().Obstacles().size());
    state.counters["sparks"] = static_cast<double>(live.Field().Balls().size());
    for (auto _ : state) {
        live.Field().StepField();
    }
}
BENCHMARK(FieldStep);

// Both alternately, step for step, so that the ratio comes from one run on one warm machine.
void FieldStepAgainstBareWorld(benchmark::State& state) {
    LiveField live;
    BareWorld bare(live.Field());
    using Clock = std::chrono::steady_clock;
    Clock::duration fieldTime{};
    Clock::duration bareTime{};
    for (auto _ : state) {
        const auto t0 = Clock::now();
        bare.Step();
        const auto t1 = Clock::now();
        live.Field().StepField();
        const auto t2 = Clock::now();
        bareTime += t1 - t0;
        fieldTime += t2 - t1;
    }
    const double steps = static_cast<double>(state.iterations());
    state.counters["field_us"] = std::chrono::duration<double, std::micro>(fieldTime).count() / steps;
    state.counters["bare_us"] = std::chrono::duration<double, std::micro>(bareTime).count() / steps;
    state.counters["ratio"] = static_cast<double>(fieldTime.count()) / static_cast<double>(bareTime.count());
}
BENCHMARK(FieldStepAgainstBareWorld)->Iterations(20000);

} // namespace
