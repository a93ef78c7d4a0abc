/*
 * Runs movers, shapes and the border as Box2D bodies and reports touches from its contact
 * callbacks. Place ties a slot to its body in both directions: bodies_ and kinds_ are indexed by
 * slot, and the body's user data carries slot + 1. During Step the listener reads that tag to tell
 * movers from shapes and appends to the caller's vector through touches_, which is null outside
 * Step. Slots are used as indices without a check, so callers must pass live ones.
 */
#include "Platform/Physics/EngineBackend.h"

#include "Platform/Physics/ConvexPieces.h"

#include <box2d/box2d.h>

#include <numbers>

namespace Platform {

namespace {

constexpr uint16_t ShapeCategory = 0x0001;
// Box2D lets two fixtures collide only when each one's mask accepts the other's category. Movers
// accept ShapeCategory alone, which is why they pass through each other.
constexpr uint16_t MoverCategory = 0x0002;
// Below this normal speed a bounce would lose its energy; sparks are always much faster.
constexpr float RestitutionThreshold = 0.05f;

b2Vec2 ToB2(Vec2 v) {
    return {v.x, v.y};
}
Vec2 FromB2(b2Vec2 v) {
    return {v.x, v.y};
}

// Slot + 1 in the body's user data; 0 marks the border.
uintptr_t TagOf(const b2Body* body) {
    return const_cast<b2Body*>(body)->GetUserData().pointer;
}

} // namespace

// Receives the engine's contact callbacks during Step. It only appends to the queue: the world is locked while
// the engine calls it, so nothing else may change here.
class EngineBackend::ContactQueue final : public b2ContactListener {
public:
    explicit ContactQueue(EngineBackend& owner) : owner_(owner) {}

    // Box2D gives the two fixtures in no promised order, so both arrangements are tried. Contacts
    // with the border end in the last branch, because its tag is 0 and KindOf answers Free.
    void BeginContact(b2Contact* contact) override {
        b2Body* a = contact->GetFixtureA()->GetBody();
        b2Body* b = contact->GetFixtureB()->GetBody();
        const Kind kindA = KindOf(a);
        const Kind kindB = KindOf(b);
        b2Body* mover = nullptr;
        b2Body* shape = nullptr;
        if (kindA == Kind::Mover && kindB == Kind::Shape) {
            mover = a;
            shape = b;
        } else if (kindB == Kind::Mover && kindA == Kind::Shape) {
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
        // Box2D marks the contact as touching before it calls here, so the count includes this
        // one: 1 is the first piece of the shape, 2 or more means the shape was already touched.
        if (touching != 1 || owner_.touches_ == nullptr) {
            return;
        }
        b2WorldManifold manifold;
        contact->GetWorldManifold(&manifold);
        // The tags are slot + 1, so 1 is taken off again. Time is not given and stays 0; the order
        // of the callbacks is the order of the queue.
        owner_.touches_->push_back({static_cast<uint32_t>(TagOf(mover) - 1), static_cast<uint32_t>(TagOf(shape) - 1),
                                    FromB2(manifold.points[0])});
    }

private:
    Kind KindOf(const b2Body* body) const {
        const uintptr_t tag = TagOf(body);
        // The zero test must come first, since tag - 1 would wrap around for the border.
        return tag == 0 || tag > owner_.kinds_.size() ? Kind::Free : owner_.kinds_[tag - 1];
    }

    EngineBackend& owner_;
};

EngineBackend::EngineBackend()
    : world_(std::make_unique<b2World>(b2Vec2(0.0f, 0.0f))), listener_(std::make_unique<ContactQueue>(*this)) {
    world_->SetAllowSleeping(false);
    world_->SetContinuousPhysics(true);
    world_->SetContactListener(listener_.get());
}

EngineBackend::~EngineBackend() {
    // Members are destroyed in reverse order, so listener_ goes before world_. Unhooking it keeps
    // the world from holding a pointer to a dead listener while it is torn down.
    world_->SetContactListener(nullptr);
}

// Both vectors grow together, so a slot valid in one is valid in the other. A reused slot is
// simply overwritten.
void EngineBackend::Place(uint32_t slot, b2Body* body, Kind kind) {
    if (slot >= bodies_.size()) {
        bodies_.resize(slot + 1, nullptr);
        kinds_.resize(slot + 1, Kind::Free);
    }
    bodies_[slot] = body;
    kinds_[slot] = kind;
    body->GetUserData().pointer = static_cast<uintptr_t>(slot) + 1;
}

void EngineBackend::CreateMover(uint32_t slot, Vec2 position, float radius) {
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
    // Density times area gives mass 1 for any positive radius: at radius 0.5 the area is about
    // 0.785 and the density about 1.273. ApplyImpulse relies on this for an impulse to equal the
    // change of velocity.
    fixture.density = 1.0f / (std::numbers::pi_v<float> * radius * radius);
    fixture.friction = 0.0f;
    fixture.restitution = 1.0f;
    fixture.restitutionThreshold = RestitutionThreshold;
    fixture.filter.categoryBits = MoverCategory;
    fixture.filter.maskBits = ShapeCategory;
    body->CreateFixture(&fixture);
    Place(slot, body, Kind::Mover);
}

void EngineBackend::CreateShape(uint32_t slot) {
    b2BodyDef def;
    def.type = b2_staticBody;
    // The body stands at the origin without rotation, so polygon vertices given to SetShapePolygon
    // are world coordinates until the body is moved.
    Place(slot, world_->CreateBody(&def), Kind::Shape);
}

void EngineBackend::CreateBorder(float halfSize, float thickness) {
    b2BodyDef def;
    def.type = b2_staticBody;
    // The border gets no slot and no tag; its user data of 0 is what keeps its contacts out of the
    // queue.
    b2Body* border = world_->CreateBody(&def);
    // Half the outer width, so the boxes overlap in the corners and leave no opening. With
    // halfSize 10 and thickness 2, the top box spans x from -12 to 12 and y from 10 to 12.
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

int EngineBackend::SetShapePolygon(uint32_t shape, std::span<const Vec2> polygon) {
    b2Body* body = bodies_[shape];
    // DestroyFixture unlinks the head of the list, so the head is read anew each time. The old
    // contacts go with the fixtures, and a mover still touching the new outline begins a new
    // touch.
    while (b2Fixture* fixture = body->GetFixtureList()) {
        body->DestroyFixture(fixture);
    }
    int count = 0;
    for (const std::vector<Vec2>& piece : ConvexPieces::Split(polygon)) {
        // Split keeps a piece within ConvexPieces::MaxVertices, and this array depends on that
        // limit not exceeding Box2D's own.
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

void EngineBackend::Destroy(uint32_t slot) {
    world_->DestroyBody(bodies_[slot]);
    // DestroyBody has freed the body and its fixtures, so the pointer must not stay behind in the
    // slot.
    bodies_[slot] = nullptr;
    kinds_[slot] = Kind::Free;
}

void EngineBackend::SetEnabled(uint32_t slot, bool enabled) {
    bodies_[slot]->SetEnabled(enabled);
}

bool EngineBackend::IsEnabled(uint32_t slot) const {
    return bodies_[slot]->IsEnabled();
}

void EngineBackend::SetKinematic(uint32_t mover, bool kinematic) {
    const b2BodyType type = kinematic ? b2_kinematicBody : b2_dynamicBody;
    // A change of type makes Box2D drop the body's contacts. Box2D creates none between a
    // kinematic and a static body, so a mover collides with shapes again only once it is dynamic.
    if (bodies_[mover]->GetType() != type) {
        bodies_[mover]->SetType(type);
    }
}

Vec2 EngineBackend::Position(uint32_t slot) const {
    return FromB2(bodies_[slot]->GetPosition());
}

void EngineBackend::SetPosition(uint32_t slot, Vec2 position) {
    bodies_[slot]->SetTransform(ToB2(position), 0.0f);
}

Vec2 EngineBackend::Velocity(uint32_t slot) const {
    return FromB2(bodies_[slot]->GetLinearVelocity());
}

void EngineBackend::SetVelocity(uint32_t mover, Vec2 velocity) {
    bodies_[mover]->SetLinearVelocity(ToB2(velocity));
}

void EngineBackend::ApplyImpulse(uint32_t mover, Vec2 impulse) {
    bodies_[mover]->ApplyLinearImpulseToCenter(ToB2(impulse), true);
}

int EngineBackend::PieceCount(uint32_t shape) const {
    int count = 0;
    for (const b2Fixture* fixture = bodies_[shape]->GetFixtureList(); fixture != nullptr;
         fixture = fixture->GetNext()) {
        ++count;
    }
    return count;
}

void EngineBackend::Step(float dt, std::vector<Touch>& touches) {
    // The listener may write only while the caller's vector is known to be alive, so the pointer
    // is set for the length of the engine's step and cleared right after.
    touches_ = &touches;
    world_->Step(dt, VelocityIterations, PositionIterations);
    touches_ = nullptr;
}

} // namespace Platform
