#pragma once
// The air strike's cluster bomb: on its first frame it opens, arms each bomblet it carries
// with its own short delay after contact and throws everything it holds outwards.
#include <string>
#include <vector>

#include "engine/core/Core.h"

namespace us {

class GrenadeExplosion;
class Rigidbody;

class CasseteBomb : public Component {
public:
    static constexpr float kPush = 40;
    static constexpr float kMinPushRadius = 8, kMaxPushRadius = 10;
    static constexpr float kMaxIgnitorDelay = 1;

    std::string IgnitionAnim;  // effect template
    std::vector<Ref<GrenadeExplosion>> grenades;
    std::vector<Ref<Rigidbody>> rigids;

    void Start() override;

private:
    Routine Ignition();
};

}  // namespace us
