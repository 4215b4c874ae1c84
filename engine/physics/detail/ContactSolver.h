#pragma once

#include <BulletDynamics/ConstraintSolver/btSequentialImpulseConstraintSolver.h>

namespace engine {

// Bullet's sequential-impulse solver, given rows only for the contact points that can push this
// step. A contact set keeps the points it found a little apart as well as those that touch; a
// point apart pushes only once its gap closes within the step, so one that stands apart and is
// not closing fast enough to reach its partner gets no rows: they would push nothing, and their
// setup and passes are a large part of the solver's work when rings rest and drift against the
// columns. The rows of every point that is kept are Bullet's own. A contact set with rolling or
// anisotropic friction, or a solver mode that shapes friction otherwise, is left to Bullet whole.
class ContactSolver final : public btSequentialImpulseConstraintSolver {
protected:
    void convertContacts(btPersistentManifold** manifolds, int count,
                         const btContactSolverInfo& info) override;

private:
    void ConvertPushing(btPersistentManifold& manifold, const btContactSolverInfo& info);
};

}  // namespace engine
