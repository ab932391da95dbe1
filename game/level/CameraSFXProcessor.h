#pragma once
// The player's camera beyond the player controller: the fly-by out to watch a perk's blast
// and back, and two desktop camera modes, a scripted cinematic camera (F5) and a free orbit
// camera (F9). A blast sets `sfxTrig` once it has stored the point to watch in
// PerksProcessor::redeemerPos; a request made during a fly-by waits for it to end.
#include "engine/core/Core.h"

namespace us {

class Animator;
class Camera;
class PlayerMovement;

class CameraSFXProcessor : public Component {
public:
    static constexpr float kHoldSeconds = 3;

    // Designer values: the fly-out direction in the anchor's frame (x along its forward,
    // y along its right, z along its up), its length, and the camera's normal place.
    Vec3 camDirection{-1, 0, 1};
    float camDistance = 10;
    Ref<GameObject> cameraAnchor;

    Ref<Camera> mainCamera;
    Ref<Animator> camAnimator;  // the cinematic camera's controller, when the camera has one
    Ref<PlayerMovement> pm;
    int location = -1;
    bool sfxInProcess = false;
    bool cinematicControl = false;
    bool cameraGodMode = false;
    Vec3 camPosGod{0, 0, 0};

    static bool sfxTrig;

    void Start() override;
    void LateUpdate() override;

private:
    Vec3 Offset() const;
    Routine FlyBy();
};

}  // namespace us
