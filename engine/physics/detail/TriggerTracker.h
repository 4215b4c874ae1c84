#pragma once

#include <LinearMath/btAlignedObjectArray.h>
#include <LinearMath/btVector3.h>

#include <cstddef>
#include <cstdint>
#include <typeinfo>
#include <utility>
#include <vector>

#include "engine/core/Object.h"

class btCollisionObject;
class btTransform;
struct btDbvtNode;

namespace engine {

class Collider;
struct ColliderRecord;
class Component;
class GameObject;
struct ColliderVolume;
struct ListeningMemo;
class RingShape;
class TriggerListener;

// Which colliders overlap a trigger, step by step, and the calls that tell listeners what began,
// lasted and ended (see TriggerListener). Overlaps are decided on the colliders' exact volumes.
// The physics world calls Step once per physics step, after the triggers of bodies have
// followed them, and Forget when a collider leaves.
class TriggerTracker {
public:
    // `objects`: every collision object in the world; `triggers`: the colliders among them
    // with a trigger object, in any order.
    void Step(const btAlignedObjectArray<btCollisionObject*>& objects,
              const std::vector<ColliderRecord*>& triggers);
    // With `deliverExits`, those that overlapped the collider hear it leave (at once, or after
    // the calls being delivered when it leaves during one of them).
    void Forget(const Collider& collider, bool deliverExits);

private:
    // One collider of a pair, with the object of the body it moves with (null for none), and
    // whether each of the two objects has a component that hears.
    struct Side {
        Collider* collider;
        GameObject* body;
        bool hears;
        bool bodyHears;
    };
    // Two colliders, the lower instance id first.
    struct OverlapPair {
        Side a;
        Side b;
    };
    // What one receiving object knows about one other collider.
    struct Contact {
        std::uint64_t receiverId;
        std::uint64_t otherId;
        Ref<GameObject> receiver;
        Collider* other;
    };
    // Whether a component class hears, and where in its objects the listener is.
    struct ListenerClass {
        const std::type_info* type;
        bool listens;
        std::ptrdiff_t offset;
    };
    enum class TriggerCall { Enter, Stay, Exit };
    struct TriggerEvent {
        TriggerCall call;
        Ref<GameObject> receiver;
        Collider* other;
    };

    // An object's bounds as the broadphase holds them, gathered once a step for every trigger
    // to look through.
    struct Bounds {
        btVector3 min;
        btVector3 max;
        btCollisionObject* object;
    };

    void FindOverlaps(const btAlignedObjectArray<btCollisionObject*>& objects,
                      const std::vector<ColliderRecord*>& triggers);
    void GatherBounds(const btAlignedObjectArray<btCollisionObject*>& objects);
    void CollectOverlapsOf(ColliderRecord& trigger);
    // A ring of spheres meets a trigger with a few of them at most: only the balls near the
    // trigger are tested exactly.
    void CollectRingBalls(const Side& trigger, const ColliderVolume& triggerVolume,
                          const RingShape& ring, const btTransform& pose);
    void ConsiderPair(const Side& trigger, const ColliderVolume& triggerVolume,
                      ColliderRecord& other, const ColliderVolume& otherVolume);
    void AddPairIfHeard(const Side& trigger, ColliderRecord& other);
    static bool Heard(const Side& a, const Side& b);
    void AddPair(const Side& trigger, const Side& other);
    void UpdateContacts(bool withStays);
    void AddContacts(const Side& own, Collider& other);
    void AddContact(GameObject& receiver, Collider& other);
    void Deliver(const TriggerEvent& event);
    void ForgetPairsOf(const Collider& collider);
    void FlushRemovedColliders();
    // The listener a component is; null for a class that is none.
    TriggerListener* ListenerOf(Component& component);
    // Whether the component's class hears, found once per class.
    bool IsListener(const Component& component);
    const ListenerClass& ClassOf(const Component& component);
    bool Listens(const GameObject& receiver);
    bool Listens(const GameObject& receiver, ListeningMemo& memo);
    Side SideOf(ColliderRecord& collider);

    std::vector<Bounds> bounds_;
    std::vector<btCollisionObject*> candidates_;
    std::vector<const btDbvtNode*> childStack_;
    std::vector<OverlapPair> pairs_;
    std::vector<Contact> contacts_;
    std::vector<Contact> nextContacts_;
    std::vector<TriggerEvent> events_;
    std::vector<const Collider*> removedDuringDelivery_;
    std::vector<ListenerClass> listenerClasses_;
    bool delivering_ = false;
};

}  // namespace engine
