/*
 * Runs a table of stored settings and display rates through the rate choice, where an unlisted
 * setting such as 45 on a display of 75 falls back to 75.
 */
#include <gtest/gtest.h>

#include "app/FramePacer.h"

namespace us::test {
namespace {

TEST(FramePacer, TheStoredSettingChoosesTheCapAndAnythingElseIsTheDisplaysRate) {
    struct Case {
        int setting;
        int display;
        int rate;  // 0: no cap
    } cases[] = {
        {0, 144, 144}, {0, 0, 60},   {30, 144, 30}, {60, 0, 60},   {120, 60, 120},
        {-1, 60, 0},   {45, 75, 75}, {-5, 0, 60},   {1000, 60, 60},
    };
    for (const Case& c : cases)
        EXPECT_EQ(app::FramePacer::RateFor(c.setting, c.display), c.rate)
            << "setting " << c.setting << ", display " << c.display;
}

}  // namespace
}  // namespace us::test
