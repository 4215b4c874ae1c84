#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/FrameSystem.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Ray.h"
#include "engine/physics/ColliderVolume.h"
#include "engine/physics/RaycastHit.h"

class btBroadphaseInterface;
class btCollisionObject;
class btCollisionConfiguration;
class btCollisionDispatcher;
class btConstraintSolver;
class btDiscreteDynamicsWorld;
struct btDbvtNode;

namespace engine {

class Collider;
class Engine;
class GameObject;
class Rigidbody;

// The engine's physics, on Bullet. Each fixed step it moves bodies whose transforms were moved
// by code, steps the simulation by exactly that step, writes the bodies' poses back to their
// transforms and then tells trigger listeners about overlaps that began, lasted and ended.
// Rigid bodies and colliders join the running world when they are enabled.
class PhysicsWorld final : public FrameSystem {
public:
    static constexpr int kAllLayers = -1;
    static Vector3 DefaultGravity() { return {0.0f, -9.81f, 0.0f}; }

    explicit PhysicsWorld(Engine& engine);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // The world of the running engine, or null when there is none.
    static PhysicsWorld* Current() { return current_; }

    Vector3 Gravity() const { return gravity_; }
    void SetGravity(const Vector3& gravity);

    // The nearest collider on an object whose layer is in `layerMask` along the ray, within
    // `maxDistance`; none when nothing is hit.
    std::optional<RaycastHit> Raycast(const Vector3& origin, const Vector3& direction,
                                      float maxDistance, int layerMask = kAllLayers,
                                      bool hitTriggers = true);
    // The same along the whole ray, however far: the nearest collider of `layerMask` (triggers
    // included) that the ray meets anywhere in the world.
    std::optional<RaycastHit> Raycast(const Ray& ray, int layerMask);

    // Every rigid body in the world, for components that act on all of them each step.
    const std::vector<Rigidbody*>& Bodies() const { return bodies_; }

    void FixedStep(float step) override;

private:
    friend class Collider;
    friend class Rigidbody;

    struct OverlapPair {
        Collider* a;
        Collider* b;
    };
    // What one receiving object knows about one other collider.
    struct Contact {
        std::uint64_t receiverId;
        std::uint64_t otherId;
        Ref<GameObject> receiver;
        Collider* other;
    };
    enum class TriggerCall { Enter, Stay, Exit };
    struct TriggerEvent {
        TriggerCall call;
        Ref<GameObject> receiver;
        Collider* other;
    };

    void Register(Collider& collider);
    void Unregister(Collider& collider, bool deliverExits);
    void Register(Rigidbody& body);
    void Unregister(Rigidbody& body);
    void RegisterExisting(Engine& engine);

    // Structure and placement, before a step or before a body is pushed between steps.
    void PrepareStep();
    void PrepareBody(Rigidbody& body);
    void ResolveOwners();
    void DetectColliderChanges();
    void PlaceBody(Rigidbody& body);
    void RebuildBody(Rigidbody& body);
    void DetachSolid(Rigidbody& owner, Collider& collider);
    void BuildStandalone(Collider& collider);
    void AddTriggerObject(Collider& collider);
    void DropStandalone(Collider& collider);
    void ApplySettings(Rigidbody& body);
    void ApplyDamping(Rigidbody& body);

    void WriteBackPoses();
    void MoveBodyTriggers();

    void FindOverlaps();
    void CollectOverlapsOf(Collider& trigger);
    void ConsiderPair(Collider& trigger, const ColliderVolume& triggerVolume, Collider& other,
                      const ColliderVolume& otherVolume);
    void UpdateContacts(bool withStays);
    void AddContacts(Collider& own, Collider& other);
    void Deliver(const TriggerEvent& event);
    void ForgetPairsOf(const Collider& collider);
    void FlushRemovedColliders();

    static inline PhysicsWorld* current_ = nullptr;

    Engine& engine_;
    PhysicsWorld* previous_;
    std::unique_ptr<btCollisionConfiguration> configuration_;
    std::unique_ptr<btCollisionDispatcher> dispatcher_;
    std::unique_ptr<btBroadphaseInterface> broadphase_;
    std::unique_ptr<btConstraintSolver> solver_;
    std::unique_ptr<btDiscreteDynamicsWorld> world_;
    Vector3 gravity_ = DefaultGravity();
    float step_;

    std::vector<Rigidbody*> bodies_;
    std::vector<Collider*> colliders_;
    bool ownershipChanged_ = false;

    std::vector<btCollisionObject*> candidates_;
    std::vector<const btDbvtNode*> childStack_;
    std::vector<OverlapPair> pairs_;
    std::vector<Contact> contacts_;
    std::vector<Contact> nextContacts_;
    std::vector<TriggerEvent> events_;
    std::vector<Collider*> removedDuringDelivery_;
    bool delivering_ = false;
};

}  // namespace engine
