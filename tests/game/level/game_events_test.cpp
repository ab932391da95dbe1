/*
 * Checks the log that GameEvents keeps, by emitting events at known frames and reading them back
 * as JSON or from memory.
 */
#include <gtest/gtest.h>

#include "game/level/GameEvents.h"
#include "tests/game/GameFixture.h"

namespace us::test {
namespace {

struct GameEventsTest : ::testing::Test, GameFixture {};

TEST_F(GameEventsTest, TimeCountsFromTheLevelStartAndNeverRunsBackwards) {
    engine.RunFrames(30);
    GameEvents::Emit("before");
    engine.RunFrames(30);
    GameEvents::LevelStarted("map1", 0);
    engine.RunFrames(60);
    GameEvents::Emit("after");

    std::vector<std::string> lines;
    for (const GameEvent& e : GameEvents::All())
        lines.push_back(e.ToJson());
    // LevelStarted at frame 60 sets t to zero, so frame 120 reads (120 - 60) / 60 = 1.0 second.
    // The event of frame 30 came before it and reads 0.0, not a negative time.
    EXPECT_EQ(lines, (std::vector<std::string>{
                         R"({"frame":30,"t":0.0,"type":"before"})",
                         R"({"frame":60,"t":0.0,"type":"level_start","map":"map1","zone":0})",
                         R"({"frame":120,"t":1.0,"type":"after"})",
                     }));
}

TEST_F(GameEventsTest, ASinkSeesEveryEventWhileMemoryKeepsTheNewest) {
    int seen = 0;
    GameEvents::SetSink([&](const GameEvent&) { ++seen; });
    for (int i = 0; i < 20000; ++i)
        GameEvents::Emit("tick", {{"i", i}});
    EXPECT_EQ(seen, 20000);
    // Fewer are kept than were emitted and the last is still 19999, so the oldest go first.
    ASSERT_LT(GameEvents::All().size(), 20000u);
    EXPECT_EQ(GameEvents::All().back().fields["i"], 19999);
}

}  // namespace
}  // namespace us::test
