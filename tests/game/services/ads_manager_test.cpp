// The ads manager as callers and players meet it: the launch flow over every answer of the
// network and of consent, the remote values it takes and refuses, the per-session limits and
// skips, the watchdogs on real time, and that every request ends in exactly one callback.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "content/Content.h"
#include "content/services/AdPanels.h"
#include "engine/ui/Image.h"
#include "game/data/PrefKeys.h"
#include "game/level/GameEvents.h"
#include "game/menus/MainMenu.h"
#include "game/services/AdsManagerAdmob.h"
#include "platform/services/StoreServices.h"
#include "tests/CaseNames.h"
#include "tests/game/GameFixture.h"

namespace us::test {
namespace {

using namespace platform;
using Answer = ScriptedAdverts::Answer;
using Mode = ScriptedConsent::Mode;

// The fixture keeps the same shared pointers it hands to Services, so a test can script an answer
// before or after the launch and then count what the manager asked for.
struct World : GameFixture {
    std::shared_ptr<ScriptedAdverts> ads = std::make_shared<ScriptedAdverts>();
    std::shared_ptr<ScriptedConsent> consent = std::make_shared<ScriptedConsent>();
    std::shared_ptr<ScriptedRemoteConfig> remote = std::make_shared<ScriptedRemoteConfig>();
    std::shared_ptr<ScriptedUpdates> updates = std::make_shared<ScriptedUpdates>();
    std::shared_ptr<ScriptedReview> review = std::make_shared<ScriptedReview>();

    World() {
        consent->mode = Mode::Obtained;
        prefs::kReview.Set(1);  // no review prompt in place of an advert unless a test asks
    }
    // Has to run before a manager exists, because the launch flow goes through these services
    // without any further call from the test.
    void Configure() { Services::Configure({ads, consent, remote, updates, review}); }
    // A manager with its loading panel, its launch flow run to the end.
    AdsManagerAdmob* Launch(bool withPanel = true) {
        Configure();
        AdsManagerAdmob* m = withPanel ? content::CreateAdsManager()->GetComponent<AdsManagerAdmob>()
                                       : GameObject::Create("AdsManager")->AddComponent<AdsManagerAdmob>();
        // At 60 frames a second the cap is 30 seconds, which leaves room for a network that never
        // answers and an app-open request that must end by timeout.
        engine.RunUntil([m] { return m->LaunchDone(); }, 60 * 30);
        return m;
    }
    // A manager without a panel counts as panel off, so the check also works after Launch(false).
    bool PanelOn(AdsManagerAdmob* m) const {
        return m->LoadingPanel && m->LoadingPanel->gameObject()->activeSelf();
    }
    void Seconds(double s) { engine.RunSeconds(s); }
    // Gives each ad_failed event as kind and reason in the order logged, for example "interstitial
    // limit". Callers that take back() must know that at least one failure was logged.
    static std::vector<std::string> Failures() {
        std::vector<std::string> out;
        for (auto& e : GameEvents::OfType("ad_failed"))
            out.push_back(e.fields["kind"].get<std::string>() + " " + e.fields["reason"].get<std::string>());
        return out;
    }
};

// ---- the launch flow ----

struct LaunchCase {
    const char* name;
    Answer ads;
    Mode consent;
    std::vector<std::string> steps;
    bool appOpenShown;
    // Empty means that no ad_failed event of any kind may appear during the launch.
    std::string failure;  // the app-open advert's, if any
};
// GoogleTest finds this overload by argument-dependent lookup, so a failing case prints its name
// rather than its raw bytes.
void PrintTo(const LaunchCase& c, std::ostream* os) {
    *os << c.name;
}

// The app_open step records the attempt, not a shown advert: the no-fill and timeout cases expect
// this same list.
const std::vector<std::string> kServed = {"remote_config", "update_check", "consent",
                                          "initialise",    "app_open",     "done"};
const std::vector<std::string> kNoAdverts = {"remote_config", "update_check", "consent", "done"};
// Offline, the flow still initialises but leaves out the app_open step. The refusal is logged all
// the same, as an app_open failure with kNoNetwork.
const std::vector<std::string> kNoNetworkAtAll = {"remote_config", "update_check", "consent", "initialise",
                                                  "done"};

class LaunchFlow : public ::testing::TestWithParam<LaunchCase> {};

// Loads scene 0 instead of calling Launch, so the manager comes from the scene itself and the menu
// behind the panel can be checked too.
TEST_P(LaunchFlow, RunsItsStepsInOrderAndAlwaysReachesTheMenu) {
    const LaunchCase& c = GetParam();
    World w;
    content::RegisterAll();
    w.ads->answer = c.ads;
    w.consent->mode = c.consent;
    w.Configure();
    SceneManager::LoadScene(0);
    // Instance is tested first because the manager may not exist yet in the first frames after the
    // load is asked for.
    w.engine.RunUntil([] { return AdsManagerAdmob::Instance && AdsManagerAdmob::Instance->LaunchDone(); },
                      60 * 30);
    AdsManagerAdmob* m = AdsManagerAdmob::Instance.get();
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->launchSteps, c.steps);
    // Expected in every case, including those where no advert was shown, so this flag cannot be
    // read as proof that an advert was on screen.
    EXPECT_TRUE(m->OpenAppShownInSession);
    EXPECT_FALSE(w.PanelOn(m)) << "the menu is under the loading panel";
    EXPECT_TRUE(MainMenu::instance);
    EXPECT_EQ(GameEvents::OfType("ad_shown").size(), c.appOpenShown ? 1u : 0u);
    EXPECT_EQ(w.Failures(), c.failure.empty() ? std::vector<std::string>{}
                                              : std::vector<std::string>{"app_open " + c.failure});
    // Adverts come only after an answer that allows them.
    bool allowed =
        c.consent != Mode::Required && c.consent != Mode::InfoError && c.consent != Mode::FormError;
    // Mode::Refuse counts as allowed: a refusal still initialises the network, which then serves
    // non-personalised adverts. Only a missing answer or an error keeps it from starting.
    EXPECT_EQ(w.ads->Count("init"), allowed ? 1 : 0);
}

// Most rows vary either the network under a consent that allows adverts or the consent under
// Answer::Fill, so a failing row points to one side. The Delay row and the last one cross the two.
INSTANTIATE_TEST_SUITE_P(
    AnswersAndConsent, LaunchFlow,
    ::testing::Values(
        LaunchCase{"fill, answered before", Answer::Fill, Mode::Obtained, kServed, true, ""},
        LaunchCase{"fill, accepted now", Answer::Fill, Mode::Accept, kServed, true, ""},
        LaunchCase{"fill, refused now", Answer::Fill, Mode::Refuse, kServed, true, ""},
        LaunchCase{"fill, form dismissed unanswered", Answer::Fill, Mode::Required, kNoAdverts, false, ""},
        LaunchCase{"fill, consent unreachable", Answer::Fill, Mode::InfoError, kNoAdverts, false, ""},
        LaunchCase{"fill, form fails", Answer::Fill, Mode::FormError, kNoAdverts, false, ""},
        LaunchCase{"no fill", Answer::NoFill, Mode::Obtained, kServed, false, "No fill"},
        LaunchCase{"delay", Answer::Delay, Mode::Accept, kServed, true, ""},
        LaunchCase{"never", Answer::Never, Mode::Obtained, kServed, false, "timeout"},
        LaunchCase{"offline", Answer::Offline, Mode::Obtained, kNoNetworkAtAll, false, kNoNetwork},
        LaunchCase{"never, refused now", Answer::Never, Mode::Refuse, kServed, false, "timeout"}),
    PrintedCaseName{});

TEST(LaunchFlowOrder, NoAdvertIsAskedForBeforeTheFormIsAnswered) {
    World w;
    w.consent->mode = Mode::Refuse;
    // Keeps the form open until the test answers it, so the state in the middle of the flow can be
    // looked at.
    w.consent->holdForm = true;
    w.Configure();
    AdsManagerAdmob* m = content::CreateAdsManager()->GetComponent<AdsManagerAdmob>();
    w.engine.RunFrames(30);
    ASSERT_TRUE(w.consent->FormShowing());
    // Not even "init" may be there: the network stays untouched while the question is open.
    EXPECT_TRUE(w.ads->calls.empty());
    EXPECT_FALSE(w.PanelOn(m)) << "the form, not the loading panel, is in front";
    w.consent->Answer(false);
    w.engine.RunUntil([m] { return m->LaunchDone(); }, 600);
    // Compares the whole call list, so a second load, or an advert left undestroyed, fails here as
    // well.
    EXPECT_EQ(w.ads->calls,
              (std::vector<std::string>{"init", "load app_open", "show app_open", "destroy app_open"}));
    EXPECT_TRUE(w.ads->NonPersonalised());
    auto statuses = GameEvents::OfType("consent");
    // One event comes from the status found before the form and one from the answer given on it.
    ASSERT_EQ(statuses.size(), 2u);
    EXPECT_EQ(statuses[0].fields["status"], "required");
    EXPECT_EQ(statuses[1].fields["status"], "refused");
}

TEST(LaunchFlowOrder, TheAgeGateComesBeforeConsentOnceAndAnUnderAgeUserGetsNoProfile) {
    // The two ages lie on either side of the limit of 16: 14 must set the under-age tag and drop
    // personalisation, 30 must do neither.
    for (int age : {14, 30}) {
        World w;
        int gates = 0;
        // The gate has two duties: store the age, which a later launch looks for, and call done,
        // through which the flow goes on to consent.
        AdsManagerAdmob::ageGate = [&, age](std::function<void()> done) {
            ++gates;
            prefs::kUserAge.Set(age);
            done();
        };
        AdsManagerAdmob* m = w.Launch();
        EXPECT_EQ(m->launchSteps, (std::vector<std::string>{"remote_config", "update_check", "age_gate",
                                                            "consent", "initialise", "app_open", "done"}));
        EXPECT_EQ(w.consent->lastRequest.tagForUnderAgeOfConsent, age < 16);
        EXPECT_EQ(w.ads->NonPersonalised(), age < 16);
        // The first manager is destroyed and a frame runs before the second launch, so that the
        // new manager starts alone. The stored age is what carries over.
        Destroy(m->gameObject());
        w.engine.RunFrames(1);
        AdsManagerAdmob* again = w.Launch();
        EXPECT_EQ(gates, 1) << "a stored age is not asked again";
        // Index 2 held "age_gate" in the first launch. With an age stored the step is left out and
        // consent moves up into its place.
        EXPECT_EQ(again->launchSteps.at(2), "consent");
    }
}

TEST(LaunchFlowOrder, AnAvailableUpdateIsInstalledAndSparesTheAppOpenAdvert) {
    World w;
    w.updates->available = true;
    AdsManagerAdmob* m = w.Launch();
    EXPECT_EQ(w.updates->updates, 1);
    EXPECT_EQ(w.ads->Count("load app_open"), 0);
    // The update replaces only the app-open advert. The network is still initialised, so later
    // requests can be served.
    EXPECT_TRUE(m->IsInitialized);
}

// ---- remote tuning ----

TEST(RemoteValues, NumbersAreTruncatedAndHeldInRangeAndTheRestRefused) {
    // NaN and the infinities have no int32_t counterpart, and converting them would be undefined
    // behaviour, so they must be refused before any cast.
    constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
    constexpr double kInf = std::numeric_limits<double>::infinity();
    struct Case {
        RemoteValue value;
        // Truncated towards zero, then held between 0 and INT32_MAX: 2.9 gives 2, -5 gives 0 and
        // 1e12 gives 2147483647. An empty optional means refused, which differs from a limit of 0.
        std::optional<int32_t> limit;
        // Judged on the number before truncation and true only above zero: 0.5 gives a limit of 0
        // but a flag of true, while -5 gives false.
        std::optional<bool> flag;
    } cases[] = {
        {RemoteNumber(3), 3, true},
        {RemoteNumber(2.9), 2, true},
        {RemoteNumber(0.5), 0, true},
        {RemoteNumber(0), 0, false},
        {RemoteNumber(-5), 0, false},
        {RemoteNumber(1e12), INT32_MAX, true},
        {RemoteNumber(2147483647.0), INT32_MAX, true},
        {RemoteNumber(kNaN), std::nullopt, std::nullopt},
        {RemoteNumber(kInf), std::nullopt, std::nullopt},
        {RemoteNumber(-kInf), std::nullopt, std::nullopt},
        {RemoteText("abc"), std::nullopt, std::nullopt},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(AdsManagerAdmob::RemoteInt(c.value), c.limit) << c.value.text;
        EXPECT_EQ(AdsManagerAdmob::RemoteFlag(c.value), c.flag) << c.value.text;
    }
}

TEST(RemoteValues, TheManagerTakesWhatIsUsableLogsTheRestAndKeepsValuesOnAFailedFetch) {
    {
        // The inner block ends this World before the second one is built, so that the two launches
        // never share the global services and event log.
        World w;
        // One usable limit, one text, one flag and one NaN. The two unusable values must leave
        // their limits at the default of 100 without spoiling the others.
        w.remote->values = {{"IntPerSession", RemoteNumber(3)},
                            {"RewPerSession", RemoteText("lots")},
                            {"OpenAppSkip", RemoteNumber(1)},
                            {"BanPerSession", RemoteNumber(std::numeric_limits<double>::quiet_NaN())}};
        AdsManagerAdmob* m = w.Launch();
        EXPECT_EQ(m->InterstitialPerSession, 3);
        EXPECT_EQ(m->RewardedPerSession, 100);
        EXPECT_EQ(m->BannerPerSession, 100);
        EXPECT_TRUE(m->OpenAppSkip);
        EXPECT_EQ(w.ads->Count("load app_open"), 0);
        EXPECT_TRUE(w.logs.Contains("Remote config RewPerSession: \"lots\" is not a usable number; keeps 100",
                                    LogLevel::Warning));
        EXPECT_TRUE(w.logs.Contains("Remote config IntPerSession = 3"));
        bool sawLimit = false;
        // Other keys may log remote_config events too, so the loop looks for the one wanted
        // instead of relying on its position.
        for (auto& e : GameEvents::OfType("remote_config"))
            sawLimit |= e.fields["key"] == "IntPerSession" && e.fields["value"] == 3;
        EXPECT_TRUE(sawLimit);
    }
    World failed;
    // A limit of 0 would show at once if it were taken, so the 100 below proves that a failed
    // fetch changes nothing.
    failed.remote->values = {{"IntPerSession", RemoteNumber(0)}};
    failed.remote->fetchSucceeds = false;
    EXPECT_EQ(failed.Launch()->InterstitialPerSession, 100);
}

// ---- interstitials ----

TEST(Interstitials, LimitsSkipsAndNoNetworkCallBackAtOnce) {
    struct Case {
        const char* name;
        std::map<std::string, RemoteValue> remote;
        Answer network;
        // Also the index of the first refused request: with a limit of one, request 0 waits for
        // its advert while requests 1 and 2 are refused.
        int served;  // of three requests
        std::string refusal;
    } cases[] = {
        {"within the limit", {}, Answer::Fill, 3, ""},
        {"limit of one", {{"IntPerSession", RemoteNumber(1)}}, Answer::Fill, 1, "limit"},
        {"limit of zero", {{"IntPerSession", RemoteNumber(0)}}, Answer::Fill, 0, "limit"},
        {"skipped", {{"InterstitialSkip", RemoteNumber(1)}}, Answer::Fill, 0, "skipped"},
        {"offline", {}, Answer::Offline, 0, kNoNetwork},
    };
    for (const Case& c : cases) {
        World w;
        w.remote->values = c.remote;
        // Set after the assignment above, which would wipe it. It keeps the app-open advert out of
        // the launch, leaving the interstitials to be tested alone.
        w.remote->values["OpenAppSkip"] = RemoteNumber(1);
        w.ads->answer = c.network;
        AdsManagerAdmob* m = w.Launch();
        int closed = 0;
        for (int i = 0; i < 3; ++i) {
            int before = closed;
            m->ShowInterstitial([&] { ++closed; }, 1.0f);
            // Read before any frame runs, so it is true only if ShowInterstitial called back from
            // inside the call, as a refusal must.
            bool atOnce = closed == before + 1;
            w.engine.RunUntil([&] { return closed == before + 1; }, 600);
            EXPECT_EQ(closed, before + 1) << c.name << ", request " << i;
            EXPECT_EQ(atOnce, i >= c.served) << c.name << ", request " << i;
            w.Seconds(1.1);
            EXPECT_FALSE(w.PanelOn(m)) << c.name;
        }
        EXPECT_EQ(m->interstitialShown, c.served) << c.name;
        EXPECT_EQ(w.ads->Count("show interstitial"), c.served) << c.name;
        // Without a refusal there may be no failure logged, and back() on an empty vector is
        // undefined.
        if (!c.refusal.empty()) {
            EXPECT_EQ(w.Failures().back(), "interstitial " + c.refusal) << c.name;
        }
    }
}

TEST(Interstitials, WithoutALoadingPanelTheCallerGoesOnAtOnce) {
    World w;
    AdsManagerAdmob* m = w.Launch(false);
    int closed = 0;
    m->ShowInterstitial([&] { ++closed; }, 1.0f);
    EXPECT_EQ(closed, 1);
    EXPECT_TRUE(w.logs.Contains("Interstitial requested without a loading panel", LogLevel::Warning));
    // The extra frames would bring out a second callback arriving late.
    w.engine.RunFrames(30);
    EXPECT_EQ(closed, 1);
}

TEST(Interstitials, AfterAMinuteTheFirstRequestBecomesTheReviewOncePerInstallation) {
    World w;
    // Undoes the value World stores, which would otherwise rule the review out.
    prefs::kReview.Set(0);
    AdsManagerAdmob* m = w.Launch();
    int closed = 0;
    m->ShowInterstitial([&] { ++closed; }, 1.0f);  // too early for the review
    w.engine.RunUntil([&] { return closed == 1; }, 600);
    EXPECT_EQ(w.review->requests, 0);
    w.Seconds(AdsManagerAdmob::kReviewAfter);
    m->ShowInterstitial([&] { ++closed; }, 1.0f);
    w.engine.RunUntil([&] { return closed == 2; }, 600);
    EXPECT_EQ(w.review->launches, 1);
    EXPECT_EQ(prefs::kReview.Get(), 1);
    EXPECT_EQ(GameEvents::OfType("review").size(), 1u);
    // Still 1 after two requests: the second one went to the review and loaded no advert. The
    // third request loads again, which makes 2.
    EXPECT_EQ(w.ads->Count("load interstitial"), 1);
    m->ShowInterstitial([&] { ++closed; }, 1.0f);
    w.engine.RunUntil([&] { return closed == 3; }, 600);
    EXPECT_EQ(w.review->requests, 1);
    EXPECT_EQ(w.ads->Count("load interstitial"), 2);
}

TEST(Interstitials, AFailedReviewRequestStillCallsBack) {
    World w;
    prefs::kReview.Set(0);
    w.review->requestFails = true;
    AdsManagerAdmob* m = w.Launch();
    w.Seconds(AdsManagerAdmob::kReviewAfter);
    int closed = 0;
    m->ShowInterstitial([&] { ++closed; }, 1.0f);
    w.engine.RunUntil([&] { return closed == 1; }, 600);
    EXPECT_EQ(closed, 1);
    EXPECT_EQ(w.review->launches, 0);
    // A failed request uses up the installation's one review prompt as well, so later requests go
    // to adverts.
    EXPECT_EQ(prefs::kReview.Get(), 1) << "stored either way";
}

// ---- every request ends in one callback ----

enum class Kind { Interstitial, Rewarded };
void PrintTo(Kind k, std::ostream* os) {
    *os << (k == Kind::Interstitial ? "interstitial" : "rewarded");
}
// An interstitial can only raise closed, while a rewarded request raises either failed or
// rewarded. Their sum, from Calls, must end at exactly 1.
struct Ending {
    int closed = 0, failed = 0, rewarded = 0;
};
// The callbacks hold e by reference, so the Ending must live until the request has called back.
void Request(AdsManagerAdmob* m, Kind kind, Ending& e) {
    if (kind == Kind::Interstitial)
        m->ShowInterstitial([&e] { ++e.closed; }, 1.0f);
    else
        m->ShowRewarded([&e] { ++e.failed; }, [&e] { ++e.rewarded; });
}
int Calls(const Ending& e) {
    return e.closed + e.failed + e.rewarded;
}

class Watchdogs : public ::testing::TestWithParam<Kind> {};

TEST_P(Watchdogs, AStuckLoadGivesUpAfterSixteenRealSecondsEvenWhenPaused) {
    World w;
    w.ads->answer = Answer::Never;
    AdsManagerAdmob* m = w.Launch();
    // Game time all but stops: one real second adds 0.00001 game seconds, so a watchdog counting
    // scaled time would not fire within this test.
    Time::timeScale = 0.00001f;
    Ending e;
    Request(m, GetParam(), e);
    EXPECT_TRUE(w.PanelOn(m));
    // Stops half a second short of the timeout, and the next wait ends half a second past it, so
    // firing too early and too late both fail.
    w.Seconds(AdsManagerAdmob::FaileToLoadTimeout - 0.5);
    EXPECT_EQ(Calls(e), 0);
    w.Seconds(1.0);
    EXPECT_EQ(Calls(e), 1);
    EXPECT_EQ(e.rewarded, 0);
    EXPECT_FALSE(w.PanelOn(m));
    EXPECT_NE(w.Failures().back().find("timeout"), std::string::npos);
    Time::timeScale = 1;
}

TEST_P(Watchdogs, ANewRequestLetsTheEarlierCallerGoFirst) {
    World w;
    AdsManagerAdmob* m = w.Launch();
    // Set after the launch so that the app-open advert does not use up the first answer. The
    // earlier request gets Never and the later one Fill.
    w.ads->script = {Answer::Never, Answer::Fill};
    w.ads->rewardAmount = 5;
    Ending first, second;
    Request(m, GetParam(), first);
    w.engine.RunFrames(5);
    Request(m, GetParam(), second);
    // No frame has run since the second request, so the earlier caller must be released inside
    // that call, and without a reward.
    EXPECT_EQ(Calls(first), 1);
    EXPECT_EQ(first.rewarded, 0);
    w.engine.RunUntil([&] { return Calls(second) == 1; }, 600);
    EXPECT_EQ(Calls(second), 1);
    // Runs past the moment when the first request's watchdog would have fired, had it not been
    // stopped.
    w.Seconds(AdsManagerAdmob::FaileToLoadTimeout + 1);
    EXPECT_EQ(Calls(first), 1) << "the earlier request's watchdog stays quiet";
    EXPECT_EQ(Calls(second), 1);
}

INSTANTIATE_TEST_SUITE_P(Kinds, Watchdogs, ::testing::Values(Kind::Interstitial, Kind::Rewarded),
                         PrintedCaseName{});

// ---- rewarded ----

TEST(Rewarded, ExactlyOneOutcomeAndThePanelGoesInEveryEnding) {
    struct Case {
        const char* name;
        Answer network;
        // An amount of 0 ends in the failed callback even though the video was watched.
        double amount;
        bool watched;  // held open, then closed: watched to the end or not
        bool hold;
        bool rewarded;
    } cases[] = {
        {"watched", Answer::Fill, 10, true, false, true},
        {"reward of nothing", Answer::Fill, 0, true, false, false},
        {"closed early", Answer::Fill, 10, false, true, false},
        {"closed at the end", Answer::Fill, 10, true, true, true},
        {"no fill", Answer::NoFill, 10, true, false, false},
        {"showing fails", Answer::ShowFails, 10, true, false, false},
        {"offline", Answer::Offline, 10, true, false, false},
    };
    for (const Case& c : cases) {
        World w;
        // Only the offline case starts offline. The others launch with Fill, so that their answer,
        // set after the launch, meets the rewarded request alone.
        w.ads->answer = c.network == Answer::Offline ? Answer::Offline : Answer::Fill;
        AdsManagerAdmob* m = w.Launch();
        w.ads->answer = c.network;
        w.ads->rewardAmount = c.amount;
        w.ads->holdOpen = c.hold;
        Ending e;
        Request(m, Kind::Rewarded, e);
        w.engine.RunFrames(10);
        if (c.hold) {
            EXPECT_TRUE(w.ads->ShowingNow()) << c.name;
            EXPECT_EQ(Calls(e), 0) << c.name;
            w.ads->CloseShowing(c.watched);
        }
        w.engine.RunFrames(10);
        EXPECT_EQ(Calls(e), 1) << c.name;
        EXPECT_EQ(e.rewarded, c.rewarded ? 1 : 0) << c.name;
        EXPECT_FALSE(w.PanelOn(m)) << c.name;
    }
}

TEST(Rewarded, ThePerSessionLimitStopsFurtherVideos) {
    World w;
    w.remote->values = {{"RewPerSession", RemoteNumber(1)}};
    AdsManagerAdmob* m = w.Launch();
    Ending e;
    Request(m, Kind::Rewarded, e);
    w.engine.RunFrames(10);
    Request(m, Kind::Rewarded, e);
    // Checked without running a frame, since the limit refuses at once. Both requests share one
    // Ending, which therefore ends with one failure and one reward.
    EXPECT_EQ(e.failed, 1);
    EXPECT_EQ(e.rewarded, 1);
    EXPECT_EQ(m->rewardedShownCount, 1);
    EXPECT_EQ(w.Failures().back(), "rewarded limit");
}

TEST(Rewarded, ThePanelSurvivesALevelLoadSoARequestInALevelFindsIt) {
    World w;
    SceneManager::AddToBuild("menu", [](Scene&) {});
    SceneManager::AddToBuild("level", [](Scene&) {});
    AdsManagerAdmob* m = w.Launch();
    // Replaces the scene the manager was made in. Both the manager and its panel must survive for
    // the request below to work.
    SceneManager::LoadScene("level");
    w.engine.RunFrames(2);
    ASSERT_TRUE(AdsManagerAdmob::Instance);
    // Keeps the advert on screen so that it can be seen showing before the test closes it.
    w.ads->holdOpen = true;
    Ending e;
    Request(m, Kind::Interstitial, e);
    EXPECT_TRUE(w.PanelOn(m));
    w.engine.RunFrames(5);
    EXPECT_TRUE(w.ads->ShowingNow());
    w.ads->CloseShowing();
    w.engine.RunFrames(2);
    EXPECT_EQ(e.closed, 1);
}

}  // namespace
}  // namespace us::test
