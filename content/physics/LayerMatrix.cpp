#include "content/physics/LayerMatrix.h"

#include "engine/core/Layers.h"
#include "engine/physics/Physics.h"

namespace us::content {

void SetLayerCollisions() {
    // A severed hand goes to "noCollision" so it falls through the zombie it came from, whose
    // body parts lie on "Water".
    Physics::IgnoreLayerCollision(LayerMask::NameToLayer("noCollision"), LayerMask::NameToLayer("Water"));
    // Loose limbs and guts lie on it too, born inside the body part they replace, which may
    // have gone there before them.
    Physics::IgnoreLayerCollision(LayerMask::NameToLayer("noCollision"),
                                  LayerMask::NameToLayer("noCollision"));
    // A zombie's striking hands look for the player alone: on "Water" they would meet every
    // body part, living or dead, the level and the zone's triggers, for nothing.
    const int strike = LayerMask::NameToLayer("enemyStrike"), player = LayerMask::NameToLayer("Player");
    for (int layer = 0; layer < LayerMask::kCount; ++layer)
        if (layer != player) Physics::IgnoreLayerCollision(strike, layer);
}

}  // namespace us::content
