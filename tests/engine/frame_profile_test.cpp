/*
 * Checks that the engine's frame profile splits a frame's time by hook and by system slot. A
 * component that spins 1 ms in Update and an animation system that spins 5 ms run for three frames
 * with a profile attached, and their times must land in separate entries. One frame runs before
 * attaching, so the component's Start is not measured.
 */
#include <gtest/gtest.h>

#include <chrono>

#include "engine/core/Core.h"

namespace us::test {
namespace {

// Busy for `ms` milliseconds of wall time.
void Spin(double ms) {
    auto until = std::chrono::steady_clock::now() + std::chrono::duration<double, std::milli>(ms);
    while (std::chrono::steady_clock::now() < until) {
    }
}

struct SlowUpdate : Component {
    void Update() override { Spin(1); }
};

struct SlowAnimation : EngineSystem {
    void Animate(float) override { Spin(5); }
};

TEST(FrameProfile, EachPartOfTheFrameGetsItsOwnTimeWhileAttached) {
    Engine engine;
    engine.AddSystem<SlowAnimation>(SystemSlot::kAnimation);
    {
        BuildScope scope;
        GameObject::Create("slow")->AddComponent<SlowUpdate>();
    }
    engine.Frame();  // the Start

    FrameProfile profile;
    engine.AttachProfile(&profile);
    const int frames = 3;
    engine.RunFrames(frames);
    engine.AttachProfile(nullptr);

    EXPECT_EQ(profile.frames, frames);
    double update = profile.hooks[size_t(FrameHook::kUpdate)] * 1000;
    double animation = profile.systems[size_t(SystemSlot::kAnimation)] * 1000;
    EXPECT_GE(update, 1.0 * frames);
    // Three frames of 1 ms give about 3 ms here; had the animation's 5 ms been counted too, it
    // would be at least 18, over the limit of 15.
    EXPECT_LT(update, 5.0 * frames) << "the system's time is not the hook's";
    EXPECT_GE(animation, 5.0 * frames);
    EXPECT_EQ(profile.systems[size_t(SystemSlot::kPhysics)], 0) << "no physics installed";
    EXPECT_GE(profile.Other(), 0) << "the whole frame holds its parts";

    FrameProfile before = profile;
    engine.Frame();
    EXPECT_EQ(profile.frames, before.frames) << "detached, nothing more is added";
    EXPECT_EQ(profile.total, before.total);
}

}  // namespace
}  // namespace us::test
