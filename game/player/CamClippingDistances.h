#pragma once
// Gives the main camera a culling distance per layer on the first frame; a 0 means the far
// clip plane.
#include <array>

#include "engine/core/Core.h"

namespace us {

class CamClippingDistances : public Component {
public:
    std::array<float, 32> layerDistances{};

    void Start() override;
};

}  // namespace us
