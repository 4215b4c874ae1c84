#include "engine/physics/detail/ContactSolver.h"

#include <BulletCollision/NarrowPhaseCollision/btPersistentManifold.h>
#include <BulletDynamics/Dynamics/btRigidBody.h>

namespace engine {

namespace {

// Modes that change how a contact's friction rows are made; with any of them on, Bullet makes
// every row.
constexpr int kFrictionShapingModes = SOLVER_USE_2_FRICTION_DIRECTIONS |
                                      SOLVER_ENABLE_FRICTION_DIRECTION_CACHING |
                                      SOLVER_DISABLE_VELOCITY_DEPENDENT_FRICTION_DIRECTION;
constexpr int kAnyAnisotropy =
    btCollisionObject::CF_ANISOTROPIC_FRICTION | btCollisionObject::CF_ANISOTROPIC_ROLLING_FRICTION;
// A point apart is kept while the approach it has now would close its gap within this many
// steps: the slack covers what the other contacts add to the approach as they are solved.
constexpr btScalar kClosingSteps = 2;

// Whether the set has only what the rows made here cover: sliding friction along one direction.
bool HasPlainFriction(const btPersistentManifold& manifold) {
    if (manifold.getBody0()->hasAnisotropicFriction(kAnyAnisotropy) ||
        manifold.getBody1()->hasAnisotropicFriction(kAnyAnisotropy)) {
        return false;
    }
    for (int i = 0; i < manifold.getNumContacts(); ++i) {
        const btManifoldPoint& point = manifold.getContactPoint(i);
        if (point.m_combinedRollingFriction > 0 || point.m_combinedSpinningFriction > 0) {
            return false;
        }
    }
    return true;
}

}  // namespace

void ContactSolver::convertContacts(btPersistentManifold** manifolds, int count,
                                    const btContactSolverInfo& info) {
    const bool plainMode = (info.m_solverMode & kFrictionShapingModes) == 0;
    for (int i = 0; i < count; ++i) {
        if (plainMode && HasPlainFriction(*manifolds[i])) {
            ConvertPushing(*manifolds[i], info);
        } else {
            convertContact(manifolds[i], info);
        }
    }
}

// Bullet's rows for the set, point by point, less those of the points that cannot push.
void ContactSolver::ConvertPushing(btPersistentManifold& manifold,
                                   const btContactSolverInfo& info) {
    auto* objectA = const_cast<btCollisionObject*>(manifold.getBody0());
    auto* objectB = const_cast<btCollisionObject*>(manifold.getBody1());
    const int idA = getOrInitSolverBody(*objectA, info.m_timeStep);
    const int idB = getOrInitSolverBody(*objectB, info.m_timeStep);
    const btSolverBody& a = m_tmpSolverBodyPool[idA];
    const btSolverBody& b = m_tmpSolverBodyPool[idB];
    if (a.internalGetInvMass().fuzzyZero() && b.internalGetInvMass().fuzzyZero()) {
        return;  // nothing here can move
    }
    for (int i = 0; i < manifold.getNumContacts(); ++i) {
        btManifoldPoint& point = manifold.getContactPoint(i);
        if (point.getDistance() > manifold.getContactProcessingThreshold()) {
            continue;
        }
        const btVector3 armA =
            point.getPositionWorldOnA() - objectA->getWorldTransform().getOrigin();
        const btVector3 armB =
            point.getPositionWorldOnB() - objectB->getWorldTransform().getOrigin();
        btVector3 velocityA;
        btVector3 velocityB;
        a.getVelocityInLocalPointNoDelta(armA, velocityA);
        b.getVelocityInLocalPointNoDelta(armB, velocityB);
        const btVector3 velocity = velocityA - velocityB;
        const btScalar normalSpeed = point.m_normalWorldOnB.dot(velocity);
        if (point.getDistance() > 0 &&
            point.getDistance() > -normalSpeed * info.m_timeStep * kClosingSteps) {
            // Stands apart: it pushed nothing, and starts afresh should it touch again.
            point.m_appliedImpulse = 0;
            point.m_appliedImpulseLateral1 = 0;
            continue;
        }

        const int contactRow = m_tmpSolverContactConstraintPool.size();
        btSolverConstraint& row = m_tmpSolverContactConstraintPool.expandNonInitializing();
        row.m_solverBodyIdA = idA;
        row.m_solverBodyIdB = idB;
        row.m_originalContactPoint = &point;
        btScalar relaxation;
        setupContactConstraint(row, idA, idB, point, info, relaxation, armA, armB);

        // One friction direction: along the sliding, or any across the normal when none.
        row.m_frictionIndex = m_tmpSolverContactFrictionConstraintPool.size();
        point.m_lateralFrictionDir1 = velocity - point.m_normalWorldOnB * normalSpeed;
        const btScalar sliding2 = point.m_lateralFrictionDir1.length2();
        if (sliding2 > SIMD_EPSILON) {
            point.m_lateralFrictionDir1 *= 1.f / btSqrt(sliding2);
        } else {
            btPlaneSpace1(point.m_normalWorldOnB, point.m_lateralFrictionDir1,
                          point.m_lateralFrictionDir2);
        }
        addFrictionConstraint(point.m_lateralFrictionDir1, idA, idB, contactRow, point, armA, armB,
                              objectA, objectB, relaxation, info);
        setFrictionConstraintImpulse(m_tmpSolverContactConstraintPool[contactRow], idA, idB, point,
                                     info);
    }
}

}  // namespace engine
