/*
 * Builds the advert, consent, review and age screens in code, each on an overlay canvas of its
 * own, and a rewarded offer under a parent the caller gives. Each builder lays out its pictures,
 * texts and buttons, then hands them to a component or to closures that carry the result to the
 * caller's callback. The functions return as soon as the screen stands, so answers arrive later
 * through those callbacks. The closures therefore copy what they need and hold objects through
 * Ref, tested before use. The consent, review and age screens end by destroying their canvas
 * object and then calling back, if a callback was given.
 */
#include "content/services/AdPanels.h"

#include <string>
#include <vector>

#include "engine/core/Core.h"
#include "engine/render/Texture2D.h"
#include "engine/ui/Button.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/FocusNavigator.h"
#include "engine/ui/Image.h"
#include "engine/ui/Outline.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIFactory.h"
#include "engine/ui/UIPanel.h"
#include "game/services/AdsManagerAdmob.h"
#include "game/services/AgePopup.h"
#include "game/services/LocalAdvertPanel.h"
#include "game/services/RewardedPanel.h"

namespace us::content {

namespace {

using ui::Placement;

// Above the menu and the HUD; the age gate and consent form above the loading panel, and an
// advert above everything.
constexpr int kLoadingOrder = 300, kFormOrder = 350, kAdvertOrder = 400;

// Anchored from corner to corner with no offset and no extra size, so the rectangle takes its
// parent's size whatever that is.
const Placement kFill{{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}};
const Color kPanel{0.07f, 0.08f, 0.1f, 0.97f}, kGold{0.95f, 0.85f, 0.3f, 1}, kDim{0, 0, 0, 0.75f};

// Anchors and pivot all sit at the parent's middle, so x and y are offsets from centre to centre,
// with y upwards: Centre(0, -70, 1000, 36) lies 70 units below the middle.
Placement Centre(float x, float y, float w, float h) {
    return {{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {x, y}, {w, h}};
}

// The order settles which overlay lies on top when several are open: an advert at 400 covers a
// form at 350, which covers the loading panel at 300.
Canvas* Overlay(const std::string& name, int order) {
    Canvas* canvas = ui::CreateCanvas(name, RenderMode::ScreenSpaceOverlay, order);
    canvas->gameObject()->AddComponent<CanvasScaler>();
    return canvas;
}

// A dark vertical gradient: the loading panel's own picture.
std::shared_ptr<Sprite> Gradient(Color top, Color bottom) {
    // Colour varies only by row, so two equal columns are enough however wide the picture is
    // stretched.
    auto tex = std::make_shared<Texture2D>(2, 64);
    for (int y = 0; y < 64; ++y) {
        // Dividing by 63, the last row, makes both ends exact: row 0 gives t = 0 and the bottom
        // colour, row 63 gives t = 1 and the top colour. The alpha of both arguments is ignored
        // and written as 1.
        float t = float(y) / 63.0f;
        Color c{bottom.r + (top.r - bottom.r) * t, bottom.g + (top.g - bottom.g) * t,
                bottom.b + (top.b - bottom.b) * t, 1};
        tex->SetPixel(0, y, c);
        tex->SetPixel(1, y, c);
    }
    return Sprite::Create(tex);
}

// The dimmer is made before the panel so that it lies behind it, and it fills the whole root while
// the panel keeps its own size. The title hangs 18 units below the panel's top edge and is 40
// narrower than the panel, so 780 wide on one of 820. Callers parent their content to the returned
// panel, which makes their offsets count from its middle.
Image* Dialog(Transform* root, float w, float h, const std::string& title) {
    ui::CreateImage("Dim", root, kFill, kDim);
    Image* panel = ui::CreateImage("Panel", root, Centre(0, 0, w, h), kPanel);
    ui::CreateText("Title", panel->transform(), {{0, 1}, {1, 1}, {0.5f, 1}, {0, -18}, {-40, 44}}, title, 30,
                   kGold);
    return panel;
}

// The frame a chosen answer wears beside its colour; off until chosen.
void ChoiceFrame(Button& b) {
    auto* frame = b.gameObject()->AddComponent<Outline>();
    frame->effectColor = kGold;
    frame->effectDistance = {4, -4};
    frame->SetEnabled(false);
}

}  // namespace

// The component sits on the canvas object itself, and that object is what the caller gets. The
// panel is left active here, and from then on the component holds both it and its text.
GameObject* CreateAdsManager() {
    BuildScope scope;
    Canvas* canvas = Overlay("AdsManager", kLoadingOrder);
    Transform* root = canvas->transform();
    Image* panel = ui::CreateImage("LoadingPanel", root, kFill);
    panel->sprite = Gradient({0.18f, 0.04f, 0.03f, 1}, {0.02f, 0.02f, 0.02f, 1});
    Text* text = ui::CreateText("LoaderText", panel->transform(), Centre(0, 0, 600, 60), "Loading ADs", 34);
    auto* ads = canvas->gameObject()->AddComponent<AdsManagerAdmob>();
    ads->LoadingPanel = panel;
    ads->LoaderText = text;
    return canvas->gameObject();
}

// The kind changes the offer line, the countdown's label and whether the advert counts as left
// early. Rewarded gives "Watch to the end to earn your reward", leaveEarly true and "Reward in ";
// AppOpen gives "Welcome back, survivor", leaveEarly false and "Close in ".
void ShowAdvertScreen(platform::AdKind kind, bool nonPersonalised, platform::AdScreenEvents events) {
    BuildScope scope;
    Canvas* canvas = Overlay("AdvertScreen", kAdvertOrder);
    Transform* root = canvas->transform();
    Image* bg = ui::CreateImage("Background", root, kFill);
    bg->sprite = Gradient({0.1f, 0.22f, 0.16f, 1}, {0.02f, 0.05f, 0.04f, 1});
    ui::CreateText("Badge", root, {{0, 1}, {0, 1}, {0, 1}, {24, -20}, {160, 32}}, "ADVERT", 18, kGold,
                   TextAnchor::MiddleLeft);
    ui::CreateText("Product", root, Centre(0, 90, 1000, 80), "IRONCLAD BUNKERS", 60, {0.9f, 0.95f, 0.9f, 1});
    ui::CreateText("Line", root, Centre(0, 10, 1000, 40),
                   "Steel doors. Canned food for ten years. Zero zombies.", 24, {0.75f, 0.85f, 0.78f, 1});
    // Any kind other than Rewarded and AppOpen falls through to the last text.
    std::string offer = kind == platform::AdKind::Rewarded  ? "Watch to the end to earn your reward"
                        : kind == platform::AdKind::AppOpen ? "Welcome back, survivor"
                                                            : "Your game goes on after this message";
    ui::CreateText("Offer", root, Centre(0, -70, 1000, 36), offer, 22, kGold);
    if (nonPersonalised)
        ui::CreateText("Personal", root, {{0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 20}, {800, 24}},
                       "This advert was not chosen from data about you", 14, {0.6f, 0.7f, 0.65f, 1});
    Text* countdown = ui::CreateText("Countdown", root, {{1, 1}, {1, 1}, {1, 1}, {-24, -20}, {260, 36}}, "",
                                     22, {1, 1, 1, 1}, TextAnchor::MiddleRight);
    RectTransform* frame = FocusNavigator::MakeFrame(root);
    Button* close = ui::CreateButton("Close", root, {{1, 1}, {1, 1}, {1, 1}, {-24, -64}, {160, 44}}, "Close");
    auto* ad = canvas->gameObject()->AddComponent<LocalAdvertPanel>();
    ad->countdownText = countdown;
    ad->closeButton = close;
    ad->leaveEarly = kind == platform::AdKind::Rewarded;
    ad->countdownLabel = ad->leaveEarly ? "Reward in " : "Close in ";
    // Only this callback is copied, because `events` ends with the function while the advert goes
    // on. The completed flag is passed on unchanged.
    auto closed = events.closed;
    ad->onClosed = [closed](bool completed) {
        if (closed) closed(completed);
    };
    // Full screen over everything: the advert owns every device while it shows.
    Ref<LocalAdvertPanel> target(ad);
    // Back goes to the advert component and does not destroy the canvas here, so leaving by key
    // stays in the hands of the object that runs the countdown.
    canvas->gameObject()->AddComponent<UIPanel>()->onBack = [target] {
        if (target) target->Back();
    };
    FocusNavigator::Attach(*canvas->gameObject(), frame, {close});
    // Called last, when the component, its onClosed and the Back handler are all in place, so a
    // callback that acts at once meets a finished screen.
    if (events.opened) events.opened();
}

// Calls `answered` with true for personalised adverts and false for the other button. No other
// path here reports an answer, so a caller must not take silence for a refusal.
void ShowConsentScreen(std::function<void(bool)> answered) {
    BuildScope scope;
    Canvas* canvas = Overlay("ConsentForm", kFormOrder);
    Image* panel = Dialog(canvas->transform(), 860, 420, "Your privacy");
    Transform* p = panel->transform();
    ui::CreateText("Body", p, Centre(0, 40, 780, 180),
                   "Undead Sweep is free because it shows adverts. May our advert partners use data about "
                   "you to choose adverts that suit you?\n\nYou can change your answer at any time with "
                   "the Privacy options button.",
                   20, {0.9f, 0.9f, 0.9f, 1});
    Ref<GameObject> root(canvas->gameObject());
    // Both buttons share this closure and differ only in the flag they pass. The form's
    // destruction is asked for before the callback runs, since the callback may go on to open
    // another screen at the same order.
    auto answer = [root, answered](bool personalised) {
        if (root) Destroy(root.get());
        if (answered) answered(personalised);
    };
    RectTransform* frame = FocusNavigator::MakeFrame(p);
    Button* yes = ui::CreateButton("Personalised", p, Centre(-200, -140, 360, 56), "Personalised adverts",
                                   {0.35f, 0.7f, 0.4f, 1});
    yes->onClick.AddListener([answer] { answer(true); });
    Button* no =
        ui::CreateButton("NonPersonalised", p, Centre(200, -140, 360, 56), "Non-personalised adverts");
    no->onClick.AddListener([answer] { answer(false); });
    // An answer is needed: Back has nowhere to go.
    canvas->gameObject()->AddComponent<UIPanel>();
    FocusNavigator::Attach(*canvas->gameObject(), frame, {yes, no});
}

// Both buttons and Back run the same closure, and `closed` takes no argument: the caller learns
// that the prompt has ended, not which way it was ended.
void ShowReviewScreen(std::function<void()> closed) {
    BuildScope scope;
    Canvas* canvas = Overlay("ReviewPrompt", kFormOrder);
    Image* panel = Dialog(canvas->transform(), 600, 260, "Enjoying Undead Sweep?");
    Transform* p = panel->transform();
    ui::CreateText("Body", p, Centre(0, 20, 540, 60), "A rating helps other survivors find the game.", 20);
    Ref<GameObject> root(canvas->gameObject());
    auto close = [root, closed] {
        if (root) Destroy(root.get());
        if (closed) closed();
    };
    RectTransform* frame = FocusNavigator::MakeFrame(p);
    Button* rate = ui::CreateButton("Rate", p, Centre(-130, -80, 220, 50), "Rate it", {0.35f, 0.7f, 0.4f, 1});
    rate->onClick.AddListener(close);
    Button* later = ui::CreateButton("Later", p, Centre(130, -80, 220, 50), "Not now");
    later->onClick.AddListener(close);
    // Enter or A rates (the first button has the focus); Back is "Not now".
    canvas->gameObject()->AddComponent<UIPanel>()->onBack = close;
    FocusNavigator::Attach(*canvas->gameObject(), frame, {rate, later});
}

// The AgePopup on the canvas holds the state of the gate, and the buttons only report to it: an
// answer through OnAnswer, an age through HighlightAgeButton and then OnAge, Done through OnDone.
// The screen goes away when the component calls its onDone.
void ShowAgeGate(std::function<void()> done) {
    BuildScope scope;
    Canvas* canvas = Overlay("AgeGate", kFormOrder);
    Image* panel = Dialog(canvas->transform(), 820, 520, "How old are you?");
    Transform* p = panel->transform();
    auto* gate = canvas->gameObject()->AddComponent<AgePopup>();
    gate->TextMsgs.emplace_back(ui::CreateText("Message", p, Centre(0, 170, 760, 40),
                                               "First answer the question, then choose your age.", 20));
    ui::CreateText("Question", p, Centre(0, 110, 760, 40), "3 + 4 = ?", 28, {1, 1, 1, 1});
    Ref<AgePopup> target(gate);
    RectTransform* frame = FocusNavigator::MakeFrame(p);
    const char* answers[] = {"5", "6", "7", "8"};
    // Centres fall at -225, -75, 75 and 225, even about the middle; with buttons 110 wide that
    // leaves gaps of 40.
    for (int i = 0; i < 4; ++i) {
        Button* b = ui::CreateButton(std::string("Answer") + answers[i], p,
                                     Centre(-225 + 150 * float(i), 50, 110, 56), answers[i]);
        Ref<Button> self(b);
        // The component is given the pressed button, not its text, so nothing here marks which of
        // the four is right.
        b->onClick.AddListener([target, self] {
            if (target && self) target->OnAnswer(self.get());
        });
        ChoiceFrame(*b);
        gate->AnswerButton.emplace_back(b);
    }
    ui::CreateText("AgeLabel", p, Centre(0, -20, 760, 30), "Your age", 20, {0.8f, 0.8f, 0.8f, 1});
    // Each band is reported as one age inside it: "13 to 15" is sent as 14, and "18 or over" as
    // 18. The number also names the button's object, as in "Age14", so the ages must stay distinct
    // for the names to be.
    struct Age {
        const char* label;
        int age;
    } ages[] = {{"Under 13", 12}, {"13 to 15", 14}, {"16 to 17", 16}, {"18 or over", 18}};
    // Centres at -270, -90, 90 and 270 with a width of 170 leave gaps of 10, so a wider button
    // would touch its neighbour.
    for (int i = 0; i < 4; ++i) {
        Button* b = ui::CreateButton(std::string("Age") + std::to_string(ages[i].age), p,
                                     Centre(-270 + 180 * float(i), -75, 170, 56), ages[i].label);
        Ref<Button> self(b);
        // Copied into the closure by value, since the `ages` array is gone by the time of a click.
        int age = ages[i].age;
        b->onClick.AddListener([target, self, age] {
            if (!target) return;
            target->HighlightAgeButton(self.get());
            target->OnAge(age);
        });
        ChoiceFrame(*b);
        gate->AgeButtons.emplace_back(b);
    }
    Button* doneButton =
        ui::CreateButton("Done", p, {{0.5f, 0}, {0.5f, 0}, {0.5f, 0}, {0, 30}, {240, 60}}, "Done");
    doneButton->onClick.AddListener([target] {
        if (target) target->OnDone();
    });
    gate->DoneBtn.emplace_back(doneButton->GetComponent<RectTransform>());
    // The answers, then the ages, then Done, in reading order; the gate must be answered.
    std::vector<Selectable*> order;
    // Focus order follows the order in which the loops above filled the gate's lists: four
    // answers, four ages, then Done, nine stops in all.
    for (auto& b : gate->AnswerButton)
        order.push_back(b.get());
    for (auto& b : gate->AgeButtons)
        order.push_back(b.get());
    order.push_back(doneButton);
    canvas->gameObject()->AddComponent<UIPanel>();
    FocusNavigator::Attach(*canvas->gameObject(), frame, order);
    Ref<GameObject> root(canvas->gameObject());
    // Closing hangs on the component's callback and not on the button's click, which only reaches
    // OnDone.
    gate->onDone = [root, done] {
        if (root) Destroy(root.get());
        if (done) done();
    };
}

// Unlike the screens above, this has no canvas of its own and must be given a parent that is under
// one. No click is wired here: the buttons and texts are handed to the RewardedPanel on the
// holder. The holder is returned inactive, so whoever shows the offer must activate it.
GameObject* BuildRewardedPanel(Transform* parent) {
    BuildScope scope;
    RectTransform* holder = ui::CreateRect("RewardedPanal", parent, kFill);
    Transform* root = holder->transform();
    Image* panel = Dialog(root, 700, 320, "Free Battle coins");
    Transform* p = panel->transform();
    Text* message = ui::CreateText("Message", p, Centre(0, 30, 640, 80), RewardedPanel::kOffer, 22);
    Text* busy = ui::CreateText("Busy", p, Centre(0, -30, 300, 30), "...", 28, kGold);
    Button* video =
        ui::CreateButton("BtnVideo", p, Centre(-140, -100, 240, 54), "Watch video", {0.35f, 0.7f, 0.4f, 1});
    Button* close = ui::CreateButton("BtnClose", p, Centre(140, -100, 240, 54), "Cancel");
    auto* offer = holder->gameObject()->AddComponent<RewardedPanel>();
    offer->BtnVideo = video;
    offer->BtnClose = close;
    offer->BtnClosetxt = close->GetComponentInChildren<Text>();
    offer->text = message;
    // Takes the whole object of the "..." text, not an animation component.
    offer->animator = busy->gameObject();
    holder->gameObject()->SetActive(false);
    return holder->gameObject();
}

}  // namespace us::content
