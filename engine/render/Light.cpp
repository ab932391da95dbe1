/*
 * Keeps enabled lights in a shared registry and picks from it.
 */
#include "engine/render/Light.h"

#include "engine/render/Registry.h"

namespace us {

Light::~Light() {
    Registry<Light>::Remove(this);
}
void Light::OnEnable() {
    Registry<Light>::Add(this);
}
void Light::OnDisable() {
    Registry<Light>::Remove(this);
}

Light* Light::MainLight() {
    Light* best = nullptr;
    for (Light* l : Registry<Light>::All()) {
        if (l->type != LightType::Directional || !l->isActiveAndEnabled()) continue;
        // A tagged light wins at once, whatever its intensity.
        if (l->CompareTag("MainLight")) return l;
        // On equal intensity the earlier one in the registry stays.
        if (!best || l->intensity > best->intensity) best = l;
    }
    // Null when no directional light is enabled.
    return best;
}

std::vector<Light*> Light::allLights() {
    std::vector<Light*> out;
    for (Light* l : Registry<Light>::All())
        if (l->isActiveAndEnabled()) out.push_back(l);
    return out;
}

}  // namespace us
