#include <gtest/gtest.h>

#include "tests/engine/Recorder.h"

namespace us::test {
namespace {

using Lines = std::vector<std::string>;

TEST(FrameOrder, HooksRunInTheirPhasesOverSeveralFrames) {
    Journal j;  // outlives the engine, which disables everything as it goes
    Engine engine;
    MakeRecorder(j, "a");
    EXPECT_EQ(j.Of("a"), (Lines{"Awake@0", "OnEnable@0"}));
    j.lines.clear();
    engine.RunFrames(3);
    // 60 Hz frames against 50 Hz steps: the first step falls due in frame 2.
    EXPECT_EQ(j.Of("a"), (Lines{"Start@1", "Update@1", "LateUpdate@1", "FixedUpdate@2", "Update@2",
                                "LateUpdate@2", "FixedUpdate@3", "Update@3", "LateUpdate@3"}));
}

}  // namespace
}  // namespace us::test
