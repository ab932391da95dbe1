#pragma once
// The rig's collector: loot it touches is taken (a weapon into its slot, ammunition for
// every gun and a grenade, health, armour), and it watches the zone limits (death zones,
// proximity alarms) and the barriers that hold the player back until an area is cleared.
#include <memory>

#include "engine/core/Core.h"

namespace us {

class AudioClip;
class AudioSource;
class Collider;
class PlayerMovement;

class LutPickup : public Component {
public:
    static constexpr float kZoneLimiterDelay = 5;

    std::shared_ptr<AudioClip> pickupClip;
    Ref<GameObject> mustClearWarning;
    Ref<AudioSource> aSource;
    Ref<PlayerMovement> pm;
    bool ignoreZoneLimiter = true;
    int inTriggerCounter = 0;

    void Start() override;
    void OnTriggerEnter(Collider& other) override;
    void OnTriggerStay(Collider& other) override;
    void OnTriggerExit(Collider& other) override;
    void enableZoneLimiter() { ignoreZoneLimiter = false; }

private:
    void Take(Collider& other);
    void Barrier(bool pressing);
    Routine EnableZoneLimiterLater();
    Routine BarrierWatch();
};

}  // namespace us
