#pragma once
// A light. The main light is the directional one the world is shaded and shadowed by: the
// enabled directional light tagged "MainLight", else the brightest enabled directional one.
// Up to four point lights near the camera add their colour.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace us {

enum class LightType { Directional, Point };
enum class LightShadows { None, Hard, Soft };

class Light : public Component {
public:
    ~Light() override;

    LightType type = LightType::Directional;
    Color color{1, 0.96f, 0.9f, 1};
    float intensity = 1.0f;
    // Point lights: reach in world units.
    float range = 10.0f;
    // Hard and soft both draw hard shadows.
    LightShadows shadows = LightShadows::None;
    float shadowStrength = 0.7f;

    static Light* MainLight();
    static std::vector<Light*> allLights();

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace us
