#pragma once
// The constraint solver's inner step: one row of a joint or contact, solved against the two
// bodies' velocity changes. Bullet as packaged solves rows with its scalar reference (one
// component at a time, and a double-precision division per row that only feeds a residual
// nobody stops on); these do the same sums four lanes at a time, in single precision. A rag
// doll's joints are most of a busy step, each row solved ten times.
#include <BulletDynamics/ConstraintSolver/btSequentialImpulseConstraintSolver.h>

#include <memory>

namespace us::solver_rows {

// A row bounded on both sides (joints, friction).
btScalar Bounded(btSolverBody& a, btSolverBody& b, const btSolverConstraint& c);
// A row bounded below only (contacts: they push, never pull).
btScalar LowerBounded(btSolverBody& a, btSolverBody& b, const btSolverConstraint& c);

// Bullet's sequential impulse solver, solving its rows with these.
std::unique_ptr<btSequentialImpulseConstraintSolver> MakeSolver();

}  // namespace us::solver_rows
