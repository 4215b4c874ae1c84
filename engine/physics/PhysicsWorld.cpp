#include "engine/physics/PhysicsWorld.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/FluidVolume.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/detail/BodyShape.h"
#include "engine/physics/detail/BulletConversions.h"
#include "engine/physics/detail/ContactSolver.h"
#include "engine/physics/detail/RecordTable.h"
#include "engine/physics/detail/Records.h"
#include "engine/physics/detail/RingCollision.h"
#include "engine/physics/detail/RingShape.h"
#include "engine/physics/detail/TriggerTracker.h"

namespace engine {

namespace {

// Triggers sit in the broadphase only to be found by queries: they pair with nothing.
constexpr int kTriggerGroup = 1 << 6;
constexpr int kSolidMask = btBroadphaseProxy::AllFilter & ~kTriggerGroup;
// Below this speed (units or radians per second) for two seconds a body goes to sleep. Bullet's
// own default (0.8) would stop a ring drifting slowly through the water in mid-air.
constexpr btScalar kSleepSpeed = 0.1f;
// The solver stops iterating once no contact's velocity changed by more than this (units per
// second, squared) in a pass: a hundredth of a unit a second is two ten-thousandths of a unit
// in a step, and the next step starts from the impulses this one ended with.
constexpr btScalar kSolverResidual = 1e-4f;

// Bullet's call for every new contact point: the ring path combines its pairs' surfaces itself.
bool CombineTouchingSurfaces(btManifoldPoint& point, const btCollisionObjectWrapper* a, int, int,
                             const btCollisionObjectWrapper* b, int, int) {
    CombineSurfaces(point, a->getCollisionShape(), b->getCollisionShape());
    return true;
}

float StepDamping(float drag, float step) {
    // The engine's drag takes the fraction drag * step per step; Bullet scales velocity by
    // (1 - damping) ^ step. Same loss per step when the two agree.
    const float kept = std::max(0.0f, 1.0f - drag * step);
    return step > 0 ? 1.0f - std::pow(kept, 1.0f / step) : 0.0f;
}

float ShapeVolume(const btCollisionShape& shape) {
    if (shape.getShapeType() == BOX_SHAPE_PROXYTYPE) {
        const btVector3 half = static_cast<const btBoxShape&>(shape).getHalfExtentsWithMargin();
        return 8.0f * half.x() * half.y() * half.z();
    }
    const float r = static_cast<const btSphereShape&>(shape).getRadius();
    return 4.18879f * r * r * r;
}

// A symmetric compound (a ring about its object's origin) gets a centre of mass a rounding error
// away from the origin; left alone, that error would let a frozen axis creep as the body turns.
void SnapRoundOff(btVector3& offset) {
    constexpr btScalar kRoundOff = 1e-5f;
    for (int i = 0; i < 3; ++i) {
        if (std::abs(offset[i]) < kRoundOff) {
            offset[i] = 0;
        }
    }
}

// Takes an object out of the world and wakes whatever touched it: what rested on it may fall.
void RemoveWaking(btDiscreteDynamicsWorld& world, btCollisionObject& object) {
    btDispatcher& dispatcher = *world.getDispatcher();
    for (int i = 0; i < dispatcher.getNumManifolds(); ++i) {
        const btPersistentManifold& manifold = *dispatcher.getManifoldByIndexInternal(i);
        if (manifold.getNumContacts() == 0) {
            continue;
        }
        const btCollisionObject* touching = manifold.getBody0() == &object   ? manifold.getBody1()
                                            : manifold.getBody1() == &object ? manifold.getBody0()
                                                                             : nullptr;
        if (touching) {
            const_cast<btCollisionObject*>(touching)->activate();
        }
    }
    if (auto* body = btRigidBody::upcast(&object)) {
        world.removeRigidBody(body);
    } else {
        world.removeCollisionObject(&object);
    }
}

// The collider's placement in world space (centre offset applied, no scale).
btTransform WorldPose(const Collider& collider) {
    const Transform* transform = collider.GetTransform();
    return ToBullet(transform->TransformPoint(collider.Center()), transform->Rotation());
}

// The nearest hit on a collider whose layer is in the mask.
class LayerRayCallback final : public btCollisionWorld::ClosestRayResultCallback {
public:
    LayerRayCallback(const btVector3& from, const btVector3& to, int layerMask, bool hitTriggers)
        : ClosestRayResultCallback(from, to), layerMask_(layerMask), hitTriggers_(hitTriggers) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (object->getUserIndex() == kBodyRecord) {
            if (const RingShape* ring = RingShape::Of(*object->getCollisionShape())) {
                const_cast<LayerRayCallback*>(this)->HitBalls(*ring, *object);
                return false;  // Bullet has no ray test for a ring; its balls are tested here
            }
            return true;  // children are sorted out one by one
        }
        const auto* record = static_cast<const ColliderRecord*>(object->getUserPointer());
        return record && (hitTriggers_ || !record->component->IsTrigger()) &&
               InMask(*record->component);
    }

    btScalar addSingleResult(btCollisionWorld::LocalRayResult& result,
                             bool normalInWorldSpace) override {
        Collider* collider = ColliderOf(result);
        if (!collider || !InMask(*collider)) {
            return m_closestHitFraction;
        }
        hitCollider = collider;
        return ClosestRayResultCallback::addSingleResult(result, normalInWorldSpace);
    }

    Collider* hitCollider = nullptr;

private:
    // Where the ray enters the nearest ball of the ring that lies before the nearest hit so far.
    void HitBalls(const RingShape& ring, const btCollisionObject& object) {
        const btTransform& pose = object.getWorldTransform();
        const btVector3 along = m_rayToWorld - m_rayFromWorld;
        const btScalar length2 = along.length2();
        const btScalar radius2 = ring.Radius() * ring.Radius();
        for (int i = 0; i < ring.Count(); ++i) {
            Collider* collider = ring.ColliderOf(i)->component;
            if (!InMask(*collider)) {
                continue;
            }
            const btVector3 centre = pose * ring.Centre(i);
            const btVector3 toCentre = centre - m_rayFromWorld;
            const btScalar closest = toCentre.dot(along) / length2;
            const btScalar miss2 = (toCentre - along * closest).length2();
            if (miss2 > radius2 || toCentre.length2() <= radius2) {
                continue;  // passes by, or starts inside
            }
            const btScalar fraction = closest - std::sqrt((radius2 - miss2) / length2);
            if (fraction < 0 || fraction >= m_closestHitFraction) {
                continue;
            }
            m_closestHitFraction = fraction;
            m_collisionObject = &object;
            m_hitPointWorld = m_rayFromWorld + along * fraction;
            m_hitNormalWorld = (m_hitPointWorld - centre).normalized();
            hitCollider = collider;
        }
    }
    static Collider* ColliderOf(const btCollisionWorld::LocalRayResult& result) {
        const btCollisionObject* object = result.m_collisionObject;
        if (object->getUserIndex() != kBodyRecord) {
            return static_cast<ColliderRecord*>(object->getUserPointer())->component;
        }
        const auto* compound = static_cast<const btCompoundShape*>(object->getCollisionShape());
        const int child = result.m_localShapeInfo ? result.m_localShapeInfo->m_triangleIndex : -1;
        if (child < 0 || child >= compound->getNumChildShapes()) {
            return nullptr;
        }
        const ColliderRecord* record = ColliderOfShape(compound->getChildShape(child));
        return record ? record->component : nullptr;
    }
    bool InMask(const Collider& collider) const {
        const int layer = collider.GetGameObject()->Layer();
        return layer >= 0 && layer < 32 && (layerMask_ & (1 << layer)) != 0;
    }

    int layerMask_;
    bool hitTriggers_;
};

// Pools for Bullet's contact sets and pair algorithms: a level has a few dozen pairs, and a
// pool that runs out falls back to the heap. Bullet's own 4,096 of each hold 4 MB from the start.
btDefaultCollisionConstructionInfo SmallPools() {
    btDefaultCollisionConstructionInfo info;
    info.m_defaultMaxPersistentManifoldPoolSize = 256;
    info.m_defaultMaxCollisionAlgorithmPoolSize = 256;
    return info;
}

}  // namespace

// Bullet's world and the records of everything in it.
struct PhysicsWorld::State {
    // No body here moves with continuous collision detection, so the pass Bullet makes each
    // step to put contacts ahead of fast bodies would only predict every body's motion to add
    // none.
    class DynamicsWorld final : public btDiscreteDynamicsWorld {
    public:
        using btDiscreteDynamicsWorld::btDiscreteDynamicsWorld;

    protected:
        void createPredictiveContacts(btScalar) override {}
    };

    btDefaultCollisionConfiguration configuration{SmallPools()};
    btCollisionDispatcher dispatcher{&configuration};
    btDbvtBroadphase broadphase;
    ContactSolver solver;
    DynamicsWorld world{&dispatcher, &broadphase, &solver, &configuration};
    RecordTable<BodyRecord, BodyId> bodyRecords;
    RecordTable<ColliderRecord, ColliderId> colliderRecords;
    // In the order they joined, as the components' list in the world's header.
    std::vector<BodyRecord*> bodies;
    std::vector<ColliderRecord*> colliders;
    // Those of them that belong to no body (static solids and triggers), in the same order, as
    // of the last time owners were resolved: each step looks through them, not the many balls.
    std::vector<ColliderRecord*> standalone;
    // Those of them that have a trigger in the broadphase, in no particular order: the few that
    // trigger tracking looks at each step.
    std::vector<ColliderRecord*> triggerObjects;
    // Transform::HierarchyChanges() when the bodies' links were last looked at.
    std::uint64_t hierarchySeen = 0;
    TriggerTracker triggers;
};

PhysicsWorld::PhysicsWorld(Engine& engine)
    : FrameSystem(engine),
      engine_(engine),
      state_(std::make_unique<State>()),
      step_(engine.Options().fixedDeltaTime) {
    RegisterRingCollisions(state_->dispatcher);
    gContactAddedCallback = CombineTouchingSurfaces;
    // Only what moves has its bounds brought up to date each step: every static solid and
    // trigger sleeps, and those that follow a body are updated as it moves.
    state_->world.setForceUpdateAllAabbs(false);
    state_->world.setGravity(ToBullet(gravity_));
    state_->world.getSolverInfo().m_leastSquaresResidualThreshold = kSolverResidual;
    RegisterExisting(engine);
}

PhysicsWorld::~PhysicsWorld() {
    for (BodyRecord* record : state_->bodies) {
        Rigidbody& body = *record->component;
        if (record->inWorld) {
            state_->world.removeRigidBody(record->body.get());
        }
        body.velocity_ = ToVector(record->body->getLinearVelocity());
        body.angularVelocity_ = ToVector(record->body->getAngularVelocity());
        body.world_ = nullptr;
        body.id_ = {};
    }
    for (ColliderRecord* record : state_->colliders) {
        DropStandalone(*record);
        record->component->world_ = nullptr;
        record->component->id_ = {};
    }
}

void PhysicsWorld::RegisterExisting(Engine& engine) {
    for (Rigidbody* body : engine.GetScene().FindObjectsOfType<Rigidbody>()) {
        if (body->IsActiveAndEnabled()) {
            Register(*body);
        }
    }
    for (Collider* collider : engine.GetScene().FindObjectsOfType<Collider>()) {
        if (collider->IsActiveAndEnabled()) {
            Register(*collider);
        }
    }
}

void PhysicsWorld::SetGravity(const Vector3& gravity) {
    gravity_ = gravity;
    state_->world.setGravity(ToBullet(gravity));
    for (BodyRecord* record : state_->bodies) {
        if (record->component->UseGravity()) {
            record->body->activate();
        }
    }
}

BodyRecord* PhysicsWorld::Find(BodyId id) const {
    return state_->bodyRecords.Find(id);
}

ColliderRecord* PhysicsWorld::Find(ColliderId id) const {
    return state_->colliderRecords.Find(id);
}

Rigidbody* PhysicsWorld::OwnerOf(ColliderId id) const {
    const ColliderRecord* record = Find(id);
    return record && record->owner ? record->owner->component : nullptr;
}

void PhysicsWorld::ColliderChanged(ColliderId id) {
    if (ColliderRecord* record = Find(id)) {
        record->shapeChanged = true;
        if (record->owner) {
            record->owner->shapeChanged = true;
        }
    }
}

// ---- Registration ---------------------------------------------------------------------------

void PhysicsWorld::Register(Collider& collider) {
    if (collider.world_) {
        return;
    }
    auto record = std::make_unique<ColliderRecord>();
    record->component = &collider;
    state_->colliders.push_back(record.get());
    collider.id_ = state_->colliderRecords.Add(std::move(record));
    collider.world_ = this;
    colliders_.push_back(&collider);
    ownershipChanged_ = true;
}

void PhysicsWorld::Unregister(Collider& collider, bool deliverExits) {
    ColliderRecord* record = Find(collider.id_);
    if (!record) {
        return;
    }
    std::erase(colliders_, &collider);
    std::erase(state_->colliders, record);
    std::erase(state_->standalone, record);
    if (record->owner) {
        DetachSolid(*record->owner, *record);
    }
    DropStandalone(*record);
    state_->colliderRecords.Remove(collider.id_);
    collider.world_ = nullptr;
    collider.id_ = {};
    state_->triggers.Forget(collider, deliverExits);
}

void PhysicsWorld::Register(Rigidbody& body) {
    if (body.world_) {
        return;
    }
    auto record = std::make_unique<BodyRecord>();
    record->component = &body;
    record->shape = std::make_unique<btCompoundShape>();
    btRigidBody::btRigidBodyConstructionInfo info(body.mass_, nullptr, record->shape.get(),
                                                  record->inertiaPerMass * body.mass_);
    record->body = std::make_unique<btRigidBody>(info);
    record->body->setSleepingThresholds(kSleepSpeed, kSleepSpeed);
    record->body->setUserIndex(kBodyRecord);
    record->body->setUserPointer(record.get());
    record->body->setLinearVelocity(ToBullet(body.velocity_));
    record->body->setAngularVelocity(ToBullet(body.angularVelocity_));
    ApplySettings(*record);
    state_->bodies.push_back(record.get());
    body.id_ = state_->bodyRecords.Add(std::move(record));
    body.world_ = this;
    bodies_.push_back(&body);
    ownershipChanged_ = true;
}

void PhysicsWorld::Unregister(Rigidbody& body) {
    BodyRecord* record = Find(body.id_);
    if (!record) {
        return;
    }
    std::erase(bodies_, &body);
    std::erase(state_->bodies, record);
    if (record->inWorld) {
        RemoveWaking(state_->world, *record->body);
    }
    body.velocity_ = ToVector(record->body->getLinearVelocity());
    body.angularVelocity_ = ToVector(record->body->getAngularVelocity());
    for (ColliderRecord* collider : state_->colliders) {
        if (collider->owner == record) {
            collider->owner = nullptr;
            collider->shapeChanged = true;
        }
    }
    state_->bodyRecords.Remove(body.id_);
    body.world_ = nullptr;
    body.id_ = {};
    ownershipChanged_ = true;
}

// A collider leaves its body: a compound lets go of its shape at once, since the shape is
// about to go; a ring keeps only copies of its balls. Either way the body is rebuilt.
void PhysicsWorld::DetachSolid(BodyRecord& owner, ColliderRecord& collider) {
    if (owner.shape && owner.shape->isCompound() && collider.shape) {
        static_cast<btCompoundShape&>(*owner.shape).removeChildShape(collider.shape.get());
    }
    owner.shapeChanged = true;
}

// ---- Structure and placement ----------------------------------------------------------------

void PhysicsWorld::PrepareStep() {
    if (ownershipChanged_) {
        ResolveOwners();
    }
    DetectColliderChanges();
    if (ownershipChanged_) {
        ResolveOwners();
    }
    for (BodyRecord* body : state_->bodies) {
        PlaceBody(*body);
    }
    for (ColliderRecord* collider : state_->standalone) {
        if (collider->shapeChanged || !collider->object) {
            BuildStandalone(*collider);
        }
    }
}

void PhysicsWorld::PrepareBody(BodyRecord& body) {
    if (ownershipChanged_) {
        ResolveOwners();
    }
    PlaceBody(body);
}

void PhysicsWorld::ResolveOwners() {
    ownershipChanged_ = false;
    for (ColliderRecord* collider : state_->colliders) {
        BodyRecord* owner = nullptr;
        for (Transform* t = collider->component->GetTransform(); t && !owner; t = t->Parent()) {
            t->GetGameObject()->ForEachComponent<Rigidbody>([&](Rigidbody& candidate) {
                if (!owner && candidate.world_ == this) {
                    owner = Find(candidate.id_);
                }
            });
        }
        if (owner == collider->owner) {
            continue;
        }
        if (collider->owner) {
            DetachSolid(*collider->owner, *collider);
        }
        if (owner) {
            owner->shapeChanged = true;
            if (!collider->component->IsTrigger()) {
                DropStandalone(*collider);
            }
        }
        collider->owner = owner;
        collider->shapeChanged = true;
    }
    state_->standalone.clear();
    for (ColliderRecord* collider : state_->colliders) {
        if (!collider->owner) {
            state_->standalone.push_back(collider);
        }
    }
}

void PhysicsWorld::DetectColliderChanges() {
    // A link can change unseen by its body's object only when a tree of transforms changed.
    const std::uint64_t hierarchy = Transform::HierarchyChanges();
    const bool treesKept = hierarchy == state_->hierarchySeen;
    state_->hierarchySeen = hierarchy;
    for (BodyRecord* body : state_->bodies) {
        const std::uint64_t below = body->component->GetTransform()->DescendantsVersion();
        if (body->shapeChanged || (treesKept && below == body->linksVersion)) {
            continue;
        }
        DetectLinkChanges(*body);
        body->linksVersion = below;
    }
    for (ColliderRecord* collider : state_->standalone) {
        DetectPlacementChange(*collider);
    }
}

void PhysicsWorld::DetectLinkChanges(BodyRecord& body) {
    for (HierarchyLink& link : body.links) {
        if (!link.Matches()) {
            body.shapeChanged = true;
            if (link.transform->Parent() != link.parent) {
                ownershipChanged_ = true;
            }
            return;
        }
    }
}

void PhysicsWorld::DetectPlacementChange(ColliderRecord& collider) {
    Transform* transform = collider.component->GetTransform();
    if (transform->Parent() != collider.staticParent) {
        ownershipChanged_ = true;
        collider.shapeChanged = true;
    } else if (!collider.shapeChanged && transform->WorldVersion() != collider.staticVersion) {
        if (transform->LocalToWorldMatrix() != collider.staticPlacement) {
            collider.shapeChanged = true;
        } else {
            collider.staticVersion = transform->WorldVersion();  // set again to where it was
        }
    }
}

void PhysicsWorld::PlaceBody(BodyRecord& body) {
    Transform* transform = body.component->GetTransform();
    if (!body.shapeChanged && transform->WorldVersion() == body.placedVersion) {
        return;
    }
    if (!body.shapeChanged && transform->LossyScale() != body.placedScale &&
        !ResizeBall(body, transform->LossyScale())) {
        body.shapeChanged = true;
    }
    if (body.shapeChanged) {
        RebuildBody(body);
        return;
    }
    const Vector3 position = transform->Position();
    const Quaternion rotation = transform->Rotation();
    body.placedVersion = transform->WorldVersion();
    if (position == body.placedPosition && rotation == body.placedRotation) {
        return;
    }
    const btTransform pose = ToBullet(position, rotation) * body.principal;
    body.body->setWorldTransform(pose);
    body.body->setInterpolationWorldTransform(pose);
    body.body->activate();
    if (body.inWorld) {
        state_->world.updateSingleAabb(body.body.get());
    }
    body.placedPosition = position;
    body.placedRotation = rotation;
    MoveTriggersOf(body);
}

// A body that is one ball about its own origin (a bubble that grows) takes a new scale by
// changing the ball's radius, and keeps its place in the world and its contacts. Whether it could.
bool PhysicsWorld::ResizeBall(BodyRecord& body, const Vector3& scale) {
    if (!body.links.empty() || !body.triggers.empty() || !body.shape->isCompound()) {
        return false;
    }
    auto& compound = static_cast<btCompoundShape&>(*body.shape);
    if (compound.getNumChildShapes() != 1 ||
        compound.getChildShape(0)->getShapeType() != SPHERE_SHAPE_PROXYTYPE) {
        return false;
    }
    auto& ball = static_cast<btSphereShape&>(*compound.getChildShape(0));
    const ColliderRecord* record = ColliderOfShape(&ball);
    if (!record || record->component->Center() != Vector3(0, 0, 0)) {
        return false;
    }
    const ColliderShape shape = record->component->ShapeAt(scale);
    if (shape.kind != ColliderShape::Kind::Sphere) {
        return false;
    }
    ball.setUnscaledRadius(shape.radius);
    compound.updateChildTransform(0, compound.getChildTransform(0));
    ball.calculateLocalInertia(1, body.inertiaPerMass);
    ApplySettings(body);
    if (body.inWorld) {
        state_->world.updateSingleAabb(body.body.get());
    }
    body.placedScale = scale;
    return true;
}

void PhysicsWorld::RebuildBody(BodyRecord& body) {
    // Out of the world first: its contacts still refer to the shapes about to be replaced.
    if (body.inWorld) {
        RemoveWaking(state_->world, *body.body);
        body.inWorld = false;
    }
    std::vector<ColliderRecord*> solids;
    std::vector<ColliderRecord*> triggers;
    RefreshParts(body, solids, triggers);
    BuildSolid(body, solids);
    AttachTriggers(body, triggers);
}

// The colliders that move with the body, each with a fresh shape and the links it hangs by.
void PhysicsWorld::RefreshParts(BodyRecord& body, std::vector<ColliderRecord*>& solids,
                                std::vector<ColliderRecord*>& triggers) {
    Transform* bodyTransform = body.component->GetTransform();
    body.links.clear();
    body.linksVersion = bodyTransform->DescendantsVersion();
    for (Collider* collider :
         body.component->GetGameObject()->GetComponentsInChildren<Collider>()) {
        ColliderRecord* record = collider->world_ == this ? Find(collider->id_) : nullptr;
        if (!record || record->owner != &body) {
            continue;
        }
        if (!collider->IsTrigger()) {
            DropStandalone(*record);  // a trigger of the body until now: its object goes with it
        }
        record->shape = MakeBulletShape(collider->ShapeAt(collider->GetTransform()->LossyScale()));
        record->shape->setUserPointer(record);
        record->shapeChanged = false;
        for (Transform* t = collider->GetTransform(); t && t != bodyTransform; t = t->Parent()) {
            body.links.push_back({t, t->Parent(), t->LocalPosition(), t->LocalRotation(),
                                  t->LocalScale(), t->LocalVersion()});
        }
        (collider->IsTrigger() ? triggers : solids).push_back(record);
    }
}

// The body's solid about its centre of mass and along its principal axes, as Bullet expects
// of a body, its mass shared among the solids by their volumes; back into the world.
void PhysicsWorld::BuildSolid(BodyRecord& body, const std::vector<ColliderRecord*>& solids) {
    Transform* transform = body.component->GetTransform();
    const Vector3 position = transform->Position();
    const Quaternion rotation = transform->Rotation();
    const btTransform objectFrame = ToBullet(position, rotation);
    const btTransform toObject = objectFrame.inverse();

    btCompoundShape placed(false, static_cast<int>(solids.size()));
    std::vector<btScalar> masses;
    float totalVolume = 0;
    for (ColliderRecord* solid : solids) {
        placed.addChildShape(toObject * WorldPose(*solid->component), solid->shape.get());
        masses.push_back(ShapeVolume(*solid->shape));
        totalVolume += masses.back();
    }
    body.principal.setIdentity();
    body.inertiaPerMass = btVector3(1, 1, 1);
    if (totalVolume > 0) {
        for (btScalar& share : masses) {
            share /= totalVolume;
        }
        placed.calculatePrincipalAxisTransform(masses.data(), body.principal, body.inertiaPerMass);
        SnapRoundOff(body.principal.getOrigin());
    }
    body.shape = MakeBodyShape(placed, body.principal.inverse());
    body.body->setCollisionShape(body.shape.get());
    const btTransform pose = objectFrame * body.principal;
    body.body->setWorldTransform(pose);
    body.body->setInterpolationWorldTransform(pose);
    ApplySettings(body);
    state_->world.addRigidBody(body.body.get(), btBroadphaseProxy::DefaultFilter, kSolidMask);
    body.inWorld = true;
    body.shapeChanged = false;
    body.placedPosition = position;
    body.placedRotation = rotation;
    body.placedScale = transform->LossyScale();
    body.placedVersion = transform->WorldVersion();
}

// Triggers of the body follow it as standalone objects, placed relative to its physics frame.
void PhysicsWorld::AttachTriggers(BodyRecord& body, const std::vector<ColliderRecord*>& triggers) {
    const btTransform fromPrincipal =
        (ToBullet(body.placedPosition, body.placedRotation) * body.principal).inverse();
    body.triggers = triggers;
    for (ColliderRecord* trigger : triggers) {
        trigger->bodyLocal = fromPrincipal * WorldPose(*trigger->component);
        DropStandalone(*trigger);
        AddTriggerObject(*trigger);
    }
}

void PhysicsWorld::BuildStandalone(ColliderRecord& collider) {
    DropStandalone(collider);
    Transform* transform = collider.component->GetTransform();
    collider.shape = MakeBulletShape(collider.component->ShapeAt(transform->LossyScale()));
    collider.shape->setUserPointer(&collider);
    collider.shapeChanged = false;
    collider.staticParent = transform->Parent();
    collider.staticPlacement = transform->LocalToWorldMatrix();
    collider.staticVersion = transform->WorldVersion();
    if (collider.component->IsTrigger()) {
        AddTriggerObject(collider);
        return;
    }
    collider.object = std::make_unique<btCollisionObject>();
    collider.object->setCollisionShape(collider.shape.get());
    collider.object->setWorldTransform(WorldPose(*collider.component));
    collider.object->setUserIndex(kColliderRecord);
    collider.object->setUserPointer(&collider);
    collider.object->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT |
                                       btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
    // Asleep as a static solid never moves: a body that sleeps against it is left out of the
    // collision tests until something wakes it.
    collider.object->setActivationState(ISLAND_SLEEPING);
    state_->world.addCollisionObject(collider.object.get(), btBroadphaseProxy::StaticFilter,
                                     kSolidMask & ~btBroadphaseProxy::StaticFilter);
}

void PhysicsWorld::AddTriggerObject(ColliderRecord& collider) {
    collider.object = std::make_unique<btCollisionObject>();
    collider.object->setCollisionShape(collider.shape.get());
    if (collider.owner) {
        collider.followedPose = collider.owner->body->getWorldTransform();
    }
    collider.object->setWorldTransform(collider.owner ? collider.followedPose * collider.bodyLocal
                                                      : WorldPose(*collider.component));
    collider.object->setUserIndex(kColliderRecord);
    collider.object->setUserPointer(&collider);
    collider.object->setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE |
                                       btCollisionObject::CF_STATIC_OBJECT);
    // Asleep, Bullet leaves its bounds alone each step; one that follows a body has them
    // updated as it is moved.
    collider.object->setActivationState(ISLAND_SLEEPING);
    state_->world.addCollisionObject(collider.object.get(), kTriggerGroup, 0);
    state_->triggerObjects.push_back(&collider);
}

void PhysicsWorld::DropStandalone(ColliderRecord& collider) {
    if (collider.object) {
        RemoveWaking(state_->world, *collider.object);
        collider.object.reset();
        std::erase(state_->triggerObjects, &collider);
    }
}

void PhysicsWorld::ApplySettings(BodyRecord& record) {
    const Rigidbody& body = *record.component;
    btRigidBody& rb = *record.body;
    int flags = rb.getCollisionFlags() | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
    if (body.IsKinematic()) {
        rb.setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
        rb.setMassProps(0, btVector3(0, 0, 0));
        rb.setLinearVelocity(btVector3(0, 0, 0));
        rb.setAngularVelocity(btVector3(0, 0, 0));
        rb.setActivationState(DISABLE_DEACTIVATION);
    } else {
        rb.setCollisionFlags(flags & ~btCollisionObject::CF_KINEMATIC_OBJECT);
        rb.setMassProps(body.Mass(), record.inertiaPerMass * body.Mass());
        if (rb.getActivationState() == DISABLE_DEACTIVATION) {
            rb.forceActivationState(ACTIVE_TAG);
        }
    }
    rb.setLinearFactor(ToBullet(body.LinearFactor()));
    rb.setAngularFactor(ToBullet(body.AngularFactor()));
    rb.setLinearVelocity(rb.getLinearVelocity() * rb.getLinearFactor());
    rb.setAngularVelocity(rb.getAngularVelocity() * rb.getAngularFactor());
    ApplyDamping(record);
    if (body.UseGravity()) {
        rb.setFlags(rb.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        rb.setGravity(ToBullet(gravity_));
    } else {
        rb.setFlags(rb.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        rb.setGravity(btVector3(0, 0, 0));
    }
    rb.updateInertiaTensor();
    rb.activate();
}

void PhysicsWorld::ApplyDamping(BodyRecord& record) {
    const Rigidbody& body = *record.component;
    record.body->setDamping(StepDamping(body.Drag(), step_),
                            StepDamping(body.AngularDrag(), step_));
}

// ---- The step -------------------------------------------------------------------------------

void PhysicsWorld::FixedStep(float step) {
    if (step != step_) {
        step_ = step;
        for (BodyRecord* body : state_->bodies) {
            ApplyDamping(*body);
        }
    }
    ApplyWater(step);
    PrepareStep();
    state_->world.stepSimulation(step, 0, step);
    WriteBackPoses();
    MoveBodyTriggers();
    state_->triggers.Step(state_->world.getCollisionObjectArray(), state_->triggerObjects);
}

// The water is part of the step, as a body's own drag is: what it sets is what Bullet integrates.
void PhysicsWorld::ApplyWater(float step) {
    engine_.GetScene().ForEachKnownObjectOfType<FluidVolume>([&](const FluidVolume& water) {
        if (water.Enabled()) {
            water.ApplyTo(bodies_, step);
        }
    });
}

void PhysicsWorld::WriteBackPoses() {
    for (BodyRecord* body : state_->bodies) {
        const btRigidBody& rb = *body->body;
        if (!body->inWorld || body->component->IsKinematic() || !rb.isActive()) {
            continue;
        }
        const btTransform pose = rb.getWorldTransform() * body->principal.inverse();
        Transform* transform = body->component->GetTransform();
        transform->SetPositionAndRotation(ToVector(pose.getOrigin()),
                                          ToQuaternion(pose.getRotation()));
        body->placedPosition = transform->Position();
        body->placedRotation = transform->Rotation();
        body->placedVersion = transform->WorldVersion();
    }
}

void PhysicsWorld::MoveBodyTriggers() {
    for (BodyRecord* body : state_->bodies) {
        MoveTriggersOf(*body);
    }
}

void PhysicsWorld::MoveTriggersOf(BodyRecord& body) {
    if (body.shapeChanged) {
        return;  // its triggers are placed anew as it is rebuilt
    }
    const btTransform& pose = body.body->getWorldTransform();
    for (ColliderRecord* trigger : body.triggers) {
        if (!trigger->object || pose == trigger->followedPose) {
            continue;
        }
        trigger->followedPose = pose;
        trigger->object->setWorldTransform(pose * trigger->bodyLocal);
        state_->world.updateSingleAabb(trigger->object.get());
    }
}

// ---- Queries --------------------------------------------------------------------------------

std::optional<RaycastHit> PhysicsWorld::Raycast(const Vector3& origin, const Vector3& direction,
                                                float maxDistance, int layerMask,
                                                bool hitTriggers) {
    const float length = glm::length(direction);
    if (length < 1e-12f || !(maxDistance > 0)) {
        return std::nullopt;
    }
    PrepareStep();
    MoveBodyTriggers();
    const float reach = std::min(maxDistance, 1e6f);
    const Vector3 end = origin + direction / length * reach;
    LayerRayCallback callback(ToBullet(origin), ToBullet(end), layerMask, hitTriggers);
    state_->world.rayTest(ToBullet(origin), ToBullet(end), callback);
    if (!callback.hasHit() || !callback.hitCollider) {
        return std::nullopt;
    }
    return RaycastHit{callback.hitCollider, ToVector(callback.m_hitPointWorld),
                      ToVector(callback.m_hitNormalWorld.normalized()),
                      callback.m_closestHitFraction * reach};
}

std::optional<RaycastHit> PhysicsWorld::Raycast(const Ray& ray, int layerMask) {
    // A ray long enough to leave the bounds of everything in the world behind reaches every
    // collider there is, and stays short enough to keep the hit distance precise.
    PrepareStep();
    MoveBodyTriggers();
    btVector3 lowest;
    btVector3 highest;
    state_->broadphase.getBroadphaseAabb(lowest, highest);
    const Vector3 origin = ray.origin;
    const Vector3 farCorner =
        glm::max(glm::abs(ToVector(lowest) - origin), glm::abs(ToVector(highest) - origin));
    return Raycast(origin, ray.direction, glm::length(farCorner) + 1.0f, layerMask, true);
}

}  // namespace engine
