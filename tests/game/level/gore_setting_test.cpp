// The settings window's blood-and-gore choice, as the player meets it in a level.
#include <gtest/gtest.h>

#include "engine/render/BloodOverlay.h"
#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/data/PrefKeys.h"
#include "game/level/HUDProcessing.h"
#include "game/zombies/ZSpawner.h"
#include "tests/game/player/PlayerFixture.h"

namespace us::test {
namespace {

TEST(HudSettings, TheBloodAndGoreButtonShowsTheStoredChoiceAndStepsThroughTheLevels) {
    PlayerFixture f(false);
    prefs::kFirstTimeLaunch.Set(1);
    // Stored before Spawn, so the rig starts with the reduced level already chosen.
    prefs::kBloodAndGore.Set(1);
    ZSpawner::zombiesGoal = 10;
    f.Spawn({0, 0, 0});
    f.engine.Frame();
    EXPECT_FALSE(BloodOverlay::shown) << "no red screen at the reduced level";
    auto* hud = f.rig->GetComponentInChildren<HUDProcessing>();
    f.script().TapKey(KeyCode::F2);
    f.engine.Frame();
    Button* gore = nullptr;
    // Found by its object's name; gore stays null when no button has it, and the assert stops the
    // test before the label is read.
    for (Button* b : hud->settingsMenu->GetComponentsInChildren<Button>())
        if (b->gameObject()->name == "bloodAndGore") gore = b;
    ASSERT_NE(gore, nullptr);
    Text* label = gore->GetComponentInChildren<Text>();
    EXPECT_EQ(label->text, "Reduced");
    const struct {
        const char* shows;
        int stored;
        bool overlay;
    } steps[] = {{"Off", 2, false}, {"Full", 0, true}, {"Reduced", 1, false}};
    // The stored value runs 1, 2, 0, 1, so three clicks come back to the start, and the overlay is
    // on at 0 alone.
    for (const auto& s : steps) {
        // No frame runs after the click: label, stored value and overlay must all change within
        // Invoke.
        gore->onClick.Invoke();
        EXPECT_EQ(label->text, s.shows);
        EXPECT_EQ(prefs::kBloodAndGore.Get(), s.stored) << s.shows;
        EXPECT_EQ(BloodOverlay::shown, s.overlay) << s.shows;
    }
}

}  // namespace
}  // namespace us::test
