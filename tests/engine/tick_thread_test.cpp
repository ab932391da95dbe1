/*
 * Drives a TickThread on both kinds of clock and checks how many periods it counts and when its
 * body runs. On an engine's virtual clock, time moves with RunFrames, so the expected counts are
 * exact; on the steady clock the tests wait for progress and check lower bounds. The body receives
 * the number of periods that ended since its last call, so one call can cover several. Counters
 * shared with the body are atomics. Where a test needs the virtual clock, the Engine is built
 * before the TickThread.
 */
#include "engine/core/TickThread.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <optional>
#include <thread>
#include <vector>

#include "engine/core/Core.h"

namespace us::test {
namespace {

using namespace std::chrono_literals;

struct TickCase {
    const char* name;
    int periodMs;
    int frames;
    // Whole periods that fit in frames/60 s: 6 frames are 100 ms, which is one period of 100 ms,
    // while 5 frames are 83 ms and none.
    int64_t periods;  // periods counted by then
    int calls;        // body calls by then
};

void PrintTo(const TickCase& c, std::ostream* os) {
    *os << c.name;
}

class TickThreadOnTheVirtualClock : public ::testing::TestWithParam<TickCase> {};

TEST_P(TickThreadOnTheVirtualClock, TicksExactlyAsTheFramesAdvanceTheClock) {
    const TickCase& c = GetParam();
    Engine engine;  // 60 frames per virtual second
    std::atomic<int64_t> ms{0};
    std::atomic<int> calls{0};
    // Built after the counters it captures by reference, so it is destroyed before them.
    TickThread clock(std::chrono::milliseconds(c.periodMs), [&](int64_t n) {
        ms += n * c.periodMs;
        ++calls;
    });
    EXPECT_TRUE(clock.OnVirtualClock());
    // Nothing runs between frames, however long the test takes.
    std::this_thread::sleep_for(20ms);
    EXPECT_EQ(calls, 0);
    engine.RunFrames(c.frames);
    EXPECT_EQ(clock.Periods(), c.periods);
    // The periods handed to the body must add up to the clock's own count, with none lost or
    // repeated between calls.
    EXPECT_EQ(ms, c.periods * c.periodMs);
    EXPECT_EQ(calls, c.calls);
}

INSTANTIATE_TEST_SUITE_P(
    Periods, TickThreadOnTheVirtualClock,
    ::testing::Values(
        // A gun's millisecond clock: 16 or 17 periods a frame, handed over in one call.
        TickCase{"MillisecondClockOverOneSecond", 1, 60, 1000, 60},
        TickCase{"MillisecondClockOverOneFrame", 1, 1, 16, 1},
        // A scorer slower than the frame runs only in the frames where a period ends.
        TickCase{"TenthOfASecondBeforeItFallsDue", 100, 5, 0, 0},
        TickCase{"TenthOfASecondOnTheFrameItFallsDue", 100, 6, 1, 1},
        TickCase{"TenthOfASecondOverTwoSeconds", 100, 120, 20, 20}),
    [](const auto& tc) { return std::string(tc.param.name); });

TEST(TickThread, WhatATickWritesIsSeenInThatFrameAndRunsAgainTheSame) {
    auto run = [] {
        Engine engine;
        std::atomic<int64_t> ms{0};
        // A 7 ms period does not divide the frame time, so the number of periods per frame varies.
        TickThread clock(7ms, [&](int64_t n) { ms += 7 * n; });
        std::vector<int64_t> seen;
        struct Reader : Component {
            std::atomic<int64_t>* ms = nullptr;
            std::vector<int64_t>* seen = nullptr;
            void Update() override { seen->push_back(ms->load()); }
        };
        auto* r = GameObject::Create("reader")->AddComponent<Reader>();
        r->ms = &ms;
        r->seen = &seen;
        engine.RunFrames(30);
        return seen;
    };
    // Frame 1 ends at 16 ms, so 2 periods give 14; frame 3 ends at 50 ms, so 7 periods give 49.
    std::vector<int64_t> first = run();
    ASSERT_EQ(first.size(), 30u);
    // Frame k (from 1) sees every 7 ms period ended by k/60 s.
    for (size_t k = 0; k < first.size(); ++k)
        EXPECT_EQ(first[k], int64_t((k + 1) * 1000 / 60 / 7 * 7)) << "frame " << k + 1;
    EXPECT_EQ(run(), first);
}

TEST(TickThread, CountsFromTheFrameItWasStartedIn) {
    Engine engine;
    engine.RunFrames(30);
    TickThread clock(1ms, [](int64_t) {});
    engine.RunFrames(30);
    // 30 frames are 500 ms; counting from the engine's start would give 1000.
    EXPECT_EQ(clock.Periods(), 500);
}

TEST(TickThread, StopsWithinOneSleepOnEitherClock) {
    using Steady = std::chrono::steady_clock;
    for (bool onEngine : {false, true}) {
        SCOPED_TRACE(onEngine ? "virtual clock" : "real clock");
        std::optional<Engine> engine;
        if (onEngine) engine.emplace();
        auto started = Steady::now();
        {
            // A period far longer than the test: returning at all shows it was woken.
            TickThread idle(std::chrono::hours(1), [](int64_t) {});
            EXPECT_TRUE(idle.Running());
            if (engine) engine->RunFrames(2);
            // Stop is called again below, and the destructor follows, so stopping a stopped clock
            // must do nothing.
            idle.Stop();
            EXPECT_FALSE(idle.Running());
            idle.Stop();
        }
        // Generous for a slow machine, yet far below the one-hour period.
        EXPECT_LT(Steady::now() - started, 10min);
    }
}

TEST(TickThread, TicksOnTheSteadyClockWithoutAVirtualEngine) {
    std::atomic<int64_t> ms{0};
    TickThread clock(1ms, [&](int64_t n) { ms += n; });
    EXPECT_FALSE(clock.OnVirtualClock());
    auto deadline = std::chrono::steady_clock::now() + 30s;
    while (ms < 5 && std::chrono::steady_clock::now() < deadline)
        std::this_thread::sleep_for(1ms);
    // Stopped before the totals are compared, so that no tick falls between reading ms and reading
    // Periods().
    clock.Stop();
    EXPECT_GE(ms, 5);
    EXPECT_EQ(ms, clock.Periods());
}

TEST(TickThread, AnEngineOnTheSystemClockTicksInRealTime) {
    EngineOptions options;
    options.clock = std::make_unique<SystemClock>();
    // The options are moved because they own the clock through a unique_ptr, which cannot be
    // copied.
    Engine engine(std::move(options));
    TickThread clock(1ms, [](int64_t) {});
    EXPECT_FALSE(clock.OnVirtualClock());
}

}  // namespace
}  // namespace us::test
