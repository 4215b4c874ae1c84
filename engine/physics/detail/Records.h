#pragma once

#include <BulletCollision/CollisionDispatch/btCollisionObject.h>
#include <BulletCollision/CollisionShapes/btCollisionShape.h>
#include <BulletDynamics/Dynamics/btRigidBody.h>
#include <LinearMath/btTransform.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Transform.h"
#include "engine/physics/ForceMode.h"

namespace engine {

class Collider;
class Rigidbody;
class Scene;
struct ColliderRecord;

// Whether an object has a component that hears trigger overlaps, as last worked out, and the
// scene and version of its structure then: the trigger tracker asks it of every candidate pair.
struct ListeningMemo {
    const Scene* scene = nullptr;
    std::uint64_t version = 0;
    bool known = false;
    bool listens = false;
};

// One link between a collider and the body that owns it, as last seen; a change of any of them
// means the body's solid no longer matches the hierarchy.
struct HierarchyLink {
    Transform* transform;
    Transform* parent;
    Vector3 localPosition;
    Quaternion localRotation;
    Vector3 localScale;
    std::uint64_t version;
    // Inline: every step asks it of every link of every body.
    bool Matches() {
        if (transform->Parent() != parent) {
            return false;
        }
        if (transform->LocalVersion() == version) {
            return true;
        }
        const bool same = transform->LocalPosition() == localPosition &&
                          transform->LocalRotation() == localRotation &&
                          transform->LocalScale() == localScale;
        if (same) {
            version = transform->LocalVersion();  // set again to what it was
        }
        return same;
    }
};

// What the physics world keeps of a rigid body: its Bullet body and solid, and where it last
// placed it. The Bullet body's user pointer is this record.
struct BodyRecord {
    Rigidbody* component;
    // A compound of the colliders' shapes, or a ring's own shape.
    std::unique_ptr<btCollisionShape> shape;
    std::unique_ptr<btRigidBody> body;
    bool inWorld = false;
    // The solid no longer matches the colliders below the body: rebuild before the next use.
    bool shapeChanged = true;
    // The physics frame (centre of mass, principal axes) relative to the object's frame.
    btTransform principal = btTransform::getIdentity();
    btVector3 inertiaPerMass{1, 1, 1};
    Vector3 placedPosition{0, 0, 0};
    Quaternion placedRotation{1, 0, 0, 0};
    Vector3 placedScale{1, 1, 1};
    // The object's world version when it was placed as above (0: never).
    std::uint64_t placedVersion = 0;
    // What each of its colliders hangs by, from the collider up to the body: one list for all of
    // them, since every step looks through it.
    std::vector<HierarchyLink> links;
    // The object's descendants version when the links last matched: while it holds, and no tree
    // of transforms changed since, none of them was set.
    std::uint64_t linksVersion = 0;
    // Its triggers, which follow it as objects of their own; only while its solid is up to date.
    std::vector<ColliderRecord*> triggers;
    ListeningMemo objectListens;
    // The central push it was given last, to tell a steady push from a new one.
    struct Push {
        bool known = false;
        ForceMode mode = ForceMode::Force;
        btVector3 amount{0, 0, 0};
    };
    Push lastPush;
};

// What the physics world keeps of a collider: its Bullet shape, the standalone object of a
// static solid or a trigger, and the placement it was built at. A standalone object's user
// pointer is this record; the shape's user pointer is the collider.
struct ColliderRecord {
    Collider* component;
    // The body it moves with; null for a static solid or trigger.
    BodyRecord* owner = nullptr;
    bool shapeChanged = true;
    std::unique_ptr<btCollisionShape> shape;
    // A static solid, or any trigger (a trigger of a body follows the body).
    std::unique_ptr<btCollisionObject> object;
    // Placement relative to the owner's physics frame, for a trigger that follows a body.
    btTransform bodyLocal = btTransform::getIdentity();
    Matrix4 staticPlacement{0.0f};
    // The transform's world version when its placement was last seen to be staticPlacement.
    std::uint64_t staticVersion = 0;
    Transform* staticParent = nullptr;
    // The owner's physics pose a following trigger was last placed from.
    btTransform followedPose = btTransform::getIdentity();
    ListeningMemo objectListens;
};

// What a Bullet collision object stands for (its user index).
enum RecordKind : int { kColliderRecord = 1, kBodyRecord = 2 };

}  // namespace engine
