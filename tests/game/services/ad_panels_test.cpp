// The advert panels as the player works them: the video offer that pays 500 funds once per
// watched video, the interstitial panel's buttons, the desktop's advert with its countdown,
// the consent form of the first launch, the review prompt, and the age gate.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "content/Content.h"
#include "content/services/AdPanels.h"
#include "engine/input/KeyCode.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Outline.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIPanel.h"
#include "game/data/PrefKeys.h"
#include "game/level/GameEvents.h"
#include "engine/ui/FocusNavigator.h"
#include "game/menus/MainMenu.h"
#include "game/services/AdsManagerAdmob.h"
#include "game/services/AgePopup.h"
#include "game/services/InterstitialLoader.h"
#include "game/services/LocalAdvertPanel.h"
#include "game/services/RewardedPanel.h"
#include "platform/prefs/TempStoreFolder.h"
#include "platform/services/StoreServices.h"
#include "tests/game/GameFixture.h"

namespace us::test {
namespace {

using namespace platform;
using Answer = ScriptedAdverts::Answer;

// Gives null when no object of the root's name is found, so a caller may ask for a screen that is
// not built yet.
Transform* Deep(const char* root, const char* name) {
    GameObject* r = GameObject::Find(root);
    return r ? r->transform()->FindDeep(name) : nullptr;
}
// Null when the root, the child or its Button is not there. Most tests press the result directly
// and so need the screen to be up; the privacy options test polls it until the consent form
// appears.
Button* ButtonOf(const char* root, const char* name) {
    Transform* t = Deep(root, name);
    return t ? t->GetComponent<Button>() : nullptr;
}

// The real menu over scripted services. The fixture shares the three service objects with
// Services, so a test can still change how adverts answer after the menu is open.
struct Menu : GameFixture {
    std::shared_ptr<ScriptedAdverts> ads = std::make_shared<ScriptedAdverts>();
    std::shared_ptr<ScriptedConsent> consent = std::make_shared<ScriptedConsent>();
    std::shared_ptr<ScriptedRemoteConfig> remote = std::make_shared<ScriptedRemoteConfig>();

    // Puts the launch past its questions: consent is already obtained and the review counts as
    // asked, since 1 is the value the review prompt stores when it shows. Tests may override these
    // values before Open.
    Menu() {
        content::RegisterAll();
        consent->mode = ScriptedConsent::Mode::Obtained;
        remote->values = {{"OpenAppSkip", RemoteNumber(1)}};
        prefs::kReview.Set(1);
    }
    // The services go in before the scene loads, so the launch runs on the scripted ones. The wait
    // tests Instance first because the manager may not exist in the first frames, and it ends at
    // the limit of 600 if the launch never completes.
    void Open() {
        Services::Configure({ads, consent, remote, nullptr, nullptr});
        SceneManager::LoadScene(0);
        engine.RunUntil([] { return AdsManagerAdmob::Instance && AdsManagerAdmob::Instance->LaunchDone(); },
                        600);
    }
    // Passing true includes inactive objects, so the panel is found while it is closed as well.
    RewardedPanel* Offer() { return FindObjectOfType<RewardedPanel>(true); }
    void OpenOffer() {
        ButtonOf("MenuCanvas", "FreeCoins")->Press();
        engine.RunFrames(1);
    }
    // Ten frames are enough for a scripted video to open, finish and pay. With holdOpen set, the
    // video is still showing when this returns and the test has to end it with CloseShowing.
    void Watch() {
        Offer()->BtnVideo->Press();
        engine.RunFrames(10);
    }
    void CloseOffer() {
        Offer()->BtnClose->Press();
        engine.RunFrames(1);
    }
};

// Follows the funds from 100 to 600 to 1100. The second watch goes through closing and reopening
// the panel, because the video button is hidden once a reward has been paid.
TEST(RewardedOffer, AWatchedVideoPays500OnceAndTwoWatchesPay1000) {
    Menu m;
    // Stored before the menu opens, so the launch already sees the 100.
    prefs::kTotalFunds.Set(100);
    m.Open();
    m.OpenOffer();
    RewardedPanel* offer = m.Offer();
    ASSERT_TRUE(offer && offer->gameObject()->activeInHierarchy());
    EXPECT_EQ(offer->text->text, RewardedPanel::kOffer);
    EXPECT_EQ(offer->BtnClosetxt->text, "Cancel");
    m.Watch();
    EXPECT_EQ(prefs::kTotalFunds.Get(), 600);
    EXPECT_EQ(MainMenu::instance->totalFunds->text, "Available funds:  600 z");
    EXPECT_EQ(offer->text->text, "Congratulations on getting 500 Battle coins.");
    EXPECT_EQ(offer->BtnClosetxt->text, "Done");
    EXPECT_FALSE(offer->BtnVideo->gameObject()->activeSelf());
    EXPECT_EQ(m.analytics->Count("Got_Reward"), 1);
    // Idle frames with the panel still open would show a reward that is paid again on a later
    // frame.
    m.engine.RunFrames(30);
    EXPECT_EQ(prefs::kTotalFunds.Get(), 600) << "one reward per video";
    m.CloseOffer();
    EXPECT_FALSE(offer->gameObject()->activeSelf());
    m.OpenOffer();
    EXPECT_TRUE(offer->BtnVideo->gameObject()->activeSelf()) << "reopened at the offer";
    m.Watch();
    EXPECT_EQ(prefs::kTotalFunds.Get(), 1100);
    // Two events for two videos: a double payment would show here even if the funds happened to
    // add up.
    EXPECT_EQ(GameEvents::OfType("reward").size(), 2u);
}

// Two ways to earn nothing: no video is available, or one opens and is left before its end. Both
// must finish on the same message, with the video button unusable until the panel is reopened.
TEST(RewardedOffer, NoVideoOrAVideoLeftEarlyPaysNothingAndLeavesOnlyClose) {
    for (bool noFill : {true, false}) {
        Menu m;
        m.Open();
        // Set after Open, so the launch itself runs on the default answers and only the offer
        // meets the failure.
        m.ads->answer = noFill ? Answer::NoFill : Answer::Fill;
        m.ads->holdOpen = !noFill;
        m.OpenOffer();
        m.Watch();
        if (!noFill) {
            // False reports the video as closed without a reward earned.
            m.ads->CloseShowing(false);
            m.engine.RunFrames(5);
        }
        RewardedPanel* offer = m.Offer();
        // Every pass builds a new Menu and sets no funds, so the balance starts at 0 and any
        // payment at all would show.
        EXPECT_EQ(prefs::kTotalFunds.Get(), 0);
        EXPECT_EQ(offer->text->text, "No offer available right now, Try later.");
        EXPECT_FALSE(offer->BtnVideo->interactable()) << "until the panel is opened again";
        EXPECT_TRUE(offer->BtnClose->interactable());
        EXPECT_FALSE(offer->animator->activeSelf());
        m.CloseOffer();
        m.OpenOffer();
        EXPECT_TRUE(offer->BtnVideo->interactable());
    }
}

// The video outlives the panel that started it. The payment must therefore not depend on the menu
// or the panel still being there when the video reports its end.
TEST(RewardedOffer, ARewardAfterTheMenuIsGoneStillReachesTheStore) {
    Menu m;
    // An empty scene: loading it takes the menu away and puts nothing in its place.
    SceneManager::AddToBuild("elsewhere", [](Scene&) {});
    m.Open();
    m.ads->holdOpen = true;
    m.OpenOffer();
    m.Watch();
    ASSERT_TRUE(m.ads->ShowingNow());
    SceneManager::LoadScene("elsewhere");
    m.engine.RunFrames(2);
    // Confirms that the menu really is gone before the video ends; otherwise the reward could
    // still take the ordinary way through the panel.
    ASSERT_FALSE(MainMenu::instance);
    // True reports the video as watched to its end, which earns the reward.
    m.ads->CloseShowing(true);
    m.engine.RunFrames(2);
    EXPECT_EQ(prefs::kTotalFunds.Get(), 500);
    m.store.Reopen();  // what was paid is on disk
    EXPECT_EQ(prefs::kTotalFunds.Get(), 500);
}

// The balance starts 100 below the largest int, so 500 more would pass it by 400. The sum is made
// with the menu present and with it gone, and both ways have to stop at 2147483647.
TEST(RewardedOffer, ARewardOnTheLargestFundsHoldsThemThereInsteadOfWrapping) {
    for (bool menuGone : {false, true}) {
        SCOPED_TRACE(menuGone ? "menu gone" : "in the menu");
        Menu m;
        SceneManager::AddToBuild("elsewhere", [](Scene&) {});
        prefs::kTotalFunds.Set(INT32_MAX - 100);
        m.Open();
        // Only the pass without a menu needs the video held open while the scene changes; in the
        // other, Watch sees it through to the payment.
        m.ads->holdOpen = menuGone;
        m.OpenOffer();
        m.Watch();
        if (menuGone) {
            SceneManager::LoadScene("elsewhere");
            m.engine.RunFrames(2);
            m.ads->CloseShowing(true);
            m.engine.RunFrames(2);
        } else {
            EXPECT_EQ(MainMenu::instance->totalFunds->text, "Available funds:  2147483647 z");
        }
        // Reading after a reopen checks the stored number and not just the one in memory.
        m.store.Reopen();
        EXPECT_EQ(prefs::kTotalFunds.Get(), INT32_MAX);
    }
}

// The panel's buttons stay hidden for as long as the advert is on screen. With InterstitialSkip
// set they must show as soon as the panel is activated.
TEST(InterstitialPanel, ButtonsShowOnceTheAdvertIsOverOrAtOnceWhenSkipped) {
    for (bool skipped : {false, true}) {
        Menu m;
        if (skipped) m.remote->values["InterstitialSkip"] = RemoteNumber(1);
        // Holding the advert open gives the test time to see the buttons still hidden.
        m.ads->holdOpen = true;
        m.Open();
        GameObject* panel = GameObject::Create("Panel");
        // The panel is inactive while it is put together, so ButtonsPanel is filled before the
        // loader starts with the activation below.
        panel->SetActive(false);
        GameObject* button = GameObject::Create("Again", panel->transform());
        auto* loader = panel->AddComponent<InterstitialLoader>();
        loader->ButtonsPanel = {button};
        panel->SetActive(true);
        // Checked before any frame runs: the activation alone decides whether the buttons show.
        EXPECT_EQ(button->activeSelf(), skipped);
        m.engine.RunFrames(5);
        // The skipped case is complete here, as its buttons are already up and wait for no advert.
        if (skipped) continue;
        EXPECT_FALSE(button->activeSelf());
        m.ads->CloseShowing();
        m.engine.RunFrames(2);
        EXPECT_TRUE(button->activeSelf());
    }
}

// ---- the desktop's panels ----

struct Desktop : GameFixture {
    // Holds consent.json for the whole test. It is declared before the consent object, so it is
    // also destroyed after it.
    TempStoreFolder folder;
    std::shared_ptr<LocalConsent> consent;
    // Each call builds a new LocalConsent on the same file, as a new launch would, so an answer
    // can pass from one call to the next only through that file.
    void Configure(bool askConsent = false) {
        consent =
            std::make_shared<LocalConsent>((std::filesystem::path(folder.path()) / "consent.json").string(),
                                           content::ShowConsentScreen, false, askConsent);
        auto remote = std::make_shared<ScriptedRemoteConfig>();
        remote->values = {{"OpenAppSkip", RemoteNumber(1)}};
        Services::Configure({std::make_shared<LocalAdverts>(content::ShowAdvertScreen, false), consent,
                             remote, nullptr,
                             std::make_shared<LocalReview>(content::ShowReviewScreen, false)});
    }
    // Creates the adverts manager without the menu scene. The ten frames let its launch get as far
    // as showing the consent form when there is no stored answer.
    AdsManagerAdmob* Manager() {
        AdsManagerAdmob* m = content::CreateAdsManager()->GetComponent<AdsManagerAdmob>();
        engine.RunFrames(10);
        return m;
    }
};

// A rewarded video may be left at any time at the cost of its reward, while an interstitial
// ignores Escape until its countdown is over. Waiting out the countdown reports true for both.
TEST(DesktopAdvert, CountsDownFiveSecondsThenOffersItsCloseButton) {
    struct Case {
        bool rewarded;
        bool escapeEarly;
    } cases[] = {{false, false}, {false, true}, {true, false}, {true, true}};
    for (const Case& c : cases) {
        Desktop d;
        d.Configure();
        // Empty means that the screen has not closed yet, which is different from closing with
        // false.
        std::optional<bool> completed;
        content::ShowAdvertScreen(c.rewarded ? AdKind::Rewarded : AdKind::Interstitial, false,
                                  {nullptr, [&](bool done) { completed = done; }});
        d.engine.RunFrames(2);
        auto* ad = FindObjectOfType<LocalAdvertPanel>();
        ASSERT_NE(ad, nullptr);
        EXPECT_EQ(ad->closeButton->gameObject()->activeSelf(), c.rewarded) << "a rewarded video may be left";
        EXPECT_EQ(ad->countdownText->text, (c.rewarded ? "Reward in 5" : "Close in 5"));
        if (c.escapeEarly) {
            d.script().TapKey(KeyCode::Escape);
            d.engine.RunFrames(3);
            EXPECT_EQ(completed.has_value(), c.rewarded);
            if (c.rewarded) {
                EXPECT_FALSE(*completed);
                // Leaving early has closed the screen, so there is no countdown or button left to
                // check.
                continue;
            }
        }
        // Some frames have already passed, so a full kSeconds more ends surely after the
        // countdown.
        d.engine.RunSeconds(LocalAdvertPanel::kSeconds);
        EXPECT_TRUE(ad->closeButton->gameObject()->activeSelf());
        ad->closeButton->Press();
        d.engine.RunFrames(1);
        ASSERT_TRUE(completed);
        EXPECT_TRUE(*completed);
        EXPECT_EQ(GameObject::Find("AdvertScreen"), nullptr);
    }
}

// Runs two launches on one consent file. The first has to wait for the form, and the second must
// finish without showing it.
TEST(DesktopConsent, TheFirstLaunchAsksAndTheAnswerHoldsNextTime) {
    Desktop d;
    d.Configure();
    AdsManagerAdmob* m = d.Manager();
    ASSERT_NE(GameObject::Find("ConsentForm"), nullptr);
    // The form is still unanswered, and the launch may not complete before it is.
    EXPECT_FALSE(m->LaunchDone());
    ButtonOf("ConsentForm", "NonPersonalised")->Press();
    d.engine.RunUntil([m] { return m->LaunchDone(); }, 600);
    EXPECT_EQ(GameObject::Find("ConsentForm"), nullptr);
    EXPECT_EQ(d.consent->Status(), "refused");
    EXPECT_TRUE(m->IsInitialized);
    // Ends the first launch. The frame after it lets the destruction take effect before a second
    // manager is created.
    Destroy(m->gameObject());
    d.engine.RunFrames(1);
    d.Configure();
    AdsManagerAdmob* next = d.Manager();
    EXPECT_EQ(GameObject::Find("ConsentForm"), nullptr);
    EXPECT_TRUE(next->LaunchDone());
    // This consent object was never given an answer itself, so "refused" can only have come from
    // the file.
    EXPECT_EQ(d.consent->Status(), "refused");
}

// Goes through the real menu: the privacy button has to be found inside the settings window and
// work more than once.
TEST(DesktopConsent, TheMenusSettingsOfferThePrivacyOptionsAgainAndAgain) {
    Desktop d;
    // Unlike Menu, this fixture does not register the content itself, and scene 0 is loaded from
    // it below.
    content::RegisterAll();
    d.Configure();
    SceneManager::LoadScene(0);
    // The form comes up some frames after the scene loads, so the test polls for its button
    // instead of counting frames.
    d.engine.RunUntil([] { return ButtonOf("ConsentForm", "NonPersonalised") != nullptr; }, 120);
    ButtonOf("ConsentForm", "NonPersonalised")->Press();
    d.engine.RunUntil([] { return AdsManagerAdmob::Instance && AdsManagerAdmob::Instance->LaunchDone(); },
                      600);
    EXPECT_EQ(Deep("MenuCanvas", "SettingsWindow")->FindDeep("PrivacyOptions") != nullptr, true)
        << "among the settings";
    MainMenu::instance->OpenSettings();
    d.engine.RunFrames(2);
    Button* privacy = ButtonOf("MenuCanvas", "PrivacyOptions");
    // The launch answered NonPersonalised, so each choice here reverses the one before it. A press
    // that changed nothing would fail the check.
    for (const char* choice : {"Personalised", "NonPersonalised"}) {
        ASSERT_TRUE(privacy->IsInteractable());
        privacy->Press();
        d.engine.RunFrames(1);
        ButtonOf("ConsentForm", choice)->Press();
        d.engine.RunFrames(2);
        EXPECT_EQ(d.consent->Personalised(), std::string(choice) == "Personalised");
    }
}

// The same repeated change without the menu: the manager is given a bare button and has to make it
// open the form.
TEST(DesktopConsent, PrivacyOptionsChangeTheAnswerAgainAndAgain) {
    Desktop d;
    d.Configure();
    AdsManagerAdmob* m = d.Manager();
    ButtonOf("ConsentForm", "NonPersonalised")->Press();
    d.engine.RunUntil([m] { return m->LaunchDone(); }, 600);
    GameObject* holder = GameObject::Create("Settings");
    Button* privacy = holder->AddComponent<Button>();
    // Called once, before the loop, so the same hookup has to serve both presses.
    m->SetupConsentPrivacyButton(privacy);
    for (const char* choice : {"Personalised", "NonPersonalised"}) {
        ASSERT_TRUE(privacy->IsInteractable());
        privacy->Press();
        d.engine.RunFrames(1);
        ButtonOf("ConsentForm", choice)->Press();
        d.engine.RunFrames(2);
        EXPECT_EQ(d.consent->Personalised(), std::string(choice) == "Personalised");
    }
    EXPECT_TRUE(d.logs.Contains("Showing privacy options form."));
}

// The prompt comes up in place of an interstitial that is due, and the caller's callback waits
// until the prompt is closed. It is marked as shown straight away, so choosing Later does not
// bring it back.
TEST(DesktopReview, TheReviewPanelShowsOnceAndIsStoredEitherWay) {
    Desktop d;
    d.Configure();
    // Lets go of the desktop consent, since the services configured below replace it with a
    // scripted one that needs no form.
    d.consent = nullptr;
    // The review has not been asked for yet; with 1 stored the prompt would stay away.
    prefs::kReview.Set(0);
    auto remote = std::make_shared<ScriptedRemoteConfig>();
    remote->values = {{"OpenAppSkip", RemoteNumber(1)}};
    auto consent = std::make_shared<ScriptedConsent>();
    consent->mode = ScriptedConsent::Mode::Obtained;
    Services::Configure({std::make_shared<ScriptedAdverts>(), consent, remote, nullptr,
                         std::make_shared<LocalReview>(content::ShowReviewScreen, false)});
    AdsManagerAdmob* m = d.Manager();
    // Lets the time pass after which the review prompt may be shown.
    d.engine.RunSeconds(AdsManagerAdmob::kReviewAfter);
    int closed = 0;
    m->ShowInterstitial([&] { ++closed; }, 1.0f);
    d.engine.RunFrames(5);
    ASSERT_NE(GameObject::Find("ReviewPrompt"), nullptr);
    // Already stored while the prompt is open, before the player has chosen anything.
    EXPECT_EQ(prefs::kReview.Get(), 1);
    EXPECT_EQ(closed, 0);
    ButtonOf("ReviewPrompt", "Later")->Press();
    d.engine.RunFrames(5);
    EXPECT_EQ(closed, 1);
    // The second request finds the review stored as shown, so it reaches its callback without a
    // prompt and the count goes from 1 to 2.
    m->ShowInterstitial([&] { ++closed; }, 1.0f);
    d.engine.RunFrames(10);
    EXPECT_EQ(GameObject::Find("ReviewPrompt"), nullptr);
    EXPECT_EQ(closed, 2);
}

// ---- the age gate ----

struct Gate : GameFixture {
    bool done = false;
    AgePopup* popup = nullptr;
    // Opens the gate by itself, without a menu. The popup is looked up after one frame, and done
    // turns true only when the gate calls back at its end.
    Gate() {
        content::ShowAgeGate([this] { done = true; });
        engine.RunFrames(1);
        popup = FindObjectOfType<AgePopup>();
    }
    // Finds an answer by the text the player reads, so the tests do not rely on the order of the
    // buttons. Null when no answer has that label.
    Button* AnswerLabelled(const char* label) {
        for (auto& b : popup->AnswerButton)
            if (b->GetComponentInChildren<Text>()->text == label) return b.get();
        return nullptr;
    }
    void Press(Button* b) {
        b->Press();
        engine.RunFrames(1);
    }
    // The index is a position and not an age: in these tests button 1 stores 14 and button 3
    // stores 18.
    Button* AgeButton(int i) { return popup->AgeButtons[size_t(i)].get(); }
    Button* Done() { return popup->DoneBtn[0]->GetComponent<Button>(); }
    Color DoneColor() { return popup->DoneBtn[0]->GetComponent<Image>()->color; }
};

// The answer must come before the age. An age pressed first is not taken: mAge stays at -1, the
// question replaces the message and the answers grow to 1.5 times their size.
TEST(AgeGate, AnAgeBeforeTheAnswerFlashesTheQuestionForASecond) {
    Gate g;
    const std::string message = g.popup->TextMsgs[0]->text;
    g.Press(g.AgeButton(2));
    EXPECT_EQ(g.popup->TextMsgs[0]->text, AgePopup::kQuestion);
    EXPECT_FLOAT_EQ(g.popup->AnswerButton[0]->transform()->localScale().x, 1.5f);
    EXPECT_EQ(g.popup->mAge, -1);
    // A tenth more than the second the flash lasts, so the text and the size must both be back.
    g.engine.RunSeconds(1.1);
    EXPECT_EQ(g.popup->TextMsgs[0]->text, message);
    EXPECT_FLOAT_EQ(g.popup->AnswerButton[0]->transform()->localScale().x, 1.0f);
    EXPECT_FALSE(g.Done()->interactable());
}

// With a wrong answer chosen, picking an age starts the shake. Done must end exactly where it
// began, and the player has to choose an answer again while the age is kept.
TEST(AgeGate, AWrongAnswerShakesDoneAndPutsItBackWhereItWas) {
    Gate g;
    RectTransform* done = g.popup->DoneBtn[0].get();
    // Both corners are kept, because a shake that moved only one back would leave the button
    // stretched.
    const Vec2 min = done->offsetMin(), max = done->offsetMax();
    g.Press(g.AnswerLabelled("6"));
    EXPECT_EQ(g.DoneColor(), (Color{1, 0, 0, 1}));
    // Pressed directly and not through the helper, which would run a frame before the sampling
    // starts.
    g.AgeButton(3)->Press();
    std::vector<float> seen;
    for (int f = 0; f < 60; ++f) {
        g.engine.RunFrames(1);
        float dx = done->offsetMin().x - min.x;
        // Keeps a value only when it differs from the last one, so the list holds the steps
        // however many frames each stays on screen.
        if (seen.empty() || seen.back() != dx) seen.push_back(dx);
    }
    // The first step waits no time at all, so its +210 is never drawn.
    EXPECT_EQ(seen, (std::vector<float>{-90, 50, -30, 18, -10, 4, 0, -3, 0}));
    std::vector<float> steps;
    // Nine offsets, read without any timing. The drawn list above lacks the first and ends with
    // one more 0, which is the return to the starting place.
    for (int k = 0; k <= 8; ++k)
        steps.push_back(AgePopup::ShakeOffset(k));
    EXPECT_EQ(steps, (std::vector<float>{210, -90, 50, -30, 18, -10, 4, 0, -3}));
    EXPECT_EQ(done->offsetMin(), min);
    EXPECT_EQ(done->offsetMax(), max);
    EXPECT_FALSE(g.Done()->interactable());
    EXPECT_FALSE(g.popup->answerSelected) << "the answer must be chosen again";
    EXPECT_EQ(g.popup->mAge, 18);
    EXPECT_EQ(GameEvents::OfType("age_gate").at(0).fields["result"], "wrong_answer");
}

// Done needs a right answer and an age together, and a later wrong answer takes it away again.
// Ages 18 and then 14 are pressed, and 14 is what must be stored.
TEST(AgeGate, TheRightAnswerAndAnAgeEnableDoneWhichStoresTheLastAge) {
    Gate g;
    g.Press(g.AnswerLabelled(AgePopup::kRightAnswer));
    g.Press(g.AgeButton(3));
    EXPECT_TRUE(g.Done()->interactable());
    EXPECT_EQ(g.DoneColor(), (Color{1, 1, 1, 1}));
    g.Press(g.AnswerLabelled("5"));  // a wrong answer disables Done again
    EXPECT_FALSE(g.Done()->interactable());
    g.Press(g.AnswerLabelled(AgePopup::kRightAnswer));
    g.Press(g.AgeButton(1));
    ASSERT_TRUE(g.Done()->interactable());
    g.Press(g.Done());
    EXPECT_TRUE(g.done);
    EXPECT_EQ(prefs::kUserAge.Get(), 14);
    EXPECT_TRUE(AgePopup::Succeeded());
    EXPECT_TRUE(AgePopup::UnderAgeOfConsent());
    g.engine.RunFrames(1);
    EXPECT_EQ(GameObject::Find("AgeGate"), nullptr);
    auto results = GameEvents::OfType("age_gate");
    // Only the last event is read, since the wrong answer on the way may have left one of its own.
    EXPECT_EQ(results.back().fields["result"], "under_age");
}

}  // namespace
}  // namespace us::test

namespace us::test {
namespace {

// Goes through the whole gate by focus alone, once with keys and once with a pad: answer 7, the
// oldest age, then Done.
TEST(AgeGate, TheKeyboardAndThePadAnswerItWithAVisibleFocus) {
    for (bool pad : {false, true}) {
        SCOPED_TRACE(pad ? "pad" : "keys");
        Gate g;
        // A pad press is a button down and, one frame later, up; the two frames run afterwards
        // cover both halves.
        auto press = [&](KeyCode key, KeyCode button) {
            if (pad)
                g.script().PadButton(0, button, true).After(1).PadButton(0, button, false);
            else
                g.script().TapKey(key);
            g.engine.RunFrames(2);
        };
        auto* nav = FindObjectOfType<FocusNavigator>();
        ASSERT_NE(nav, nullptr);
        EXPECT_TRUE(nav->frame->gameObject()->activeInHierarchy()) << "the focus is shown";
        for (int i = 0; i < 2; ++i)
            press(KeyCode::RightArrow, KeyCode::JoystickButton14);  // 5, 6, 7
        press(KeyCode::Return, KeyCode::JoystickButton0);
        EXPECT_TRUE(g.popup->correct);
        EXPECT_TRUE(g.AnswerLabelled("7")->GetComponent<Outline>()->enabled()) << "the answer looks chosen";
        for (int i = 0; i < 5; ++i)
            press(KeyCode::Tab, KeyCode::JoystickButton12);  // past the ages to "18 or over"
        press(KeyCode::Return, KeyCode::JoystickButton0);
        // Gives Done time to become usable, so that the next move can land on it.
        g.engine.RunFrames(2);
        press(KeyCode::DownArrow, KeyCode::JoystickButton12);  // Done, usable now
        press(KeyCode::Return, KeyCode::JoystickButton0);
        EXPECT_TRUE(g.done);
        EXPECT_EQ(prefs::kUserAge.Get(), 18);
    }
}

// Shows the prompt directly, with no adverts manager behind it. Either key has to close it and
// call back exactly once.
TEST(DesktopReview, EnterRatesAndEscIsNotNow) {
    for (KeyCode key : {KeyCode::Return, KeyCode::Escape}) {
        SCOPED_TRACE(KeyName(key));
        GameFixture f;
        int closed = 0;
        content::ShowReviewScreen([&] { ++closed; });
        f.engine.RunFrames(2);
        ASSERT_NE(UIPanel::TopModal(), nullptr) << "the prompt is a modal of its own";
        f.script().TapKey(key);
        f.engine.RunFrames(3);
        EXPECT_EQ(closed, 1);
        EXPECT_EQ(GameObject::Find("ReviewPrompt"), nullptr);
    }
}

}  // namespace
}  // namespace us::test
