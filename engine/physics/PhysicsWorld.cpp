#include "engine/physics/PhysicsWorld.h"

#include <btBulletDynamicsCommon.h>

#include <algorithm>
#include <cmath>
#include <exception>
#include <string>

#include "engine/core/Debug.h"
#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/TriggerListener.h"
#include "engine/physics/detail/BodyShape.h"
#include "engine/physics/detail/BulletConversions.h"
#include "engine/physics/detail/RingCollision.h"
#include "engine/physics/detail/RingShape.h"

namespace engine {

namespace {

// What a Bullet collision object stands for (its user index); its user pointer is the
// collider or the body.
enum ObjectKind : int { kColliderObject = 1, kBodyObject = 2 };

// Triggers sit in the broadphase only to be found by queries: they pair with nothing.
constexpr int kTriggerGroup = 1 << 6;
constexpr int kSolidMask = btBroadphaseProxy::AllFilter & ~kTriggerGroup;
// Below this speed (units or radians per second) for two seconds a body goes to sleep. Bullet's
// own default (0.8) would stop a ring drifting slowly through the water in mid-air.
constexpr btScalar kSleepSpeed = 0.1f;

// Surfaces meet as the average of their friction and of their bounciness, each side using the
// material of the collider that touches (a compound's child included).
bool CombineSurfaces(btManifoldPoint& point, const btCollisionObjectWrapper* a, int, int,
                     const btCollisionObjectWrapper* b, int, int) {
    const auto surface = [](const btCollisionObjectWrapper* side) {
        const Collider* collider = ColliderOfShape(side->getCollisionShape());
        return collider ? collider->Material() : PhysicMaterial{};
    };
    const PhysicMaterial first = surface(a);
    const PhysicMaterial second = surface(b);
    point.m_combinedFriction = (first.friction + second.friction) * 0.5f;
    point.m_combinedRestitution = (first.bounciness + second.bounciness) * 0.5f;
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

bool ReceiverIsLive(GameObject* object) {
    return object && object->ActiveInHierarchy() && !object->IsDestroyPending();
}

template <class F>
void GuardedCall(Component& component, const char* hook, F&& call) {
    try {
        call();
    } catch (const std::exception& e) {
        Debug::LogException(std::string(component.ClassName()) + "." + hook + ": " + e.what());
    } catch (...) {
        Debug::LogException(std::string(component.ClassName()) + "." + hook +
                            ": unknown exception");
    }
}

// The nearest hit on a collider whose layer is in the mask.
class LayerRayCallback final : public btCollisionWorld::ClosestRayResultCallback {
public:
    LayerRayCallback(const btVector3& from, const btVector3& to, int layerMask, bool hitTriggers)
        : ClosestRayResultCallback(from, to), layerMask_(layerMask), hitTriggers_(hitTriggers) {}

    bool needsCollision(btBroadphaseProxy* proxy) const override {
        const auto* object = static_cast<const btCollisionObject*>(proxy->m_clientObject);
        if (object->getUserIndex() == kBodyObject) {
            if (const RingShape* ring = RingShape::Of(*object->getCollisionShape())) {
                const_cast<LayerRayCallback*>(this)->HitBalls(*ring, *object);
                return false;  // Bullet has no ray test for a ring; its balls are tested here
            }
            return true;  // children are sorted out one by one
        }
        const auto* collider = static_cast<const Collider*>(object->getUserPointer());
        return collider && (hitTriggers_ || !collider->IsTrigger()) && InMask(*collider);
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
            Collider* collider = ring.ColliderOf(i);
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
        if (object->getUserIndex() != kBodyObject) {
            return static_cast<Collider*>(object->getUserPointer());
        }
        const auto* compound = static_cast<const btCompoundShape*>(object->getCollisionShape());
        const int child = result.m_localShapeInfo ? result.m_localShapeInfo->m_triangleIndex : -1;
        if (child < 0 || child >= compound->getNumChildShapes()) {
            return nullptr;
        }
        return ColliderOfShape(compound->getChildShape(child));
    }
    bool InMask(const Collider& collider) const {
        const int layer = collider.GetGameObject()->Layer();
        return layer >= 0 && layer < 32 && (layerMask_ & (1 << layer)) != 0;
    }

    int layerMask_;
    bool hitTriggers_;
};

// Gathers the collision objects whose bounds touch a box.
class CandidateCollector final : public btBroadphaseAabbCallback {
public:
    explicit CandidateCollector(std::vector<btCollisionObject*>& found) : found_(found) {}
    bool process(const btBroadphaseProxy* proxy) override {
        found_.push_back(static_cast<btCollisionObject*>(proxy->m_clientObject));
        return true;
    }

private:
    std::vector<btCollisionObject*>& found_;
};

// Calls `visit` with the index of every child of a compound whose bounds meet a box given in
// world axes, found by walking the compound's own tree of child bounds (with `stack`, kept by
// the caller so that the walk allocates nothing once it has grown); with no tree, every child.
template <class Visit>
void ForEachChildMeeting(const btCompoundShape& compound, const btTransform& pose,
                         const btVector3& worldMin, const btVector3& worldMax,
                         std::vector<const btDbvtNode*>& stack, Visit&& visit) {
    const btDbvt* tree = compound.getDynamicAabbTree();
    if (!tree || !tree->m_root) {
        for (int i = 0; i < compound.getNumChildShapes(); ++i) {
            visit(i);
        }
        return;
    }
    // A box in the compound's own frame around the world box's corners.
    btVector3 localMin;
    btVector3 localMax;
    btTransformAabb(worldMin, worldMax, 0, pose.inverse(), localMin, localMax);
    const btDbvtVolume box = btDbvtVolume::FromMM(localMin, localMax);
    stack.assign(1, tree->m_root);
    while (!stack.empty()) {
        const btDbvtNode* node = stack.back();
        stack.pop_back();
        if (!Intersect(node->volume, box)) {
            continue;
        }
        if (node->isinternal()) {
            stack.push_back(node->childs[0]);
            stack.push_back(node->childs[1]);
        } else {
            visit(node->dataAsInt);
        }
    }
}

// The body's solid from its colliders' shapes placed about its centre of mass: a ring of equal
// balls gets the ring's own shape and collision path, anything else a compound.
std::unique_ptr<btCollisionShape> BodyShape(btCompoundShape& placed,
                                            const btTransform& fromPrincipal) {
    std::vector<RingShape::Sphere> balls;
    for (int i = 0; i < placed.getNumChildShapes(); ++i) {
        const btCollisionShape* child = placed.getChildShape(i);
        if (child->getShapeType() != SPHERE_SHAPE_PROXYTYPE) {
            balls.clear();
            break;
        }
        balls.push_back({(fromPrincipal * placed.getChildTransform(i)).getOrigin(),
                         static_cast<const btSphereShape*>(child)->getRadius(),
                         ColliderOfShape(child)});
    }
    if (!balls.empty()) {
        if (std::unique_ptr<RingShape> ring = RingShape::Recognise(balls)) {
            ring->setUserPointer(balls.front().collider);
            return ring;
        }
    }
    auto compound = std::make_unique<btCompoundShape>(true, placed.getNumChildShapes());
    for (int i = 0; i < placed.getNumChildShapes(); ++i) {
        compound->addChildShape(fromPrincipal * placed.getChildTransform(i),
                                placed.getChildShape(i));
    }
    return compound;
}

}  // namespace

PhysicsWorld::PhysicsWorld(Engine& engine)
    : engine_(engine),
      previous_(current_),
      configuration_(std::make_unique<btDefaultCollisionConfiguration>()),
      dispatcher_(std::make_unique<btCollisionDispatcher>(configuration_.get())),
      broadphase_(std::make_unique<btDbvtBroadphase>()),
      solver_(std::make_unique<btSequentialImpulseConstraintSolver>()),
      world_(std::make_unique<btDiscreteDynamicsWorld>(dispatcher_.get(), broadphase_.get(),
                                                       solver_.get(), configuration_.get())),
      step_(engine.Options().fixedDeltaTime) {
    RegisterRingCollisions(*dispatcher_);
    gContactAddedCallback = CombineSurfaces;
    world_->setGravity(ToBullet(gravity_));
    current_ = this;
    engine_.AddSystem(this);
    RegisterExisting(engine);
}

PhysicsWorld::~PhysicsWorld() {
    engine_.RemoveSystem(this);
    for (Rigidbody* body : bodies_) {
        if (body->inWorld_) {
            world_->removeRigidBody(body->body_.get());
        }
        body->velocity_ = ToVector(body->body_->getLinearVelocity());
        body->angularVelocity_ = ToVector(body->body_->getAngularVelocity());
        body->body_.reset();
        body->shape_.reset();
        body->inWorld_ = false;
        body->world_ = nullptr;
    }
    for (Collider* collider : colliders_) {
        DropStandalone(*collider);
        collider->shape_.reset();
        collider->owner_ = nullptr;
        collider->world_ = nullptr;
    }
    current_ = previous_;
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
    world_->setGravity(ToBullet(gravity));
    for (Rigidbody* body : bodies_) {
        if (body->useGravity_ && body->body_) {
            body->body_->activate();
        }
    }
}

// ---- Registration ---------------------------------------------------------------------------

void PhysicsWorld::Register(Collider& collider) {
    if (collider.world_) {
        return;
    }
    collider.world_ = this;
    collider.owner_ = nullptr;
    collider.shapeChanged_ = true;
    colliders_.push_back(&collider);
    ownershipChanged_ = true;
}

void PhysicsWorld::Unregister(Collider& collider, bool deliverExits) {
    std::erase(colliders_, &collider);
    if (Rigidbody* owner = collider.owner_) {
        DetachSolid(*owner, collider);
    }
    DropStandalone(collider);
    collider.shape_.reset();
    collider.owner_ = nullptr;
    collider.world_ = nullptr;
    if (!deliverExits) {
        ForgetPairsOf(collider);
        std::erase_if(contacts_, [&](const Contact& c) { return c.other == &collider; });
    } else if (delivering_) {
        removedDuringDelivery_.push_back(&collider);
    } else {
        ForgetPairsOf(collider);
        UpdateContacts(false);
    }
}

void PhysicsWorld::Register(Rigidbody& body) {
    if (body.world_) {
        return;
    }
    body.world_ = this;
    body.shape_ = std::make_unique<btCompoundShape>();
    btRigidBody::btRigidBodyConstructionInfo info(body.mass_, nullptr, body.shape_.get(),
                                                  body.inertiaPerMass_ * body.mass_);
    body.body_ = std::make_unique<btRigidBody>(info);
    body.body_->setSleepingThresholds(kSleepSpeed, kSleepSpeed);
    body.body_->setUserIndex(kBodyObject);
    body.body_->setUserPointer(&body);
    body.body_->setLinearVelocity(ToBullet(body.velocity_));
    body.body_->setAngularVelocity(ToBullet(body.angularVelocity_));
    body.compoundChanged_ = true;
    body.inWorld_ = false;
    ApplySettings(body);
    bodies_.push_back(&body);
    ownershipChanged_ = true;
}

void PhysicsWorld::Unregister(Rigidbody& body) {
    std::erase(bodies_, &body);
    if (body.inWorld_) {
        world_->removeRigidBody(body.body_.get());
    }
    body.velocity_ = ToVector(body.body_->getLinearVelocity());
    body.angularVelocity_ = ToVector(body.body_->getAngularVelocity());
    for (Collider* collider : colliders_) {
        if (collider->owner_ == &body) {
            collider->owner_ = nullptr;
            collider->shapeChanged_ = true;
        }
    }
    body.body_.reset();
    body.shape_.reset();
    body.inWorld_ = false;
    body.world_ = nullptr;
    ownershipChanged_ = true;
}

// A collider leaves its body: a compound lets go of its shape at once, since the shape is
// about to go; a ring keeps only copies of its balls. Either way the body is rebuilt.
void PhysicsWorld::DetachSolid(Rigidbody& owner, Collider& collider) {
    if (owner.shape_ && owner.shape_->isCompound() && collider.shape_) {
        static_cast<btCompoundShape&>(*owner.shape_).removeChildShape(collider.shape_.get());
    }
    owner.compoundChanged_ = true;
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
    for (Rigidbody* body : bodies_) {
        PlaceBody(*body);
    }
    for (Collider* collider : colliders_) {
        if (!collider->owner_ && (collider->shapeChanged_ || !collider->object_)) {
            BuildStandalone(*collider);
        }
    }
}

void PhysicsWorld::PrepareBody(Rigidbody& body) {
    if (ownershipChanged_) {
        ResolveOwners();
    }
    PlaceBody(body);
}

void PhysicsWorld::ResolveOwners() {
    ownershipChanged_ = false;
    for (Collider* collider : colliders_) {
        Rigidbody* owner = nullptr;
        for (Transform* t = collider->GetTransform(); t && !owner; t = t->Parent()) {
            for (Rigidbody* candidate : t->GetGameObject()->GetComponents<Rigidbody>()) {
                if (candidate->world_ == this) {
                    owner = candidate;
                    break;
                }
            }
        }
        if (owner == collider->owner_) {
            continue;
        }
        if (Rigidbody* previous = collider->owner_) {
            DetachSolid(*previous, *collider);
        }
        if (owner) {
            owner->compoundChanged_ = true;
            if (!collider->isTrigger_) {
                DropStandalone(*collider);
            }
        }
        collider->owner_ = owner;
        collider->shapeChanged_ = true;
    }
}

void PhysicsWorld::DetectColliderChanges() {
    for (Collider* collider : colliders_) {
        if (Rigidbody* owner = collider->owner_) {
            if (owner->compoundChanged_) {
                continue;
            }
            for (const Collider::LinkSnapshot& link : collider->links_) {
                if (!link.Matches()) {
                    owner->compoundChanged_ = true;
                    if (link.transform->Parent() != link.parent) {
                        ownershipChanged_ = true;
                    }
                    break;
                }
            }
            continue;
        }
        Transform* transform = collider->GetTransform();
        if (transform->Parent() != collider->staticParent_) {
            ownershipChanged_ = true;
            collider->shapeChanged_ = true;
        } else if (!collider->shapeChanged_ &&
                   transform->LocalToWorldMatrix() != collider->staticPlacement_) {
            collider->shapeChanged_ = true;
        }
    }
}

void PhysicsWorld::PlaceBody(Rigidbody& body) {
    Transform* transform = body.GetTransform();
    if (!body.compoundChanged_ && transform->LossyScale() != body.placedScale_) {
        body.compoundChanged_ = true;
    }
    if (body.compoundChanged_) {
        RebuildBody(body);
        return;
    }
    const Vector3 position = transform->Position();
    const Quaternion rotation = transform->Rotation();
    if (position == body.placedPosition_ && rotation == body.placedRotation_) {
        return;
    }
    const btTransform pose = ToBullet(position, rotation) * body.principal_;
    body.body_->setWorldTransform(pose);
    body.body_->setInterpolationWorldTransform(pose);
    body.body_->activate();
    if (body.inWorld_) {
        world_->updateSingleAabb(body.body_.get());
    }
    body.placedPosition_ = position;
    body.placedRotation_ = rotation;
    MoveBodyTriggers();
}

void PhysicsWorld::RebuildBody(Rigidbody& body) {
    Transform* bodyTransform = body.GetTransform();
    const Vector3 position = bodyTransform->Position();
    const Quaternion rotation = bodyTransform->Rotation();
    const btTransform objectFrame = ToBullet(position, rotation);
    const btTransform toObject = objectFrame.inverse();
    // Out of the world first: its contacts still refer to the shapes about to be replaced.
    if (body.inWorld_) {
        world_->removeRigidBody(body.body_.get());
        body.inWorld_ = false;
    }

    std::vector<Collider*> solids;
    std::vector<Collider*> triggers;
    for (Collider* collider : body.GetGameObject()->GetComponentsInChildren<Collider>()) {
        if (collider->world_ != this || collider->owner_ != &body) {
            continue;
        }
        collider->shape_ = collider->MakeShape(collider->GetTransform()->LossyScale());
        collider->shape_->setUserPointer(collider);
        collider->shapeChanged_ = false;
        collider->links_.clear();
        for (Transform* t = collider->GetTransform(); t && t != bodyTransform; t = t->Parent()) {
            collider->links_.push_back(
                {t, t->Parent(), t->LocalPosition(), t->LocalRotation(), t->LocalScale()});
        }
        (collider->isTrigger_ ? triggers : solids).push_back(collider);
    }

    // Place the children about the centre of mass and along the principal axes, as Bullet
    // expects of a compound body.
    btCompoundShape placed(false, static_cast<int>(solids.size()));
    std::vector<btScalar> masses;
    float totalVolume = 0;
    for (Collider* solid : solids) {
        placed.addChildShape(toObject * solid->WorldPose(), solid->shape_.get());
        masses.push_back(ShapeVolume(*solid->shape_));
        totalVolume += masses.back();
    }
    body.principal_.setIdentity();
    body.inertiaPerMass_ = btVector3(1, 1, 1);
    if (totalVolume > 0) {
        for (btScalar& share : masses) {
            share /= totalVolume;
        }
        placed.calculatePrincipalAxisTransform(masses.data(), body.principal_,
                                               body.inertiaPerMass_);
        SnapRoundOff(body.principal_.getOrigin());
    }
    const btTransform fromPrincipal = body.principal_.inverse();
    body.shape_ = BodyShape(placed, fromPrincipal);
    body.body_->setCollisionShape(body.shape_.get());
    const btTransform pose = objectFrame * body.principal_;
    body.body_->setWorldTransform(pose);
    body.body_->setInterpolationWorldTransform(pose);
    ApplySettings(body);
    world_->addRigidBody(body.body_.get(), btBroadphaseProxy::DefaultFilter, kSolidMask);
    body.inWorld_ = true;
    body.compoundChanged_ = false;
    body.placedPosition_ = position;
    body.placedRotation_ = rotation;
    body.placedScale_ = bodyTransform->LossyScale();

    for (Collider* trigger : triggers) {
        trigger->bodyLocal_ = fromPrincipal * toObject * trigger->WorldPose();
        DropStandalone(*trigger);
        AddTriggerObject(*trigger);
    }
}

void PhysicsWorld::BuildStandalone(Collider& collider) {
    DropStandalone(collider);
    Transform* transform = collider.GetTransform();
    collider.shape_ = collider.MakeShape(transform->LossyScale());
    collider.shape_->setUserPointer(&collider);
    collider.shapeChanged_ = false;
    collider.links_.clear();
    collider.staticParent_ = transform->Parent();
    collider.staticPlacement_ = transform->LocalToWorldMatrix();
    if (collider.isTrigger_) {
        AddTriggerObject(collider);
        return;
    }
    collider.object_ = std::make_unique<btCollisionObject>();
    collider.object_->setCollisionShape(collider.shape_.get());
    collider.object_->setWorldTransform(collider.WorldPose());
    collider.object_->setUserIndex(kColliderObject);
    collider.object_->setUserPointer(&collider);
    collider.object_->setCollisionFlags(btCollisionObject::CF_STATIC_OBJECT |
                                        btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK);
    world_->addCollisionObject(collider.object_.get(), btBroadphaseProxy::StaticFilter,
                               kSolidMask & ~btBroadphaseProxy::StaticFilter);
}

void PhysicsWorld::AddTriggerObject(Collider& collider) {
    collider.object_ = std::make_unique<btCollisionObject>();
    collider.object_->setCollisionShape(collider.shape_.get());
    const btTransform pose = collider.owner_
                                 ? collider.owner_->body_->getWorldTransform() * collider.bodyLocal_
                                 : collider.WorldPose();
    collider.object_->setWorldTransform(pose);
    collider.object_->setUserIndex(kColliderObject);
    collider.object_->setUserPointer(&collider);
    collider.object_->setCollisionFlags(btCollisionObject::CF_NO_CONTACT_RESPONSE |
                                        btCollisionObject::CF_STATIC_OBJECT);
    world_->addCollisionObject(collider.object_.get(), kTriggerGroup, 0);
}

void PhysicsWorld::DropStandalone(Collider& collider) {
    if (collider.object_) {
        world_->removeCollisionObject(collider.object_.get());
        collider.object_.reset();
    }
}

void PhysicsWorld::ApplySettings(Rigidbody& body) {
    btRigidBody& rb = *body.body_;
    int flags = rb.getCollisionFlags() | btCollisionObject::CF_CUSTOM_MATERIAL_CALLBACK;
    if (body.isKinematic_) {
        rb.setCollisionFlags(flags | btCollisionObject::CF_KINEMATIC_OBJECT);
        rb.setMassProps(0, btVector3(0, 0, 0));
        rb.setLinearVelocity(btVector3(0, 0, 0));
        rb.setAngularVelocity(btVector3(0, 0, 0));
        rb.setActivationState(DISABLE_DEACTIVATION);
    } else {
        rb.setCollisionFlags(flags & ~btCollisionObject::CF_KINEMATIC_OBJECT);
        rb.setMassProps(body.mass_, body.inertiaPerMass_ * body.mass_);
        if (rb.getActivationState() == DISABLE_DEACTIVATION) {
            rb.forceActivationState(ACTIVE_TAG);
        }
    }
    rb.setLinearFactor(ToBullet(body.LinearFactor()));
    rb.setAngularFactor(ToBullet(body.AngularFactor()));
    rb.setLinearVelocity(rb.getLinearVelocity() * rb.getLinearFactor());
    rb.setAngularVelocity(rb.getAngularVelocity() * rb.getAngularFactor());
    ApplyDamping(body);
    if (body.useGravity_) {
        rb.setFlags(rb.getFlags() & ~BT_DISABLE_WORLD_GRAVITY);
        rb.setGravity(ToBullet(gravity_));
    } else {
        rb.setFlags(rb.getFlags() | BT_DISABLE_WORLD_GRAVITY);
        rb.setGravity(btVector3(0, 0, 0));
    }
    rb.updateInertiaTensor();
    rb.activate();
}

void PhysicsWorld::ApplyDamping(Rigidbody& body) {
    body.body_->setDamping(StepDamping(body.drag_, step_), StepDamping(body.angularDrag_, step_));
}

// ---- The step -------------------------------------------------------------------------------

void PhysicsWorld::FixedStep(float step) {
    if (step != step_) {
        step_ = step;
        for (Rigidbody* body : bodies_) {
            ApplyDamping(*body);
        }
    }
    PrepareStep();
    world_->stepSimulation(step, 0, step);
    WriteBackPoses();
    MoveBodyTriggers();
    FindOverlaps();
    UpdateContacts(true);
}

void PhysicsWorld::WriteBackPoses() {
    for (Rigidbody* body : bodies_) {
        const btRigidBody& rb = *body->body_;
        if (!body->inWorld_ || body->isKinematic_ || !rb.isActive()) {
            continue;
        }
        const btTransform pose = rb.getWorldTransform() * body->principal_.inverse();
        Transform* transform = body->GetTransform();
        transform->SetPositionAndRotation(ToVector(pose.getOrigin()),
                                          ToQuaternion(pose.getRotation()));
        body->placedPosition_ = transform->Position();
        body->placedRotation_ = transform->Rotation();
    }
}

void PhysicsWorld::MoveBodyTriggers() {
    for (Collider* collider : colliders_) {
        if (collider->owner_ && collider->object_) {
            collider->object_->setWorldTransform(collider->owner_->body_->getWorldTransform() *
                                                 collider->bodyLocal_);
            world_->updateSingleAabb(collider->object_.get());
        }
    }
}

// ---- Triggers -------------------------------------------------------------------------------

void PhysicsWorld::FindOverlaps() {
    pairs_.clear();
    for (Collider* collider : colliders_) {
        if (collider->isTrigger_ && collider->object_) {
            CollectOverlapsOf(*collider);
        }
    }
    const auto order = [](const OverlapPair& x, const OverlapPair& y) {
        return std::pair(x.a->InstanceId(), x.b->InstanceId()) <
               std::pair(y.a->InstanceId(), y.b->InstanceId());
    };
    std::sort(pairs_.begin(), pairs_.end(), order);
    pairs_.erase(std::unique(pairs_.begin(), pairs_.end(),
                             [](const OverlapPair& x, const OverlapPair& y) {
                                 return x.a == y.a && x.b == y.b;
                             }),
                 pairs_.end());
}

void PhysicsWorld::CollectOverlapsOf(Collider& trigger) {
    std::vector<btCollisionObject*>& candidates = candidates_;
    candidates.clear();
    const btBroadphaseProxy* proxy = trigger.object_->getBroadphaseHandle();
    CandidateCollector collector(candidates);
    broadphase_->aabbTest(proxy->m_aabbMin, proxy->m_aabbMax, collector);
    const ColliderVolume triggerVolume =
        ColliderVolume::FromShape(*trigger.shape_, trigger.object_->getWorldTransform());
    for (btCollisionObject* object : candidates) {
        if (object->getUserIndex() == kColliderObject) {
            auto& other = *static_cast<Collider*>(object->getUserPointer());
            if (&other != &trigger && other.owner_ != trigger.owner_) {
                ConsiderPair(trigger, triggerVolume, other,
                             ColliderVolume::FromShape(*other.shape_, object->getWorldTransform()));
            }
            continue;
        }
        auto* body = static_cast<Rigidbody*>(object->getUserPointer());
        if (body == trigger.owner_) {
            continue;
        }
        // A ring of spheres meets a trigger with a few of them at most: only the balls near the
        // trigger's bounds are tested exactly.
        const btTransform& pose = object->getWorldTransform();
        if (const RingShape* ring = RingShape::Of(*body->shape_)) {
            const btScalar reach = triggerVolume.kind == ColliderVolume::Kind::Box
                                       ? glm::length(triggerVolume.halfExtents)
                                       : triggerVolume.radius;
            ring->ForEachNear(pose.invXform(ToBullet(triggerVolume.center)), reach, [&](int i) {
                ConsiderPair(
                    trigger, triggerVolume, *ring->ColliderOf(i),
                    ColliderVolume::Ball(ToVector(pose * ring->Centre(i)), ring->Radius()));
            });
            continue;
        }
        const auto& compound = static_cast<const btCompoundShape&>(*body->shape_);
        ForEachChildMeeting(
            compound, pose, proxy->m_aabbMin, proxy->m_aabbMax, childStack_, [&](int i) {
                const btCollisionShape& shape = *compound.getChildShape(i);
                ConsiderPair(
                    trigger, triggerVolume, *ColliderOfShape(&shape),
                    ColliderVolume::FromShape(shape, pose * compound.getChildTransform(i)));
            });
    }
}

void PhysicsWorld::ConsiderPair(Collider& trigger, const ColliderVolume& triggerVolume,
                                Collider& other, const ColliderVolume& otherVolume) {
    if (!Overlaps(triggerVolume, otherVolume)) {
        return;
    }
    if (trigger.InstanceId() < other.InstanceId()) {
        pairs_.push_back({&trigger, &other});
    } else {
        pairs_.push_back({&other, &trigger});
    }
}

void PhysicsWorld::ForgetPairsOf(const Collider& collider) {
    std::erase_if(pairs_, [&](const OverlapPair& pair) {
        return pair.a == &collider || pair.b == &collider;
    });
}

void PhysicsWorld::AddContacts(Collider& own, Collider& other) {
    GameObject* object = own.GetGameObject();
    nextContacts_.push_back(
        {object->InstanceId(), other.InstanceId(), Ref<GameObject>(object), &other});
    if (own.owner_ && own.owner_->GetGameObject() != object) {
        GameObject* bodyObject = own.owner_->GetGameObject();
        nextContacts_.push_back(
            {bodyObject->InstanceId(), other.InstanceId(), Ref<GameObject>(bodyObject), &other});
    }
}

void PhysicsWorld::UpdateContacts(bool withStays) {
    nextContacts_.clear();
    for (const OverlapPair& pair : pairs_) {
        AddContacts(*pair.a, *pair.b);
        AddContacts(*pair.b, *pair.a);
    }
    const auto before = [](const Contact& x, const Contact& y) {
        return std::pair(x.receiverId, x.otherId) < std::pair(y.receiverId, y.otherId);
    };
    const auto same = [](const Contact& x, const Contact& y) {
        return x.receiverId == y.receiverId && x.otherId == y.otherId;
    };
    std::sort(nextContacts_.begin(), nextContacts_.end(), before);
    nextContacts_.erase(std::unique(nextContacts_.begin(), nextContacts_.end(), same),
                        nextContacts_.end());

    events_.clear();
    auto was = contacts_.begin();
    auto now = nextContacts_.begin();
    while (was != contacts_.end() || now != nextContacts_.end()) {
        if (now == nextContacts_.end() || (was != contacts_.end() && before(*was, *now))) {
            events_.push_back({TriggerCall::Exit, was->receiver, was->other});
            ++was;
            continue;
        }
        if (was == contacts_.end() || before(*now, *was)) {
            events_.push_back({TriggerCall::Enter, now->receiver, now->other});
        } else {
            ++was;
        }
        if (withStays) {
            events_.push_back({TriggerCall::Stay, now->receiver, now->other});
        }
        ++now;
    }
    std::swap(contacts_, nextContacts_);

    delivering_ = true;
    for (const TriggerEvent& event : events_) {
        Deliver(event);
    }
    delivering_ = false;
    FlushRemovedColliders();
}

void PhysicsWorld::Deliver(const TriggerEvent& event) {
    GameObject* receiver = event.receiver.Get();
    if (!ReceiverIsLive(receiver)) {
        return;
    }
    const auto& components = receiver->Components();
    for (std::size_t i = 0; i < components.size(); ++i) {
        Component& component = *components[i];
        auto* listener = dynamic_cast<TriggerListener*>(&component);
        if (!listener || !component.IsActiveAndEnabled()) {
            continue;
        }
        switch (event.call) {
            case TriggerCall::Enter:
                GuardedCall(component, "OnTriggerEnter",
                            [&] { listener->OnTriggerEnter(*event.other); });
                break;
            case TriggerCall::Stay:
                GuardedCall(component, "OnTriggerStay",
                            [&] { listener->OnTriggerStay(*event.other); });
                break;
            case TriggerCall::Exit:
                GuardedCall(component, "OnTriggerExit",
                            [&] { listener->OnTriggerExit(*event.other); });
                break;
        }
    }
}

void PhysicsWorld::FlushRemovedColliders() {
    if (removedDuringDelivery_.empty()) {
        return;
    }
    for (Collider* collider : removedDuringDelivery_) {
        ForgetPairsOf(*collider);
    }
    removedDuringDelivery_.clear();
    UpdateContacts(false);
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
    world_->rayTest(ToBullet(origin), ToBullet(end), callback);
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
    broadphase_->getBroadphaseAabb(lowest, highest);
    const Vector3 origin = ray.origin;
    const Vector3 farCorner =
        glm::max(glm::abs(ToVector(lowest) - origin), glm::abs(ToVector(highest) - origin));
    return Raycast(origin, ray.direction, glm::length(farCorner) + 1.0f, layerMask, true);
}

}  // namespace engine
