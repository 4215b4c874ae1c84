#include "engine/physics/detail/TriggerTracker.h"

#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <exception>
#include <string>

#include "engine/core/Debug.h"
#include "engine/core/GameObject.h"
#include "engine/core/Scene.h"
#include "engine/physics/Collider.h"
#include "engine/physics/ColliderVolume.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/TriggerListener.h"
#include "engine/physics/detail/BodyShape.h"
#include "engine/physics/detail/Records.h"

namespace engine {

namespace {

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

// Whether two boxes in world axes meet, decided on all six sides at once: which of the few
// dozen boxes a trigger meets follows no pattern a branch would learn.
bool BoundsMeet(const btVector3& minA, const btVector3& maxA, const btVector3& minB,
                const btVector3& maxB) {
    return !((minA.x() > maxB.x()) | (maxA.x() < minB.x()) | (minA.y() > maxB.y()) |
             (maxA.y() < minB.y()) | (minA.z() > maxB.z()) | (maxA.z() < minB.z()));
}

// A box volume seen from a ring's own frame, so that each of the ring's balls is tested against
// it with a few multiplications.
class BoxFromRing {
public:
    BoxFromRing(const ColliderVolume& box, const btTransform& ringPose) {
        const btVector3 offset = ringPose.getOrigin() - ToBullet(box.center);
        for (int k = 0; k < 3; ++k) {
            const btVector3 axis = ToBullet(box.axes[k]);
            axes_[k] = ringPose.getBasis().transpose() * axis;
            offsets_[k] = axis.dot(offset);
            half_[k] = box.halfExtents[k];
        }
    }

    // Whether a ball at `centre` (in the ring's frame) reaches into the box.
    bool Touches(const btVector3& centre, btScalar radius) const {
        btScalar gap2 = 0;
        for (int k = 0; k < 3; ++k) {
            const btScalar along = axes_[k].dot(centre) + offsets_[k];
            const btScalar outside = std::abs(along) - half_[k];
            if (outside > radius) {
                return false;
            }
            if (outside > 0) {
                gap2 += outside * outside;
            }
        }
        return gap2 <= radius * radius;
    }

private:
    btVector3 axes_[3];
    btScalar offsets_[3];
    btScalar half_[3];
};

}  // namespace

void TriggerTracker::Step(const btAlignedObjectArray<btCollisionObject*>& objects,
                          const std::vector<ColliderRecord*>& triggers) {
    FindOverlaps(objects, triggers);
    UpdateContacts(true);
}

void TriggerTracker::Forget(const Collider& collider, bool deliverExits) {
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

// ---- Overlaps -------------------------------------------------------------------------------

void TriggerTracker::FindOverlaps(const btAlignedObjectArray<btCollisionObject*>& objects,
                                  const std::vector<ColliderRecord*>& triggers) {
    pairs_.clear();
    if (triggers.empty()) {
        return;
    }
    GatherBounds(objects);
    for (ColliderRecord* trigger : triggers) {
        CollectOverlapsOf(*trigger);
    }
    const auto order = [](const OverlapPair& x, const OverlapPair& y) {
        return std::pair(x.a.collider->InstanceId(), x.b.collider->InstanceId()) <
               std::pair(y.a.collider->InstanceId(), y.b.collider->InstanceId());
    };
    std::sort(pairs_.begin(), pairs_.end(), order);
    pairs_.erase(std::unique(pairs_.begin(), pairs_.end(),
                             [](const OverlapPair& x, const OverlapPair& y) {
                                 return x.a.collider == y.a.collider &&
                                        x.b.collider == y.b.collider;
                             }),
                 pairs_.end());
}

// The candidates for a trigger are the objects whose bounds meet its own, looked for one by one:
// a level holds a few dozen, and the broadphase's tree, whose boxes it widens ahead of motion,
// would hand over more of them to be tested exactly for the same overlaps.
void TriggerTracker::GatherBounds(const btAlignedObjectArray<btCollisionObject*>& objects) {
    bounds_.clear();
    for (int i = 0; i < objects.size(); ++i) {
        if (const btBroadphaseProxy* proxy = objects[i]->getBroadphaseHandle()) {
            bounds_.push_back({proxy->m_aabbMin, proxy->m_aabbMax, objects[i]});
        }
    }
}

void TriggerTracker::CollectOverlapsOf(ColliderRecord& trigger) {
    candidates_.clear();
    const btBroadphaseProxy* proxy = trigger.object->getBroadphaseHandle();
    for (const Bounds& bounds : bounds_) {
        if (BoundsMeet(proxy->m_aabbMin, proxy->m_aabbMax, bounds.min, bounds.max)) {
            candidates_.push_back(bounds.object);
        }
    }
    const ColliderVolume triggerVolume =
        VolumeOf(*trigger.shape, trigger.object->getWorldTransform());
    const Side triggerSide = SideOf(trigger);
    for (btCollisionObject* object : candidates_) {
        if (object->getUserIndex() == kColliderRecord) {
            auto& other = *static_cast<ColliderRecord*>(object->getUserPointer());
            // Of two triggers, the one made first looks at the pair for both.
            const bool otherLooks = other.component->IsTrigger() &&
                                    other.component->InstanceId() < trigger.component->InstanceId();
            if (&other != &trigger && other.owner != trigger.owner && !otherLooks) {
                ConsiderPair(triggerSide, triggerVolume, other,
                             VolumeOf(*other.shape, object->getWorldTransform()));
            }
            continue;
        }
        const auto* body = static_cast<const BodyRecord*>(object->getUserPointer());
        if (body == trigger.owner) {
            continue;
        }
        // A ring of spheres meets a trigger with a few of them at most: only the balls near the
        // trigger are tested exactly.
        const btTransform& pose = object->getWorldTransform();
        if (const RingShape* ring = RingShape::Of(*body->shape)) {
            CollectRingBalls(triggerSide, triggerVolume, *ring, pose);
            continue;
        }
        const auto& compound = static_cast<const btCompoundShape&>(*body->shape);
        ForEachChildMeeting(compound, pose, proxy->m_aabbMin, proxy->m_aabbMax, childStack_,
                            [&](int i) {
                                const btCollisionShape& shape = *compound.getChildShape(i);
                                ConsiderPair(triggerSide, triggerVolume, *ColliderOfShape(&shape),
                                             VolumeOf(shape, pose * compound.getChildTransform(i)));
                            });
    }
}

void TriggerTracker::CollectRingBalls(const Side& trigger, const ColliderVolume& triggerVolume,
                                      const RingShape& ring, const btTransform& pose) {
    const btVector3 triggerCentre = pose.invXform(ToBullet(triggerVolume.center));
    if (triggerVolume.kind == ColliderVolume::Kind::Sphere) {
        ring.ForEachNear(triggerCentre, ring.SpanOf(triggerVolume.radius), [&](int i) {
            ConsiderPair(trigger, triggerVolume, *ring.ColliderOf(i),
                         ColliderVolume::Ball(ToVector(pose * ring.Centre(i)), ring.Radius()));
        });
        return;
    }
    const BoxFromRing box(triggerVolume, pose);
    ring.ForEachNear(triggerCentre, ring.SpanOf(glm::length(triggerVolume.halfExtents)),
                     [&](int i) {
                         if (box.Touches(ring.Centre(i), ring.Radius())) {
                             AddPairIfHeard(trigger, *ring.ColliderOf(i));
                         }
                     });
}

// Only a pair someone hears is worth the exact test.
void TriggerTracker::ConsiderPair(const Side& trigger, const ColliderVolume& triggerVolume,
                                  ColliderRecord& other, const ColliderVolume& otherVolume) {
    const Side side = SideOf(other);
    if (Heard(trigger, side) && Overlaps(triggerVolume, otherVolume)) {
        AddPair(trigger, side);
    }
}

void TriggerTracker::AddPairIfHeard(const Side& trigger, ColliderRecord& other) {
    const Side side = SideOf(other);
    if (Heard(trigger, side)) {
        AddPair(trigger, side);
    }
}

// A pair none of whose four objects listens would tell no one anything.
bool TriggerTracker::Heard(const Side& a, const Side& b) {
    return a.hears || a.bodyHears || b.hears || b.bodyHears;
}

void TriggerTracker::AddPair(const Side& trigger, const Side& other) {
    OverlapPair pair{trigger, other};
    if (pair.a.collider->InstanceId() > pair.b.collider->InstanceId()) {
        std::swap(pair.a, pair.b);
    }
    pairs_.push_back(pair);
}

void TriggerTracker::ForgetPairsOf(const Collider& collider) {
    std::erase_if(pairs_, [&](const OverlapPair& pair) {
        return pair.a.collider == &collider || pair.b.collider == &collider;
    });
}

// ---- Contacts and calls ---------------------------------------------------------------------

TriggerListener* TriggerTracker::ListenerOf(Component& component) {
    const ListenerClass& known = ClassOf(component);
    if (!known.listens) {
        return nullptr;
    }
    return reinterpret_cast<TriggerListener*>(reinterpret_cast<char*>(&component) + known.offset);
}

bool TriggerTracker::IsListener(const Component& component) {
    return ClassOf(component).listens;
}

// A class is cast once: every object of it holds its listener part at the same distance from
// its component part.
const TriggerTracker::ListenerClass& TriggerTracker::ClassOf(const Component& component) {
    const std::type_info* type = &typeid(component);
    for (const ListenerClass& known : listenerClasses_) {
        if (known.type == type) {
            return known;
        }
    }
    const auto* listener = dynamic_cast<const TriggerListener*>(&component);
    const std::ptrdiff_t offset = listener ? reinterpret_cast<const char*>(listener) -
                                                 reinterpret_cast<const char*>(&component)
                                           : 0;
    return listenerClasses_.emplace_back(ListenerClass{type, listener != nullptr, offset});
}

// An object none of whose components listens is not kept track of: nothing would be told.
bool TriggerTracker::Listens(const GameObject& receiver) {
    for (const auto& component : receiver.Components()) {
        if (IsListener(*component)) {
            return true;
        }
    }
    return false;
}

bool TriggerTracker::Listens(const GameObject& receiver, ListeningMemo& memo) {
    const Scene* scene = receiver.GetScene();
    const std::uint64_t version = scene ? scene->StructureVersion() : 0;
    if (!memo.known || memo.scene != scene || memo.version != version) {
        memo = {scene, version, true, Listens(receiver)};
    }
    return memo.listens;
}

TriggerTracker::Side TriggerTracker::SideOf(ColliderRecord& collider) {
    Side side{collider.component, nullptr,
              Listens(*collider.component->GetGameObject(), collider.objectListens), false};
    if (BodyRecord* owner = collider.owner) {
        side.body = owner->component->GetGameObject();
        side.bodyHears = Listens(*side.body, owner->objectListens);
    }
    return side;
}

void TriggerTracker::AddContact(GameObject& receiver, Collider& other) {
    nextContacts_.push_back(
        {receiver.InstanceId(), other.InstanceId(), Ref<GameObject>(&receiver), &other});
}

void TriggerTracker::AddContacts(const Side& own, Collider& other) {
    GameObject* object = own.collider->GetGameObject();
    if (own.hears) {
        AddContact(*object, other);
    }
    if (own.body && own.body != object && own.bodyHears) {
        AddContact(*own.body, other);
    }
}

void TriggerTracker::UpdateContacts(bool withStays) {
    nextContacts_.clear();
    for (const OverlapPair& pair : pairs_) {
        AddContacts(pair.a, *pair.b.collider);
        AddContacts(pair.b, *pair.a.collider);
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

void TriggerTracker::Deliver(const TriggerEvent& event) {
    GameObject* receiver = event.receiver.Get();
    if (!ReceiverIsLive(receiver)) {
        return;
    }
    const auto& components = receiver->Components();
    for (std::size_t i = 0; i < components.size(); ++i) {
        Component& component = *components[i];
        TriggerListener* listener = ListenerOf(component);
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

void TriggerTracker::FlushRemovedColliders() {
    if (removedDuringDelivery_.empty()) {
        return;
    }
    for (const Collider* collider : removedDuringDelivery_) {
        ForgetPairsOf(*collider);
    }
    removedDuringDelivery_.clear();
    UpdateContacts(false);
}

}  // namespace engine
