// The outside services around adverts as the game meets them: answers only on a later pump,
// the desktop's consent, remote tuning file and local adverts, and the scripted doubles.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "engine/core/Log.h"
#include "platform/services/StoreServices.h"
#include "tests/CaseNames.h"

namespace us::test {
namespace {

namespace fs = std::filesystem;
using namespace platform;

// Gives a test its own folder, with the process id in the name so that test processes running side
// by side do not share it. The queue is static and outlives the test, so the destructor clears it;
// a leftover callback could otherwise run in a later test with references to dead locals.
struct Dir {
    fs::path path = fs::temp_directory_path() / ("us-ad-services-" + std::to_string(::getpid()));
    Dir() { fs::create_directories(path); }
    ~Dir() {
        fs::remove_all(path);
        ServiceQueue::Clear();
    }
    std::string File(const std::string& name) const { return (path / name).string(); }
    void Write(const std::string& name, const std::string& text) const { std::ofstream(File(name)) << text; }
};

// Pumps as a frame loop would, 1/60 s apart.
struct Pump {
    // Keeps counting across calls to Frames, since the queue is given an absolute time and not a
    // step.
    double now = 0;
    void Frames(int n) {
        for (int i = 0; i < n; ++i)
            ServiceQueue::Pump(now += 1.0 / 60.0);
    }
};

TEST(ServiceQueue, AnswersComeOnALaterPumpInOrderAndDelaysRunOnRealTime) {
    Dir dir;
    Pump pump;
    std::vector<int> got;
    ServiceQueue::Post([&] {
        got.push_back(1);
        ServiceQueue::Post([&] { got.push_back(3); });  // posted while pumping: next pump
    });
    ServiceQueue::Post([&] { got.push_back(2); });
    // Due after 0.5 s, which is 30 frames. After 2 + 25 = 27 frames only 0.45 s have passed and it
    // must still wait; 10 more reach about 0.62 s.
    ServiceQueue::Post([&] { got.push_back(4); }, 0.5);
    EXPECT_TRUE(got.empty());
    pump.Frames(1);
    EXPECT_EQ(got, (std::vector<int>{1, 2}));
    pump.Frames(1);
    EXPECT_EQ(got, (std::vector<int>{1, 2, 3}));
    pump.Frames(25);
    EXPECT_EQ(got.size(), 3u);
    pump.Frames(10);
    EXPECT_EQ(got, (std::vector<int>{1, 2, 3, 4}));
}

TEST(FileRemoteConfig, ReadsNumbersAndTextAndKeepsDefaultsForTheRest) {
    Dir dir;
    Pump pump;
    // One value of each sort: a number, a number written as text, plain text and null. The two
    // defaults below add a key that the file overrides and one that it lacks.
    dir.Write("remote-config.json", R"({"IntPerSession": 3, "RewPerSession": "7", "OpenAppSkip": "yes",
                                        "BanPerSession": null})");
    FileRemoteConfig rc(dir.File("remote-config.json"), false);
    rc.SetDefaults({{"IntPerSession", 100}, {"InterstitialSkip", 0}});
    std::optional<bool> ok;
    rc.FetchAndActivate([&](bool r) { ok = r; });
    // The optional is still empty here: the answer may not arrive inside the call. Below, ok tests
    // that it came and *ok that it was true.
    EXPECT_FALSE(ok);
    pump.Frames(1);
    ASSERT_TRUE(ok && *ok);
    auto all = rc.All();
    EXPECT_EQ(all["IntPerSession"].number, 3.0);
    EXPECT_EQ(all["RewPerSession"].number, 7.0);
    // Text that is no number leaves number empty and is kept in text, while "7" above is
    // converted.
    EXPECT_FALSE(all["OpenAppSkip"].number);
    EXPECT_EQ(all["OpenAppSkip"].text, "yes");
    EXPECT_FALSE(all["BanPerSession"].number);
    EXPECT_EQ(all["InterstitialSkip"].number, 0.0);
}

TEST(FileRemoteConfig, FetchOutcomes) {
    struct Case {
        // A missing file counts as success, but a file that cannot be used does not, even when it
        // is valid JSON of the wrong kind. In all four rows the default of 100 has to stay
        // readable.
        const char* name;
        const char* file;  // null: no file
        bool offline;
        bool ok;
    } cases[] = {
        {"no file gives the defaults", nullptr, false, true},
        {"broken file fails", "{\"IntPerSession\": ", false, false},
        {"an array is not a set of values", "[1, 2]", false, false},
        {"offline fails", "{}", true, false},
    };
    for (const Case& c : cases) {
        Dir dir;
        Pump pump;
        LogCapture logs;
        if (c.file) dir.Write("remote-config.json", c.file);
        FileRemoteConfig rc(dir.File("remote-config.json"), c.offline);
        rc.SetDefaults({{"IntPerSession", 100}});
        std::optional<bool> ok;
        rc.FetchAndActivate([&](bool r) { ok = r; });
        pump.Frames(1);
        EXPECT_EQ(ok, c.ok) << c.name;
        EXPECT_EQ(rc.All()["IntPerSession"].number, 100.0) << c.name;
    }
}

TEST(FileRemoteConfig, WritesTheFirstRunFileOnlyWhenThereIsNone) {
    Dir dir;
    std::string file = dir.File("remote-config.json");
    EXPECT_TRUE(FileRemoteConfig::WriteIfMissing(file, {{"OpenAppSkip", 1}}));
    std::ifstream in(file);
    EXPECT_EQ(nlohmann::json::parse(in), nlohmann::json({{"OpenAppSkip", 1}}));
    // Plays a user's edit of the file. The second call must report success and still leave the 0
    // alone.
    dir.Write("remote-config.json", R"({"OpenAppSkip": 0})");
    EXPECT_TRUE(FileRemoteConfig::WriteIfMissing(file, {{"OpenAppSkip", 1}}));
    std::ifstream again(file);
    EXPECT_EQ(nlohmann::json::parse(again)["OpenAppSkip"], 0);
}

TEST(LocalConsent, FirstLaunchAsksOnceAndTheAnswerPersists) {
    Dir dir;
    Pump pump;
    std::string file = dir.File("consent.json");
    std::function<void(bool)> answer;
    int forms = 0;
    // Keeps the callback instead of answering, so that the test decides when the form is answered.
    ConsentScreen screen = [&](std::function<void(bool)> a) {
        ++forms;
        answer = std::move(a);
    };
    {
        // The block ends this object before the next one is made, so the refusal can only come
        // from the file.
        LocalConsent consent(file, screen, false);
        EXPECT_EQ(consent.Status(), "unknown");
        EXPECT_FALSE(consent.CanRequestAds());
        consent.RequestInfoUpdate({}, nullptr);
        EXPECT_TRUE(consent.FormRequired());
        EXPECT_EQ(consent.Status(), "required");
        bool dismissed = false;
        // A null pointer means that the form closed without an error.
        consent.LoadAndShowFormIfRequired([&](const std::string* e) { dismissed = !e; });
        ASSERT_EQ(forms, 1);
        answer(false);
        pump.Frames(1);
        EXPECT_TRUE(dismissed);
        EXPECT_TRUE(consent.CanRequestAds());  // adverts without the profile
        EXPECT_FALSE(consent.Personalised());
        EXPECT_EQ(consent.Status(), "refused");
    }
    LocalConsent next(file, screen, false);
    next.RequestInfoUpdate({}, nullptr);
    EXPECT_FALSE(next.FormRequired());
    EXPECT_EQ(next.Status(), "refused");
    next.ShowPrivacyOptionsForm(nullptr);  // the privacy options change the answer
    answer(true);
    EXPECT_TRUE(next.Personalised());
    // With the last argument set, the form is required again although an answer is stored.
    LocalConsent asked(file, screen, false, true);
    asked.RequestInfoUpdate({}, nullptr);
    EXPECT_TRUE(asked.FormRequired());
}

TEST(LocalConsent, UnderAgeNeedsNoFormAndIsNeverPersonalised) {
    Dir dir;
    // An earlier acceptance is on file, and the under-age tag has to override it.
    dir.Write("consent.json", R"({"answer": "accepted"})");
    LocalConsent consent(dir.File("consent.json"), nullptr, false);
    ConsentRequest r;
    r.tagForUnderAgeOfConsent = true;
    consent.RequestInfoUpdate(r, nullptr);
    EXPECT_FALSE(consent.FormRequired());
    EXPECT_TRUE(consent.CanRequestAds());
    EXPECT_FALSE(consent.Personalised());
    EXPECT_EQ(consent.Status(), "under_age");
}

TEST(LocalConsent, OfflineOrABrokenFile) {
    Dir dir;
    Pump pump;
    dir.Write("consent.json", "not json");
    LogCapture logs;
    LocalConsent broken(dir.File("consent.json"), nullptr, false);
    EXPECT_TRUE(logs.Contains("unreadable", LogLevel::Warning));
    broken.RequestInfoUpdate({}, nullptr);
    // An unreadable file counts as no answer given, so the form is asked for again.
    EXPECT_TRUE(broken.FormRequired());
    LocalConsent offline(dir.File("consent.json"), nullptr, true);
    std::string error;
    offline.RequestInfoUpdate({}, [&](const std::string* e) { error = e ? *e : ""; });
    pump.Frames(1);
    EXPECT_EQ(error, kNoNetwork);
    EXPECT_FALSE(offline.CanRequestAds());
}

TEST(LocalAdverts, ARewardedAdvertPaysOnlyWhenItRanToItsEnd) {
    for (bool completed : {true, false}) {
        Dir dir;
        Pump pump;
        AdScreenEvents shown;
        // The test plays the advert screen: the callbacks land in shown and are called by hand
        // further down.
        LocalAdverts network([&](AdKind, bool, AdScreenEvents e) { shown = std::move(e); }, false);
        AdvertPtr ad;
        network.Load(AdKind::Rewarded, "unit", [&](AdvertPtr a, const std::string&) { ad = a; });
        pump.Frames(1);
        ASSERT_TRUE(ad);
        std::vector<std::string> events;
        ad->OnOpened = [&] { events.push_back("opened"); };
        ad->OnReward = [&](double) { events.push_back("reward"); };
        ad->OnClosed = [&] { events.push_back("closed"); };
        ad->Show();
        // Showing uses the advert up at once, before the screen reports that it opened.
        EXPECT_FALSE(ad->CanShow());
        shown.opened();
        shown.closed(completed);
        pump.Frames(1);
        // The reward depends on the flag given to closed, and it has to come before the closing
        // event.
        EXPECT_EQ(events, completed ? (std::vector<std::string>{"opened", "reward", "closed"})
                                    : (std::vector<std::string>{"opened", "closed"}));
    }
}

TEST(LocalAdverts, OfflineLoadsFail) {
    Dir dir;
    Pump pump;
    LocalAdverts network(nullptr, true);
    EXPECT_FALSE(network.NetworkReachable());
    std::string error;
    network.Load(AdKind::Interstitial, "unit", [&](AdvertPtr, const std::string& e) { error = e; });
    pump.Frames(1);
    EXPECT_EQ(error, kNoNetwork);
}

struct AnswerCase {
    ScriptedAdverts::Answer answer;
    const char* name;
    int framesToLoad;  // -1: never within the test
    std::string error;
};
// GoogleTest finds this overload by argument-dependent lookup and prints the parameter by its
// name.
void PrintTo(const AnswerCase& c, std::ostream* os) {
    *os << c.name;
}

class ScriptedAdvertAnswers : public ::testing::TestWithParam<AnswerCase> {};

TEST_P(ScriptedAdvertAnswers, LoadAnswersAsScripted) {
    const AnswerCase& c = GetParam();
    Dir dir;
    Pump pump;
    ScriptedAdverts network;
    network.answer = c.answer;
    // Set for each answer, though only Delay is expected to wait: 1 s is 60 frames.
    network.delay = 1.0;
    bool answered = false;
    AdvertPtr ad;
    std::string error;
    network.Load(AdKind::Interstitial, "unit", [&](AdvertPtr a, const std::string& e) {
        answered = true;
        ad = a;
        error = e;
    });
    int frames = 0;
    // 600 frames are ten seconds, far beyond the delay, so Never ends the loop here.
    while (!answered && frames < 600) {
        pump.Frames(1);
        ++frames;
    }
    if (c.framesToLoad < 0) {
        EXPECT_FALSE(answered);
        return;
    }
    // One frame of slack, because adding 1/60 sixty times in floating point need not give exactly
    // 1.
    EXPECT_NEAR(frames, c.framesToLoad, 1);
    EXPECT_EQ(error, c.error);
    // An advert is handed over exactly when there is no error.
    EXPECT_EQ(bool(ad), c.error.empty());
}

INSTANTIATE_TEST_SUITE_P(
    Answers, ScriptedAdvertAnswers,
    ::testing::Values(AnswerCase{ScriptedAdverts::Answer::Fill, "fill", 1, ""},
                      AnswerCase{ScriptedAdverts::Answer::NoFill, "no fill", 1, "No fill"},
                      AnswerCase{ScriptedAdverts::Answer::Delay, "delay one second", 60, ""},
                      AnswerCase{ScriptedAdverts::Answer::Never, "never", -1, ""},
                      AnswerCase{ScriptedAdverts::Answer::Offline, "offline", 1, kNoNetwork}),
    PrintedCaseName{});

TEST(ScriptedAdverts, ShownAdvertsReportTheirEventsAndShowFailuresToo) {
    Dir dir;
    Pump pump;
    ScriptedAdverts network;
    // The script supplies one answer per load, in order: the first advert can be shown, the second
    // loads but fails on Show.
    network.script = {ScriptedAdverts::Answer::Fill, ScriptedAdverts::Answer::ShowFails};
    // A reward of 0 must still be reported as a reward.
    network.rewardAmount = 0;
    std::vector<AdvertPtr> ads;
    for (int i = 0; i < 2; ++i)
        network.Load(AdKind::Rewarded, "unit", [&](AdvertPtr a, const std::string&) { ads.push_back(a); });
    pump.Frames(1);
    ASSERT_EQ(ads.size(), 2u);
    std::vector<std::string> events;
    for (auto& ad : ads) {
        ad->OnOpened = [&] { events.push_back("opened"); };
        ad->OnReward = [&](double amount) { events.push_back("reward " + std::to_string(int(amount))); };
        ad->OnClosed = [&] { events.push_back("closed"); };
        ad->OnFailedToShow = [&](const std::string& e) { events.push_back(e); };
        ad->Show();
    }
    pump.Frames(1);
    EXPECT_EQ(events, (std::vector<std::string>{"opened", "reward 0", "closed", "show failed"}));
    // Destroy must reach the network's record of calls, once for the one advert.
    ads[0]->Destroy();
    EXPECT_EQ(network.Count("destroy rewarded"), 1);
}

}  // namespace
}  // namespace us::test
