/*
 * The far plane is read once, so a later change to it leaves the zero layers' distances as they
 * were.
 */
#include "game/player/CamClippingDistances.h"

#include "engine/render/Camera.h"

namespace us {

void CamClippingDistances::Start() {
    Camera* cam = Camera::main();
    if (!cam) return;
    for (float& d : layerDistances)
        if (d == 0) d = cam->farClipPlane;
    cam->layerCullDistances = layerDistances;
}

}  // namespace us
