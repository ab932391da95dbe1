// The main menu as the player reads it: maps by their names, won zones legible on their tint,
// a press on a locked zone that says why, and silence while the window is in the background.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "content/Content.h"
#include "content/levels/Maps.h"
#include "engine/audio/AudioListener.h"
#include "engine/audio/AudioSource.h"
#include "engine/core/Core.h"
#include "engine/ui/Button.h"
#include "engine/ui/FocusNavigator.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/MessageNames.h"
#include "game/data/PrefKeys.h"
#include "game/menus/InputRebinder.h"
#include "game/menus/LevelChoose.h"
#include "game/menus/LevelStart.h"
#include "game/level/PlayerSettings.h"
#include "game/menus/MainMenu.h"
#include "game/menus/WeaponsManager.h"
#include "game/menus/logoAnim.h"
#include "game/services/AdsManagerAdmob.h"
#include "tests/game/GameFixture.h"

namespace us {
namespace {

// Relative luminance and contrast ratio as the web's accessibility guidelines define them.
double Luminance(const Color& c) {
    // Undoes the sRGB curve: a straight line for very dark values, a power above them. Luminance
    // has to be summed from linear light.
    auto lin = [](double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
    // The weights add up to 1, so white gives 1 and black gives 0.
    return 0.2126 * lin(c.r) + 0.7152 * lin(c.g) + 0.0722 * lin(c.b);
}
double Contrast(const Color& a, const Color& b) {
    // The brighter one goes on top, so the order of the arguments does not matter. White on black
    // gives 1.05 / 0.05 = 21, equal colours give 1.
    double la = Luminance(a), lb = Luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}
// `top` drawn over an opaque `under`.
Color Over(const Color& top, const Color& under) {
    // A white at alpha 0.25 over black gives 0.25 in each channel. The result is opaque and can
    // serve as the next `under`.
    auto mix = [&](float t, float u) { return t * top.a + u * (1 - top.a); };
    return {mix(top.r, under.r), mix(top.g, under.g), mix(top.b, under.b), 1};
}

struct MenuScene : test::GameFixture, ::testing::Test {
    MenuScene() { content::RegisterAll(); }
    // The menu as the player gets it: its launch flow over and the loading panel gone.
    void Open() {
        SceneManager::LoadScene(0);
        engine.RunFrames(2);
        // The instance may not exist yet during the first frames, so it is tested before it is
        // asked. The wait ends at its limit of 120 even if the launch flow does not finish.
        engine.RunUntil([] { return AdsManagerAdmob::Instance && AdsManagerAdmob::Instance->LaunchDone(); },
                        120);
    }
    // Opens the levels panel on `map`'s panel.
    void ShowMap(const std::string& map) {
        MainMenu::instance->OpenLevelsContainer();
        engine.RunFrames(1);
        auto* choose = FindObjectOfType<LevelChoose>();
        // Looks the map up by name. An unknown name selects nothing and leaves the map that was
        // open.
        for (size_t i = 0; i < choose->maps.size(); ++i)
            if (choose->maps[i]->name == map) choose->SelectMap(int(i));
        engine.RunFrames(2);
    }
    // Shown or not: the levels panel opens on one map at a time.
    static LevelStart* MapPanel(const std::string& map) {
        // True also finds panels that are hidden now. Without a match the result is null, which
        // callers check.
        for (LevelStart* s : FindObjectsOfType<LevelStart>(true))
            if (s->mapName == map) return s;
        return nullptr;
    }
    // A tap in the middle of `what`, through the UI as a finger gives it.
    void Tap(Component& what) {
        // The position is read at the time of the call, so the target must already be laid out.
        // The finger lifts one frame after it lands, and the third frame lets the press take
        // effect.
        Vec2 at = what.GetComponent<RectTransform>()->WorldBox().center();
        script().TouchDown(1, at).After(1).TouchUp(1, at);
        engine.RunFrames(3);
    }
};

TEST_F(MenuScene, MapsAreListedByTheirDisplayNames) {
    Open();
    // Goes by the catalogue, so a map added there is checked here without a change.
    for (const content::MapDesc& map : content::Maps()) {
        LevelStart* panel = MapPanel(map.name);
        ASSERT_NE(panel, nullptr) << map.name;
        Transform* name = panel->transform()->Find("Name");
        ASSERT_NE(name, nullptr);
        EXPECT_FALSE(map.displayName.empty());
        EXPECT_EQ(name->GetComponent<Text>()->text, map.displayName);
    }
}

TEST_F(MenuScene, EveryOpenZoneLabelIsReadableOnItsButtonInEveryState) {
    // A result in the first place makes zone 0 a won one, with the tint that the last check of
    // this test expects.
    prefs::kResult.Set("map1", "12;0;0");
    Open();
    ShowMap("map1");
    Color background = GameObject::Find("Background")->GetComponent<Image>()->color;
    LevelStart* map1 = MapPanel("map1");
    ASSERT_NE(map1, nullptr);
    for (size_t zone = 0; zone < 3; ++zone) {
        Button* b = map1->mapsButtons[zone].get();
        ASSERT_TRUE(b->interactable());
        const Color image = b->GetComponent<Image>()->color;
        const Color label = b->GetComponentInChildren<Text>()->color;
        // The disabled tint is left out, because the buttons were found interactable above.
        for (const Color& tint :
             {b->colors.normalColor, b->colors.highlightedColor, b->colors.pressedColor}) {
            // The tint multiplies the image's colour channel by channel, alpha too, and what is
            // see-through lets the menu's background show.
            Color face =
                Over({image.r * tint.r, image.g * tint.g, image.b * tint.b, image.a * tint.a}, background);
            // The label may be see-through itself, so it is first laid over the face. 4.5 is the
            // guidelines' minimum for text of normal size.
            EXPECT_GE(Contrast(Over(label, face), face), 4.5) << "zone " << zone;
        }
    }
    EXPECT_EQ(map1->mapsButtons[0]->colors.normalColor, map1->passedColor);
}

TEST_F(MenuScene, PressingALockedZoneSaysWhatOpensIt) {
    Open();
    ShowMap("map1");
    LevelStart* map1 = MapPanel("map1");
    ASSERT_NE(map1, nullptr);
    Text* notice = map1->lockNotice.get();
    ASSERT_NE(notice, nullptr);
    // Hidden before the tap, so the tap is what brings it up.
    EXPECT_FALSE(notice->gameObject()->activeInHierarchy());
    Tap(*map1->mapsButtons[2]);
    EXPECT_TRUE(notice->gameObject()->activeInHierarchy());
    EXPECT_EQ(notice->text, "Win zone 1 first");
    EXPECT_FALSE(MapPanel("map_tutor")->lockNotice->gameObject()->activeInHierarchy())
        << "beside its own map only";
    // The press on the locked zone must not have started a level.
    EXPECT_EQ(SceneManager::GetActiveScene().name(), "MainMenu");
}

TEST_F(MenuScene, TheMenuIsSilentWhileTheWindowIsAway) {
    Open();
    // Not a full volume, so coming back has to restore what was set and not just 1.
    AudioListener::volume = 0.8f;
    auto tell = [](bool focused) {
        // Only active objects without a parent are told, and the broadcast passes it on to their
        // children. Calling the children here too would tell them twice.
        for (GameObject* go : Engine::Get().AllObjects())
            if (!go->transform()->parent() && go->activeInHierarchy())
                go->BroadcastMessage(msg::kOnApplicationFocus, focused,
                                     SendMessageOptions::DontRequireReceiver);
    };
    tell(false);
    EXPECT_FLOAT_EQ(AudioListener::volume, 0);
    tell(true);
    EXPECT_FLOAT_EQ(AudioListener::volume, 0.8f);
}

TEST_F(MenuScene, PlaysAtTheStoredVolumesFromTheStart) {
    // Four different values set before the menu opens, so that a mix-up between two groups would
    // show.
    prefs::kMasterVolume.Set(0.4f);
    prefs::kMusicVolume.Set(0.3f);
    prefs::kEffectsVolume.Set(0.6f);
    prefs::kVoicesVolume.Set(0.2f);
    Open();
    EXPECT_FLOAT_EQ(AudioListener::volume, 0.4f);
    EXPECT_FLOAT_EQ(AudioSource::GroupVolume(AudioGroup::Music), 0.3f);
    EXPECT_FLOAT_EQ(AudioSource::GroupVolume(AudioGroup::Effects), 0.6f);
    EXPECT_FLOAT_EQ(AudioSource::GroupVolume(AudioGroup::Voices), 0.2f);
    // The menu's own music is music: it plays at the music volume.
    AudioSource* music = FindObjectOfType<logoAnim>()->musicSource.get();
    ASSERT_NE(music, nullptr);
    // The source's own volume times that of its group. The master volume of 0.4 is not part of it,
    // since it is applied at the listener.
    EXPECT_FLOAT_EQ(music->EffectiveVolume(), music->volume * 0.3f);
}

TEST_F(MenuScene, BuyButtonsAndBindingSlotsShowTheirLabelsWhenTheirPanelsOpen) {
    // With 450, weapon 4 at 400 can be bought and weapon 0 at 2000 cannot. Weapon 3 is owned
    // already.
    prefs::kTotalFunds.Set(450);
    prefs::kWeaponOwned.Set(3, prefs::kPurchased);
    Open();
    MainMenu::instance->OpenWeaponsContainer();
    engine.RunFrames(2);
    std::map<int, std::string> labels;
    // A button without a label is noted as "(none)", so the checks below fail with a readable text
    // instead of on a null pointer.
    for (WeaponsManager* w : FindObjectsOfType<WeaponsManager>())
        labels[w->thisWeapenIndex] = w->Buttontxt ? w->Buttontxt->text : "(none)";
    EXPECT_EQ(labels[3], "Owned");
    EXPECT_EQ(labels[4], "Buy");
    EXPECT_EQ(labels[0], "Watch Ad");
    MainMenu::instance->OpenControls();
    engine.RunFrames(2);
    auto* rebinder = FindObjectOfType<InputRebinder>();
    ASSERT_NE(rebinder, nullptr);
    // Walks through every slot, so one left without a label or with an empty one is named by its
    // input.
    for (const auto& slot : rebinder->slots) {
        ASSERT_TRUE(slot.label) << slot.input;
        EXPECT_FALSE(slot.label->text.empty()) << slot.input;
    }
}


// What a text covers on the screen: as wide as its words, within its box, where its
// alignment puts them.
UIRect Drawn(Text& t) {
    const UIRect box = t.rectTransform()->WorldBox();
    // Turns the text's own units into screen units. A text 200 wide that covers 100 on screen has
    // a scale of 0.5; one with no width uses 1 to avoid dividing by zero.
    const float scale = t.rectTransform()->rect().width > 0 ? box.width / t.rectTransform()->rect().width : 1;
    // Words that need 120 units at that scale cover 60. Wider ones are cut to the box.
    const float w = std::min(t.preferredWidth() * scale, box.width);
    const int column = int(t.alignment) % 3;  // left, centre, right
    // In a box from 0 to 100, those 60 start at 0, 20 or 40 for left, centre and right.
    const float x = column == 0 ? box.x : column == 1 ? box.center().x - w / 2 : box.x + box.width - w;
    return {x, box.y, w, box.height};
}

bool Overlap(const UIRect& a, const UIRect& b) {
    // Boxes that touch or run into each other by up to half a unit do not count as overlapping:
    // one ending at 10 and one starting at 9.6 pass.
    const float e = 0.5f;
    return a.x + e < b.x + b.width && b.x + e < a.x + a.width && a.y + e < b.y + b.height && b.y + e < a.y + a.height;
}

TEST_F(MenuScene, TheSettingsPanelFitsEachScreenWithNothingStackedAndEveryRowInReach) {
    // A wide screen, a small one and an upright one.
    for (const Vec2 size : {Vec2{1280, 720}, Vec2{800, 480}, Vec2{720, 1280}}) {
        SCOPED_TRACE(std::to_string(int(size.x)) + "x" + std::to_string(int(size.y)));
        // Set before the menu opens, so the scene is laid out for this size from the start.
        Screen::SetResolution(int(size.x), int(size.y), false);
        Open();
        MainMenu& menu = *MainMenu::instance;
        menu.OpenSettings();
        engine.RunFrames(2);
        const UIRect screen{0, 0, size.x, size.y};
        // Allows half a unit on each side for rounding.
        auto inside = [](const UIRect& in, const UIRect& r) {
            return r.x >= in.x - 0.5f && r.y >= in.y - 0.5f && r.x + r.width <= in.x + in.width + 0.5f &&
                   r.y + r.height <= in.y + in.height + 0.5f;
        };
        ScrollRect* list = menu.SettingsWindow->GetComponentInChildren<ScrollRect>();
        ASSERT_NE(list, nullptr);
        const UIRect view = list->viewport->WorldBox();
        EXPECT_TRUE(inside(screen, view));
        // What is on screen now: the graphics settings, and the rows the list's window shows.
        std::vector<Selectable*> controls;
        std::vector<Text*> texts;
        // Controls outside the list always count. Rows of the list count only if they lie wholly
        // in its window, as the others are cut off or scrolled away and could seem to overlap what
        // is drawn there.
        for (Selectable* c : menu.SettingsWindow->GetComponentsInChildren<Selectable>())
            if (c->gameObject()->activeInHierarchy() &&
                (!c->transform()->IsChildOf(*list->transform()) || inside(view, c->GetComponent<RectTransform>()->WorldBox())))
                controls.push_back(c);
        for (Text* t : menu.SettingsWindow->GetComponentsInChildren<Text>())
            if (t->gameObject()->activeInHierarchy() && !t->text.empty() &&
                (!t->transform()->IsChildOf(*list->transform()) || inside(view, t->rectTransform()->WorldBox())))
                texts.push_back(t);
        for (size_t i = 0; i < controls.size(); ++i) {
            const UIRect a = controls[i]->GetComponent<RectTransform>()->WorldBox();
            EXPECT_TRUE(inside(screen, a)) << controls[i]->gameObject()->name;
            // Starting after i checks each pair once and no control against itself.
            for (size_t j = i + 1; j < controls.size(); ++j)
                EXPECT_FALSE(Overlap(a, controls[j]->GetComponent<RectTransform>()->WorldBox()))
                    << controls[i]->gameObject()->name << " and " << controls[j]->gameObject()->name;
            for (Text* t : texts) {
                // A control's own label lies on top of it by design, so only foreign texts are
                // compared.
                if (!t->transform()->IsChildOf(*controls[i]->transform())) {
                    EXPECT_FALSE(Overlap(a, Drawn(*t))) << t->text << " runs into " << controls[i]->gameObject()->name;
                }
            }
        }
        // Without a lower limit the overlap checks would also pass on a panel that shows next to
        // nothing.
        EXPECT_GT(controls.size(), 12u) << "the graphics settings and the first rows are in sight at once";

        // Every row of the list is brought into its window when the focus reaches it.
        auto* nav = FindObjectOfType<FocusNavigator>();
        for (const PlayerSettings::Setting& s : PlayerSettings::All()) {
            Selectable* c = menu.playerSettings.ControlOf(s.name);
            ASSERT_NE(c, nullptr) << s.name;
            nav->Focus(c);
            engine.RunFrames(1);
            // The window measured before the loop still serves, since scrolling moves the rows and
            // not the window.
            EXPECT_TRUE(inside(view, c->GetComponent<RectTransform>()->WorldBox())) << s.name;
        }
        // Gives up the forced size before the next one is set.
        Screen::Reset();
    }
}
}  // namespace
}  // namespace us

namespace us {
namespace {

// A first run shows the catalogue's sixth gun, which the player has yet to buy: the label
// over it says so until it is bought into the loadout.
TEST_F(MenuScene, TheLoadoutLabelSaysWhetherThePlayerCarriesTheGunShown) {
    Open();
    MainMenu* menu = MainMenu::instance.get();
    ASSERT_TRUE(menu && menu->loadoutLabel);
    // Counted from 0, so 5 is the sixth weapon.
    constexpr int kSixth = 5;
    EXPECT_TRUE(menu->weapons[kSixth].weaponModel->activeSelf());
    EXPECT_EQ(menu->loadoutLabel->text, "Not owned");
    // No funds were set for this test; god mode lets the purchase through without them.
    MainMenu::godMode = true;
    menu->OnWeaponPress(kSixth);
    // Read without running a frame, so the label has to change within the press itself.
    EXPECT_EQ(menu->loadoutLabel->text, "Carried");
}

TEST_F(MenuScene, QuitAsksOnceAndItsQuitQuits) {
    Open();
    MainMenu::instance->AskQuit();
    engine.RunFrames(1);
    GameObject* asked = MainMenu::instance->quitConfirm.get();
    ASSERT_TRUE(asked->activeInHierarchy());
    // Asking alone must not quit.
    EXPECT_FALSE(Application::QuitRequested());
    // Tapped through the UI, so the button must be in reach on the screen and connected, not
    // merely present.
    Tap(*asked->transform()->FindDeep("Quit"));
    EXPECT_TRUE(Application::QuitRequested()) << "the confirmation's Quit quits, with no second question";
}

}  // namespace
}  // namespace us
