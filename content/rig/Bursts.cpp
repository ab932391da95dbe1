/*
 * Sets up a particle system on the caller's object and returns it by reference, so the caller can
 * go on adjusting it.
 */
#include "content/rig/Bursts.h"

#include "engine/core/Core.h"
#include "engine/render/ParticleSystem.h"

namespace us::content {

ParticleSystem& BuildBurst(GameObject& g, Color c, int count, float speed, float size, float life, float gravity,
                           float angle, float duration) {
    auto* ps = g.AddComponent<ParticleSystem>();
    ps->main.duration = duration;
    ps->main.loop = false;
    ps->main.startLifetime = life;
    ps->main.startSpeed = speed;
    ps->main.startSize = size;
    ps->main.startColor = c;
    ps->main.gravityModifier = gravity;
    ps->main.maxParticles = count;
    // With looping off the system comes to a stop, and the stop takes the object with it, so g
    // must carry nothing that should outlive the effect.
    ps->main.stopAction = ParticleSystem::StopAction::Destroy;
    ps->emission.rateOverTime = 0;
    ps->emission.bursts = {{0, count}};
    ps->shape.angle = angle;
    ps->colorOverLifetime.enabled = true;
    ps->colorOverLifetime.start = c;
    ps->colorOverLifetime.end = {c.r, c.g, c.b, 0};
    return *ps;
}

}  // namespace us::content
