#include "Platform/Physics/PhysicsWorld.h"

#include "Platform/Physics/ConvexPieces.h"

#include <box2d/box2d.h>

#include <numbers>

namespace Platform {

namespace {

constexpr uint16_t ShapeCategory = 0x0001;
constexpr uint16_t MoverCategory = 0x0002;
// Below this normal speed a bounce would lose its energy; sparks are always much faster.
constexpr float RestitutionThreshold = 0.05f;
constexpr std::size_t ContactReserve = 256;

b2Vec2 ToB2(Vec2 v) {
    return {v.x, v.y};
}
Vec2 FromB2(b2Vec2 v) {
    return {v.x, v.y};
}

// Slot index + 1 in the body's user data; 0 marks the border.
uintptr_t TagOf(const b2Body* body) {
    return const_cast<b2Body*>(body)->GetUserData().pointer;
}

} // namespace

// Receives the engine's contact callbacks during Step. It only appends to the queue: the world is locked while
// the engine calls it, so nothing else may change here.
class PhysicsWorld::ContactQueue final : public b2ContactListener {
public:
    explicit ContactQueue(PhysicsWorld& owner) : owner_(owner) {}

    void BeginContact(b2Contact* contact) override {
        b2Body* a = contact->GetFixtureA()->GetBody();
        b2Body* b = contact->GetFixtureB()->GetBody();
        const Slot* slotA = owner_.SlotOfBody(a);
        const Slot* slotB = owner_.SlotOfBody(b);
        if (slotA == nullptr || slotB == nullptr) {
            return;
        }
        b2Body* mover = nullptr;
        b2Body* shape = nullptr;
        if (slotA->kind == Kind::Mover && slotB->kind == Kind::Shape) {
            mover = a;
            shape = b;
        } else if (slotB->kind == Kind::Mover && slotA->kind == Kind::Shape) {
            mover = b;
            shape = a;
        } else {
            return;
        }
        // A touch of a second piece of a shape already touched is the same touch.
        int touching = 0;
        for (b2ContactEdge* edge = mover->GetContactList(); edge != nullptr; edge = edge->next) {
            if (edge->other == shape && edge->contact->IsTouching()) {
                ++touching;
            }
        }
        if (touching != 1) {
            return;
        }
        b2WorldManifold manifold;
        contact->GetWorldManifold(&manifold);
        const auto moverSlot = static_cast<uint32_t>(TagOf(mover) - 1);
        const auto shapeSlot = static_cast<uint32_t>(TagOf(shape) - 1);
        owner_.contacts_.push_back({{moverSlot, owner_.slots_[moverSlot].generation},
                                    {shapeSlot, owner_.slots_[shapeSlot].generation},
                                    FromB2(manifold.points[0])});
    }

private:
    PhysicsWorld& owner_;
};

PhysicsWorld::PhysicsWorld()
    : world_(std::make_unique<b2World>(b2Vec2(0.0f, 0.0f))), listener_(std::make_unique<ContactQueue>(*this)) {
    world_->SetAllowSleeping(false);
    world_->SetContinuousPhysics(true);
    world_->SetContactListener(listener_.get());
    contacts_.reserve(ContactReserve);
}

PhysicsWorld::~PhysicsWorld() {
    world_->SetContactListener(nullptr);
}

const PhysicsWorld::Slot* PhysicsWorld::SlotOfBody(const b2Body* body) const {
    const uintptr_t tag = TagOf(body);
    if (tag == 0 || tag > slots_.size()) {
        return nullptr;
    }
    return &slots_[tag - 1];
}

BodyHandle PhysicsWorld::AddSlot(b2Body* body, const void* user, Kind kind) {
    uint32_t index = 0;
    if (!freeSlots_.empty()) {
        index = freeSlots_.back();
        freeSlots_.pop_back();
    } else {
        index = static_cast<uint32_t>(slots_.size());
        slots_.emplace_back();
    }
    Slot& slot = slots_[index];
    slot.body = body;
    slot.user = user;
    slot.kind = kind;
    body->GetUserData().pointer = static_cast<uintptr_t>(index) + 1;
    ++liveBodies_;
    return {index, slot.generation};
}

b2Body* PhysicsWorld::BodyOf(BodyHandle body) const {
    return IsCurrent(body) ? slots_[body.Slot].body : nullptr;
}

BodyHandle PhysicsWorld::CreateMover(Vec2 position, float radius, const void* user) {
    b2BodyDef def;
    def.type = b2_dynamicBody;
    def.position = ToB2(position);
    def.fixedRotation = true;
    def.allowSleep = false;
    def.linearDamping = 0.0f;
    b2Body* body = world_->CreateBody(&def);

    b2CircleShape circle;
    circle.m_radius = radius;
    b2FixtureDef fixture;
    fixture.shape = &circle;
    fixture.density = 1.0f / (std::numbers::pi_v<float> * radius * radius);
    fixture.friction = 0.0f;
    fixture.restitution = 1.0f;
    fixture.restitutionThreshold = RestitutionThreshold;
    fixture.filter.categoryBits = MoverCategory;
    fixture.filter.maskBits = ShapeCategory;
    body->CreateFixture(&fixture);
    return AddSlot(body, user, Kind::Mover);
}

BodyHandle PhysicsWorld::CreateShape(const void* user) {
    b2BodyDef def;
    def.type = b2_staticBody;
    b2Body* body = world_->CreateBody(&def);
    return AddSlot(body, user, Kind::Shape);
}

void PhysicsWorld::CreateBorder(float halfSize, float thickness) {
    b2BodyDef def;
    def.type = b2_staticBody;
    b2Body* border = world_->CreateBody(&def);
    const float h = halfSize + thickness;
    const float t = thickness * 0.5f;
    const b2Vec2 centres[4] = {
        {0.0f, halfSize + t}, {0.0f, -halfSize - t}, {halfSize + t, 0.0f}, {-halfSize - t, 0.0f}};
    const b2Vec2 halves[4] = {{h, t}, {h, t}, {t, h}, {t, h}};
    for (int i = 0; i < 4; ++i) {
        b2PolygonShape box;
        box.SetAsBox(halves[i].x, halves[i].y, centres[i], 0.0f);
        b2FixtureDef fixture;
        fixture.shape = &box;
        fixture.friction = 0.0f;
        fixture.restitution = 1.0f;
        fixture.restitutionThreshold = RestitutionThreshold;
        fixture.filter.categoryBits = ShapeCategory;
        border->CreateFixture(&fixture);
    }
}

int PhysicsWorld::SetShapePolygon(BodyHandle shape, std::span<const Vec2> polygon) {
    b2Body* body = BodyOf(shape);
    if (body == nullptr || slots_[shape.Slot].kind != Kind::Shape) {
        return 0;
    }
    while (b2Fixture* fixture = body->GetFixtureList()) {
        body->DestroyFixture(fixture);
    }
    int count = 0;
    for (const std::vector<Vec2>& piece : ConvexPieces::Split(polygon)) {
        b2Vec2 points[b2_maxPolygonVertices];
        for (std::size_t i = 0; i < piece.size(); ++i) {
            points[i] = ToB2(piece[i]);
        }
        b2PolygonShape polygonShape;
        polygonShape.Set(points, static_cast<int32>(piece.size()));
        b2FixtureDef fixture;
        fixture.shape = &polygonShape;
        fixture.friction = 0.0f;
        fixture.restitution = 1.0f;
        fixture.restitutionThreshold = RestitutionThreshold;
        fixture.filter.categoryBits = ShapeCategory;
        body->CreateFixture(&fixture);
        ++count;
    }
    return count;
}

BodyHandle PhysicsWorld::Renew(BodyHandle body) {
    if (!IsCurrent(body)) {
        return body;
    }
    Slot& slot = slots_[body.Slot];
    ++slot.generation;
    return {body.Slot, slot.generation};
}

void PhysicsWorld::Destroy(BodyHandle body) {
    b2Body* engineBody = BodyOf(body);
    if (engineBody == nullptr) {
        return;
    }
    world_->DestroyBody(engineBody);
    Slot& slot = slots_[body.Slot];
    slot.body = nullptr;
    slot.user = nullptr;
    slot.kind = Kind::Free;
    ++slot.generation;
    freeSlots_.push_back(body.Slot);
    --liveBodies_;
}

bool PhysicsWorld::IsCurrent(BodyHandle body) const {
    return body.Slot < slots_.size() && slots_[body.Slot].kind != Kind::Free &&
           slots_[body.Slot].generation == body.Generation;
}

const void* PhysicsWorld::UserData(BodyHandle body) const {
    return IsCurrent(body) ? slots_[body.Slot].user : nullptr;
}

void PhysicsWorld::SetEnabled(BodyHandle body, bool enabled) {
    if (b2Body* engineBody = BodyOf(body)) {
        engineBody->SetEnabled(enabled);
    }
}

bool PhysicsWorld::IsEnabled(BodyHandle body) const {
    const b2Body* engineBody = BodyOf(body);
    return engineBody != nullptr && engineBody->IsEnabled();
}

void PhysicsWorld::SetKinematic(BodyHandle mover, bool kinematic) {
    b2Body* engineBody = BodyOf(mover);
    if (engineBody == nullptr || slots_[mover.Slot].kind != Kind::Mover) {
        return;
    }
    const b2BodyType type = kinematic ? b2_kinematicBody : b2_dynamicBody;
    if (engineBody->GetType() != type) {
        engineBody->SetType(type);
    }
}

Vec2 PhysicsWorld::Position(BodyHandle body) const {
    const b2Body* engineBody = BodyOf(body);
    return engineBody != nullptr ? FromB2(engineBody->GetPosition()) : Vec2{};
}

void PhysicsWorld::SetPosition(BodyHandle body, Vec2 position) {
    if (b2Body* engineBody = BodyOf(body)) {
        engineBody->SetTransform(ToB2(position), 0.0f);
    }
}

Vec2 PhysicsWorld::Velocity(BodyHandle mover) const {
    const b2Body* engineBody = BodyOf(mover);
    return engineBody != nullptr ? FromB2(engineBody->GetLinearVelocity()) : Vec2{};
}

void PhysicsWorld::SetVelocity(BodyHandle mover, Vec2 velocity) {
    if (b2Body* engineBody = BodyOf(mover)) {
        engineBody->SetLinearVelocity(ToB2(velocity));
    }
}

void PhysicsWorld::ApplyImpulse(BodyHandle mover, Vec2 impulse) {
    if (b2Body* engineBody = BodyOf(mover)) {
        engineBody->ApplyLinearImpulseToCenter(ToB2(impulse), true);
    }
}

int PhysicsWorld::PieceCount(BodyHandle shape) const {
    const b2Body* engineBody = BodyOf(shape);
    int count = 0;
    if (engineBody != nullptr) {
        for (const b2Fixture* fixture = engineBody->GetFixtureList(); fixture != nullptr;
             fixture = fixture->GetNext()) {
            ++count;
        }
    }
    return count;
}

void PhysicsWorld::Step(float dt) {
    contacts_.clear();
    world_->Step(dt, VelocityIterations, PositionIterations);
}

} // namespace Platform
