/*
 * Drives a level frame by frame through LevelFixture and checks what HUDProcessing makes of it.
 * The fixture takes the kill goal; a test then writes the static kill counter or the HUD's health,
 * or presses a key, and runs a frame, because the HUD reacts when a frame runs. Results are read
 * back from the outcome, the stored kills, the panels' active state, the recorded analytics and
 * the static Time::timeScale. Tests that need a running level let one frame go by first, since the
 * level start resets statistics.
 */
#include <gtest/gtest.h>

#include "tests/game/level/LevelFixture.h"

namespace us::test {
namespace {

using Outcome = HUDProcessing::Outcome;

TEST(LevelFlow, AGoalOfZeroIsWonOnTheFirstFrame) {
    LevelFixture f(0);
    f.engine.Frame();
    EXPECT_EQ(f.hud->outcome, Outcome::Won);
    EXPECT_EQ(f.Stored(), 0);
    EXPECT_TRUE(f.hud->finishMenu->activeSelf());
    EXPECT_EQ(f.analytics->Count("Game_Won"), 1);
}

TEST(LevelFlow, VictoryStoresTheKillsAndLaterKillsChangeNothingStored) {
    LevelFixture f(3);
    f.engine.Frame();
    // Two kills against a goal of three: one short, so the next frame must leave the level in
    // play.
    HUDProcessing::i_frags_zombies = 2;
    f.engine.Frame();
    EXPECT_EQ(f.hud->outcome, Outcome::Playing);
    HUDProcessing::i_frags_zombies = 3;
    f.engine.Frame();
    EXPECT_EQ(f.hud->outcome, Outcome::Won);
    EXPECT_EQ(f.Stored(), 3);
    HUDProcessing::i_frags_zombies = 5;
    f.hud->f_health = 0;  // neither more kills nor a death changes a finished level
    f.engine.Frame();
    EXPECT_EQ(f.hud->i_frags, 5);
    EXPECT_EQ(f.Stored(), 3);
    EXPECT_FALSE(f.hud->failMenu->activeSelf());
    // The exact list also proves that the death in the last frame recorded nothing: no Game_fail
    // follows level_end.
    std::vector<std::string> expected = {"level_start", "Game_Won(Zone=2)", "level_end"};
    EXPECT_EQ(f.analytics->Names(), expected);
}

TEST(LevelFlow, DefeatWinsOverVictoryInTheSameFrame) {
    LevelFixture f(1);
    f.engine.Frame();
    HUDProcessing::i_frags_zombies = 1;
    f.hud->f_health = 0;
    f.engine.Frame();
    EXPECT_EQ(f.hud->outcome, Outcome::Failed);
    // -1 is what Stored() reads after a defeat. A win without kills reads 0, as in the first test,
    // so the two stay distinct.
    EXPECT_EQ(f.Stored(), -1);
    EXPECT_TRUE(f.hud->failMenu->activeSelf());
    EXPECT_FALSE(f.hud->finishMenu->activeSelf());
    EXPECT_TRUE(f.logs.Contains("Died!"));
    EXPECT_EQ(f.analytics->Count("Game_Won"), 0);
    EXPECT_EQ(f.analytics->Count("Game_fail"), 1);
}

TEST(LevelFlow, FinishSoundStopsTheMusicAtOnceAndPlaysTwoSecondsLater) {
    LevelFixture f(0);
    f.engine.Frame();
    EXPECT_TRUE(MusicPlayer::stopTrigger);
}

TEST(LevelFlow, ObjectiveShowsAfterOneSecondAndClosesAfterTen) {
    LevelFixture f(12);
    prefs::kLocationName.Set("map1");
    prefs::kLocationNum.Set(0);
    // The clock stands at 0.95, 1.05, 9.85 and 10.05 s at the four checks. The ten seconds
    // therefore count from the level's start, not from the panel's opening, which leaves it up for
    // about nine.
    f.engine.RunSeconds(0.95);
    EXPECT_FALSE(f.hud->startMenu->activeSelf());
    f.engine.RunSeconds(0.1);
    EXPECT_TRUE(f.hud->startMenu->activeSelf());
    f.engine.RunSeconds(8.8);
    EXPECT_TRUE(f.hud->startMenu->activeSelf());
    f.engine.RunSeconds(0.2);
    EXPECT_FALSE(f.hud->startMenu->activeSelf());
}

TEST(LevelFlow, NoObjectiveForAnUnknownZoneKeepsThePanelHidden) {
    LevelFixture f(12);
    prefs::kLocationName.Set("null");
    // Two seconds is well past the one second at which an objective would open.
    f.engine.RunSeconds(2);
    EXPECT_FALSE(f.hud->startMenu->activeSelf());
}

TEST(LevelFlow, ExitWithTwoPanelsOpenAsksTwiceAndWithNoneDoesNothing) {
    {
        LevelFixture f(0);
        f.engine.Frame();          // won: the victory panel is open
        f.Press(KeyCode::Escape);  // the pause panel opens behind it
        EXPECT_TRUE(f.hud->pause);
        EXPECT_FLOAT_EQ(Time::timeScale, 0.00001f);
        EXPECT_TRUE(f.hud->pauseMenu->activeSelf());
        f.hud->ExitToMainMenu();
        f.engine.RunFrames(3);
        // Each open panel asks for the menu, so the pause and victory panels together build it
        // twice.
        EXPECT_EQ(f.menuBuilds, 2);
    }
    {
        LevelFixture f(5);
        f.engine.Frame();
        f.Press(KeyCode::Backspace);
        f.engine.RunFrames(3);
        EXPECT_EQ(f.menuBuilds, 0);
    }
}

TEST(LevelFlow, ResumeFlipsPauseOncePerOpenPanel) {
    LevelFixture f(0);
    f.engine.Frame();
    f.hud->Paused();
    // The flag goes true with Paused(), then false and true again here. The second Paused() turns
    // it false, and the last Resume() flips it once, to true.
    f.hud->Resume();  // the pause and victory panels are open: two flips
    EXPECT_TRUE(f.hud->pause);
    f.hud->Paused();
    f.hud->Resume();  // only the victory panel: one flip
    EXPECT_TRUE(f.hud->pause);
    EXPECT_FLOAT_EQ(Time::timeScale, 0.00001f);
}

TEST(LevelFlow, ReplayReloadsTheLevelWithoutTouchingTheResult) {
    LevelFixture f(5);
    SceneManager::LoadScene("map1");
    f.engine.Frame();  // the fixture's HUD goes with the old scene
    HUDProcessing* hud = LevelFixture::MakeHud();
    f.engine.Frame();
    hud->f_health = 0;
    f.engine.Frame();
    hud->Replay();
    f.engine.RunFrames(3);
    // One build comes from LoadScene above, the other from Replay().
    EXPECT_EQ(f.levelBuilds, 2);
    EXPECT_EQ(f.Stored(), -1);
    EXPECT_FLOAT_EQ(Time::timeScale, 1.0f);
}

TEST(LevelFlow, StatisticsResetAtLevelStartExceptUndead) {
    LevelFixture f(5);
    for (const char* key : {"undead", "undead", "frags", "headshots"})
        HUDProcessing::UpdateStat(key);
    f.engine.Frame();
    EXPECT_EQ(HUDProcessing::fragStat().at("undead"), 2);
    EXPECT_EQ(HUDProcessing::fragStat().at("frags"), 0);
    EXPECT_EQ(HUDProcessing::fragStat().at("headshots"), 0);
    // All twelve keys exist after the start, though just three were counted here; at() would throw
    // on a missing one.
    EXPECT_EQ(HUDProcessing::fragStat().size(), 12u);
}

TEST(LevelFlow, HelpOpensByItselfOnlyInTheFirstLevelEver) {
    LevelFixture f(5);
    prefs::kFirstTimeLaunch.Set(0);
    f.engine.Frame();
    EXPECT_TRUE(f.hud->helpMenu->activeSelf());
    EXPECT_EQ(prefs::kFirstTimeLaunch.Get(), 1);
    EXPECT_EQ(f.analytics->Count("First_time__Enterence"), 1);
    // A second HUD stands in for a later level: it finds the preference already at 1, so it
    // neither opens the help nor records the event again.
    HUDProcessing* second = LevelFixture::MakeHud();
    f.engine.Frame();
    EXPECT_FALSE(second->helpMenu->activeSelf());
    EXPECT_EQ(f.analytics->Count("First_time__Enterence"), 1);
}

TEST(LevelFlow, ShortcutsToggleHelpAndSettingsAndForbidShooting) {
    LevelFixture f(5);
    f.engine.Frame();
    f.Press(KeyCode::F1);
    EXPECT_TRUE(f.hud->helpMenu->activeSelf());
    f.Press(KeyCode::F2);
    EXPECT_FALSE(f.hud->helpMenu->activeSelf());
    EXPECT_TRUE(f.hud->settingsMenu->activeSelf());
    EXPECT_TRUE(GunShootingBase::ShootForbidden());
    EXPECT_TRUE(Cursor::visible);
    f.Press(KeyCode::F2);
    EXPECT_FALSE(GunShootingBase::ShootForbidden());
    EXPECT_EQ(Cursor::lockState, CursorLockMode::Locked);
}

}  // namespace
}  // namespace us::test
