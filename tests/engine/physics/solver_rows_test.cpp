/*
 * Compares two constraint row solvers with Bullet's scalar ones on random input. Each round makes
 * two bodies and a row, copies them, runs the reference on one set and the solver under test on
 * the other, then compares the returned impulse, the accumulated impulse and the velocity changes.
 * The table of cases sets the limits, which bodies can move and which pair of solvers is used.
 */
#include <gtest/gtest.h>

#include <limits>
#include <random>

#include <btBulletDynamicsCommon.h>

#include "engine/physics/SolverRows.h"

namespace us::test {
namespace {

// Random rows against random bodies, solved by Bullet's scalar reference and by ours: the
// same impulse, the same clamping and the same velocity changes.
class SolverRows : public ::testing::Test {
protected:
    // A fixed seed gives the same rows on every run, so a failure can be repeated.
    std::mt19937 rng{7};
    btRigidBody original{btRigidBody::btRigidBodyConstructionInfo(1, nullptr, nullptr)};

    float Any(float range = 2) { return std::uniform_real_distribution<float>(-range, range)(rng); }
    btVector3 AnyVector(float range = 2) { return btVector3(Any(range), Any(range), Any(range)); }

    btSolverBody Body(bool moving) {
        btSolverBody b;
        b.m_deltaLinearVelocity = AnyVector();
        b.m_deltaAngularVelocity = AnyVector();
        b.m_angularFactor = btVector3(1, 1, 1);
        b.m_linearFactor = btVector3(1, 1, 1);
        // The offset keeps a moving body's inverse mass between 0.1 and 1.1, never zero; zero is
        // what marks a body that cannot move.
        b.m_invMass = moving ? btVector3(1, 1, 1) * (0.1f + std::abs(Any(1))) : btVector3(0, 0, 0);
        // Bullet's reference applies velocity changes just to bodies with an original body set, so
        // null makes this one static there.
        b.m_originalBody = moving ? &original : nullptr;
        if (!moving) b.m_deltaLinearVelocity = b.m_deltaAngularVelocity = btVector3(0, 0, 0);
        return b;
    }

    btSolverConstraint Row(float lower, float upper) {
        btSolverConstraint c;
        c.m_contactNormal1 = AnyVector(1);
        // Negated before the NaN is written below, so the second normal keeps a clean fourth lane.
        c.m_contactNormal2 = -c.m_contactNormal1;
        c.m_relpos1CrossNormal = AnyVector();
        c.m_relpos2CrossNormal = AnyVector();
        c.m_angularComponentA = AnyVector();
        c.m_angularComponentB = AnyVector();
        // The fourth lane of a row's vectors is not defined; ours must not depend on it.
        c.m_contactNormal1.m_floats[3] = std::numeric_limits<float>::quiet_NaN();
        // A huge value instead of NaN: if it took part in the update, it would show up in the
        // fourth lane of B's angular velocity, which is compared with zero below.
        c.m_angularComponentB.m_floats[3] = 1e30f;
        // May start outside the limits, for instance 0.4 in a row limited to 0.05, so clamping has
        // to pull an old impulse back as well as cap a new one.
        c.m_appliedImpulse = Any(1);
        c.m_jacDiagABInv = 0.1f + std::abs(Any(1));
        c.m_rhs = Any(5);
        c.m_cfm = std::abs(Any(0.1f));
        c.m_lowerLimit = lower;
        c.m_upperLimit = upper;
        return c;
    }
};

void ExpectNear(const btVector3& got, const btVector3& want, const char* what) {
    // The tolerance grows with the value: 1e-4 around zero, 1e-3 around 9. The fourth lane is left
    // out because it has no meaning as a coordinate.
    for (int i = 0; i < 3; ++i)
        EXPECT_NEAR(got[i], want[i], 1e-4f * (1 + std::abs(want[i]))) << what << " " << i;
}

TEST_F(SolverRows, MatchBulletsScalarReference) {
    btSequentialImpulseConstraintSolver solver;
    struct Case {
        const char* label;
        float lower, upper;
        bool aMoves, bMoves;
        bool bounded;
    };
    // Infinite limits leave a joint row unclamped, while a contact row has a lower limit of zero
    // so that it can push but not pull.
    const float inf = std::numeric_limits<float>::infinity();
    const Case cases[] = {
        {"joint row between two bodies", -inf, inf, true, true, true},
        {"joint row to a static body", -inf, inf, true, false, true},
        {"friction row clamped both ways", -0.05f, 0.05f, true, true, true},
        {"contact row", 0, inf, true, true, false},
        {"contact row on static ground", 0, inf, false, true, false},
    };
    for (const Case& k : cases)
        for (int n = 0; n < 200; ++n) {
            btSolverBody a = Body(k.aMoves), b = Body(k.bMoves);
            // Solving writes to the bodies and the row, so the copies must be taken before the
            // reference runs.
            btSolverBody a2 = a, b2 = b;
            btSolverConstraint row = Row(k.lower, k.upper), row2 = row;
            btScalar want = k.bounded ? solver.getScalarConstraintRowSolverGeneric()(a, b, row)
                                      : solver.getScalarConstraintRowSolverLowerLimit()(a, b, row);
            btScalar got =
                k.bounded ? solver_rows::Bounded(a2, b2, row2) : solver_rows::LowerBounded(a2, b2, row2);
            // Adds the case name to any failure below, which would otherwise not tell the cases
            // apart.
            SCOPED_TRACE(k.label);
            // A NaN taken in from the unused lane would fail here too, since it is near no number.
            EXPECT_NEAR(got, want, 1e-4f * (1 + std::abs(want)));
            EXPECT_NEAR(row2.m_appliedImpulse, row.m_appliedImpulse,
                        1e-4f * (1 + std::abs(row.m_appliedImpulse)));
            ExpectNear(a2.m_deltaLinearVelocity, a.m_deltaLinearVelocity, "A linear");
            ExpectNear(a2.m_deltaAngularVelocity, a.m_deltaAngularVelocity, "A angular");
            ExpectNear(b2.m_deltaLinearVelocity, b.m_deltaLinearVelocity, "B linear");
            ExpectNear(b2.m_deltaAngularVelocity, b.m_deltaAngularVelocity, "B angular");
            EXPECT_EQ(a2.m_deltaLinearVelocity[3], 0.0f) << "the fourth lane stays clear";
            EXPECT_EQ(b2.m_deltaAngularVelocity[3], 0.0f);
        }
}

}  // namespace
}  // namespace us::test
