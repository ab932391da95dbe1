/*
 * Runs one walking zombie twice with its systems installed in opposite orders and demands
 * identical logs. A Probe on the body writes its position at several points of each frame, and the
 * test reads those lines back as numbers. Comparing positions within a frame shows when navigation
 * moved the body, and comparing them with the next frame's velocity shows when the mover measured
 * it.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "engine/animation/Animation.h"
#include "engine/core/Core.h"
#include "engine/navigation/Navigation.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterMover.h"
#include "engine/physics/Physics.h"
#include "tests/engine/animation/AnimationFixture.h"

namespace us::test {
namespace {

// Writes where its object stands at each point of the frame it is called at.
class Probe : public Component {
public:
    std::vector<std::string>* log = nullptr;
    // Six units at speed 2 take about three seconds, so the agent is still on its way after the 20
    // frames of a run.
    void Start() override { GetComponent<NavMeshAgent>()->SetDestination(Vec3(0, 0, 6)); }
    void Update() override { Note("Update", GetComponent<CharacterMover>()->velocity().z); }
    void OnAnimatorIK(int) override { Note("IK", 0); }
    void LateUpdate() override { Note("LateUpdate", 0); }

private:
    void Note(const char* where, float extra) {
        char line[96];
        // A line looks like "5 Update z=0.1000 v=2.0000". The lookups in the test depend on this
        // layout, so the two must change together.
        std::snprintf(line, sizeof line, "%d %s z=%.4f v=%.4f", Time::frameCount(), where,
                      transform()->position().z, extra);
        log->push_back(line);
    }
};

std::vector<std::string> RunZombieFrames(const std::vector<std::function<void(Engine&)>>& installs) {
    std::vector<std::string> log;
    Engine engine;
    for (auto& install : installs)
        install(engine);
    // Without the cache, one run cannot be affected by navigation data stored by the other.
    if (auto* nav = engine.GetSystem<NavigationSystem>()) nav->useCache = false;
    {
        BuildScope scope;
        GameObject* ground = GameObject::Create("ground");
        // The box is 1 high, so its top lies at y = 0.
        ground->transform()->SetPosition(Vec3(0, -0.5f, 0));
        ground->AddComponent<BoxCollider>()->size = Vec3(20, 1, 20);
    }
    auto controller = std::make_shared<AnimatorController>("zombie");
    auto& base = controller->AddLayer("Base");
    // Lets the layer call OnAnimatorIK; without it the log would have no IK lines to compare.
    base.ikPass = true;
    base.AddState("Walk", Hold("walk", "Spine", 10));
    // As every zombie: an animated body that an agent steers and a capsule carries.
    Rig zombie = MakeRig(controller, false);
    {
        BuildScope scope;
        zombie.body->AddComponent<CharacterMover>();
        zombie.body->AddComponent<NavMeshAgent>()->speed = 2;
        zombie.body->AddComponent<Probe>()->log = &log;
    }
    engine.RunFrames(20);
    return log;
}

TEST(SystemOrder, AZombiesSystemsRunInTheirSlotsWhateverTheInstallOrder) {
    auto physics = [](Engine& e) { Physics::Install(e); };
    auto navigation = [](Engine& e) { NavMesh::Install(e); };
    auto animation = [](Engine& e) { AnimationSystem::Install(e); };
    std::vector<std::string> one = RunZombieFrames({physics, navigation, animation});
    std::vector<std::string> other = RunZombieFrames({animation, navigation, physics});
    EXPECT_EQ(one, other);

    // Navigation moves the agent before animation poses it, and the mover's velocity, taken
    // at the end of the frame, shows that move in the next frame's Update.
    auto at = [&](int frame, const char* where) {
        // The space after the frame number keeps frame 2 from matching frame 20, and rfind from
        // position 0 accepts a match only at the start of the line.
        std::string prefix = std::to_string(frame) + " " + where + " ";
        for (auto& l : one)
            if (l.rfind(prefix, 0) == 0) return l.substr(prefix.size());
        return std::string("missing");
    };
    // Skips "z="; stof stops by itself at the space before the velocity.
    auto z = [](const std::string& s) { return std::stof(s.substr(2)); };
    auto v = [](const std::string& s) { return std::stof(s.substr(s.find("v=") + 2)); };
    int moving = 0;
    for (int f = 2; f < 20; ++f) {
        SCOPED_TRACE("frame " + std::to_string(f));
        float update = z(at(f, "Update")), ik = z(at(f, "IK")), late = z(at(f, "LateUpdate"));
        // The body must already be in its final place when animation runs, so nothing may move it
        // between IK and LateUpdate.
        EXPECT_EQ(ik, late) << "animation ran before navigation";
        // Movement below the four printed decimals does not count, and the last frame is left out
        // because its velocity would appear in the next one.
        if (late > update + 1e-4f && f + 1 < 20) {
            ++moving;
            // Multiplying by 60 turns a frame's move into units per second: at speed 2 a frame
            // covers 0.0333.
            EXPECT_NEAR(v(at(f + 1, "Update")), (late - update) * 60, 0.05f)
                << "the mover's velocity missed the move";
        }
    }
    // The loop compares velocities only in moving frames, so a zombie standing still would pass it
    // unchecked. More than 10 of the 17 possible frames must show movement.
    EXPECT_GT(moving, 10) << "the agent never walked";
}

}  // namespace
}  // namespace us::test
