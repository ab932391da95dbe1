#pragma once
// One explosive charge: the thrown hand grenade on a 4 s fuse, or a bomblet that goes off a
// moment after its first contact. The blast tells the root of everything within its radius,
// whose own rules decide the damage.
#include <string>

#include "engine/core/Core.h"

namespace us {

class AudioSource;

class GrenadeExplosion : public Component {
public:
    static constexpr float kFuse = 4;

    std::string particleSfx;  // effect template
    Ref<AudioSource> soundSfx;
    int lm = ~0;
    bool contactExploder = false;
    float radius = 10;
    float ignitorDelay = 0;
    bool isArstrike = false;
    bool runOnce = false;

    void Start() override;
    void OnCollisionEnter(const Collision& collision) override;

private:
    Routine explosionHandler(float delay);
    void Explode();
};

}  // namespace us
