// The levels panel: one map panel at a time, reopened from "lastMap", and a stored value
// outside the maps never used as an index.
#include <gtest/gtest.h>

#include "engine/core/Core.h"
#include "game/data/PrefKeys.h"
#include "game/level/GameEvents.h"
#include "game/menus/LevelChoose.h"
#include "game/menus/LevelStart.h"
#include "tests/game/GameFixture.h"

namespace us {
namespace {

// A levels container with a chosen number of map panels, built by each test after it has stored
// what the container should find.
struct Levels : test::GameFixture {
    LevelChoose* choose = nullptr;
    void Build(int maps) {
        BuildScope scope;
        GameObject* go = GameObject::Create("levelsContainer");
        choose = go->AddComponent<LevelChoose>();
        for (int i = 0; i < maps; ++i) {
            // Names count from 1 and indices from 0, so index 2 is "map3"; the event check below
            // relies on this.
            GameObject* panel = GameObject::Create("map" + std::to_string(i + 1), go->transform());
            panel->AddComponent<LevelStart>()->mapName = panel->name;
            choose->maps.emplace_back(panel);
        }
    }
    // Gives the index of the one active panel, -1 for none and -2 for more than one. With panels 0
    // and 2 active it goes from -1 to 0 and then to -2, where it stays.
    int Shown() const {
        int shown = -1;
        for (size_t i = 0; i < choose->maps.size(); ++i)
            if (choose->maps[i]->activeSelf()) shown = shown == -1 ? int(i) : -2;
        return shown;
    }
};

TEST(LevelChoose, ReopensTheLastMapOrTheFirstForOneOutOfRange) {
    struct Case {
        const char* name;
        // The marker can't be -1, because -1 is itself one of the stored values tried.
        int stored;  // -100: none
        int shown;
        bool warned;
    };
    const Case cases[] = {
        {"fresh", -100, 0, false}, {"second", 1, 1, false}, {"past_the_maps", 7, 0, true}, {"negative", -1, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Levels l;
        if (c.stored != -100) prefs::kLastMap.Set(c.stored);
        l.Build(3);
        l.engine.RunFrames(1);
        EXPECT_EQ(l.Shown(), c.shown);
        // A value out of range is also replaced in the store: 7 with three maps becomes 0.
        EXPECT_EQ(prefs::kLastMap.Get(), c.shown);
        EXPECT_EQ(l.logs.Contains("Stored lastMap", LogLevel::Warning), c.warned);
        EXPECT_EQ(l.analytics->Count("LevelSelection_Enterence"), 1);
        auto events = GameEvents::OfType("map_selected");
        ASSERT_EQ(events.size(), 1u);
        EXPECT_EQ(events[0].fields["map"], "map" + std::to_string(c.shown + 1));
    }
}

// With thirteen maps, index 12 is shown as asked but stored as 10, so the panel on screen and the
// one remembered can differ.
TEST(LevelChoose, SelectMapStoresTheIndexClampedToTen) {
    Levels l;
    l.Build(13);
    l.engine.RunFrames(1);
    l.choose->SelectMap(12);
    EXPECT_EQ(l.Shown(), 12);
    // Reopening makes the next read come from what was saved.
    l.store.Reopen();
    EXPECT_EQ(prefs::kLastMap.Get(), 10);
}

}  // namespace
}  // namespace us
