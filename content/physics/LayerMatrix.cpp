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
    Physics::IgnoreLayerCollision(LayerMask::NameToLayer("noCollision"), LayerMask::NameToLayer("noCollision"));
}

}  // namespace us::content
