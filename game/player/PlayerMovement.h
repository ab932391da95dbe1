#pragma once
// The player rig's controller, run after each frame's updates: reads the rig's input, turns
// the body, feeds its animator (the body moves by root motion only), keeps the camera pivot
// on the body, detects falling, sprints, places the camera in the third-person and side
// modes, aims, zooms, requests fire, and runs the grenade throw, kick and hit reactions.
#include <string>
#include <vector>

#include "engine/core/Core.h"
#include "engine/render/PostProcessProfile.h"

namespace us {

class Animator;
struct RaycastHit;
class Camera;
class HUDProcessing;
class ZPlayerInput;

class PlayerMovement : public Component {
public:
    enum class CamType { fps = 0, tps = 1, side = 2, melee = 3 };
    static const char* CamTypeName(CamType t);

    // Designer values.
    Ref<GameObject> animatorObj;
    std::vector<Ref<GameObject>> multiplayerTurnOffObj;
    Ref<GameObject> gimbalPivot, cameraHolder;
    Vec3 camAimingOffset{0.8f, 0.2f, -2.0f};
    Vec3 camDefTPSLocalPos{0.7f, 0.3f, -3.5f};
    Vec3 camDefSideLocalPos{6.0f, 0.8f, 2.0f};
    Ref<GameObject> commonRaycaster;
    Ref<GameObject> aimTarget, crosshair, pl_crosshair, lasercrosshair;
    int lm = ~0;
    std::string grenade;  // template name
    Ref<GameObject> grenadeSpawnPoint;
    Vec3 lookForwardVector{0, 0, 1};
    Vec3 lookRightVector{1, 0, 0};
    float vignetteAmount = 0.35f;

    // Written by other parts of the game.
    Ref<GameObject> LHandIK_Weapon;
    int weaponType = 0;
    int weaponSlot = 1;
    float currentAimingFOV = 40;
    Vec3 currentAimingOffset{0, 0, 0};
    float horizontalClamp = 1;
    int grenadeCount = 3;
    bool sfxInProgress = false;
    bool primaryFire = false;
    float rotationX = 0;  // look yaw, degrees
    float rotationY = 0;  // look pitch, degrees

    // Look settings.
    float sensitivityX = 2;
    float sensitivityY = 2;
    float invertY = -1;
    bool aimToggle = false;
    float thirdPersonFov = 60;
    // Field of view bounds of the third-person setting, degrees.
    static constexpr float kMinFov = 50;
    static constexpr float kMaxFov = 90;
    // Bounds of the third-person camera distance setting, metres behind the pivot.
    static constexpr float kMinCameraDistance = 2;
    static constexpr float kMaxCameraDistance = 6;

    // Run-time state.
    Ref<Animator> anim;
    Ref<ZPlayerInput> zInput;
    Ref<HUDProcessing> hud;
    Ref<Camera> mainCamera;
    CamType camType = CamType::side;
    float horizontal = 0, vertical = 0, scroll = 0;
    Vec3 inputPlane{0, 0, 0};
    float inputMagnitude = 0;
    float moveStartAngle = 0;
    float HorAimAngle = 0;
    float VerAimAngle = 0;
    Vec3 lookFwd{0, 0, 1}, lookFwdXZ{0, 0, 1};
    float aimingWalkGain = 1;
    bool isBusy = false;
    bool isFallingTrig = false;
    float blendIK = 0;
    VignetteSettings vigSettings;
    Vec3 camHolderAnticlipped{0, 0, 0};
    float lerper = 1;
    int lmAnticlip = 0;
    Vec2 mousePos{0, 0};
    Vec3 scrollZoom{1, 1, 1};
    Vec3 autoAimPoint{0, 0, 0};
    // Whether the sprint button is down as far as this controller took it.
    bool sprinting = false;
    bool sprintArmed = false;
    // Aiming as the toggle setting left it, and the aim input of the last frame.
    bool aimToggled = false;
    bool aimWasHeld = false;
    // The fire button of the rig, held; the aim ray adds its own request each frame.
    bool fireHeld = false;

    // Farthest the side camera may come in (x) or swing across (y) before it would stand
    // beside or in front of the body.
    static constexpr float kMinSideZoom = 0.25f;
    static constexpr float kMaxSideZoom = 3.0f;

    void Start() override;
    void LateUpdate() override;

    // Camera half.
    void SwitchCamera();
    void SensitivityXChanged(float val);
    void SensitivityYChanged(float val);
    void InvertYChanged(bool val);
    void AimToggleChanged(bool val);
    void FieldOfViewChanged(float val);
    // Moves the third-person camera's resting place `val` metres behind the pivot.
    void CameraDistanceChanged(float val);
    void PadLookSensitivityChanged(float val);
    Quat LookRotation() const;

    // Actions.
    void GrenadeRequest();
    void KickRequest();
    void HitReaction(Ref<GameObject> source);

    // The IK step for the body's pass `layerIndex`.
    void IKStep(int layerIndex);

    // Whether a collider belongs to this rig (its own body, weapons and triggers).
    bool IsOwnCollider(const Transform* t) const;

private:
    void ThirdPersonLocomotion();
    void SideLocomotion();
    void ReadAxes();
    void LookAngles();
    void AimAngles();
    void Sprint();
    void GroundCheck();
    void ThirdPersonCamera();
    void SideCamera();
    void AimZoom();
    // The aim input of this frame through the hold or toggle setting.
    bool UpdateAiming();
    // The nearest hit along the ray on `mask` that is not the rig itself.
    bool CastPastSelf(Vec3 origin, Vec3 dir, float maxDistance, int mask, RaycastHit& hit) const;
    Transform* Body() const;
    Routine AutoFire();
    Routine GrenadeRoutine();
    Routine HitRoutine(Ref<GameObject> source);
};

}  // namespace us
