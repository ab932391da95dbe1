// The perks as a player meets them: the ring that charges to READY, the panel and its slow
// motion, the pause that overrides both, and what each perk does when fired.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <ostream>

#include "engine/audio/AudioSource.h"
#include "engine/input/InputSystem.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Text.h"
#include "game/level/CameraSFXProcessor.h"
#include "game/level/MusicPlayer.h"
#include "game/level/NoticeSounds.h"
#include "game/weapons/FirethrowerShooting.h"
#include "game/weapons/ImpactHandler.h"
#include "game/zombies/ZombieManager.h"
#include "game/zombies/ZombiePlayMakerAction.h"
#include "tests/CaseNames.h"
#include "tests/game/perks/PerkFixture.h"

namespace us::test {
namespace {

// Each test builds a rig of its own, steps the engine frame by frame with scripted input or direct
// button presses, and checks the perk processor against shared state: Time::timeScale, the guns'
// lock, the perks' static flags and the GameEvents log. A perk fires only from a charged ring, so
// the tests that fire one go through Charge, TogglePanel and Click in that order. Firing closes
// the panel, starts the slow motion's ease and begins a new charge. The parameterised suites send
// several perks down that same path and differ in the effects they measure.
TEST(PerkCharge, ReadsReadyAfterTheChargersTimeAndNeverPastAHundred) {
    PerkFixture f;
    const double start = Time::time();
    EXPECT_EQ(f.RingText(), "2%");  // the first step comes with the first frame
    EXPECT_FALSE(f.perks->perkReady->activeSelf());
    double readyAt = -1;
    // 420 frames are 7 s at 60 a second, well past the 5.1 s of the charge, so the cap is also
    // checked while the ring sits at READY.
    for (int i = 0; i < 420; ++i) {
        f.engine.Frame();
        const std::string text = f.RingText();
        ASSERT_LE(f.perks->charge(), 1.0f);
        if (text != "READY") {
            ASSERT_EQ(text.back(), '%') << text;
            ASSERT_LE(std::atoi(text.c_str()), 100) << text;
            // The text and the flag have to change in the same frame: no percentage may show once
            // the perk is armed.
            ASSERT_FALSE(f.perks->perkArmed);
        } else if (readyAt < 0) {
            // Keeps the first READY only. If it never comes, readyAt stays -1 and the time check
            // below fails.
            readyAt = Time::time() - start;
        }
    }
    // 51 steps of 0.02, 0.1 s apart: READY once 5.1 s of play have passed.
    EXPECT_NEAR(readyAt, 5.1, 0.02);
    EXPECT_TRUE(f.perks->perkArmed);
    EXPECT_EQ(f.perks->charge(), 1.0f);
    EXPECT_TRUE(f.perks->perkReady->activeSelf());
    // Still one event after the further frames at READY, so arming is reported once and not on
    // each frame.
    EXPECT_EQ(f.Events("perk_ready"), 1);
}

TEST(PerkCharge, AButtonPressedBeforeReadyDoesNothing) {
    PerkFixture f;
    // Two seconds is less than half the charge, so the ring can't be armed when the button is
    // clicked.
    f.Seconds(2);
    f.TogglePanel();
    f.Click(PerksProcessor::kRedeemer);
    EXPECT_EQ(f.Events("perk"), 0);
    EXPECT_TRUE(f.PanelShown()) << "the panel stays open";
    EXPECT_TRUE(f.perks->perkButtons[0]->activeSelf());
    EXPECT_EQ(HUDProcessing::fragStat()["redeemer"], 0);
}

TEST(PerkPanel, OpensAtFullSpeedAndItsCloseEasesTimeBackToExactlyOne) {
    PerkFixture f;
    auto* music = GameObject::Create("Music")->AddComponent<MusicPlayer>();
    f.engine.Frame();
    AudioSource* track = music->musicSource.get();
    ASSERT_TRUE(track);
    f.TogglePanel();
    EXPECT_TRUE(f.PanelShown());
    EXPECT_EQ(Time::timeScale, 1.0f);
    EXPECT_TRUE(GunShootingBase::ShootForbidden());
    EXPECT_TRUE(Cursor::visible);
    EXPECT_FALSE(f.pm->pl_crosshair->activeSelf());

    // The log only grows, so its length before the close marks where the ease's own events start.
    const size_t before = f.ScaleEvents();
    f.TogglePanel();
    EXPECT_FALSE(f.PanelShown());
    EXPECT_TRUE(f.pm->pl_crosshair->activeSelf());
    std::vector<float> pitches;
    for (int i = 0; i < 30; ++i) {
        pitches.push_back(track->pitch);
        // The eleventh step lifts the scale slightly above 1, and the pitch must not follow it
        // there.
        EXPECT_EQ(track->pitch, std::min(Time::timeScale, 1.0f)) << "the music follows the slow motion";
        f.engine.Frame();
    }
    // Each step takes the scale a fifth of the way to 1.1, from 0.05: eleven steps, the last
    // a little past 1, and then exactly 1.
    std::vector<double> steps = f.Scales(before);
    ASSERT_EQ(steps.size(), 12u) << ::testing::PrintToString(steps);
    // Worked through: 0.05, then 0.26, 0.428 and so on to about 0.987 at the tenth step and 1.010
    // at the eleventh. Aiming at 1.1 is what lets the steps cross 1; a fifth of the way to 1 each
    // time would only creep towards it.
    double expected = 0.05;
    for (size_t i = 0; i < 11; ++i) {
        expected += (1.1 - expected) * 0.2;
        EXPECT_NEAR(steps[i], expected, 1e-4) << "step " << i;
    }
    EXPECT_GT(steps[10], 1.0);
    EXPECT_EQ(steps[11], 1.0);
    EXPECT_EQ(Time::timeScale, 1.0f);
    EXPECT_EQ(track->pitch, 1.0f);
    EXPECT_FALSE(GunShootingBase::ShootForbidden());
    EXPECT_EQ(Cursor::lockState, CursorLockMode::Locked);
}

// Both ways to the panel, the key and the ring button, must be refused during a pause. The scale
// of 1 after the resume shows that a refused toggle leaves no ease behind, and the last toggle
// that the panel still works.
TEST(PerkPanel, TheToggleIsIgnoredWhilePaused) {
    PerkFixture f;
    f.Press(KeyCode::Escape);
    ASSERT_TRUE(f.hud->pause);
    f.TogglePanel();
    EXPECT_FALSE(f.PanelShown());
    EXPECT_FALSE(f.perks->state);
    EXPECT_EQ(Time::timeScale, 0.00001f);
    f.perks->PerkButtonPress();  // the on-screen ring button
    EXPECT_FALSE(f.perks->state);
    f.Press(KeyCode::Escape);
    EXPECT_EQ(Time::timeScale, 1.0f);
    f.TogglePanel();
    EXPECT_TRUE(f.PanelShown());
}

TEST(PerkPanel, APauseDuringTheEaseHoldsItAndTheEaseGoesOnFromWhereItWas) {
    PerkFixture f;
    f.TogglePanel();
    f.TogglePanel();
    f.Frames(3);
    // Read before Escape, because the pause overwrites the scale and the ease has to continue from
    // this value.
    const float had = Time::timeScale;
    ASSERT_LT(had, 1.0f);
    const size_t before = f.ScaleEvents();
    f.Press(KeyCode::Escape);
    for (int i = 0; i < 20; ++i) {
        f.engine.Frame();
        ASSERT_EQ(Time::timeScale, 0.00001f) << "frame " << i << " of the pause";
    }
    EXPECT_TRUE(GunShootingBase::ShootForbidden()) << "the pause panel holds the guns";
    f.Press(KeyCode::Escape);
    std::vector<double> after = f.Scales(before);
    // Two events in all: the pause's own and one ease step on the resume. The ease may not write
    // during the twenty paused frames, and the resume may not jump to 1 first. From a scale of
    // 0.5, for example, the next step would be 0.62.
    ASSERT_EQ(after.size(), 2u);
    EXPECT_EQ(after[0], 0.00001);
    EXPECT_NEAR(after[1], had + (1.1 - had) * 0.2, 1e-4) << "the next step of the ease";
    f.Frames(20);
    EXPECT_EQ(Time::timeScale, 1.0f);
    EXPECT_FALSE(GunShootingBase::ShootForbidden());
}

// The window lost while the panel is open pauses over it; back at full speed after the resume,
// a perk picked then still eases the slow motion back to 1.
TEST(PerkPanel, APauseOverTheOpenPanelLeavesItsEaseWhole) {
    PerkFixture f;
    // Charged first so that the later click fires. The ASSERT inside Charge ends only Charge
    // itself, so a ring that never arms shows up in the checks that follow.
    f.Charge();
    f.TogglePanel();
    f.hud->OnApplicationFocus(false);
    f.Frames(10);
    EXPECT_EQ(Time::timeScale, 0.00001f);
    // Getting the focus back doesn't end the pause by itself; Escape does, and only that one
    // layer: the panel beneath stays open.
    f.hud->OnApplicationFocus(true);
    f.Press(KeyCode::Escape);  // out of the pause, back to the panel under it
    EXPECT_FALSE(f.hud->pause);
    EXPECT_TRUE(f.PanelShown());
    EXPECT_EQ(Time::timeScale, 1.0f);
    f.Click(PerksProcessor::kFear);
    EXPECT_LT(Time::timeScale, 1.0f);
    f.Frames(30);
    EXPECT_EQ(Time::timeScale, 1.0f);
}

TEST(PerkPanel, TheReadyRingSaysWhatOpensThePanelForTheDeviceInHand) {
    PerkFixture f;
    // This is a copy, and the edit takes effect only through SetBindings. With Perks moved to K,
    // the fixture's TogglePanel, which taps E, would no longer stand for this input.
    InputBindings b = InputSystem::Current()->bindings();
    ButtonBinding perks = *b.FindButton("Perks");
    perks.keys = {KeyCode::K, KeyCode::JoystickButton3};
    b.SetButton(perks);
    InputSystem::Current()->SetBindings(b);
    f.Charge();
    Text* ready = f.perks->perkReady->GetComponent<Text>();
    ASSERT_TRUE(f.perks->perkReady->activeSelf());
    EXPECT_EQ(ready->text, "K") << "the key in force, not the default's";
    // Button 4 is not the one bound to Perks, so it only tells the game that a pad is in use. The
    // label then names the bound button 3, "Pad Y".
    f.script().PadButton(0, KeyCode::JoystickButton4, true).After(1).PadButton(0, KeyCode::JoystickButton4, false);
    f.Frames(3);  // the pad taken up
    EXPECT_EQ(ready->text, "Pad Y");
}

TEST(PerkPanel, APadPicksAPerkWithTheStickAndItsAButton) {
    PerkFixture f;
    f.Charge();
    f.TogglePanel();
    EXPECT_EQ(f.perks->selected, PerksProcessor::kRedeemer) << "the first button is lit on opening";
    f.script().PadAxis(0, GamepadAxis::LeftX, 1);
    f.Frames(3);
    // Centred again before the next move, since one deflection counts as one step.
    f.script().PadAxis(0, GamepadAxis::LeftX, 0);
    f.Frames(3);
    EXPECT_EQ(f.perks->selected, PerksProcessor::kAllAmmo) << "one step however long the stick is held";
    f.script().PressKey(KeyCode::S);  // the keyboard moves it as well
    f.Frames(10);
    f.script().ReleaseKey(KeyCode::S);
    f.Frames(10);
    EXPECT_EQ(f.perks->selected, PerksProcessor::kFireBullets) << "the row below";
    // The order matters, as each press starts from where the last one ended: 13 goes from fire
    // bullets to the air strike, 14 goes back. The confirm below therefore fires fire bullets.
    for (auto [button, want] : {std::pair{KeyCode::JoystickButton13, PerksProcessor::kAirstrike},
                                std::pair{KeyCode::JoystickButton14, PerksProcessor::kFireBullets}}) {
        f.script().PadButton(0, button, true).After(1).PadButton(0, button, false);
        f.Frames(3);
        EXPECT_EQ(f.perks->selected, want) << "the d-pad steps as the stick does";
    }
    EXPECT_EQ(f.Events("perk"), 0);
    f.script().PadButton(0, KeyCode::JoystickButton0, true);
    f.engine.Frame();
    f.script().PadButton(0, KeyCode::JoystickButton0, false);
    f.engine.Frame();
    auto ev = GameEvents::OfType("perk");
    ASSERT_EQ(ev.size(), 1u);
    EXPECT_EQ(ev[0].fields["name"], "fire_bullets");
    EXPECT_FALSE(f.PanelShown());
    // With the panel closed nothing is selected, which is stored as -1.
    EXPECT_EQ(f.perks->selected, -1);
}

// ---- firing ----

struct Fired {
    int perk;
    const char* name;
    const char* stat;     // the statistic counted, or null
    const char* caption;  // its cue written with captions on, or null for a perk with no cue
};
void PrintTo(const Fired& c, std::ostream* os) { *os << c.name; }

class FiringAPerk : public ::testing::TestWithParam<Fired> {};

// Follows one firing through everything it touches: the caption, the event, the list of used
// perks, the panel, the ring, the time scale and the statistics. It then charges again, because a
// button that came back with the next charge wouldn't be noticed right after the click.
TEST_P(FiringAPerk, ClosesThePanelHidesItsButtonAndStartsANewCharge) {
    const Fired& c = GetParam();
    PerkFixture f;
    // Set before the click, as the cue's text is looked for only two frames after it.
    prefs::kCaptions.Set(1);
    f.Charge();
    f.TogglePanel();
    const size_t before = f.ScaleEvents();
    f.Click(c.perk);
    f.engine.Frame();
    Text* caption = f.hud->GetComponentInChildren<NoticeSounds>()->caption.get();
    EXPECT_EQ(caption->gameObject()->activeSelf(), c.caption != nullptr) << "its cue is written";
    if (c.caption) {
        EXPECT_EQ(caption->text, c.caption);
    }
    auto ev = GameEvents::OfType("perk");
    ASSERT_EQ(ev.size(), 1u);
    EXPECT_EQ(ev[0].fields["index"], c.perk);
    EXPECT_EQ(ev[0].fields["name"], c.name);
    EXPECT_EQ(f.perks->used(), std::vector<std::string>{c.name});
    EXPECT_FALSE(f.PanelShown());
    EXPECT_FALSE(f.perks->perkArmed);
    EXPECT_FALSE(f.perks->perkReady->activeSelf());
    EXPECT_NE(f.RingText(), "READY");
    EXPECT_LT(Time::timeScale, 1.0f) << "the slow motion runs";
    EXPECT_FALSE(f.Scales(before).empty());
    // The comparison gives 1 for the perk's own statistic and 0 for the others. A perk with a null
    // stat must leave all three at 0.
    for (const char* stat : {"redeemer", "airstrikes", "undead"})
        EXPECT_EQ(HUDProcessing::fragStat()[stat], c.stat && std::string(c.stat) == stat) << stat;
    // The air strike is exempt: it isn't required to play through this source.
    EXPECT_TRUE(f.perks->sfxSource->isPlaying() || c.perk == PerksProcessor::kAirstrike)
        << "its sound plays";

    // Once a level: the button stays hidden through the next charge.
    f.Charge();
    for (int other = 0; other < PerksProcessor::kPerkCount; ++other)
        EXPECT_EQ(f.perks->perkButtons[size_t(other)]->activeSelf(), other != c.perk) << other;
}

INSTANTIATE_TEST_SUITE_P(
    Perks, FiringAPerk,
    ::testing::Values(Fired{PerksProcessor::kRedeemer, "redeemer", "redeemer", "REDEEMER INBOUND"},
                      Fired{PerksProcessor::kAllAmmo, "all_ammo", nullptr, "AMMO REFILLED"},
                      Fired{PerksProcessor::kFear, "fear", nullptr, "FEAR"},
                      Fired{PerksProcessor::kAirstrike, "air_strike", "airstrikes", nullptr},
                      Fired{PerksProcessor::kFireBullets, "fire_bullets", nullptr, "FIRE ROUNDS"},
                      Fired{PerksProcessor::kUndead, "undead", "undead", "UNDEAD"}),
    PrintedCaseName());

// ---- all ammunition ----

struct Refill {
    // The stored kills decide the grenades given. 999 and 1000 sit on either side of a limit: 4
    // below it, 5 from it on.
    int totalFrags;
    int grenades;
};
void PrintTo(const Refill& c, std::ostream* os) { *os << c.totalFrags << " kills stored"; }

class AllAmmo : public ::testing::TestWithParam<Refill> {};

TEST_P(AllAmmo, RefillsEveryGunHeldOrNotAndGivesTheGrenades) {
    const Refill& c = GetParam();
    PerkFixture f;
    prefs::kTotalFrags.Set(c.totalFrags);
    f.Charge();
    auto guns = f.rig->GetComponentsInChildren<GunShootingBase>(true);
    auto flamers = f.rig->GetComponentsInChildren<FirethrowerShooting>(true);
    // Guns and flamethrowers are separate types, so both lists are needed; together they must make
    // up every weapon, or one could go unchecked.
    ASSERT_EQ(guns.size() + flamers.size(), size_t(WeaponsClass::kCount));
    for (GunShootingBase* g : guns)
        g->cartridges = 0;
    for (FirethrowerShooting* fl : flamers)
        fl->cartridges = 0;
    f.pm->grenadeCount = 0;
    // The HUD keeps its own count. Cleared here, it can only be right again if the perk refreshes
    // it as well as the gun.
    f.hud->i_currentCartridges = 0;
    f.TogglePanel();
    f.Click(PerksProcessor::kAllAmmo);
    for (GunShootingBase* g : guns)
        EXPECT_EQ(g->cartridges, g->defaultCartdidges) << g->WeaponName();
    for (FirethrowerShooting* fl : flamers)
        EXPECT_EQ(fl->cartridges, fl->defaultCartdidges);
    EXPECT_EQ(f.hud->i_currentCartridges, f.Gun(kPistole)->defaultCartdidges) << "the held gun's clips shown";
    EXPECT_EQ(f.pm->grenadeCount, c.grenades);
    EXPECT_EQ(f.hud->i_currentGrenades, c.grenades);
}

INSTANTIATE_TEST_SUITE_P(Perks, AllAmmo, ::testing::Values(Refill{0, 3}, Refill{999, 4}, Refill{1000, 5}),
                         PrintedCaseName());

// ---- the glow perks ----

struct GlowCase {
    const char* name;
    int perk;
    std::function<bool()> flags;  // the perk's shared flags, all of them set
    // Differs from flags only where a perk has two. At the end both must be off, and a negated
    // "all set" would pass with one of them still on.
    std::function<bool()> anyFlag;
    int channel;
    // The glow counts as settled once it is at or below this value, just above the level it then
    // holds.
    float holdThreshold;
    int settleFrames, fadeFrames;
};
void PrintTo(const GlowCase& c, std::ostream* os) { *os << c.name; }

// Any channel other than 0 reads blue; the cases use 0 and 2.
float Channel(const Color& c, int channel) {
    return channel == 0 ? c.r : c.b;
}

class GlowPerks : public ::testing::TestWithParam<GlowCase> {};

// Measures the glow's four phases in turn: the rise, the settling to a lower level, the hold and
// the fade. Each loop starts where the one before stopped, so a missed step in one shifts the
// next. The frame limits keep a glow that never changes from hanging the test; the count then
// fails its check.
TEST_P(GlowPerks, GlowWhileTheirFlagsHoldThenFadeToBlack) {
    const GlowCase& c = GetParam();
    PerkFixture f;
    const auto& material = f.perks->ggRenderer->sharedMaterial();
    EXPECT_EQ(material->GetColor("_EmissionColor"), (Color{0, 0, 0, 1}));
    f.Charge();
    f.TogglePanel();
    f.Click(c.perk);
    EXPECT_TRUE(c.flags());
    auto glow = [&] { return Channel(material->GetColor("_EmissionColor"), c.channel); };
    // Counted in frames: 38 steps up, the first at the click itself.
    int rise = 1;
    while (glow() < 4.9f && rise < 100) {
        f.engine.Frame();
        ++rise;
    }
    // 37 is the step at which the glow first reaches 4.9, not the end of the rise; a step still to
    // come is counted with the settling.
    EXPECT_EQ(rise, 37);
    int settle = 0;
    while (glow() > c.holdThreshold && settle < 200) {
        f.engine.Frame();
        ++settle;
    }
    EXPECT_EQ(settle, c.settleFrames);
    const float held = glow();
    int hold = 0;
    // Exact equality is meant: the held value isn't recomputed, so the first different reading is
    // the first step of the fade.
    while (glow() == held && hold < 2000) {
        f.engine.Frame();
        ++hold;
    }
    EXPECT_NEAR(hold / 60.0, PerksProcessor::kGlowHold, 0.05);
    EXPECT_TRUE(c.flags()) << "set until the glow is gone";
    // Starts at 1 because the frame that ended the hold loop has already taken the first step
    // down. For fear, 16 means fifteen more frames.
    int fade = 1;
    while (glow() > 0 && fade < 100) {
        f.engine.Frame();
        ++fade;
    }
    EXPECT_EQ(fade, c.fadeFrames);
    EXPECT_EQ(material->GetColor("_EmissionColor"), (Color{0, 0, 0, 1}));
    EXPECT_FALSE(c.anyFlag());
}

// The flags are passed as lambdas so that they are read at each check, not once when the cases are
// set up.
INSTANTIATE_TEST_SUITE_P(
    Perks, GlowPerks,
    ::testing::Values(
        GlowCase{"fear", PerksProcessor::kFear, [] { return ZombiePlayMakerAction::isFear; },
                 [] { return ZombiePlayMakerAction::isFear; }, 0, 3.1f, 58, 16},
        GlowCase{"fire bullets", PerksProcessor::kFireBullets,
                 [] { return ZombieManager::fireBullets && ImpactHandler::fireBullets; },
                 [] { return ZombieManager::fireBullets || ImpactHandler::fireBullets; }, 0, 2.1f, 66, 14},
        GlowCase{"undead", PerksProcessor::kUndead, [] { return AttackHandler::undead; },
                 [] { return AttackHandler::undead; }, 2, 2.6f, 63, 15}),
    PrintedCaseName());

// Two glow perks, the second fired after a new charge while the first still holds. Each
// has flags of its own and both write the one glow material.
struct Overlap {
    const char* name;
    int first, second;
};
void PrintTo(const Overlap& c, std::ostream* os) {
    *os << c.name;
}

// All the perk's flags set (all) or any of them (not all).
bool GlowFlags(int perk, bool all) {
    // The all argument matters only for fire bullets, the one perk here with two flags. A perk
    // without a glow reads as false.
    switch (perk) {
        case PerksProcessor::kFear:
            return ZombiePlayMakerAction::isFear;
        case PerksProcessor::kFireBullets:
            return all ? ZombieManager::fireBullets && ImpactHandler::fireBullets
                       : ZombieManager::fireBullets || ImpactHandler::fireBullets;
        case PerksProcessor::kUndead:
            return AttackHandler::undead;
        default:
            return false;
    }
}

class GlowPerksSideBySide : public ::testing::TestWithParam<Overlap> {};

// Looks for interference in both directions: the second firing must not clear the first's flags,
// and the first's end must neither clear the second's flags nor write to the shared material.
TEST_P(GlowPerksSideBySide, TheEarlierEndingLeavesTheLatersFlagsAndGlowOn) {
    const Overlap& c = GetParam();
    PerkFixture f;
    const auto& material = f.perks->ggRenderer->sharedMaterial();
    auto glow = [&] { return material->GetColor("_EmissionColor"); };
    f.Charge();
    f.TogglePanel();
    f.Click(c.first);
    // Works only while a glow outlasts a full charge. With a shorter hold or a slower ring the
    // first perk would be over before the second is fired.
    f.Charge();
    f.TogglePanel();
    f.Click(c.second);
    EXPECT_TRUE(GlowFlags(c.first, true)) << "the second leaves the first's flags alone";
    EXPECT_TRUE(GlowFlags(c.second, true));

    // The second's rise and settle, then its hold: one colour, through the first's end.
    Color held = glow();
    for (int i = 0; i < 300; ++i) {
        f.engine.Frame();
        // Two equal readings in a row mean the colour has stopped moving. The check for a channel
        // above 1 that follows rules out having stopped on black.
        if (glow() == held) break;
        held = glow();
    }
    EXPECT_GT(std::max(held.r, held.b), 1.0f) << "a glow holds";
    int hold = 0, firstEndedAt = -1;
    // The whole colour is compared, so a write by the first perk's fade would end this loop early
    // and show up as a short hold.
    while (glow() == held && hold < 2000) {
        f.engine.Frame();
        ++hold;
        // Waits until none of the first perk's flags is left and notes that frame once. The value
        // stays -1 if the second's hold ends first.
        if (firstEndedAt < 0 && !GlowFlags(c.first, false)) {
            firstEndedAt = hold;
            EXPECT_TRUE(GlowFlags(c.second, true)) << "the first's end keeps the second's flags";
        }
    }
    EXPECT_GT(firstEndedAt, 0) << "the first ended while the second held";
    EXPECT_NEAR(hold / 60.0, PerksProcessor::kGlowHold, 0.05) << "the second holds its full time, lit";
    EXPECT_FALSE(GunShootingBase::ShootForbidden());

    for (int i = 0; i < 100 && GlowFlags(c.second, false); ++i)
        f.engine.Frame();
    EXPECT_FALSE(GlowFlags(c.second, false));
    EXPECT_EQ(glow(), (Color{0, 0, 0, 1})) << "black once both have ended";
}

// Each of the three perks comes once as the first and once as the second. The pairs cover red over
// red, blue over red and red over blue, so a leftover in the same channel is tested as well as one
// in the other.
INSTANTIATE_TEST_SUITE_P(
    Perks, GlowPerksSideBySide,
    ::testing::Values(Overlap{"fear then fire bullets", PerksProcessor::kFear, PerksProcessor::kFireBullets},
                      Overlap{"fire bullets then undead", PerksProcessor::kFireBullets,
                              PerksProcessor::kUndead},
                      Overlap{"undead then fear", PerksProcessor::kUndead, PerksProcessor::kFear}),
    PrintedCaseName());

}  // namespace
}  // namespace us::test
