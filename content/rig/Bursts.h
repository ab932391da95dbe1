#pragma once
// One-shot particle bursts for the weapons' and the perks' effects: a single emission that
// fades out and retires its own object.
#include "engine/core/Math.h"

namespace us {
class GameObject;
class ParticleSystem;
}  // namespace us

namespace us::content {

// `count` particles at once on `g`, in a cone of `angle` degrees, fading to clear over `life`.
ParticleSystem& BuildBurst(GameObject& g, Color c, int count, float speed, float size, float life, float gravity,
                           float angle = 35, float duration = 0.1f);

}  // namespace us::content
