/*
 * Drives PlayGamesController against a scripted social platform that counts sign-ins, records
 * reports and can hold its answers back. The controller signs in when created, and a report or
 * screen asked for while signed out starts a further sign-in and goes ahead only if that succeeds.
 * Scripted answers are used up in order, one per sign-in, so each test must count the start-up
 * sign-in first. Sign-ins succeed once the list runs out.
 */
#include <gtest/gtest.h>

#include "game/services/GPGSIds.h"
#include "game/services/PlayGamesController.h"
#include "platform/services/Social.h"
#include "tests/game/GameFixture.h"

namespace us::test {
namespace {

using platform::ScriptedSocialPlatform;
using platform::Social;

struct World : GameFixture {
    std::shared_ptr<ScriptedSocialPlatform> games = std::make_shared<ScriptedSocialPlatform>();
    // Must come before MakeController, as the controller signs in as soon as it is created.
    World() { Social::Configure(games); }
    PlayGamesController* MakeController(const std::string& name = "games") {
        return GameObject::Create(name)->AddComponent<PlayGamesController>();
    }
};

TEST(PlayGames, SignsInOnCreationAndLogsTheOutcome) {
    World w;
    w.games->signInAnswers = {false};
    w.MakeController();
    EXPECT_EQ(w.games->signIns, 1);
    EXPECT_TRUE(w.logs.Contains("Authenticate False"));
}

TEST(PlayGames, SignedOutReportStartsASignInAndReportsOnSuccessOnly) {
    struct Case {
        bool signInOk;
        std::vector<std::string> reports;
    } cases[] = {
        {true, {"progress achievement_first_blood 1"}},
        {false, {}},
    };
    for (auto& c : cases) {
        World w;
        w.games->signInAnswers = {false, c.signInOk};  // the start-up sign-in fails
        PlayGamesController* pgc = w.MakeController();
        pgc->IncrementAchievement(GPGSIds::achievement_first_blood, 1.0);
        // The start-up attempt plus the one begun by the report.
        EXPECT_EQ(w.games->signIns, 2);
        EXPECT_EQ(w.games->reports, c.reports);
        EXPECT_EQ(w.logs.Contains("ReportProgress True"), c.signInOk);
    }
}

TEST(PlayGames, EachSignedOutReportStartsItsOwnSignIn) {
    World w;
    w.games->signInAnswers = {false};
    w.games->deferred = true;  // sign-ins answer later, as the service does
    PlayGamesController* pgc = w.MakeController();
    w.games->Deliver();
    // A zombie death: four achievements and the leaderboard.
    for (auto id : {GPGSIds::achievement_first_blood, GPGSIds::achievement_intern_hunter,
                    GPGSIds::achievement_unstoppable, GPGSIds::achievement_pro_killer})
        pgc->IncrementAchievement(id, 1.0);
    pgc->ReportLeaderboard(GPGSIds::leaderboard_zombie_slayer, 7);
    // One at start-up, four for the achievements and one for the leaderboard: waiting requests do
    // not share a sign-in.
    EXPECT_EQ(w.games->signIns, 6);
    EXPECT_TRUE(w.games->reports.empty());
    w.games->Deliver();  // the sign-ins succeed; each sends its own report
    EXPECT_EQ(w.games->reports.size(), 5u);
    EXPECT_EQ(w.games->reports.back(), "score leaderboard_zombie_slayer 7");
    // The reports are answered late as well, so their outcome is logged only after this further
    // delivery.
    w.games->Deliver();
    EXPECT_TRUE(w.logs.Contains("ReportScore True"));
}

TEST(PlayGames, ASecondControllerDoesNothingAndTheFirstSurvivesLoads) {
    World w;
    SceneManager::ClearBuild();
    SceneManager::AddToBuild("menu", [](Scene&) {});
    PlayGamesController* first = w.MakeController("first");
    w.MakeController("second");
    EXPECT_EQ(PlayGamesController::instance.get(), first);
    // The second controller must not sign in, even though it was created.
    EXPECT_EQ(w.games->signIns, 1);
    SceneManager::LoadScene(0);
    w.engine.Frame();
    EXPECT_TRUE(PlayGamesController::instance);
    EXPECT_EQ(GameObject::Find("second"), nullptr);
    SceneManager::ClearBuild();
}

TEST(PlayGames, ScreensShowOnlyWhenSignedIn) {
    World w;
    // In order: start-up fails, the achievements request fails, the leaderboard request succeeds.
    // The last call finds the player signed in, so the count stays at 3.
    w.games->signInAnswers = {false, false, true};
    PlayGamesController* pgc = w.MakeController();
    pgc->ShowAchivements();
    EXPECT_EQ(w.games->achievementScreens, 0);
    pgc->ShowLeaderboard();
    EXPECT_EQ(w.games->leaderboardScreens, 1);
    pgc->ShowAchivements();  // signed in now: no further sign-in
    EXPECT_EQ(w.games->signIns, 3);
    EXPECT_EQ(w.games->achievementScreens, 1);
}

}  // namespace
}  // namespace us::test
