#pragma once
// Analytic IK of a two-bone limb (upper arm, forearm, hand): bends the middle joint in the
// limb's current plane so the end reaches towards the target, as far as the bones allow.
#include "engine/core/Math.h"

namespace us {

class Transform;

// `upper` must be an ancestor of `middle`, and `middle` of `end`. `weight` blends from the
// current end position (0) to the target (1). `bendHint` is the side the middle joint bends
// to when the limb is straight.
void SolveTwoBoneIK(Transform& upper, Transform& middle, Transform& end, Vec3 target, float weight,
                    Vec3 bendHint);

}  // namespace us
