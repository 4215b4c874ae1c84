#include "engine/physics/detail/RingCollision.h"

#include <BulletCollision/CollisionDispatch/btActivatingCollisionAlgorithm.h>
#include <BulletCollision/CollisionDispatch/btCollisionObjectWrapper.h>
#include <btBulletCollisionCommon.h>

#include <algorithm>
#include <cmath>
#include <new>

#include "engine/physics/detail/BodyShape.h"
#include "engine/physics/detail/RingShape.h"

namespace engine {

namespace {

// A touch seen from the ring, in the frame its pair's touches are gathered in: `normal` leaves
// the other solid towards the ring's ball, `onOther` is the other solid's surface point, `depth`
// is negative while they overlap.
struct Touch {
    btVector3 normal;
    btVector3 onOther;
    btScalar depth;
};

// The touches of one pair in one step, and the few of them that hold it best: the deepest,
// the one farthest from it, and where four are kept the farthest on either side of the line
// through those two.
// Handing Bullet the same few points step after step lets them persist and the pair come to
// rest; thirty balls on a floor would otherwise displace each other in its four-point cache.
class TouchSet {
public:
    // A ring lying on a floor or a column needs four points to rest; one ring on another
    // rests as well on two, the other ring's side leaning on whatever holds it.
    static constexpr int kKeptAgainstSolid = 4;
    static constexpr int kKeptAgainstRing = 2;

    void Clear() {
        count_ = 0;
        ranked_ = false;
    }
    bool Empty() const { return count_ == 0; }
    // Where the next touch is worked out, in place: a touch built elsewhere and copied in
    // would be read back whole just after being written field by field, which stalls.
    Touch& Next() { return count_ < kCapacity ? touches_[count_] : spare_; }
    // Keeps the touch written at Next().
    void Keep() {
        if (count_ < kCapacity) {
            ++count_;
            return;
        }
        // Full (rings crossing each other in many places): the first of the shallowest gives
        // way. Rings lying on each other bring many more touches than the set holds, so the
        // shallowest is kept at the top of a tree of the touches, ranked once the set fills and
        // mended along one branch when a touch gives way.
        if (!ranked_) {
            Rank();
        }
        const int shallowest = ranking_[1];
        if (spare_.depth < touches_[shallowest].depth) {
            touches_[shallowest] = spare_;
            Rerank(shallowest);
        }
    }

    // Calls `keep(touch)` for at most `kept` (two or four) touches that span the set.
    template <class Keep>
    void ForEachKept(int kept, Keep&& keep) const {
        if (count_ <= kept) {
            for (int i = 0; i < count_; ++i) {
                keep(touches_[i]);
            }
            return;
        }
        const int deepest = Best([&](const Touch& t) { return -t.depth; });
        const btVector3 origin = touches_[deepest].onOther;
        const int farthest = Best([&](const Touch& t) { return (t.onOther - origin).length2(); });
        keep(touches_[deepest]);
        keep(touches_[farthest]);
        if (kept <= 2) {
            return;
        }
        // Either side of the line through the two: the signed area each touch spans with it.
        const btVector3 across =
            (touches_[farthest].onOther - origin).cross(touches_[deepest].normal);
        int left = 0;
        int right = 0;
        btScalar most = 0;
        btScalar least = 0;
        for (int i = 0; i < count_; ++i) {
            const btScalar side = (touches_[i].onOther - origin).dot(across);
            if (side > most) {
                most = side;
                left = i;
            } else if (side < least) {
                least = side;
                right = i;
            }
        }
        if (most > SIMD_EPSILON) {
            keep(touches_[left]);
        }
        if (least < -SIMD_EPSILON) {
            keep(touches_[right]);
        }
    }

private:
    static constexpr int kCapacity = 32;
    static_assert((kCapacity & (kCapacity - 1)) == 0, "the ranking tree pairs touches in halves");

    // Of two touches, the shallower; the first of them when they are as deep.
    int Shallower(int a, int b) const { return touches_[b].depth > touches_[a].depth ? b : a; }

    // ranking_[n] holds the shallower of its two children's touches; leaf kCapacity + i holds
    // touch i, and the root (n = 1) the first of the shallowest of them all.
    void Rank() {
        for (int i = 0; i < kCapacity; ++i) {
            ranking_[kCapacity + i] = i;
        }
        for (int n = kCapacity - 1; n >= 1; --n) {
            ranking_[n] = Shallower(ranking_[2 * n], ranking_[2 * n + 1]);
        }
        ranked_ = true;
    }
    void Rerank(int touch) {
        for (int n = (kCapacity + touch) / 2; n >= 1; n /= 2) {
            ranking_[n] = Shallower(ranking_[2 * n], ranking_[2 * n + 1]);
        }
    }

    template <class Score>
    int Best(Score&& score) const {
        int best = 0;
        btScalar top = score(touches_[0]);
        for (int i = 1; i < count_; ++i) {
            const btScalar value = score(touches_[i]);
            if (value > top) {
                top = value;
                best = i;
            }
        }
        return best;
    }

    Touch touches_[kCapacity];
    Touch spare_;
    int count_ = 0;
    // Once the set is full and ranked (see Rank).
    int ranking_[2 * kCapacity];
    bool ranked_ = false;
};

bool SphereOnSphere(const btVector3& ball, btScalar radius, const btVector3& other,
                    btScalar otherRadius, btScalar threshold, Touch& touch) {
    const btVector3 offset = ball - other;
    const btScalar reach = radius + otherRadius + threshold;
    const btScalar distance2 = offset.length2();
    if (distance2 > reach * reach) {
        return false;
    }
    const btScalar distance = std::sqrt(distance2);
    touch.normal = distance > SIMD_EPSILON ? offset / distance : btVector3(0, 1, 0);
    touch.onOther = other + touch.normal * otherRadius;
    touch.depth = distance - radius - otherRadius;
    return true;
}

// `ball` in the box's own frame; the touch comes back in that frame too.
bool SphereOnBox(const btVector3& ball, btScalar radius, const btVector3& half, btScalar threshold,
                 Touch& touch) {
    const btVector3 nearest(std::clamp(ball.x(), -half.x(), half.x()),
                            std::clamp(ball.y(), -half.y(), half.y()),
                            std::clamp(ball.z(), -half.z(), half.z()));
    const btVector3 outside = ball - nearest;
    const btScalar distance2 = outside.length2();
    if (distance2 > SIMD_EPSILON * SIMD_EPSILON) {
        const btScalar reach = radius + threshold;
        if (distance2 > reach * reach) {
            return false;
        }
        const btScalar distance = std::sqrt(distance2);
        touch.normal = outside / distance;
        touch.onOther = nearest;
        touch.depth = distance - radius;
        return true;
    }
    // The centre is inside: out through the nearest face.
    int face = 0;
    btScalar least = half.x() - std::abs(ball.x());
    for (int i = 1; i < 3; ++i) {
        const btScalar gap = half[i] - std::abs(ball[i]);
        if (gap < least) {
            least = gap;
            face = i;
        }
    }
    touch.normal.setZero();
    touch.normal[face] = ball[face] < 0 ? btScalar(-1) : btScalar(1);
    touch.onOther = ball;
    touch.onOther[face] = touch.normal[face] * half[face];
    touch.depth = -least - radius;
    return true;
}

// The touches of the pair being processed. Bullet processes pairs one after another, and the
// algorithm itself must stay small enough for the dispatcher's pool.
TouchSet pairTouches;

class RingCollisionAlgorithm final : public btActivatingCollisionAlgorithm {
public:
    RingCollisionAlgorithm(const btCollisionAlgorithmConstructionInfo& info,
                           const btCollisionObjectWrapper* body0,
                           const btCollisionObjectWrapper* body1)
        : btActivatingCollisionAlgorithm(info, body0, body1), manifold_(info.m_manifold) {
        if (!manifold_) {
            manifold_ = m_dispatcher->getNewManifold(body0->getCollisionObject(),
                                                     body1->getCollisionObject());
            ownManifold_ = true;
        }
    }
    ~RingCollisionAlgorithm() override {
        if (ownManifold_ && manifold_) {
            m_dispatcher->releaseManifold(manifold_);
        }
    }

    void processCollision(const btCollisionObjectWrapper* body0,
                          const btCollisionObjectWrapper* body1, const btDispatcherInfo&,
                          btManifoldResult* result) override {
        result->setPersistentManifold(manifold_);
        threshold_ = manifold_->getContactBreakingThreshold();
        result_ = result;
        ringFirst_ = RingShape::Of(*body0->getCollisionShape()) != nullptr;
        const btCollisionObjectWrapper* ring = ringFirst_ ? body0 : body1;
        const btCollisionObjectWrapper* other = ringFirst_ ? body1 : body0;
        Collide(*RingShape::Of(*ring->getCollisionShape()), ring->getWorldTransform(), *other);
        Flush();
        if (ownManifold_) {
            result->refreshContactPoints();
        }
    }

    btScalar calculateTimeOfImpact(btCollisionObject*, btCollisionObject*, const btDispatcherInfo&,
                                   btManifoldResult*) override {
        return 1;
    }

    void getAllContactManifolds(btManifoldArray& manifolds) override {
        if (manifold_ && ownManifold_) {
            manifolds.push_back(manifold_);
        }
    }

    struct CreateFunc final : btCollisionAlgorithmCreateFunc {
        btCollisionAlgorithm* CreateCollisionAlgorithm(
            btCollisionAlgorithmConstructionInfo& info, const btCollisionObjectWrapper* body0,
            const btCollisionObjectWrapper* body1) override {
            void* memory =
                info.m_dispatcher1->allocateCollisionAlgorithm(sizeof(RingCollisionAlgorithm));
            return new (memory) RingCollisionAlgorithm(info, body0, body1);
        }
    };

private:
    void Collide(const RingShape& ring, const btTransform& pose,
                 const btCollisionObjectWrapper& other) {
        const btCollisionShape& shape = *other.getCollisionShape();
        const RingShape* otherRing = RingShape::Of(shape);
        kept_ = otherRing ? TouchSet::kKeptAgainstRing : TouchSet::kKeptAgainstSolid;
        if (otherRing) {
            AgainstRing(ring, pose, *otherRing, other.getWorldTransform());
        } else if (shape.isCompound()) {
            AgainstCompound(ring, pose, static_cast<const btCompoundShape&>(shape), other);
        } else {
            AgainstSolid(ring, pose, shape, other.getWorldTransform());
        }
    }

    void AgainstSolid(const RingShape& ring, const btTransform& pose, const btCollisionShape& shape,
                      const btTransform& otherPose) {
        if (shape.getShapeType() == BOX_SHAPE_PROXYTYPE) {
            AgainstBox(ring, pose, static_cast<const btBoxShape&>(shape), otherPose);
        } else if (shape.getShapeType() == SPHERE_SHAPE_PROXYTYPE) {
            AgainstSphere(ring, pose, static_cast<const btSphereShape&>(shape).getRadius(),
                          otherPose.getOrigin());
        }
    }

    // Each child as a solid of its own, the result told which child it is so that the
    // child's surface takes part in the contact.
    void AgainstCompound(const RingShape& ring, const btTransform& pose,
                         const btCompoundShape& compound, const btCollisionObjectWrapper& other) {
        for (int i = 0; i < compound.getNumChildShapes(); ++i) {
            const btTransform childPose = other.getWorldTransform() * compound.getChildTransform(i);
            const btCollisionShape* child = compound.getChildShape(i);
            const btCollisionObjectWrapper childWrap(&other, child, other.getCollisionObject(),
                                                     childPose, -1, i);
            const btCollisionObjectWrapper* kept =
                ringFirst_ ? result_->getBody1Wrap() : result_->getBody0Wrap();
            SetOtherWrap(&childWrap);
            AgainstSolid(ring, pose, *child, childPose);
            Flush();
            SetOtherWrap(kept);
        }
    }

    void AgainstBox(const RingShape& ring, const btTransform& pose, const btBoxShape& box,
                    const btTransform& boxPose) {
        const btVector3 half = box.getHalfExtentsWithMargin();
        const btTransform toBox = boxPose.inverseTimes(pose);
        const btScalar radius = ring.Radius();
        const btVector3 reach = half + btVector3(1, 1, 1) * (radius + threshold_);
        // The broadphase pairs bounds in world axes; a slanted box's corner often holds no ball.
        btVector3 ringMin;
        btVector3 ringMax;
        ring.getAabb(toBox, ringMin, ringMax);
        const btVector3 gap(threshold_, threshold_, threshold_);
        if (!TestAabbAgainstAabb2(ringMin, ringMax, -half - gap, half + gap)) {
            return;
        }
        touchFrame_ = boxPose;
        for (int i = 0; i < ring.Count(); ++i) {
            const btVector3 ball = toBox * ring.Centre(i);
            if (std::abs(ball.x()) > reach.x() || std::abs(ball.y()) > reach.y() ||
                std::abs(ball.z()) > reach.z()) {
                continue;
            }
            if (SphereOnBox(ball, radius, half, threshold_, pairTouches.Next())) {
                pairTouches.Keep();
            }
        }
    }

    void AgainstSphere(const RingShape& ring, const btTransform& pose, btScalar radius,
                       const btVector3& centre) {
        touchFrame_.setIdentity();
        ring.ForEachNear(pose.invXform(centre), ring.SpanOf(radius + threshold_), [&](int i) {
            if (SphereOnSphere(pose * ring.Centre(i), ring.Radius(), centre, radius, threshold_,
                               pairTouches.Next())) {
                pairTouches.Keep();
            }
        });
    }

    // Ball against ball, each of this ring's balls only against the other's nearby arc.
    void AgainstRing(const RingShape& ring, const btTransform& pose, const RingShape& other,
                     const btTransform& otherPose) {
        const btTransform toOther = otherPose.inverseTimes(pose);
        const RingShape::Span span = other.SpanOf(ring.Radius() + threshold_);
        touchFrame_ = otherPose;
        // Ball after ball around this ring, the nearest of the other's moves a place or so.
        int nearest = RingShape::kUnknown;
        for (int i = 0; i < ring.Count(); ++i) {
            const btVector3 ball = toOther * ring.Centre(i);
            other.ForEachNear(ball, span, nearest, [&](int j) {
                if (SphereOnSphere(ball, ring.Radius(), other.Centre(j), other.Radius(), threshold_,
                                   pairTouches.Next())) {
                    pairTouches.Keep();
                }
            });
        }
    }

    void SetOtherWrap(const btCollisionObjectWrapper* wrap) {
        if (ringFirst_) {
            result_->setBody1Wrap(wrap);
        } else {
            result_->setBody0Wrap(wrap);
        }
    }

    // Bullet takes a contact as a normal on the second body pointing at the first, with the
    // point on the second, in world space.
    void Flush() {
        if (pairTouches.Empty()) {
            return;
        }
        const Surfaces surfaces = SurfacesOfPair();
        pairTouches.ForEachKept(kept_, [&](const Touch& touch) {
            const btVector3 normal = touchFrame_.getBasis() * touch.normal;
            const btVector3 onOther = touchFrame_ * touch.onOther;
            if (ringFirst_) {
                AddPoint(normal, onOther, touch.depth, surfaces);
            } else {
                AddPoint(-normal, onOther + normal * touch.depth, touch.depth, surfaces);
            }
        });
        pairTouches.Clear();
    }

    // How the two sides meet, the same for every point of the pair.
    struct Surfaces {
        btScalar friction;
        btScalar restitution;
        btScalar rollingFriction;
        btScalar spinningFriction;
        // Bullet's own result takes the points: a side has settings the ring path leaves to it.
        bool general;
    };
    Surfaces SurfacesOfPair() const {
        const btCollisionObjectWrapper& first = *result_->getBody0Wrap();
        const btCollisionObjectWrapper& second = *result_->getBody1Wrap();
        const btCollisionObject* a = first.getCollisionObject();
        const btCollisionObject* b = second.getCollisionObject();
        constexpr int kGeneral = btCollisionObject::CF_HAS_CONTACT_STIFFNESS_DAMPING |
                                 btCollisionObject::CF_HAS_FRICTION_ANCHOR;
        btManifoldPoint point;
        CombineSurfaces(point, first.getCollisionShape(), second.getCollisionShape());
        return {point.m_combinedFriction, point.m_combinedRestitution,
                gCalculateCombinedRollingFrictionCallback(a, b),
                gCalculateCombinedSpinningFrictionCallback(a, b),
                ((a->getCollisionFlags() | b->getCollisionFlags()) & kGeneral) != 0 ||
                    gContactStartedCallback != nullptr};
    }

    // What Bullet's result does with a point, less the calls it would make for the surfaces of
    // every point: matched to the point it continues from the last step, or added.
    void AddPoint(const btVector3& normalOnSecond, const btVector3& onSecond, btScalar depth,
                  const Surfaces& surfaces) {
        if (surfaces.general) {
            result_->addContactPoint(normalOnSecond, onSecond, depth);
            return;
        }
        if (depth > threshold_) {
            return;
        }
        const btCollisionObject* first = result_->getBody0Wrap()->getCollisionObject();
        const btCollisionObject* second = result_->getBody1Wrap()->getCollisionObject();
        const bool swapped = manifold_->getBody0() != first;
        const btCollisionObject* a = swapped ? second : first;
        const btCollisionObject* b = swapped ? first : second;
        const btVector3 onFirst = onSecond + normalOnSecond * depth;
        btManifoldPoint point(a->getWorldTransform().invXform(onFirst),
                              b->getWorldTransform().invXform(onSecond), normalOnSecond, depth);
        point.m_positionWorldOnA = onFirst;
        point.m_positionWorldOnB = onSecond;
        const int cached = manifold_->getCacheEntry(point);
        point.m_combinedFriction = surfaces.friction;
        point.m_combinedRestitution = surfaces.restitution;
        point.m_combinedRollingFriction = surfaces.rollingFriction;
        point.m_combinedSpinningFriction = surfaces.spinningFriction;
        btPlaneSpace1(point.m_normalWorldOnB, point.m_lateralFrictionDir1,
                      point.m_lateralFrictionDir2);
        if (cached >= 0) {
            manifold_->replaceContactPoint(point, cached);
        } else {
            manifold_->addManifoldPoint(point);
        }
    }

    btPersistentManifold* manifold_;
    bool ownManifold_ = false;
    // Of the pair being processed.
    btManifoldResult* result_ = nullptr;
    bool ringFirst_ = true;
    btScalar threshold_ = 0;
    // How many of the pair's touches become contact points.
    int kept_ = TouchSet::kKeptAgainstSolid;
    // The frame the touches being gathered are in: the other solid's own, where that saves
    // turning every touch into world space before the few kept are chosen.
    btTransform touchFrame_ = btTransform::getIdentity();
};

}  // namespace

void RegisterRingCollisions(btCollisionDispatcher& dispatcher) {
    static RingCollisionAlgorithm::CreateFunc create;
    for (const int other :
         {static_cast<int>(BOX_SHAPE_PROXYTYPE), static_cast<int>(SPHERE_SHAPE_PROXYTYPE),
          static_cast<int>(COMPOUND_SHAPE_PROXYTYPE), RingShape::kShapeType}) {
        dispatcher.registerCollisionCreateFunc(RingShape::kShapeType, other, &create);
        dispatcher.registerCollisionCreateFunc(other, RingShape::kShapeType, &create);
    }
}

}  // namespace engine
