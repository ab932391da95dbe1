#pragma once
// Frame time as the game reads it. The frame loop writes it; the game may set only
// `timeScale` and `fixedDeltaTime`. Pausing sets timeScale to 0.00001, never 0.
namespace us {

class Time {
public:
    static float timeScale;
    static float fixedDeltaTime;
    // The unscaled frame time is clamped to this before scaling.
    static float maximumDeltaTime;

    // Scaled; inside FixedUpdate and physics callbacks it is fixedDeltaTime.
    static float deltaTime() { return inFixedStep_ ? fixedDeltaTime : deltaTime_; }
    static float unscaledDeltaTime() { return unscaledDeltaTime_; }
    static double time() { return inFixedStep_ ? fixedTime_ : time_; }
    static double fixedTime() { return fixedTime_; }
    static double unscaledTime() { return unscaledTime_; }
    static double realtimeSinceStartup() { return realtime_; }
    static int frameCount() { return frameCount_; }
    static bool inFixedTimeStep() { return inFixedStep_; }

    static void Reset();

private:
    friend class Engine;
    static float deltaTime_;
    static float unscaledDeltaTime_;
    static double time_;
    static double fixedTime_;
    static double unscaledTime_;
    static double realtime_;
    static int frameCount_;
    static bool inFixedStep_;
};

// Where real time comes from: the OS, or a virtual clock that advances a fixed frame time
// per frame (headless runs and tests, so waits in real seconds are exact and fast).
class Clock {
public:
    virtual ~Clock() = default;
    // Seconds since the clock started; called once per frame.
    virtual double Now() = 0;
};

class VirtualClock final : public Clock {
public:
    explicit VirtualClock(double frameTime = 1.0 / 60.0) : frameTime_(frameTime) {}
    double Now() override { return now_ += frameTime_; }
    void SetFrameTime(double t) { frameTime_ = t; }
    double FrameTime() const { return frameTime_; }

private:
    double frameTime_;
    double now_ = 0;
};

class SystemClock final : public Clock {
public:
    SystemClock();
    double Now() override;

private:
    long long start_;
};

}  // namespace us
