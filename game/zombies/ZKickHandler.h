#pragma once
// On the player's kicking limb: the kick's trigger volume turns the first zombie body part
// it meets into a sniper-strength impact on that zombie. The kick animation switches the
// trigger on and, through DeActiveKick, off again a second later.
#include "engine/core/Core.h"

namespace us {

class ZKickHandler : public Component {
public:
    // The rig's base, the third ancestor of the trigger: where the blow comes from.
    Ref<GameObject> rootBone;
    // A kick has landed since a collider last left the trigger.
    bool runOnce = false;

    static void Messages(MessageTable& m);
    void Start() override;
    void OnTriggerEnter(Collider& c) override;
    void OnTriggerExit(Collider& c) override;

    void ActiveKick();
    void DeActiveKick();
    void DeActivated();
};

}  // namespace us
