// The main menu's rules on a small hand-made menu: booking, the weapons record at start,
// purchases and the buy buttons, skins, settings toggles, god mode and the hidden reset.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/Core.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "game/data/Constants.h"
#include "game/data/PrefKeys.h"
#include "game/level/GameEvents.h"
#include "game/menus/MainMenu.h"
#include "game/menus/WeaponsManager.h"
#include "platform/prefs/Preferences.h"
#include "platform/prefs/PreferencesBackups.h"
#include "tests/CaseNames.h"
#include "tests/game/GameFixture.h"
#include "tests/platform/prefs/faults/FaultVfs.h"

namespace us {
namespace {

// A menu with the panels, texts and one buy button per catalogue weapon.
struct Menu : test::GameFixture {
    // Null until Build() has run, so a test sets its stored values first, calls Open(), and only
    // then reaches through this pointer.
    MainMenu* menu = nullptr;
    // Filled in catalogue order by Build(), so buttons[i] is the buy button of weapon i.
    std::vector<WeaponsManager*> buttons;

    // Also used for the weapon models, which the tests only ever ask whether they are active.
    GameObject* Panel(const char* name, bool on) {
        GameObject* go = GameObject::Create(name);
        go->SetActive(on);
        return go;
    }
    // Makes a text on an object of its own. The overload that takes a weapon number does not
    // create anything: it reads a buy button's text.
    Text* Label(const char* name) { return GameObject::Create(name)->AddComponent<Text>(); }

    // Wires by hand each reference the tests use. The scope is opened before the first object, so
    // everything below is created and connected while it lives.
    void Build() {
        BuildScope scope;
        GameObject* root = GameObject::Create("Menu");
        menu = root->AddComponent<MainMenu>();
        menu->MainmenuPnl = Panel("MainmenuPnl", true);
        menu->weaponsContainer = Panel("weaponsContainer", false);
        menu->levelsContainer = Panel("levelsContainer", false);
        menu->SettingsWindow = Panel("SettingsWindow", false);
        menu->purchaseStatusWindow = Panel("purchaseStatusWindow", false);
        menu->RewardedPanal = Panel("RewardedPanal", false);
        menu->restartButton = Panel("restartButton", false);
        menu->statusString = Label("statusString");
        menu->totalFunds = Label("totalFunds");
        menu->totalFrags = Label("totalFrags");
        menu->Version = Label("Version");
        menu->logo = GameObject::Create("logo")->AddComponent<Image>();
        for (int i = 0; i < 3; ++i)
            menu->resolSettings[size_t(i)] = GameObject::Create("resol")->AddComponent<Toggle>();
        menu->rtShadows = GameObject::Create("rtShadows")->AddComponent<Toggle>();
        menu->showFPS = GameObject::Create("showFPS")->AddComponent<Toggle>();
        // One index ties the three together: weapons[i] holds the model, thisWeapenIndex names the
        // same weapon, and buttons[i] is its button. A model pushed out of step would make the
        // purchase checks look at the wrong weapon.
        for (int i = 0; i < WeaponsClass::kCount; ++i) {
            // Models start hidden, so one found active later was shown by the menu itself.
            menu->weapons.push_back({nullptr, nullptr, Panel("model", false)});
            GameObject* b = GameObject::Create("Buy" + std::to_string(i));
            auto* w = b->AddComponent<WeaponsManager>();
            w->thisWeapenIndex = i;
            w->Button = b->AddComponent<Button>();
            w->Buttontxt = Label("label");
            buttons.push_back(w);
        }
    }
    // The two frames let the menu do its start work, such as booking a result or repairing the
    // record, before the test looks. Stored values meant to be read at the start must be set
    // before this call.
    void Open() {
        Build();
        engine.RunFrames(2);
    }
    // The number is a weapon index and is not checked against the size of the list.
    std::string Label(int weapon) const { return buttons[size_t(weapon)]->Buttontxt->text; }
};

// The zone picks the place in the semicolon list, counted from 0. A result of 37 for zone 1 turns
// "0;0;0" into "0;37;0" and raises both totals by 37.
TEST(MainMenuStart, BooksTheLastResultOnceIntoFundsAndKills) {
    struct Case {
        const char* name;
        // What the last level left behind: above zero it is booked, -1 stands for a defeat, and 0
        // means there is nothing to book.
        int result;
        const char* list;
        int zone;
        int funds, frags;
        const char* listAfter;
    };
    // The second case shows that the list keeps the latest result and not the best one: 12
    // replaces 37, while the funds still grow from 100 to 112. A defeat leaves the earlier 37 in
    // place.
    const Case cases[] = {
        {"victory", 37, "0;0;0", 1, 137, 237, "0;37;0"},
        {"again_with_fewer", 12, "0;37;0", 1, 112, 212, "0;12;0"},
        {"defeat", -1, "0;37;0", 1, 100, 200, "0;37;0"},
        {"nothing", 0, "0;0;0", 0, 100, 200, "0;0;0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Menu m;
        // Both totals start above zero, so adding can be told from overwriting: 100 + 37 gives
        // 137, where an overwrite would give 37.
        prefs::kTotalFunds.Set(100);
        prefs::kTotalFrags.Set(200);
        prefs::kResult.Set("map2", c.list);
        prefs::kLocationName.Set("map2");
        prefs::kLocationNum.Set(c.zone);
        prefs::kCurrentLocationResult.Set(c.result);
        m.Open();
        EXPECT_EQ(m.menu->totalFunds->text, "Available funds:  " + std::to_string(c.funds) + " z");
        EXPECT_EQ(m.menu->totalFrags->text, std::to_string(c.frags));
        EXPECT_EQ(prefs::kResult.Get("map2"), c.listAfter);
        // Clearing the result is what keeps the booking to one time: the next start finds 0, which
        // adds nothing.
        EXPECT_EQ(prefs::kCurrentLocationResult.Get(), 0);
        // After reopening, only what was written out is left, so a total that was changed in
        // memory alone would fail the next check.
        m.store.Reopen();
        EXPECT_EQ(prefs::kTotalFunds.Get(), c.funds) << "saved";
    }
}

// Each case stores a different record, starts the menu, and compares the log, the record in memory
// and the record in the store. Whatever was found, a record of the current version that decodes
// must be in place afterwards.
TEST(MainMenuStart, LoadsTheWeaponsRecordAndRepairsABrokenOne) {
    WeaponsClass owned;
    // Weapon 4 is the marker: it is still enabled after the start only if the stored record was
    // taken over, and not if a default one replaced it.
    owned.wConf[4].en = owned.wConf[4].avail = true;
    WeaponsClass old;
    old.version = 2;
    struct Case {
        const char* name;
        std::string stored;
        // Lines the log must contain. An empty list turns the check round: the record must then
        // not have been flushed at all.
        std::vector<std::string> lines;
        bool rifleKept;
    };
    // The flush line tells the two reasons apart: flushCMD is 0 when no record was found, and 1
    // when one was found but rejected for its version or because it did not decode.
    const std::vector<Case> cases = {
        {"fresh", "", {"Class FLUSHED, name: weaponsClass flushCMD: 0 strlen: 0"}, false},
        {"sound", Constants::Encode(owned), {}, true},
        {"old_version",
         Constants::Encode(old),
         {"Class different version, name: weaponsClass reloading...",
          "Class FLUSHED, name: weaponsClass flushCMD: 1"},
         false},
        {"not_a_record",
         "AAAAAAAAAAAAAAAAAAAA",
         {"Class load ERROR, name: weaponsClass", "Class FLUSHED, name: weaponsClass flushCMD: 1"},
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Menu m;
        // With nothing to store the key is left unset, so the menu meets a missing record and not
        // an empty one.
        if (!c.stored.empty()) prefs::kWeaponsClass.Set(c.stored);
        m.Open();
        for (const std::string& line : c.lines)
            EXPECT_TRUE(m.logs.Contains(line)) << line;
        if (c.lines.empty()) {
            EXPECT_FALSE(m.logs.Contains("Class FLUSHED"));
        }
        EXPECT_EQ(m.menu->wpClass.version, WeaponsClass::kVersion);
        EXPECT_EQ(m.menu->wpClass.wConf[4].en, c.rifleKept);
        // Weapon 7 is available in a default record too, so this holds whether the record was kept
        // or replaced.
        EXPECT_TRUE(m.menu->wpClass.wConf[7].avail);
        std::string error;
        // Decode gives null and fills in the error when the text cannot be read as the kind of
        // record passed as its second argument.
        auto stored = Constants::Decode(prefs::kWeaponsClass.Get(), WeaponsClass(), error);
        ASSERT_NE(stored, nullptr) << "a loadable record is stored: " << error;
        m.store.Reopen();
        EXPECT_FALSE(prefs::kWeaponsClass.Get().empty()) << "and saved";
    }
}

// Index 5 is the default. It is shown without a warning when nothing is stored, and with one when
// the stored number lies outside the list on either side, as 10 and -3 do.
TEST(MainMenuStart, ShowsTheStoredWeaponModelOrTheDefaultForOneOutOfRange) {
    struct Case {
        const char* name;
        int stored;  // -100: none stored
        // The index of the one model expected to be active. -1 equals no index, so the loop then
        // expects every model to be hidden.
        int shown;
        bool warned;
    };
    const Case cases[] = {
        {"fresh", -100, 5, false},
        {"sniper", 0, 0, false},
        {"past_the_end", 10, 5, true},
        {"negative", -3, 5, true},
        // A pistol changes nothing: no model is shown.
        {"pistol", 7, -1, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Menu m;
        if (c.stored != -100) prefs::kLastWeapon.Set(c.stored);
        m.Open();
        // Goes through all the models, so a second one left active beside the right one fails as
        // well.
        for (int i = 0; i < WeaponsClass::kCount; ++i)
            EXPECT_EQ(m.menu->weapons[size_t(i)].weaponModel->activeSelf(), i == c.shown) << i;
        EXPECT_EQ(m.logs.Contains("Stored lastWeapon", LogLevel::Warning), c.warned);
    }
}

// The press is followed through everything it touches: funds, ownership key, status window, offer,
// record, model, list, button and event.
TEST(MainMenuPurchase, ChargesOnceAndTheButtonSaysOwnedAtOnce) {
    struct Case {
        const char* name;
        int funds;
        bool god;
        int weapon;
        int fundsAfter;
        // True only if this press made the purchase. It is false for the pistol, which is refused
        // as already owned although its ownership key was never set.
        bool bought;
        const char* status;  // nullptr: the status window stays shut
        bool offer;          // the rewarded-video offer opened
    };
    // Weapon 4 costs 400, so 400 leaves 0 and 399 is refused one short. Weapon 0 costs 2000, and
    // god mode skips the check but still charges: 100 - 2000 = -1900.
    const Case cases[] = {
        {"exact_funds", 400, false, 4, 0, true, "Weapon Unlocked for One time", false},
        {"one_short", 399, false, 4, 399, false, nullptr, true},
        {"god_mode_goes_negative", 100, true, 0, -1900, true, "Weapon Unlocked for One time", false},
        {"pistol_already_owned", 1000, false, 7, 1000, false, "purchase Failed you already purchased ",
         false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Menu m;
        prefs::kTotalFunds.Set(c.funds);
        m.Open();
        // A static member outlives the menu, so each case assigns it and does not inherit the
        // value of the case before.
        MainMenu::godMode = c.god;
        // The list is opened first, so finding it closed further down can only come from the
        // purchase.
        m.menu->weaponsContainer->SetActive(true);
        m.menu->OnWeaponPress(c.weapon);
        EXPECT_EQ(prefs::kTotalFunds.Get(), c.fundsAfter);
        EXPECT_EQ(prefs::kWeaponOwned.Get(c.weapon) == prefs::kPurchased, c.bought);
        EXPECT_EQ(m.menu->purchaseStatusWindow->activeSelf(), c.status != nullptr);
        if (c.status) {
            EXPECT_EQ(m.menu->statusString->text, c.status);
        }
        EXPECT_EQ(m.menu->RewardedPanal->activeSelf(), c.offer);
        if (c.bought) {
            EXPECT_TRUE(m.menu->wpClass.wConf[size_t(c.weapon)].en);
            EXPECT_TRUE(m.menu->weapons[size_t(c.weapon)].weaponModel->activeSelf());
            EXPECT_FALSE(m.menu->weaponsContainer->activeSelf());
            // No frame has run since the press, so the label must have been changed by the
            // purchase and not by the button's timed check.
            EXPECT_EQ(m.Label(c.weapon), "Owned") << "at once, not at the next check";
            EXPECT_FALSE(m.buttons[size_t(c.weapon)]->Button->interactable());
            // Read before the second press. The event must carry the funds left after the charge,
            // not those before it.
            auto events = GameEvents::OfType("purchase");
            ASSERT_EQ(events.size(), 1u);
            EXPECT_EQ(events[0].fields["funds"], c.fundsAfter);
            // A second press charges nothing.
            m.menu->OnWeaponPress(c.weapon);
            EXPECT_EQ(prefs::kTotalFunds.Get(), c.fundsAfter);
            EXPECT_EQ(m.menu->statusString->text, "purchase Failed you already purchased ");
            m.store.Reopen();
            EXPECT_EQ(prefs::kTotalFunds.Get(), c.fundsAfter) << "saved";
            std::string error;
            // The record in the store must know of the purchase too, or the weapon would be
            // enabled only until the next start. The cast below relies on Decode being given a
            // WeaponsClass to fill.
            auto stored = Constants::Decode(prefs::kWeaponsClass.Get(), WeaponsClass(), error);
            ASSERT_NE(stored, nullptr) << error;
            EXPECT_TRUE(static_cast<WeaponsClass&>(*stored).wConf[size_t(c.weapon)].en);
        }
    }
}

// Calls the purchase step directly, without a press. It returns whether the weapon was bought and
// leaves the funds alone when they fall short. Weapon 8 costs 300, so 500 becomes 200.
TEST(MainMenuPurchase, BuyConfirmedOwnsTheWeaponInTheRecord) {
    Menu m;
    prefs::kTotalFunds.Set(500);
    m.Open();
    EXPECT_FALSE(m.menu->buyConfirmed(0)) << "2000 is more than 500";
    EXPECT_EQ(prefs::kTotalFunds.Get(), 500);
    EXPECT_TRUE(m.menu->buyConfirmed(8));
    EXPECT_EQ(prefs::kTotalFunds.Get(), 200);
    EXPECT_TRUE(m.menu->wpClass.wConf[8].avail);
    // The press comes after the direct purchase, so it has to be refused on the strength of what
    // buyConfirmed() recorded.
    m.menu->OnWeaponPress(8);
    EXPECT_EQ(m.menu->statusString->text, "purchase Failed you already purchased ");
}

// An owned weapon reads "Owned" and cannot be pressed. Otherwise the price decides: with 450,
// weapon 4 at 400 reads "Buy" and weapon 5 at 550 reads "Watch Ad".
TEST(WeaponsManager, LabelsFollowOwnershipAndFundsFromTheFifthSecondOn) {
    Menu m;
    prefs::kTotalFunds.Set(450);
    prefs::kWeaponOwned.Set(3, prefs::kPurchased);
    m.Open();
    EXPECT_EQ(m.Label(3), "Owned");
    EXPECT_FALSE(m.buttons[3]->Button->interactable());
    EXPECT_EQ(m.Label(4), "Buy") << "400";
    EXPECT_EQ(m.Label(5), "Watch Ad") << "550";
    // Written straight to the store, past the menu, so that only the buttons' own timed check can
    // notice it.
    prefs::kTotalFunds.Set(600);
    m.engine.RunFrames(60);  // a second: not yet checked again
    EXPECT_EQ(m.Label(5), "Watch Ad");
    // Together with the 60 frames above this makes six seconds at 60 frames a second, enough to
    // pass the check at the fifth.
    m.engine.RunFrames(5 * 60);
    EXPECT_EQ(m.Label(5), "Buy");
    // Pressed through the button itself, which proves that it is connected to the purchase: 600 -
    // 550 leaves 50.
    m.buttons[5]->Button->Press();
    EXPECT_EQ(prefs::kTotalFunds.Get(), 50);
    EXPECT_EQ(m.Label(5), "Owned");
    m.buttons[0]->Button->Press();  // "Watch Ad" opens the offer
    EXPECT_TRUE(m.menu->RewardedPanal->activeSelf());
}

TEST(WeaponsManager, AButtonShownAgainReadsWhatIsTrueNow) {
    Menu m;
    prefs::kTotalFunds.Set(450);
    m.Open();
    ASSERT_EQ(m.Label(4), "Buy");
    // Bought while its list was shut (the purchase closes the list).
    m.buttons[4]->gameObject()->SetActive(false);
    prefs::kWeaponOwned.Set(4, prefs::kPurchased);
    m.buttons[4]->gameObject()->SetActive(true);
    // No frame has run since the button was shown, so the label has to be refreshed by the showing
    // itself.
    EXPECT_EQ(m.Label(4), "Owned");
}

// The logo fades to 0.1 behind a side panel and returns to 1 on the main one. Opening one panel
// shuts the one before.
TEST(MainMenuPanels, EachSwitchRunsOncePerOpenPanelAndDimsTheLogo) {
    Menu m;
    m.Open();
    m.menu->OpenWeaponsContainer();
    EXPECT_TRUE(m.menu->weaponsContainer->activeSelf());
    EXPECT_FLOAT_EQ(m.menu->logo->color.a, 0.1f);
    EXPECT_EQ(m.menu->CurrentPanel(), "weapons");
    m.menu->OpenLevelsContainer();
    EXPECT_TRUE(m.menu->levelsContainer->activeSelf());
    EXPECT_FALSE(m.menu->weaponsContainer->activeSelf());
    m.menu->OpenMainPanel();
    EXPECT_EQ(m.menu->CurrentPanel(), "main");
    EXPECT_FLOAT_EQ(m.menu->logo->color.a, 1.0f);
    std::vector<std::string> panels;
    for (const GameEvent& e : GameEvents::OfType("menu_panel"))
        panels.push_back(e.fields["panel"]);
    // Three switches give exactly three events in order. A switch that ran twice would add a
    // duplicate, and one logged for the panel shown at the start would come first.
    EXPECT_EQ(panels, (std::vector<std::string>{"weapons", "levels", "main"}));
}

// The gain falls into bands: above 0.75 picks the first toggle, above 0.5 up to 0.75 the second,
// and 0.5 the third. The logged gain is that of the band, so 0.76 is reported as 1.
TEST(MainMenuSettings, TheResolutionToggleFollowsTheStoredGain) {
    struct Case {
        float gain;
        int toggle;
        const char* line;
    };
    const Case cases[] = {
        {1.0f, 0, "resolGain = 1f"},     {0.76f, 0, "resolGain = 1f"},  {0.75f, 1, "resolGain = 0.75f"},
        {0.51f, 1, "resolGain = 0.75f"}, {0.5f, 2, "resolGain = 0.5f"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.gain);
        Menu m;
        prefs::kVersion.Set(MainMenu::gameVersion);
        prefs::kResolGain.Set(c.gain);
        prefs::kRTShadows.Set(1);
        m.Open();
        // Made visible first, to show that opening the settings hides it.
        m.menu->restartButton->SetActive(true);
        m.menu->OpenSettings();
        // Exactly one of the three may be on.
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(m.menu->resolSettings[size_t(i)]->isOn(), i == c.toggle) << i;
        EXPECT_TRUE(m.logs.Contains(c.line));
        EXPECT_FALSE(m.menu->restartButton->activeSelf());
        EXPECT_TRUE(m.menu->rtShadows->isOn());
        // Its key was never set, unlike that of the shadows above, so it shows the default.
        EXPECT_FALSE(m.menu->showFPS->isOn());
    }
}

// Each of the three changes has to reach the store, be saved without further action and leave one
// event.
TEST(MainMenuSettings, TogglesAndTheGainAreStoredAndSaved) {
    Menu m;
    m.Open();
    m.menu->showFPS->SetIsOn(true);
    m.menu->rtShadows->SetIsOn(true);
    // Only the gain is followed by a check of the restart button, which OpenSettings() hides
    // again.
    m.menu->GraphicSetting(0.75f);
    EXPECT_TRUE(m.menu->restartButton->activeSelf());
    EXPECT_TRUE(m.logs.Contains("Settings resolGain: 0.75"));
    m.store.Reopen();
    EXPECT_EQ(prefs::kShowFPS.Get(), 1);
    EXPECT_EQ(prefs::kRTShadows.Get(), 1);
    EXPECT_FLOAT_EQ(prefs::kResolGain.Get(), 0.75f);
    EXPECT_EQ(GameEvents::OfType("setting").size(), 3u);
}

// Going back from 0 gives 9 and going on from 9 gives 0. The choice is stored as it is made, not
// when the panel closes.
TEST(MainMenuSkins, ArrowsWrapAroundTheTenSkins) {
    Menu m;
    m.Open();
    m.menu->skinMinus();
    EXPECT_EQ(m.menu->playerSkin, 9);
    EXPECT_EQ(prefs::kPlayerSkin.Get(), 9);
    m.menu->skinPlus();
    EXPECT_EQ(m.menu->playerSkin, 0);
    m.menu->skinPlus();
    EXPECT_EQ(prefs::kPlayerSkin.Get(), 1);
}

// The limit itself is not enough: kGodTaps taps change nothing, one more flips the mode.
TEST(MainMenuGodMode, FlipsOnlyAfterMoreTapsThanTheThresholdInOnePeriod) {
    struct Case {
        int taps;
        bool on;
    };
    for (const Case& c : {Case{MainMenu::kGodTaps, false}, Case{MainMenu::kGodTaps + 1, true}}) {
        SCOPED_TRACE(c.taps);
        Menu m;
        m.Open();
        for (int i = 0; i < c.taps; ++i)
            m.menu->godModeEnabler();
        // The taps all fell before this first frame. Running a full period and two frames more
        // reaches the moment when they are counted up.
        m.engine.RunFrames(int(MainMenu::kGodPeriod * 60) + 2);
        EXPECT_EQ(MainMenu::godMode, c.on);
        EXPECT_EQ(m.menu->Version->text == "GOD mode ON", c.on);
        m.store.Reopen();
        // The mode is stored and saved as well, so it would last beyond this run.
        EXPECT_EQ(prefs::kGodmode.Get(), c.on ? 1 : 0);
    }
}

TEST(MainMenuReset, TheChordBacksTheStoreUpThenWipesItKeepingTheNewestThree) {
    Menu m;
    prefs::kTotalFunds.Set(777);
    prefs::kResult.Set("map1", "5;0;0");
    m.Open();
    const std::string dir = m.store.dir();
    // One round more than the number of backups kept, so the oldest has to be dropped.
    for (int round = 0; round < PreferencesBackups::kKeep + 1; ++round) {
        // A different total each round tells the backups apart: the last one must hold 777 +
        // kKeep.
        prefs::kTotalFunds.Set(777 + round);
        PreferencesStore::Save();
        for (KeyCode k : MainMenu::kResetChord)
            m.script().PressKey(k);
        // Held until the watcher's next check has seen them.
        const int wipes = m.logs.Count(LogLevel::Error);
        // Stops at the first new error line, which the wipe logs. The limit of one period and five
        // frames ends the loop if no wipe comes, and the key check below then fails.
        for (int f = 0; f < int(MainMenu::kGodPeriod * 60) + 5 && m.logs.Count(LogLevel::Error) == wipes; ++f)
            m.engine.Frame();
        // The keys are let go and a frame is run so that the next round counts as a new press. A
        // chord that stays down wipes only once.
        for (KeyCode k : MainMenu::kResetChord)
            m.script().ReleaseKey(k);
        m.engine.RunFrames(1);
        EXPECT_FALSE(PreferencesStore::HasKey("totalFunds")) << round;
    }
    EXPECT_TRUE(m.logs.Contains("Flush local stat", LogLevel::Error));
    // The list runs from oldest to newest, so back() is the latest backup.
    auto backups = PreferencesBackups::List(dir);
    ASSERT_EQ(backups.size(), size_t(PreferencesBackups::kKeep));
    auto newest = Preferences::Read((std::filesystem::path(dir) / "backups" / backups.back()).string());
    EXPECT_EQ(std::get<int32_t>(newest.values.at("totalFunds")), 777 + PreferencesBackups::kKeep);
    m.store.Reopen();
    EXPECT_FALSE(PreferencesStore::HasKey("result_map1")) << "the wipe was saved";
    std::string error;
    ASSERT_TRUE(PreferencesBackups::Restore(PreferencesStore::Current(), dir, backups.back(), error))
        << error;
    EXPECT_EQ(prefs::kTotalFunds.Get(), 777 + PreferencesBackups::kKeep);
    // A name that leads out of the backups folder is refused.
    EXPECT_FALSE(PreferencesBackups::Restore(PreferencesStore::Current(), dir, "../x", error));
}

// Counts the lines where Contains() could only say that there is one, so a second wipe can be
// seen.
int FlushLines(const LogCapture& logs) {
    int n = 0;
    for (const LogCapture::Line& l : logs.Lines())
        n += l.level == LogLevel::Error && l.text.find("Flush local stat") != std::string::npos;
    return n;
}

// Holds all keys of the chord for the given time at 60 frames a second, with part frames cut off.
// The last frame lets the release be noticed before the next call.
void HoldChord(Menu& m, float seconds) {
    for (KeyCode k : MainMenu::kResetChord)
        m.script().PressKey(k);
    m.engine.RunFrames(int(seconds * 60));
    for (KeyCode k : MainMenu::kResetChord)
        m.script().ReleaseKey(k);
    m.engine.RunFrames(1);
}

TEST(MainMenuReset, AChordHeldLongWipesOnceAndTheBackupKeepsWhatWasThere) {
    Menu m;
    prefs::kTotalFunds.Set(777);
    m.Open();
    PreferencesStore::Save();
    const std::string dir = m.store.dir();
    // Long enough for a watcher that checked only whether the keys are down to fire more than
    // once.
    HoldChord(m, 13.0f);
    EXPECT_EQ(FlushLines(m.logs), 1);
    EXPECT_FALSE(PreferencesStore::HasKey("totalFunds"));
    auto backups = PreferencesBackups::List(dir);
    ASSERT_EQ(backups.size(), 1u);

    // A new press wipes again, but an empty store has nothing to back up.
    HoldChord(m, MainMenu::kGodPeriod + 0.1f);
    EXPECT_EQ(FlushLines(m.logs), 2);
    EXPECT_EQ(m.menu->statusString->text, "Saved data wiped");
    // The list is unchanged, so the empty store did not push the useful backup out.
    EXPECT_EQ(PreferencesBackups::List(dir), backups);
    std::string error;
    ASSERT_TRUE(PreferencesBackups::Restore(PreferencesStore::Current(), dir, backups[0], error)) << error;
    EXPECT_EQ(prefs::kTotalFunds.Get(), 777);
}

// Wiping depends on a backup. Each case takes away one condition for making it, and the old total
// must still be there in the end.
TEST(MainMenuReset, AStoreThatCannotBeBackedUpIsNotWiped) {
    using testing::FaultVfs;
    struct Case {
        const char* what;
        // Puts the obstacle in place. It runs on a saved store, before the menu opens.
        void (*block)(Menu&);
        const char* status;
    };
    const Case cases[] = {
        {"a file where the backups go",
         [](Menu& m) {
             // A plain file already has the folder's name, so the folder cannot be made.
             std::ofstream(std::filesystem::path(m.store.dir()) / PreferencesBackups::kFolder)
                 << "in the way";
         },
         "Saved data not wiped: no copy of it could be kept"},
        {"a store that could not be read at start",
         [](Menu& m) {
             // The flag must be set before reopening, because it is the reading at that moment
             // that has to fail.
             FaultVfs::unreadable = true;
             m.store.Reopen();
         },
         "Saved data not wiped: it cannot be read right now"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Declared before the menu, so it is constructed first and destroyed last.
        FaultVfs vfs;
        Menu m;
        prefs::kTotalFunds.Set(777);
        PreferencesStore::Save();
        c.block(m);
        m.Open();
        HoldChord(m, MainMenu::kGodPeriod + 0.1f);
        // The flush line is logged for a refused reset too. It shows only that the chord was
        // noticed; the next line shows how it ended.
        EXPECT_EQ(FlushLines(m.logs), 1);
        EXPECT_TRUE(m.logs.Contains("Store not wiped", LogLevel::Error));
        EXPECT_EQ(m.menu->statusString->text, c.status);
        FaultVfs::unreadable = false;
        // Saving again before reopening brings out a store that was emptied in memory: it would be
        // written over the file, and 777 would be gone.
        PreferencesStore::Save();
        m.store.Reopen();
        EXPECT_EQ(prefs::kTotalFunds.Get(), 777);
    }
}

// A kill at any change to a file during the reset leaves the store whole, or wiped with a
// backup in the list that restores every value.
TEST(MainMenuReset, AKillAtAnyMomentOfTheResetLosesNothing) {
    using testing::FaultVfs;
    FaultVfs vfs;
    ScopedPreferencesStore scope;
    const std::string dir = scope.dir();
    prefs::kTotalFunds.Set(777);
    prefs::kResult.Set("map1", "5;0;0");
    ASSERT_TRUE(PreferencesStore::Save());
    const auto progress = PreferencesStore::Current().Entries();
    // The parent gives up its store, and the child opens the same folder for itself.
    PreferencesStore::Exchange(nullptr);
    // Starts as "killed" so that the loop is entered.
    int outcome = FaultVfs::kKilledExit;
    // Each round kills the reset one file change later. Once the number is higher than the changes
    // a reset makes, the child ends normally with 0 and the loop stops; 300 is only a limit.
    for (int change = 1; outcome == FaultVfs::kKilledExit && change < 300; ++change) {
        SCOPED_TRACE("killed at change " + std::to_string(change));
        // Clears what the round before left, so the count of one backup below is about this round
        // alone.
        std::filesystem::remove_all(std::filesystem::path(dir) / PreferencesBackups::kFolder);
        // Run in a child process so that the kill ends only that. The kill is armed after the
        // store has been opened, just before the reset.
        outcome = FaultVfs::InChild([&] {
            PreferencesStore::Exchange(Preferences::Open(dir));
            FaultVfs::killAtChange = change;
            MainMenu::ResetStore();
        });
        ASSERT_TRUE(outcome == 0 || outcome == FaultVfs::kKilledExit) << outcome;
        auto store = Preferences::Open(dir);
        std::vector<std::string> backups = PreferencesBackups::List(dir);
        // A backup that is listed must be complete, even if the kill came before the wipe.
        // Restoring into a store in memory leaves the folder untouched.
        for (const std::string& name : backups) {
            auto restored = Preferences::InMemory();
            std::string error;
            ASSERT_TRUE(PreferencesBackups::Restore(*restored, dir, name, error)) << error;
            EXPECT_EQ(restored->Entries(), progress);
        }
        // There are only two allowed outcomes: every value still there, or none of them and one
        // backup to bring them back.
        if (store->Entries() != progress) {
            EXPECT_TRUE(store->Entries().empty()) << "a partial wipe";
            EXPECT_EQ(backups.size(), 1u) << "wiped without a backup";
            // The next start finds the store as the last run left it.
            for (const auto& [key, value] : progress)
                store->Set(key, value);
            ASSERT_TRUE(store->Save());
        }
    }
    // Shows that the loop ended with a full reset and not at its limit, so no later moment was
    // left untried.
    EXPECT_EQ(outcome, 0) << "the reset never ran to its end";
}

}  // namespace
}  // namespace us
