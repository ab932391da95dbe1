#pragma once
// Scene-wide look: ambient light, distance fog and the sky gradient behind everything.
#include "engine/core/Math.h"

namespace us {

class RenderSettings {
public:
    static Color ambientLight;
    static bool fog;
    static Color fogColor;
    // Linear fog: none before the start distance, full at the end distance.
    static float fogStartDistance;
    static float fogEndDistance;
    static Color skyTopColor;
    static Color skyHorizonColor;
    static Color skyBottomColor;
    // How far from the camera real-time shadows reach.
    static float shadowDistance;
    static void Reset();
};

}  // namespace us
