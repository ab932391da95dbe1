#pragma once
// Turns a camera object for the screen's shape: a wider screen turns it further, and it
// eases between its resting turn and a turned-away one as `isRotate` says.
#include "engine/core/Core.h"

namespace us {

class CameraCorrection : public Component {
public:
    bool isRotate = false;
    float ratio = 1;
    Quat defRotation{1, 0, 0, 0};
    Vec3 eulerRotated{0, 0, 0};

    void Start() override;
    void Update() override;
};

}  // namespace us
