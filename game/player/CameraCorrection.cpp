/*
 * Start derives both rotations from the screen ratio, and Update then eases toward whichever
 * isRotate picks.
 */
#include "game/player/CameraCorrection.h"

namespace us {

void CameraCorrection::Start() {
    float w = float(Screen::width), h = float(Screen::height);
    ratio = h > 0 ? w / h : 1;
    // A portrait screen uses its long side over its short one, so 1080 by 1920 also gives 1.78.
    if (ratio < 1 && w > 0) ratio = h / w;
    Log::Info("Ratio: " + std::to_string(ratio));
    transform()->Rotate({0, ratio * 14, 0});
    defRotation = transform()->rotation();
    eulerRotated = math::EulerAngles(defRotation);
    eulerRotated.y -= ratio * 17;
}

void CameraCorrection::Update() {
    Quat target = isRotate ? math::Euler(eulerRotated) : defRotation;
    transform()->SetRotation(
        math::Nlerp(transform()->rotation(), target, math::Clamp01(Time::deltaTime() * 7)));
}

}  // namespace us
