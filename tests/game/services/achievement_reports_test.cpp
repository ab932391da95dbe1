// What the games service hears from play: each kind of kill, hit, perk and victory, played on
// the player's rig with zombies before it, against the achievements and scores reported; and
// the desktop's records of a kill, on disk once the kill's frame has ended.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "content/zombies/ZombieTemplates.h"
#include "engine/navigation/NavigationSystem.h"
#include "game/services/GPGSIds.h"
#include "game/services/PlayGamesController.h"
#include "platform/services/Social.h"
#include "tests/CaseNames.h"
#include "tests/game/perks/PerkFixture.h"
#include "tests/game/zombies/ZombieFixture.h"

namespace us::test {
namespace {

using G = GPGSIds;

struct Reports : PerkFixture {
    // Kept here as well as handed to Social, so that a test can read the reports afterwards. It is
    // built before the constructor body runs, which passes it on.
    std::shared_ptr<platform::ScriptedSocialPlatform> games =
        std::make_shared<platform::ScriptedSocialPlatform>();

    Reports() {
        // The templates must be registered before Zombie can instantiate one, and the platform
        // configured before PlayGamesController exists, since that component signs in when it
        // starts. Clearing the reports last leaves the list empty for the action under test.
        content::RegisterZombieTemplates();
        NavigationSystem::Current()->Build();
        platform::Social::Configure(games);
        GameObject::Create("PlayGames")->AddComponent<PlayGamesController>();
        games->reports.clear();  // the sign-in at start is no report
    }
    // A zombie 20 m ahead of the player, facing it.
    ZombieManager* Zombie(float x = 0) {
        GameObject* z = Resources::Instantiate("ZMan_mult_mob", {x, 0, 20}, math::Euler(0, 180, 0));
        Frames(2);
        return z->GetComponent<ZombieManager>();
    }
    // Charges, opens the panel and picks the perk. It adds no waiting time of its own, so the perk
    // cases expect their report by the time the click has been handled.
    void Perk(int perk) {
        Charge();
        TogglePanel();
        Click(perk);
    }
    void Shoot(ZombieManager* zm, int part, int code) {
        // The qualified name matters: a plain Shoot would find this method again and recurse
        // without end.
        ZombieFixture::Shoot(zm, part, code);
        Seconds(2);  // past a delayed death
    }
};

// The text the scripted platform records for a progress report, with the value 1.
std::string Achieved(const char* id) {
    return std::string("progress ") + id + " 1";
}
// A zombie's death: its four achievements and the level's kills as the score.
std::vector<std::string> Death(int killsSoFar) {
    // The four achievements are reported again at each death, while the score carries the running
    // total. Two kills therefore give ten reports, the scores being 1 and 2.
    return {Achieved(G::achievement_first_blood), Achieved(G::achievement_intern_hunter),
            Achieved(G::achievement_unstoppable), Achieved(G::achievement_pro_killer),
            "score " + std::string(G::leaderboard_zombie_slayer) + " " + std::to_string(killsSoFar)};
}
// Lets a case write its expected list as a sum, such as a death plus a headshot's extras. The left
// list is taken by value and extended, so neither operand changes.
std::vector<std::string> operator+(std::vector<std::string> a, const std::vector<std::string>& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// One case: what is played on a fresh rig, and each report it must cause. The order of `reported`
// is free, but repeats count.
struct Action {
    const char* name;
    std::function<void(Reports&)> play;
    std::vector<std::string> reported;
};
// GoogleTest finds this by the argument's type and prints the case's name when a test fails.
void PrintTo(const Action& c, std::ostream* os) {
    *os << c.name;
}

class AchievementReports : public ::testing::TestWithParam<Action> {};

TEST_P(AchievementReports, ReachTheGamesServiceAsTheyHappen) {
    const Action& c = GetParam();
    Reports w;
    c.play(w);
    // Both lists are sorted, as the order of reports within a kill is not part of the promise.
    // Comparing them whole means that an unexpected or doubled report fails just like a missing
    // one.
    std::vector<std::string> got = w.games->reports, want = c.reported;
    std::sort(got.begin(), got.end());
    std::sort(want.begin(), want.end());
    EXPECT_EQ(got, want);
}

// A goal of 1 makes the single kill win the level. The stored map counts from 0: 0 gives the first
// ruler achievement and 2 the third, while 5 has none and leaves just the death's reports.
void WinOnMap(Reports& w, int lastMap) {
    prefs::kLastMap.Set(lastMap);
    ZSpawner::zombiesGoal = 1;
    w.Shoot(w.Zombie(), kUpTorso, 44);
}

// Several cases come in pairs that mark a boundary: a forearm counts as a limb and a shoulder does
// not, a grenade's kill earns air support and the redeemer's does not. An empty list means that
// nothing at all may be reported.
INSTANTIATE_TEST_SUITE_P(Play, AchievementReports,
                         ::testing::Values(Action{"a kill in the chest",
                                                  [](Reports& w) { w.Shoot(w.Zombie(), kUpTorso, 44); },
                                                  Death(1)},
                                           Action{"a second kill scores two",
                                                  [](Reports& w) {
                                                      // Each zombie is created just before its shot, and
                                                      // Shoot waits 2 s, so the first death is over before
                                                      // the second zombie appears.
                                                      w.Shoot(w.Zombie(-3), kUpTorso, 44);
                                                      w.Shoot(w.Zombie(3), kHips, 440);
                                                  },
                                                  Death(1) + Death(2)},
                                           Action{"a headshot kill",
                                                  [](Reports& w) { w.Shoot(w.Zombie(), kHead, 442); },
                                                  Death(1) +
                                                      std::vector{Achieved(G::achievement_skull_crusher),
                                                                  Achieved(G::achievement_zombie_destroyer)}},
                                           Action{"a hit on a forearm, a thigh and a lower leg",
                                                  [](Reports& w) {
                                                      // One zombie takes all three hits and must survive
                                                      // them, since the list holds three limb reports and
                                                      // no death.
                                                      ZombieManager* zm = w.Zombie();
                                                      for (int part : {kLeftArm, kRightUpLeg, kLeftLeg})
                                                          w.Shoot(zm, part, 38);
                                                  },
                                                  std::vector<std::string>(
                                                      3, Achieved(G::achievement_limb_breaker))},
                                           Action{"a hit on a shoulder breaks no limb for the count",
                                                  [](Reports& w) { w.Shoot(w.Zombie(), kLeftShoulder, 38); },
                                                  {}},
                                           Action{"a sniper burst takes the limbs but counts only the kill",
                                                  [](Reports& w) { w.Shoot(w.Zombie(), kUpTorso, 50); },
                                                  Death(1)},
                                           Action{
                                               "a grenade blast kill",
                                               [](Reports& w) {
                                                   ZombieManager* zm = w.Zombie();
                                                   Resources::Instantiate(
                                                       w.pm->grenade,
                                                       ZombieFixture::Feet(zm) + Vec3(0, 0.3f, 0),
                                                       math::Identity());
                                                   // Has to cover both the time until the grenade goes
                                                   // off and the zombie's death after it.
                                                   w.Seconds(4.5);
                                               },
                                               Death(1) + std::vector{Achieved(G::achievement_air_support)}},
                                           Action{"the air strike perk",
                                                  [](Reports& w) { w.Perk(PerksProcessor::kAirstrike); },
                                                  {Achieved(G::achievement_air_support)}},
                                           Action{"the undead perk",
                                                  [](Reports& w) { w.Perk(PerksProcessor::kUndead); },
                                                  {Achieved(G::achievement_invinsible_king)}},
                                           Action{
                                               "the fear perk",
                                               [](Reports& w) { w.Perk(PerksProcessor::kFear); },
                                               {}},
                                           Action{"the redeemer kill counts as no grenade blast",
                                                  [](Reports& w) {
                                                      // The steps of Perk written out, so that the zombie
                                                      // can be placed between the charge and the panel.
                                                      // The 3 s afterwards leave time for the kill to be
                                                      // reported.
                                                      w.Charge();
                                                      w.Zombie();
                                                      w.TogglePanel();
                                                      w.Click(PerksProcessor::kRedeemer);
                                                      w.Seconds(3);
                                                  },
                                                  Death(1)},
                                           Action{
                                               "the winning kill on the first map",
                                               [](Reports& w) { WinOnMap(w, 0); },
                                               Death(1) +
                                                   std::vector{Achieved(G::achievement_zombie_zone_ruler_1)}},
                                           Action{
                                               "the winning kill on the third map",
                                               [](Reports& w) { WinOnMap(w, 2); },
                                               Death(1) +
                                                   std::vector{Achieved(G::achievement_zombie_zone_ruler_3)}},
                                           Action{"the winning kill on a later map",
                                                  [](Reports& w) { WinOnMap(w, 5); }, Death(1)}),
                         PrintedCaseName());

// The kill reported to the desktop's service, which keeps the records in `file`.
struct KillOnDisk {
    // The process id keeps test processes running side by side from sharing a file.
    std::string file =
        (std::filesystem::temp_directory_path() / ("us-games-kill-" + std::to_string(::getpid()) + ".json"))
            .string();
    std::shared_ptr<platform::LocalGamesPlatform> games;

    // Removed beforehand as well, since a file left by an earlier run with the same process id
    // would pass for this kill's records.
    KillOnDisk() { std::filesystem::remove(file); }
    ~KillOnDisk() { std::filesystem::remove(file); }

    // Shoots a zombie dead and runs frames until the one its death was reported in has ended
    // (a shot between frames counts in the next).
    void Play(Reports& w) {
        // Takes the place of the scripted platform that Reports configured, so the Reports object
        // must exist before Play is called.
        games = std::make_shared<platform::LocalGamesPlatform>(file);
        platform::Social::Activate(games);
        games->Authenticate(nullptr);
        ZombieManager* zm = w.Zombie();
        // Not Reports::Shoot, which would run 2 s on. Here the frames are stepped one at a time,
        // to stop right after the one that reported the death.
        ZombieFixture::Shoot(zm, kUpTorso, 44);
        // The limit of 600 frames ends the loop if no death is reported. Play then returns
        // normally, and the callers notice by the progress still being 0.
        for (int i = 0; i < 600; ++i) {
            w.engine.Frame();
            if (games->Progress(G::achievement_first_blood) > 0) break;
        }
    }
    nlohmann::json Read() const {
        std::ifstream in(file);
        // With exceptions off, a missing or half-written file gives a discarded value, which
        // is_object() turns down, so the tests fail with a message instead of a throw.
        return nlohmann::json::parse(in, nullptr, /*allow_exceptions=*/false);
    }
};

TEST(AchievementRecords, AKillsReportsAreWrittenOnceWhenTheirFrameEnds) {
    // Declared before the rig and so destroyed after it, which removes the file last.
    KillOnDisk d;
    Reports w;
    d.Play(w);
    ASSERT_EQ(d.games->Progress(G::achievement_first_blood), 1.0) << "the kill was reported";
    // The four achievements and the score arrive in one frame and are saved together when it ends.
    EXPECT_EQ(d.games->Writes(), 1) << "a death's five reports, one write";
    nlohmann::json j = d.Read();
    ASSERT_TRUE(j.is_object()) << "no records on disk";
    EXPECT_EQ(j["achievements"][G::achievement_pro_killer], 1.0);
    EXPECT_EQ(j["leaderboards"][G::leaderboard_zombie_slayer], 1);
    w.Frames(3);
    EXPECT_EQ(d.games->Writes(), 1) << "quiet frames write nothing";
}

TEST(AchievementRecords, AKillSurvivesARunKilledOnceItsFrameHasEnded) {
    KillOnDisk d;
    // The block runs in a child process. SIGKILL cannot be caught, so whatever is on disk was
    // written by the end of the kill's frame. If the kill was not reported, the child leaves with
    // code 3, which is not the expected signal, and the test fails there.
    EXPECT_EXIT(
        {
            Reports w;
            d.Play(w);
            // Not a step further: no exit save, no destructor, no flush of any kind.
            if (d.games->Progress(G::achievement_first_blood) > 0) std::raise(SIGKILL);
            std::_Exit(3);
        },
        ::testing::KilledBySignal(SIGKILL), "");
    // Read by the parent, whose own `d` has played nothing. The path was chosen before the child
    // started, and the child died without running the destructor that removes the file.
    nlohmann::json j = d.Read();
    ASSERT_TRUE(j.is_object()) << "no records on disk";
    EXPECT_EQ(j["achievements"][G::achievement_first_blood], 1.0) << j.dump();
    EXPECT_EQ(j["leaderboards"][G::leaderboard_zombie_slayer], 1) << j.dump();
}

}  // namespace
}  // namespace us::test
