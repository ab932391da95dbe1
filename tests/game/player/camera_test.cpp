/*
 * Spawns player rigs, feeds them scripted input frame by frame, and checks what the camera,
 * pointer capture, aim target and lens effects settle to. Values set on f.script() reach the rig
 * when Frames or Seconds runs, so input comes first, then time, then the checks. Tests of stored
 * settings build the fixture with false, write the prefs and only then call Spawn, so the rig
 * starts up with them. Eased values get enough frames for the blend to end and are compared with a
 * tolerance, while switched values are compared exactly.
 */
#include <gtest/gtest.h>

#include "engine/render/PostProcessProfile.h"
#include "game/data/PrefKeys.h"
#include "game/level/HUDProcessing.h"
#include "game/level/PanelStack.h"
#include "game/player/CamClippingDistances.h"
#include "game/player/CameraCorrection.h"
#include "tests/game/player/PlayerFixture.h"

namespace us::test {
namespace {

using Cam = PlayerMovement::CamType;

// Keeps log order, which the callers compare exactly. Searching backwards from position 0 can
// match only at the start of the text, so a line that has the phrase further in is not taken.
std::vector<std::string> CamLines(const LogCapture& logs) {
    std::vector<std::string> out;
    for (const auto& l : logs.Lines())
        if (l.text.rfind("Cam type: ", 0) == 0) out.push_back(l.text);
    return out;
}

// One switch logs two lines, the mode it leaves and the mode it enters. Spawning goes from side to
// tps, and Page Up then adds "tps" and "side", which makes four lines.
TEST(PlayerCamera, StartsInThirdPersonAndPageUpOrTheCameraButtonToggles) {
    PlayerFixture f;
    EXPECT_EQ(f.pm->camType, Cam::tps);
    EXPECT_EQ(CamLines(f.logs), (std::vector<std::string>{"Cam type: side", "Cam type: tps"}));
    // Whether a panel is open after spawning is not fixed here, so the expected lock state is
    // worked out from the HUD's panel stack.
    bool panel = !f.rig->GetComponentInChildren<HUDProcessing>(true)->panels().Empty();
    EXPECT_EQ(Cursor::lockState, panel ? CursorLockMode::None : CursorLockMode::Locked)
        << "desktop third person captures the pointer unless a panel is open";
    f.script().TapKey(KeyCode::PageUp);
    f.Frames(2);
    EXPECT_EQ(f.pm->camType, Cam::side);
    EXPECT_EQ(Cursor::lockState, CursorLockMode::None);
    EXPECT_EQ(CamLines(f.logs), (std::vector<std::string>{"Cam type: side", "Cam type: tps", "Cam type: tps",
                                                          "Cam type: side"}));
    // The event, unlike the log, is sent once per switch and carries the mode entered, so two
    // switches give two events.
    auto ev = GameEvents::OfType("camera");
    ASSERT_EQ(ev.size(), 2u);
    EXPECT_EQ(ev[0].fields["mode"], "tps");
    EXPECT_EQ(ev[1].fields["mode"], "side");
}

// One unit of mouse movement turns the view by two degrees at the default sensitivity. A movement
// of 30 would add 60 degrees in the first frame, so the pitch is held at 45 from then on. Yaw
// keeps its sign when it wraps: -400 becomes -40, not 320. Rotation adds up over frames, so each
// case gets a new rig.
TEST(PlayerCamera, PitchStopsAtFortyFiveAndYawWraps) {
    struct Case {
        float mouseX, mouseY;
        int frames;
        float yaw, pitch;
    } cases[] = {
        {0, 30, 5, 0, -45},  // finger up looks up, to the stop
        {0, -30, 5, 0, 45},
        {100, 0, 2, 40, 0},  // 2 x 200 degrees: past 360, wrapped once
        {-100, 0, 2, -40, 0},
    };
    for (const Case& c : cases) {
        PlayerFixture f;
        f.script().SetAxis("Mouse X", c.mouseX).SetAxis("Mouse Y", c.mouseY);
        f.Frames(c.frames);
        EXPECT_NEAR(f.pm->rotationX, c.yaw, 1e-3f) << c.mouseX;
        EXPECT_NEAR(f.pm->rotationY, c.pitch, 1e-3f) << c.mouseY;
        Vec3 e = f.pm->gimbalPivot->transform()->eulerAngles();
        // DeltaAngle compares round the circle, so an Euler angle read back as 320 still matches a
        // yaw of -40.
        EXPECT_NEAR(math::DeltaAngle(e.y, c.yaw), 0, 0.01f);
    }
}

// Unpaused, five frames of this input would turn the rig by 50 degrees and push the pitch to its
// stop, so exact zeros show that the input was dropped and not merely damped.
TEST(PlayerCamera, LookInputIsIgnoredWhilePaused) {
    PlayerFixture f;
    f.rig->GetComponentInChildren<HUDProcessing>(true)->pause = true;
    f.script().SetAxis("Mouse X", 5).SetAxis("Mouse Y", 5);
    f.Frames(5);
    EXPECT_EQ(f.pm->rotationX, 0);
    EXPECT_EQ(f.pm->rotationY, 0);
}

TEST(PlayerCamera, AWallBehindTheRigPullsTheCameraInFrontOfItAndItReturnsSlowly) {
    PlayerFixture f;
    f.Frames(30);
    Vec3 free = f.Cam()->transform()->position();
    EXPECT_NEAR(free.z, -3.5f, 0.05f);
    // The wall stands between the rig at the origin and the free camera at z = -3.5, and reaches
    // from the ground to 4 m, so it cuts the line between them.
    GameObject* wall = PlayerFixture::Block("Wall", {0, 2, -2}, {10, 4, 0.5f});
    f.Frames(120);
    // The wall's face towards the rig is at z = -1.75; the camera settles 0.5 m in front.
    EXPECT_NEAR(f.Cam()->transform()->position().z, -1.25f, 0.02f);
    // Removed at once rather than at the end of the frame, so the single frame that follows
    // already sees a clear view and shows just the first step of the return.
    DestroyImmediate(wall);
    f.Frames(1);
    float z = f.Cam()->transform()->position().z;
    EXPECT_LT(z, -1.3f) << "moving off again";
    EXPECT_GT(z, -1.45f) << "but slowly: the blend climbs back from near nothing";
    f.Frames(200);
    EXPECT_NEAR(f.Cam()->transform()->position().z, free.z, 0.02f);
}

TEST(PlayerCamera, AimingZoomsToTheWeaponsFieldOfViewAndBack) {
    PlayerFixture f;
    f.Seconds(0.7);  // the pistol is out and has set its own
    // Set after the weapon's own value, which would otherwise replace it. The zoom checked below
    // therefore follows this field and not a constant.
    f.pm->currentAimingFOV = 35;
    f.script().SetAxis("Aim", 1);
    f.Frames(90);
    EXPECT_NEAR(f.Cam()->fieldOfView, 35, 0.05f);
    // The walk gain switches between 1 and 0.2 without easing, which is why it is compared exactly
    // here and serves as the sign of aiming in the settings tests below.
    EXPECT_EQ(f.pm->aimingWalkGain, 0.2f);
    auto* profile = f.Cam()->GetComponent<PostProcessProfile>();
    EXPECT_TRUE(profile->vignette.enabled);
    EXPECT_NEAR(profile->vignette.intensity, f.pm->vignetteAmount, 1e-3f);
    EXPECT_NEAR(glm::length(f.pm->cameraHolder->transform()->localPosition() - f.pm->camAimingOffset), 0,
                1e-3f);
    f.script().SetAxis("Aim", 0);
    f.Frames(90);
    EXPECT_NEAR(f.Cam()->fieldOfView, 60, 0.05f);
    EXPECT_NEAR(profile->vignette.intensity, 0, 1e-3f);
    EXPECT_EQ(f.pm->aimingWalkGain, 1.0f);
}

// The block is centred at z = 12 and is 1 m deep, so the aim point must land on its near face at
// 11.5. The block is on the Player layer, and the fire request must end once the ray no longer
// meets it.
TEST(PlayerCamera, AimingAtAnotherRigFiresOnlyWhileTheAimRestsOnIt) {
    PlayerFixture f;
    GameObject* bot =
        PlayerFixture::Block("Bot", {0.7f, 1.7f, 12}, {1, 2, 1}, LayerMask::NameToLayer("Player"));
    f.zi->GetButton("Fire1");  // as the held weapon asks every frame
    f.Frames(10);
    EXPECT_TRUE(f.pm->primaryFire);
    EXPECT_TRUE(f.zi->GetButton("Fire1"));
    EXPECT_NEAR(f.pm->aimTarget->transform()->position().z, 11.5f, 0.05f);
    bot->transform()->SetPosition({30, 0, 30});
    f.Frames(10);
    EXPECT_FALSE(f.pm->primaryFire) << "looking away drops the request";
    EXPECT_FALSE(f.zi->GetButton("Fire1"));
    // The 70 m are measured from the camera, which sits 3.5 m behind the rig at the origin, so the
    // point lies at z = 66.5.
    EXPECT_NEAR(f.pm->aimTarget->transform()->position().z, 70 - 3.5f, 0.1f) << "nothing hit: 70 m ahead";
}

TEST(PlayerCamera, SideZoomKeepsTheCameraBehindTheRigAndThePointerNeverRestsOnIt) {
    PlayerFixture f;
    f.pm->SwitchCamera();
    // Far more scroll than the range allows, so the zoom must stop exactly at its limit and not
    // carry the camera through the rig to its front.
    f.script().SetAxis("Mouse ScrollWheel", -1000);
    f.Frames(5);
    EXPECT_EQ(f.pm->scrollZoom.x, PlayerMovement::kMinSideZoom);
    Vec3 back = f.Cam()->transform()->position() - f.pm->gimbalPivot->transform()->position();
    EXPECT_LT(glm::dot(back, f.pm->lookForwardVector), 0) << "still behind";
    EXPECT_GT(glm::dot(f.Cam()->transform()->forward(), f.pm->lookForwardVector), 0.9f);

    // The pointer right over the body: the ray passes through the shooter.
    f.script().SetAxis("Mouse ScrollWheel", 0);
    f.Frames(2);
    Vec3 chest = f.Feet() + Vec3(0, 1.2f, 0);
    // The pixel where the rig's own chest is drawn, so a ray from the camera through the pointer
    // meets the shooter before anything beyond.
    Vec3 screen = f.Cam()->WorldToScreenPoint(chest);
    f.script().MoveMouse({screen.x, screen.y});
    f.Frames(2);
    float along = glm::dot(f.pm->aimTarget->transform()->position() - chest, f.pm->lookForwardVector);
    EXPECT_GT(along, 1) << "the aim point lies beyond the rig, not on it";
    EXPECT_FALSE(f.pm->primaryFire);
}

}  // namespace
}  // namespace us::test

namespace us::test {
namespace {

TEST(CameraComponents, CorrectionTurnsByTheScreensShapeAndEasesToTheTurnedAwayView) {
    struct Case {
        int w, h;
        float ratio;
    } const cases[] = {{1280, 720, 1280.0f / 720}, {720, 1280, 1280.0f / 720}, {1000, 1000, 1}};
    for (const Case& c : cases) {
        GameFixture f;
        Screen::width = c.w;
        Screen::height = c.h;
        CameraCorrection* cc;
        {
            BuildScope scope;
            cc = GameObject::Create("Cam")->AddComponent<CameraCorrection>();
        }
        f.engine.Frame();
        EXPECT_FLOAT_EQ(cc->ratio, c.ratio);
        EXPECT_TRUE(f.logs.Contains("Ratio: " + std::to_string(c.ratio)));
        EXPECT_NEAR(cc->transform()->eulerAngles().y, c.ratio * 14, 0.01f);
        cc->isRotate = true;
        f.engine.RunSeconds(2);
        EXPECT_NEAR(math::DeltaAngle(cc->transform()->eulerAngles().y, -c.ratio * 3), 0, 0.05f);
        cc->isRotate = false;
        f.engine.RunSeconds(2);
        EXPECT_NEAR(cc->transform()->eulerAngles().y, c.ratio * 14, 0.05f);
        // The screen size is static and outlives the fixture, so it is put back before the next
        // case or test.
        Screen::Reset();
    }
}

TEST(CameraComponents, ClippingDistancesFillTheGapsWithTheFarPlane) {
    PlayerFixture f;
    CamClippingDistances* cd;
    {
        BuildScope scope;
        cd = GameObject::Create("Clip")->AddComponent<CamClippingDistances>();
        // One layer gets a distance inside the scope, before the frame runs. Layers 0 and 31, the
        // two ends of the array, are left unset and must receive the far plane.
        cd->layerDistances[9] = 60;
    }
    f.Frames(1);
    EXPECT_EQ(f.Cam()->layerCullDistances[9], 60);
    EXPECT_EQ(f.Cam()->layerCullDistances[0], f.Cam()->farClipPlane);
    EXPECT_EQ(f.Cam()->layerCullDistances[31], f.Cam()->farClipPlane);
}

}  // namespace
}  // namespace us::test

namespace us::test {
namespace {

TEST(LookSettings, TheStoredSettingsSteerTheLookAndChangesAreSaved) {
    PlayerFixture f(false);
    prefs::kInvertY.Set(1.0f);
    prefs::kSensX.Set(3.0f);
    f.Spawn({0, 0, 0});
    f.script().SetAxis("Mouse X", 1).SetAxis("Mouse Y", 1);
    f.Frames(1);
    EXPECT_FLOAT_EQ(f.pm->rotationX, 3);
    EXPECT_FLOAT_EQ(f.pm->rotationY, 2) << "inverted: an upward movement looks down";
    // Both callbacks save the value and also act on the living rig. The next frame moves the pitch
    // by -0.5, from 2 to 1.5, without a new spawn.
    f.pm->SensitivityYChanged(0.5f);
    f.pm->InvertYChanged(false);
    EXPECT_EQ(prefs::kSensY.Get(), 0.5f);
    EXPECT_EQ(prefs::kInvertY.Get(), -1.0f);
    f.Frames(1);
    EXPECT_FLOAT_EQ(f.pm->rotationY, 1.5f);
}

TEST(LookSettings, TheStoredFieldOfViewIsTheThirdPersonViewWhenNotAiming) {
    // Stored values outside the allowed range are limited when used, so 20 and 170 end at the two
    // limits.
    struct Case {
        float stored, expected;
    } const cases[] = {{75, 75}, {20, PlayerMovement::kMinFov}, {170, PlayerMovement::kMaxFov}};
    for (const Case& c : cases) {
        PlayerFixture f(false);
        prefs::kThirdPersonFov.Set(c.stored);
        f.Spawn({0, 0, 0});
        f.Frames(120);
        EXPECT_NEAR(f.Cam()->fieldOfView, c.expected, 0.05f) << c.stored;
    }
    PlayerFixture f;
    f.pm->FieldOfViewChanged(80);
    EXPECT_EQ(prefs::kThirdPersonFov.Get(), 80);
    f.Frames(120);
    EXPECT_NEAR(f.Cam()->fieldOfView, 80, 0.05f);
}

// Holding follows the level of the input, toggling only its rise. The second 1 therefore changes
// nothing, the first 0 leaves a toggled aim on, and the next 1 ends it.
TEST(LookSettings, AimingHoldsOrTogglesAsStored) {
    // The aim input per frame, and whether the rig aims after it, held and toggled.
    struct Step {
        float aim;
        bool hold, toggle;
    } const steps[] = {
        {1, true, true}, {1, true, true}, {0, false, true}, {1, true, false}, {0, false, false}};
    for (bool toggle : {false, true}) {
        PlayerFixture f(false);
        prefs::kAimToggle.Set(toggle ? 1 : 0);
        f.Spawn({0, 0, 0});
        for (const Step& s : steps) {
            f.script().SetAxis("Aim", s.aim);
            f.Frames(1);
            EXPECT_EQ(f.pm->aimingWalkGain == 0.2f, toggle ? s.toggle : s.hold)
                << (toggle ? "toggle" : "hold") << " aim " << s.aim;
        }
    }
    PlayerFixture f;
    f.pm->AimToggleChanged(true);
    EXPECT_EQ(prefs::kAimToggle.Get(), 1);
    // The on-screen button is a toggle of its own and is not toggled again.
    f.zi->updateAxis("Aim", 1);
    f.Frames(1);
    f.zi->updateAxis("Aim", 0);
    f.Frames(1);
    EXPECT_EQ(f.pm->aimingWalkGain, 1.0f);
}

}  // namespace
}  // namespace us::test
