/*
 * Builds a map panel whose zone buttons all start closed and checks which ones LevelStart opens,
 * what it says about the rest and how it starts a zone. The wins come from a stored list with one
 * number per zone, split by semicolons, where 0 is a zone not yet won. The list and the static god
 * mode flag are set before the first frame, because the buttons are checked right after it.
 * Starting a zone stores the map's name and the zone's index and then loads the scene of that
 * name.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Core.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/data/PrefKeys.h"
#include "game/menus/LevelStart.h"
#include "game/menus/MainMenu.h"
#include "platform/prefs/ScopedPreferencesStore.h"

namespace us {
namespace {

// A map panel with `zones` zone buttons, all closed as the scene gives them.
LevelStart* MakePanel(int zones) {
    BuildScope scope;
    GameObject* go = GameObject::Create("map1");
    auto* start = go->AddComponent<LevelStart>();
    start->mapName = "map1";
    for (int i = 0; i < zones; ++i) {
        auto* b = GameObject::Create("Zone" + std::to_string(i), go->transform())->AddComponent<Button>();
        // Closed by hand, so a button found open later was opened by the panel.
        b->SetInteractable(false);
        start->mapsButtons.emplace_back(b);
    }
    return start;
}

// One flag per button in zone order, so a whole panel is compared at once and a failure prints all
// of it.
std::vector<bool> Playable(const LevelStart& s) {
    std::vector<bool> out;
    for (const auto& b : s.mapsButtons)
        out.push_back(b->interactable());
    return out;
}

TEST(LevelStart, OpensWonZonesAndTheNextTwoUnwonOnes) {
    struct Case {
        const char* stored;  // nullptr: no list yet
        int zones;
        bool god;
        const char* list;
        std::vector<bool> playable;
        std::vector<bool> tinted;
    };
    // A zone is open if it is won or among the first two that are not. In "12;0;0;0" zone 0 is
    // won, 1 and 2 are the next two, and 3 stays closed; in "0;37;0" the two are 0 and 2, so all
    // three are open.
    const Case cases[] = {
        {nullptr, 3, false, "0;0;0", {true, true, false}, {false, false, false}},
        {"0;37;0", 3, false, "0;37;0", {true, true, true}, {false, true, false}},
        {"12;0;0;0", 4, false, "12;0;0;0", {true, true, true, false}, {true, false, false, false}},
        {"0;0;0", 3, true, "0;0;0", {true, true, true}, {false, false, false}},
        // A list from a build with fewer zones: the new zone counts as unwon.
        {"5;0", 3, false, "5;0", {true, true, true}, {true, false, false}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.stored ? c.stored : "fresh");
        ScopedPreferencesStore store;
        Engine engine;
        // The flag is static, so it is set for each case and cleared at its end, before another
        // test can see it.
        MainMenu::godMode = c.god;
        if (c.stored) prefs::kResult.Set("map1", c.stored);
        LevelStart* s = MakePanel(c.zones);
        engine.Frame();
        // With nothing stored, the panel writes a list of zeros as long as its zones. A list that
        // is too short is left as it is.
        EXPECT_EQ(prefs::kResult.Get("map1"), c.list);
        EXPECT_EQ(Playable(*s), c.playable);
        // Only won zones take the passed colour; god mode opens buttons without tinting them.
        for (size_t i = 0; i < c.tinted.size(); ++i)
            EXPECT_EQ(s->mapsButtons[i]->colors.normalColor == s->passedColor, c.tinted[i]) << "zone " << i;
        MainMenu::godMode = false;
    }
}

TEST(LevelStart, ALockedZoneNamesTheWinsThatOpenIt) {
    struct Case {
        const char* stored;
        bool god;
        std::vector<std::string> reasons;
    };
    // The reason names the unwon zones before the locked one except the last, counted from 1. For
    // index 4 in "0;9;0;0;0" those before it are 1, 3 and 4, so it says zones 1 and 3; once they
    // are won, 4 and 5 are the next two.
    const Case cases[] = {
        {"0;0;0;0;0",
         false,
         {"", "", "Win zone 1 first", "Win zones 1 and 2 first", "Win zones 1, 2 and 3 first"}},
        {"9;0;0;0;0", false, {"", "", "", "Win zone 2 first", "Win zones 2 and 3 first"}},
        {"0;9;0;0;0", false, {"", "", "", "Win zone 1 first", "Win zones 1 and 3 first"}},
        {"0;0;0;0;0", true, {"", "", "", "", ""}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.stored) + (c.god ? " god" : ""));
        ScopedPreferencesStore store;
        Engine engine;
        MainMenu::godMode = c.god;
        prefs::kResult.Set("map1", c.stored);
        // The number of zones follows from the number of reasons, so each row needs one text per
        // zone, empty for an open one.
        LevelStart* s = MakePanel(int(c.reasons.size()));
        Text* notice = GameObject::Create("notice")->AddComponent<Text>();
        // Hidden at first, so that its showing up can only come from ExplainLock.
        notice->gameObject()->SetActive(false);
        s->lockNotice = notice;
        engine.Frame();
        for (size_t i = 0; i < c.reasons.size(); ++i) {
            EXPECT_EQ(s->LockReason(int(i)), c.reasons[i]) << "zone " << i;
            // Text and button have to agree: a zone has a reason just when its button is closed.
            EXPECT_EQ(s->LockReason(int(i)).empty(), s->mapsButtons[i]->interactable()) << "zone " << i;
        }
        s->ExplainLock(0);  // an open zone has nothing to explain
        EXPECT_FALSE(notice->gameObject()->activeSelf());
        // The last zone is locked in each row but the god mode one, where the reason is empty and
        // the notice must stay hidden.
        s->ExplainLock(int(c.reasons.size()) - 1);
        EXPECT_EQ(notice->gameObject()->activeSelf(), !c.reasons.back().empty());
        EXPECT_EQ(notice->text, c.reasons.back());
        MainMenu::godMode = false;
    }
}

TEST(LevelStart, StartingAZoneHandsItOverAndLoadsTheMapScene) {
    ScopedPreferencesStore store;
    Engine engine;
    int levelBuilds = 0;
    // The list of scenes is static, so scenes left by other tests are dropped first. It is cleared
    // again at the end because the map1 builder holds a reference to a local counter.
    SceneManager::ClearBuild();
    SceneManager::AddToBuild("menu", [](Scene&) {});
    SceneManager::AddToBuild("map1", [&](Scene&) { ++levelBuilds; });
    LevelStart* s = MakePanel(3);
    GameObject* loading = GameObject::Create("loading");
    loading->SetActive(false);
    s->loadingScreen = loading;
    engine.Frame();
    s->StartLocation(1);
    // The loading screen and both preferences are checked before another frame runs, so they must
    // be in place when the call returns.
    EXPECT_TRUE(loading->activeSelf());
    EXPECT_EQ(prefs::kLocationName.Get(), "map1");
    EXPECT_EQ(prefs::kLocationNum.Get(), 1);
    // The scene is built while frames run, and the counter shows that this happens once.
    engine.RunFrames(2);
    EXPECT_EQ(levelBuilds, 1);
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "map1");
    SceneManager::ClearBuild();
}

}  // namespace
}  // namespace us
