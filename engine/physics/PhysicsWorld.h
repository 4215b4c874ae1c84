#pragma once

#include <memory>
#include <optional>
#include <vector>

#include "engine/core/CurrentSystem.h"
#include "engine/core/FrameSystem.h"
#include "engine/core/Math.h"
#include "engine/core/Ray.h"
#include "engine/physics/PhysicsId.h"
#include "engine/physics/RaycastHit.h"

namespace engine {

struct BodyRecord;
class Collider;
struct ColliderRecord;
class Engine;
class GameObject;
class Rigidbody;

// The engine's physics, on Bullet. Each fixed step it moves bodies whose transforms were moved
// by code, steps the simulation by exactly that step, writes the bodies' poses back to their
// transforms and then tells trigger listeners about overlaps that began, lasted and ended.
// Rigid bodies and colliders join the running world when they are enabled; each keeps its
// settings and an id, and the world keeps a record of it (its Bullet objects) in its own files,
// the way a server keeps what its scene nodes stand for.
class PhysicsWorld final : public FrameSystem {
public:
    static constexpr int kAllLayers = -1;
    static Vector3 DefaultGravity() { return {0.0f, -9.81f, 0.0f}; }

    explicit PhysicsWorld(Engine& engine);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    // The world of the running engine, or null when there is none.
    static PhysicsWorld* Current() { return CurrentSystem<PhysicsWorld>::Get(); }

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
    struct State;

    // For the components: their records by id, and the calls that reach the world.
    BodyRecord* Find(BodyId id) const;
    ColliderRecord* Find(ColliderId id) const;
    Rigidbody* OwnerOf(ColliderId id) const;
    void ColliderChanged(ColliderId id);
    void Register(Collider& collider);
    void Unregister(Collider& collider, bool deliverExits);
    void Register(Rigidbody& body);
    void Unregister(Rigidbody& body);
    void RegisterExisting(Engine& engine);

    // Structure and placement, before a step or before a body is pushed between steps.
    void ApplyWater(float step);
    void PrepareStep();
    void PrepareBody(BodyRecord& body);
    void ResolveOwners();
    void DetectColliderChanges();
    void DetectLinkChanges(BodyRecord& body);
    void DetectPlacementChange(ColliderRecord& collider);
    void PlaceBody(BodyRecord& body);
    void DetachSolid(BodyRecord& owner, ColliderRecord& collider);
    void ApplySettings(BodyRecord& body);
    void ApplyDamping(BodyRecord& body);

    // Rebuilding a body whose colliders changed, in its three parts.
    bool ResizeBall(BodyRecord& body, const Vector3& scale);
    void RebuildBody(BodyRecord& body);
    void RefreshParts(BodyRecord& body, std::vector<ColliderRecord*>& solids,
                      std::vector<ColliderRecord*>& triggers);
    void BuildSolid(BodyRecord& body, const std::vector<ColliderRecord*>& solids);
    void AttachTriggers(BodyRecord& body, const std::vector<ColliderRecord*>& triggers);

    void BuildStandalone(ColliderRecord& collider);
    void AddTriggerObject(ColliderRecord& collider);
    void DropStandalone(ColliderRecord& collider);

    void WriteBackPoses();
    void MoveBodyTriggers();
    void MoveTriggersOf(BodyRecord& body);

    Engine& engine_;
    std::unique_ptr<State> state_;
    Vector3 gravity_ = DefaultGravity();
    float step_;

    // In the order they joined, which is the order every pass takes them in.
    std::vector<Rigidbody*> bodies_;
    std::vector<Collider*> colliders_;
    bool ownershipChanged_ = false;
    CurrentSystem<PhysicsWorld> current_{this};  // last: see CurrentSystem
};

}  // namespace engine
