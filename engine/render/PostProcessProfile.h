#pragma once
// Screen effects of a camera, drawn over its picture: a vignette that darkens the edges.
// The game copies `vignette`, changes it and writes it back.
#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace us {

struct VignetteSettings {
    bool enabled = false;
    // 0 shows nothing; 1 darkens the corners fully.
    float intensity = 0.0f;
    // Width of the fade from the clear centre towards the edges, 0..1.
    float smoothness = 0.4f;
    Color color{0, 0, 0, 1};
};

class PostProcessProfile : public Component {
public:
    VignetteSettings vignette;
};

}  // namespace us
