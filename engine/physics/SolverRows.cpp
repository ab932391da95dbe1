#include "engine/physics/SolverRows.h"

#include <cstring>

namespace us::solver_rows {
namespace {

// Four lanes; the compiler maps them onto SSE on x86 and NEON on ARM.
using V4 = float __attribute__((vector_size(16)));
using I4 = int __attribute__((vector_size(16)));

// The row's own vectors leave their fourth lane undefined; it is cleared on load so that
// only finite zeros ever reach the bodies' fourth lanes.
V4 Xyz(const btVector3& v) {
    V4 r;
    std::memcpy(&r, v.m_floats, sizeof r);
    constexpr I4 kMask = {-1, -1, -1, 0};
    return V4(I4(r) & kMask);
}

V4 All(const btVector3& v) {
    V4 r;
    std::memcpy(&r, v.m_floats, sizeof r);
    return r;
}

void Store(btVector3& out, V4 v) {
    std::memcpy(out.m_floats, &v, sizeof v);
}

template <bool kUpperBound>
btScalar Solve(btSolverBody& a, btSolverBody& b, const btSolverConstraint& c) {
    const V4 normalA = Xyz(c.m_contactNormal1), armA = Xyz(c.m_relpos1CrossNormal);
    const V4 normalB = Xyz(c.m_contactNormal2), armB = Xyz(c.m_relpos2CrossNormal);
    const V4 linA = All(a.m_deltaLinearVelocity), angA = All(a.m_deltaAngularVelocity);
    const V4 linB = All(b.m_deltaLinearVelocity), angB = All(b.m_deltaAngularVelocity);
    const V4 rate = normalA * linA + armA * angA + normalB * linB + armB * angB;
    const float applied = c.m_appliedImpulse;
    float impulse = c.m_rhs - applied * c.m_cfm - (rate[0] + rate[1] + rate[2]) * c.m_jacDiagABInv;
    const float sum = applied + impulse;
    if (sum < c.m_lowerLimit) {
        impulse = c.m_lowerLimit - applied;
        c.m_appliedImpulse = c.m_lowerLimit;
    } else if (kUpperBound && sum > c.m_upperLimit) {
        impulse = c.m_upperLimit - applied;
        c.m_appliedImpulse = c.m_upperLimit;
    } else {
        c.m_appliedImpulse = sum;
    }
    // Static bodies have no original and take no velocity change.
    if (a.m_originalBody) {
        Store(a.m_deltaLinearVelocity, linA + normalA * All(a.m_invMass) * All(a.m_linearFactor) * impulse);
        Store(a.m_deltaAngularVelocity, angA + Xyz(c.m_angularComponentA) * All(a.m_angularFactor) * impulse);
    }
    if (b.m_originalBody) {
        Store(b.m_deltaLinearVelocity, linB + normalB * All(b.m_invMass) * All(b.m_linearFactor) * impulse);
        Store(b.m_deltaAngularVelocity, angB + Xyz(c.m_angularComponentB) * All(b.m_angularFactor) * impulse);
    }
    // The residual, as Bullet's own rows report it.
    return impulse / c.m_jacDiagABInv;
}

// Bullet picks its own rows again at the first solve and whenever the solver mode changes,
// both in the set-up of a solve; ours go back in after it.
class Solver final : public btSequentialImpulseConstraintSolver {
public:
    btScalar solveGroupCacheFriendlySetup(btCollisionObject** bodies, int numBodies,
                                          btPersistentManifold** manifolds, int numManifolds,
                                          btTypedConstraint** constraints, int numConstraints,
                                          const btContactSolverInfo& info,
                                          btIDebugDraw* debugDrawer) override {
        btScalar r = btSequentialImpulseConstraintSolver::solveGroupCacheFriendlySetup(
            bodies, numBodies, manifolds, numManifolds, constraints, numConstraints, info, debugDrawer);
        setConstraintRowSolverGeneric(&Bounded);
        setConstraintRowSolverLowerLimit(&LowerBounded);
        return r;
    }
};

}  // namespace

std::unique_ptr<btSequentialImpulseConstraintSolver> MakeSolver() {
    return std::make_unique<Solver>();
}

btScalar Bounded(btSolverBody& a, btSolverBody& b, const btSolverConstraint& c) {
    return Solve<true>(a, b, c);
}

btScalar LowerBounded(btSolverBody& a, btSolverBody& b, const btSolverConstraint& c) {
    return Solve<false>(a, b, c);
}

}  // namespace us::solver_rows
