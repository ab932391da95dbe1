/*
 * Holds the scene-wide look in static fields that one function fills with starting values, at
 * program start and again on each call.
 */
#include "engine/render/RenderSettings.h"

namespace us {

Color RenderSettings::ambientLight;
bool RenderSettings::fog;
Color RenderSettings::fogColor;
float RenderSettings::fogStartDistance;
float RenderSettings::fogEndDistance;
Color RenderSettings::skyTopColor;
Color RenderSettings::skyHorizonColor;
Color RenderSettings::skyBottomColor;
float RenderSettings::shadowDistance;

void RenderSettings::Reset() {
    ambientLight = {0.35f, 0.37f, 0.42f, 1};
    fog = true;
    fogColor = {0.62f, 0.68f, 0.74f, 1};
    fogStartDistance = 30;
    fogEndDistance = 160;
    skyTopColor = {0.25f, 0.42f, 0.70f, 1};
    skyHorizonColor = {0.66f, 0.72f, 0.78f, 1};
    skyBottomColor = {0.30f, 0.30f, 0.32f, 1};
    shadowDistance = 40;
}

namespace {
// Stands below the fields so that, within this file, their own initialisation is over before the
// defaults go in.
const bool kResetAtStart = (RenderSettings::Reset(), true);
}

}  // namespace us
