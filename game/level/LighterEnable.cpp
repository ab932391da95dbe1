/*
 * Sets one light from the shared flag once, at Start; changing the flag later leaves it alone.
 */
#include "game/level/LighterEnable.h"

#include "engine/render/Light.h"

namespace us {

bool LighterEnable::isEnabled = false;

void LighterEnable::Start() {
    Light* l = lamp ? lamp.get() : GetComponentInChildren<Light>(true);
    if (l) l->SetEnabled(isEnabled);
}

}  // namespace us
