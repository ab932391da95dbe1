// What the player sees of the level's panels: one at a time, the pointer free on any of them,
// a pause when the window goes to the background, and the events a run records.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/audio/AudioListener.h"
#include "game/MessageNames.h"
#include "game/level/GameEvents.h"
#include "tests/game/level/LevelFixture.h"

namespace us::test {
namespace {

// Names of the level's panels that are on screen.
std::vector<std::string> OnScreen(const HUDProcessing& hud) {
    // The result follows the fixed order below, not the order of opening. A panel that is open but
    // covered is inactive and so is left out; panels().IsOpen() is what tells those.
    std::vector<std::string> out;
    for (const Ref<GameObject>* p :
         {&hud.startMenu, &hud.helpMenu, &hud.settingsMenu, &hud.pauseMenu, &hud.finishMenu, &hud.failMenu})
        if ((*p)->activeSelf()) out.push_back((*p)->name);
    return out;
}

using Names = std::vector<std::string>;

// "opened helpMenu", "closed startMenu"...
Names PanelEvents() {
    // Opening and closing are recorded, covering and uncovering are not, so a panel that comes
    // back from under another adds no line here.
    Names out;
    for (const GameEvent& e : GameEvents::OfType("panel"))
        out.push_back(e.fields.at("action").get<std::string>() + " " +
                      e.fields.at("name").get<std::string>());
    return out;
}

// The level's states in the order they were recorded, repeats included.
Names States() {
    Names out;
    for (const GameEvent& e : GameEvents::OfType("state"))
        out.push_back(e.fields.at("state").get<std::string>());
    return out;
}

void SendFocus(HUDProcessing& hud, bool focused) {
    // The broadcast starts at the root, so it reaches components anywhere in the HUD's hierarchy,
    // and objects without a handler raise no complaint.
    hud.transform()->root()->gameObject()->BroadcastMessage(msg::kOnApplicationFocus, focused,
                                                            SendMessageOptions::DontRequireReceiver);
}

TEST(LevelPanels, OneOnScreenAndClosingOneShowsTheOneUnderIt) {
    LevelFixture f(5);
    prefs::kLocationNum.Set(0);
    prefs::kFirstTimeLaunch.Set(0);  // the first level ever: the help opens by itself
    f.engine.Frame();
    EXPECT_EQ(OnScreen(*f.hud), Names{"helpMenu"});
    f.engine.RunSeconds(1.1);  // the objective comes over the help
    EXPECT_EQ(OnScreen(*f.hud), Names{"startMenu"});
    // Hidden is not closed: the help stays in the stack under the objective and returns once that
    // is closed.
    EXPECT_TRUE(f.hud->panels().IsOpen(f.hud->helpMenu.get()));
    f.Press(KeyCode::Escape);
    EXPECT_EQ(OnScreen(*f.hud), Names{"pauseMenu"});
    f.Press(KeyCode::Escape);
    EXPECT_EQ(OnScreen(*f.hud), Names{"startMenu"});
    f.hud->CloseObjectives();
    EXPECT_EQ(OnScreen(*f.hud), Names{"helpMenu"});
    // Pause and objective cover what is below them, but the settings close the help. That is why
    // nothing is left on screen when F2 closes the settings again.
    f.Press(KeyCode::F2);  // the settings replace the help
    EXPECT_EQ(OnScreen(*f.hud), Names{"settingsMenu"});
    f.Press(KeyCode::F2);
    EXPECT_EQ(OnScreen(*f.hud), Names{});
    // The help has a single "closed" entry, at the moment F2 replaces it, although it was hidden
    // twice before that.
    Names expected = {"opened helpMenu",  "opened startMenu", "opened pauseMenu",    "closed pauseMenu",
                      "closed startMenu", "closed helpMenu",  "opened settingsMenu", "closed settingsMenu"};
    EXPECT_EQ(PanelEvents(), expected);
}

TEST(LevelPanels, PauseOverAnEndPanelHidesItAndBothStillCountForLeaving) {
    LevelFixture f(0);
    f.engine.Frame();
    f.Press(KeyCode::Escape);
    EXPECT_EQ(OnScreen(*f.hud), Names{"pauseMenu"});
    f.Press(KeyCode::Escape);
    EXPECT_EQ(OnScreen(*f.hud), Names{"finishMenu"});
    // The third Escape opens the pause again, so two panels are open when Backspace is pressed,
    // and each asks for the menu once.
    f.Press(KeyCode::Escape);
    f.Press(KeyCode::Backspace);  // the covered victory panel asks too
    f.engine.RunFrames(3);
    EXPECT_EQ(f.menuBuilds, 2);
}

TEST(LevelPanels, KeysBringUpACoveredPanelInsteadOfClosingIt) {
    LevelFixture f(5);
    f.engine.Frame();
    f.Press(KeyCode::F1);
    f.Press(KeyCode::Escape);
    f.Press(KeyCode::F1);  // the help lies under the pause: F1 shows it, as a closed panel would be
    EXPECT_EQ(OnScreen(*f.hud), Names{"helpMenu"});
    EXPECT_TRUE(f.hud->panels().IsOpen(f.hud->pauseMenu.get()));
    // Now the help is on top, so the same key closes it and the pause shows again.
    f.Press(KeyCode::F1);
    EXPECT_EQ(OnScreen(*f.hud), Names{"pauseMenu"});
}

TEST(LevelPanels, ClosingTheSettingsWithTheHelpKeyLetsTheGunsShootAgain) {
    LevelFixture f(5);
    f.engine.Frame();
    f.Press(KeyCode::F2);
    ASSERT_TRUE(GunShootingBase::ShootForbidden());
    // Guns are held in two ways: the forbidShoot flag, which other code also writes, and one bit
    // for each modal hold. ShootForbidden() has to answer yes if either is set, or a sprint's end
    // would free the guns behind the settings.
    GunShootingBase::forbidShoot = false;  // a sprint ending, say
    EXPECT_TRUE(GunShootingBase::ShootForbidden()) << "no firing through the open settings";
    GunShootingBase::forbidShoot = true;  // held by something else, a reload say
    f.Press(KeyCode::F1);
    EXPECT_EQ(OnScreen(*f.hud), Names{"helpMenu"});
    // Tests just the settings' bit, because the help that has replaced them may hold the guns with
    // a bit of its own.
    EXPECT_EQ(GunShootingBase::modalHolds & GunShootingBase::kSettingsHold, 0u);
    EXPECT_TRUE(GunShootingBase::forbidShoot) << "only the settings' own hold is let go";
    // With the flag down, a hold left behind by either panel would show in the last check.
    GunShootingBase::forbidShoot = false;
    f.Press(KeyCode::F1);
    EXPECT_FALSE(GunShootingBase::ShootForbidden()) << "help closed, nothing holds the guns";
}

TEST(LevelPanels, ThePointerIsFreeOnAnyPanelAndOnlyAModalOneHoldsTheGuns) {
    struct Case {
        const char* name;
        std::vector<KeyCode> keys;
        bool free;  // the pointer is free and shown
        bool held;  // the guns are held
    };
    const Case cases[] = {
        {"playing", {}, false, false},
        {"help", {KeyCode::F1}, true, false},
        {"help closed", {KeyCode::F1, KeyCode::F1}, false, false},
        {"settings", {KeyCode::F2}, true, true},
        {"pause", {KeyCode::Escape}, true, true},
        {"help closed under the pause", {KeyCode::F1, KeyCode::Escape, KeyCode::F1, KeyCode::F1}, true, true},
        {"pause closed over the help", {KeyCode::F1, KeyCode::Escape, KeyCode::Escape}, true, false},
        {"all closed", {KeyCode::F1, KeyCode::Escape, KeyCode::Escape, KeyCode::F1}, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LevelFixture f(5);
        Cursor::Reset();
        f.engine.Frame();
        for (KeyCode k : c.keys)
            f.Press(k);
        EXPECT_EQ(Cursor::lockState, c.free ? CursorLockMode::None : CursorLockMode::Locked);
        EXPECT_EQ(Cursor::visible, c.free);
        EXPECT_EQ(GunShootingBase::ShootForbidden(), c.held);
    }
    LevelFixture f(5);
    f.engine.RunSeconds(1.1);  // the objective has a button to press, and the game goes on
    EXPECT_EQ(Cursor::lockState, CursorLockMode::None);
    EXPECT_FALSE(GunShootingBase::ShootForbidden());
    f.hud->CloseObjectives();
    EXPECT_EQ(Cursor::lockState, CursorLockMode::Locked);
}

TEST(LevelPanels, LosingFocusPausesAndMutesAndFocusBackOnlyUnmutes) {
    LevelFixture f(5);
    // Written before the first frame, because the level takes up the stored volume when it starts.
    prefs::kMasterVolume.Set(0.6f);  // the level starts at the stored master volume
    f.engine.Frame();
    EXPECT_FLOAT_EQ(AudioListener::volume, 0.6f);
    SendFocus(*f.hud, false);
    EXPECT_TRUE(f.hud->pause);
    EXPECT_FLOAT_EQ(Time::timeScale, 0.00001f);
    EXPECT_EQ(OnScreen(*f.hud), Names{"pauseMenu"});
    EXPECT_FLOAT_EQ(AudioListener::volume, 0);
    // A handler that toggled would resume the game here, and one that saved the current volume
    // again would save 0 and give back silence instead of 0.6.
    SendFocus(*f.hud, false);  // told twice: still paused, and the volume to give back is kept
    EXPECT_TRUE(f.hud->pause);
    SendFocus(*f.hud, true);
    EXPECT_FLOAT_EQ(AudioListener::volume, 0.6f);
    EXPECT_TRUE(f.hud->pause);
    EXPECT_EQ(OnScreen(*f.hud), Names{"pauseMenu"});
    f.Press(KeyCode::Escape);
    EXPECT_EQ(OnScreen(*f.hud), Names{});
    // The listener's volume is static, so it is put back for the tests that follow.
    AudioListener::volume = 1;
}

TEST(LevelPanels, EventsTellTheStartTheStatesAndThePanels) {
    LevelFixture f(2);
    f.engine.Frame();
    f.Press(KeyCode::Escape);
    f.Press(KeyCode::Escape);
    // Two kills meet the goal of two, so the next frame wins. The Escape after it pauses a
    // finished level, hence "paused" after "won".
    HUDProcessing::i_frags_zombies = 2;
    f.engine.Frame();
    f.Press(KeyCode::Escape);
    std::vector<GameEvent> starts = GameEvents::OfType("level_start");
    ASSERT_EQ(starts.size(), 1u);
    // Compares the whole line, so the order of the fields and the way numbers are written are
    // fixed too. The event belongs to frame 1, before any game time has passed.
    EXPECT_EQ(starts[0].ToJson(), R"({"frame":1,"t":0.0,"type":"level_start","map":"map1","zone":2})");
    EXPECT_EQ(States(), (Names{"playing", "paused", "playing", "won", "paused"}));
    // The victory panel is covered by the last pause, not closed, so no "closed finishMenu"
    // appears.
    EXPECT_EQ(PanelEvents(),
              (Names{"opened pauseMenu", "closed pauseMenu", "opened finishMenu", "opened pauseMenu"}));
    EXPECT_EQ(GameEvents::All().front().type, "level_start");
}

}  // namespace
}  // namespace us::test
