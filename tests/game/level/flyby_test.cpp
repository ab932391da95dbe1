// The camera's fly-by to a perk's blast and back, and the desktop camera modes, on the rig.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/render/Camera.h"
#include "game/level/CameraSFXProcessor.h"
#include "game/level/GameEvents.h"
#include "game/perks/PerksProcessor.h"
#include "tests/game/player/PlayerFixture.h"

namespace us::test {
namespace {

// A player rig at the origin with its camera effects at hand. `sfx` comes from the spawned rig, so
// the tests that rely on it need Spawn to have run first, as the constructor does.
struct FlyRig : PlayerFixture {
    CameraSFXProcessor* sfx = nullptr;
    FlyRig() : PlayerFixture(false) {
        Spawn({0, 0, 0});
        sfx = rig->GetComponent<CameraSFXProcessor>();
    }
    Transform* Camera_() const { return Cam()->transform(); }
    // The point the camera flies out from and returns to; distances in these tests are measured
    // from here.
    Vec3 Anchor() const { return sfx->cameraAnchor->transform()->position(); }
    void Press(KeyCode key) {
        script().TapKey(key);
        engine.Frame();
    }
    // The recorded fly-by actions in order, so a flight that never ended or started twice shows in
    // the list.
    std::vector<std::string> Flights() const {
        std::vector<std::string> out;
        for (const GameEvent& e : GameEvents::OfType("flyby"))
            out.push_back(e.fields["action"].get<std::string>());
        return out;
    }
    // Frames until the fly-by is over (at most `limit`), tracking the farthest the camera got.
    int UntilLanded(float& farthest, int limit = 2000) {
        // Answers the number of frames run, counting from 1, or -1 when the limit is reached, so
        // callers test for more than 0. `farthest` is only ever raised, which is why callers start
        // it at 0.
        for (int i = 1; i <= limit; ++i) {
            engine.Frame();
            farthest = std::max(farthest, glm::distance(Camera_()->position(), Anchor()));
            if (!sfx->sfxInProcess) return i;
        }
        return -1;
    }
};

TEST(FlyBy, FliesOutTurnsToTheBlastHoldsAndReturnsTheCameraToThePlayer) {
    FlyRig f;
    ASSERT_NE(f.sfx, nullptr);
    ASSERT_TRUE(f.sfx->cameraAnchor);
    PerksProcessor::redeemerPos = {0, 1, 25};
    // The trigger is a static flag that acts as a request: the next frame takes it, clears it and
    // starts the flight.
    CameraSFXProcessor::sfxTrig = true;
    f.engine.Frame();
    EXPECT_FALSE(CameraSFXProcessor::sfxTrig);
    EXPECT_TRUE(f.sfx->sfxInProcess);
    EXPECT_TRUE(f.pm->sfxInProgress) << "the player controller leaves the camera alone";
    // How far out the camera goes: the length of the direction times the distance, since the
    // direction need not be a unit vector.
    const float out = glm::length(f.sfx->camDirection) * f.sfx->camDistance;
    // Out until within 2 units of its place.
    int frames = 0;
    // Stops half a unit short of the 2 unit margin: for an `out` of 10 the loop ends once the
    // camera is 7.5 from the anchor. The cap of 600 frames turns a camera that never gets there
    // into a failure and not a hang.
    while (f.sfx->sfxInProcess && glm::distance(f.Camera_()->position(), f.Anchor()) < out - 2.5f && frames < 600) {
        f.engine.Frame();
        ++frames;
    }
    EXPECT_LT(frames, 600);
    // Gives the camera time to turn towards the blast. The 0.8 below allows it to be about 37
    // degrees off.
    f.engine.RunFrames(30);
    const Vec3 toBlast = glm::normalize(PerksProcessor::redeemerPos - f.Camera_()->position());
    EXPECT_GT(glm::dot(f.Camera_()->forward(), toBlast), 0.8f) << "looking at the blast";
    f.engine.RunSeconds(2);
    EXPECT_TRUE(f.sfx->sfxInProcess) << "holding";
    float farthest = 0;
    EXPECT_GT(f.UntilLanded(farthest), 0);
    EXPECT_LE(glm::distance(f.Camera_()->position(), f.Anchor()), 0.25f);
    // With the flight over, the player controller must be given the camera back, or the player
    // could no longer look around.
    EXPECT_FALSE(f.pm->sfxInProgress);
    EXPECT_EQ(f.Flights(), (std::vector<std::string>{"start", "end"}));
    f.engine.RunFrames(5);
    EXPECT_LE(glm::distance(f.Camera_()->position(), f.Anchor()), 0.25f) << "the controller has the camera again";
}

TEST(FlyBy, ARequestDuringAFlyByStartsItsOwnRightAfter) {
    FlyRig f;
    PerksProcessor::redeemerPos = {0, 1, 25};
    CameraSFXProcessor::sfxTrig = true;
    f.engine.RunFrames(30);
    // Set again while the first flight runs. The request is neither dropped nor allowed to restart
    // the flight: the flag stays up until landing, and the frame after that takes it.
    CameraSFXProcessor::sfxTrig = true;  // an air strike during the redeemer's fly-by
    float farthest = 0;
    ASSERT_GT(f.UntilLanded(farthest), 0);
    EXPECT_TRUE(CameraSFXProcessor::sfxTrig) << "pending while the first runs";
    f.engine.Frame();
    EXPECT_TRUE(f.sfx->sfxInProcess) << "and started on the next frame";
    ASSERT_GT(f.UntilLanded(farthest), 0);
    EXPECT_EQ(f.Flights(), (std::vector<std::string>{"start", "end", "start", "end"}));
}

TEST(FlyBy, TheOrbitCameraCirclesTheAnchorYieldsToAFlyByAndStaysOnAfterIt) {
    FlyRig f;
    f.Press(KeyCode::F9);
    EXPECT_TRUE(f.sfx->cameraGodMode);
    EXPECT_TRUE(f.pm->sfxInProgress);
    // The orbit position is approached over time, so the distance is compared only after 200
    // frames.
    f.engine.RunFrames(200);
    EXPECT_NEAR(glm::distance(f.Camera_()->position(), f.Anchor() + f.sfx->camPosGod), 0, 0.1f);
    // A dot product of 0.999 means the camera points at the anchor to within about 3 degrees.
    EXPECT_GT(glm::dot(f.Camera_()->forward(), glm::normalize(f.Anchor() - f.Camera_()->position())), 0.999f);

    PerksProcessor::redeemerPos = {0, 1, 25};
    CameraSFXProcessor::sfxTrig = true;
    f.engine.Frame();
    float farthest = 0;
    ASSERT_GT(f.UntilLanded(farthest), 0) << "the fly-by comes back to the anchor";
    // After a plain fly-by this flag is cleared; here it must stay set, because the orbit mode is
    // still on and the controller would otherwise compete for the camera.
    EXPECT_TRUE(f.pm->sfxInProgress) << "the orbit camera still owns the camera";
    f.engine.RunFrames(200);
    EXPECT_NEAR(glm::distance(f.Camera_()->position(), f.Anchor() + f.sfx->camPosGod), 0, 0.1f) << "orbiting again";
    f.Press(KeyCode::F9);
    EXPECT_FALSE(f.sfx->cameraGodMode);
    EXPECT_FALSE(f.pm->sfxInProgress);
}

TEST(FlyBy, F5PlaysTheCinematicCameraOnlyWhenTheCameraHasOne) {
    {
        // The inner block ends this rig before the next fixture is built, as both work on the same
        // static game state.
        FlyRig f;
        const Vec3 before = f.Camera_()->position();
        f.Press(KeyCode::F5);
        EXPECT_FALSE(f.sfx->cinematicControl) << "no controller: nothing to play, nothing breaks";
        f.engine.RunFrames(3);
        EXPECT_EQ(f.Camera_()->position(), before);
    }
    // A camera with a cinematic controller, as a designer would give it one.
    PlayerFixture f(false);
    // The zone number set here is what the animator's "location" parameter must hold once F5 is
    // pressed.
    prefs::kLocationNum.Set(2);
    // Instantiated by hand, without Spawn, so that the animator can be added before the first
    // frame runs.
    f.rig = Resources::Instantiate("Mult_MainPlayerLocal_S", {0, 0, 0}, math::Identity());
    {
        BuildScope scope;
        auto controller = std::make_shared<AnimatorController>("cinematic");
        // The code under test addresses the parameters by name, so these names have to match;
        // "location" is checked below as a float.
        controller->AddParameter("location", AnimatorControllerParameterType::Float)
            .AddParameter("playTrig", AnimatorControllerParameterType::Trigger);
        controller->AddLayer("Base");
        f.rig->GetComponentInChildren<Camera>()->gameObject()->AddComponent<Animator>()->SetController(controller);
    }
    f.engine.Frame();
    auto* sfx = f.rig->GetComponent<CameraSFXProcessor>();
    ASSERT_TRUE(sfx->camAnimator);
    Animator* cinematic = sfx->camAnimator.get();
    EXPECT_FALSE(cinematic->enabled()) << "off until F5";
    f.script().TapKey(KeyCode::F5);
    f.engine.Frame();
    EXPECT_TRUE(sfx->cinematicControl);
    EXPECT_TRUE(cinematic->enabled());
    EXPECT_FLOAT_EQ(cinematic->GetFloat("location"), 2);
    // Switching the animator off stands in for the end of the cinematic; the next frame sees it
    // and gives up control.
    cinematic->SetEnabled(false);  // the cinematic ends
    f.engine.Frame();
    EXPECT_FALSE(sfx->cinematicControl);
}

}  // namespace
}  // namespace us::test
