// The menu without a pointer: Tab or the pad's d-pad reach every control of every panel
// (scrolling a long list to it), Enter or A works it, Esc or B goes back, and the focus is
// drawn where it is.
#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <set>
#include <string>

#include "content/Content.h"
#include "content/services/AdPanels.h"
#include "engine/core/Core.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/ScrollRect.h"
#include "engine/ui/Selectable.h"
#include "game/menus/MainMenu.h"
#include "engine/ui/FocusNavigator.h"
#include "tests/game/GameFixture.h"

namespace us {
namespace {

// Uses the menu of the real scene, unlike a hand-made one, so the order and the names of the
// controls are those of the content.
struct Nav : test::GameFixture {
    FocusNavigator* nav = nullptr;
    // The content is registered before the scene is loaded, and the navigator is looked up only
    // after a few frames have run.
    Nav() {
        content::RegisterAll();
        SceneManager::LoadScene(0);
        engine.RunFrames(3);
        nav = FindObjectOfType<FocusNavigator>();
    }
    MainMenu& menu() { return *MainMenu::instance; }
    // Runs two frames so that the tap is over and acted on before the caller looks.
    void Key(KeyCode k) {
        script().TapKey(k);
        engine.RunFrames(2);
    }
    // The button goes down on the first pad and up one frame later, and the two frames cover both,
    // so each call counts as one separate press.
    void Pad(KeyCode b) {
        script().PadButton(0, b, true).After(1).PadButton(0, b, false);
        engine.RunFrames(2);
    }
    // Every control shown under `panel`, as the player sees them.
    static std::set<Selectable*> Controls(GameObject* panel) {
        std::set<Selectable*> out;
        for (Selectable* s : panel->GetComponentsInChildren<Selectable>())
            if (s->gameObject()->activeInHierarchy()) out.insert(s);
        return out;
    }
};

struct PanelCase {
    const char* name;
    // Null for the main panel, which is already open after loading.
    void (MainMenu::*open)();
    bool pad;
};

// Steps through each panel by key or pad and compares the controls that got the focus with those
// that are active in it.
TEST(MenuNavigation, TabAndTheDpadReachEveryControlOfEveryPanelAndShowIt) {
    const PanelCase cases[] = {
        {"main", nullptr, false},
        {"weapons", &MainMenu::OpenWeaponsContainer, false},
        {"levels", &MainMenu::OpenLevelsContainer, false},
        {"shop", &MainMenu::OpenShop, false},
        {"skins", &MainMenu::OpenSkins, false},
        {"settings", &MainMenu::OpenSettings, false},
        {"controls", &MainMenu::OpenControls, false},
        {"weapons", &MainMenu::OpenWeaponsContainer, true},
        {"levels", &MainMenu::OpenLevelsContainer, true},
    };
    for (const PanelCase& c : cases) {
        SCOPED_TRACE(std::string(c.name) + (c.pad ? " by pad" : " by keys"));
        Nav n;
        if (c.open) (n.menu().*c.open)();
        n.engine.RunFrames(3);
        ASSERT_EQ(n.menu().CurrentPanel(), c.name);
        // A starting value only: the loop below replaces it with the first active layer, if there
        // is one.
        GameObject* panel = c.open ? n.nav->layers[0].get() : n.menu().MainmenuPnl.get();
        for (const auto& l : n.nav->layers)
            if (l && l->activeInHierarchy()) {
                panel = l.get();
                break;
            }
        std::set<Selectable*> want = Nav::Controls(panel), seen;
        ASSERT_FALSE(want.empty());
        // One press more than there are controls, which leaves room for a full round.
        for (size_t i = 0; i <= want.size(); ++i) {
            if (c.pad)
                n.Pad(KeyCode::JoystickButton12);
            else
                n.Key(KeyCode::Tab);
            Selectable* f = n.nav->focused();
            ASSERT_NE(f, nullptr);
            seen.insert(f);
            // Having the focus is not enough, it must be drawn as well.
            ASSERT_TRUE(n.nav->focusShown());
            // A control in a scroll list is brought into its window.
            for (Transform* t = f->transform()->parent(); t; t = t->parent())
                if (auto* scroll = t->gameObject()->GetComponent<ScrollRect>()) {
                    // Only the nearest scroll list around the control counts. The control must lie
                    // between the top and bottom of its window, give or take half a unit for
                    // rounding.
                    UIRect view = scroll->viewport->WorldBox(), box = f->GetComponent<RectTransform>()->WorldBox();
                    EXPECT_GE(box.y, view.y - 0.5f) << f->gameObject()->name;
                    EXPECT_LE(box.y + box.height, view.y + view.height + 0.5f) << f->gameObject()->name;
                    break;
                }
        }
        // Compared one by one, so that a failure names the control that was missed.
        for (Selectable* s : want)
            EXPECT_TRUE(seen.count(s)) << s->gameObject()->name << " is never reached";
    }
}

// The same path is walked with keys and with the pad: open, back, ask to quit, back again.
TEST(MenuNavigation, EnterOrAOpensAPanelAndEscOrBGoesBack) {
    for (bool pad : {false, true}) {
        SCOPED_TRACE(pad ? "pad" : "keys");
        Nav n;
        // The second control of the main panel is Weapons.
        for (int i = 0; i < 2; ++i)
            pad ? n.Pad(KeyCode::JoystickButton12) : n.Key(KeyCode::DownArrow);
        // Nothing has the focus at first, so the first press lands on the first control and the
        // second press on this one.
        ASSERT_EQ(n.nav->focused()->gameObject()->name, "Weapons");
        pad ? n.Pad(KeyCode::JoystickButton0) : n.Key(KeyCode::Return);
        EXPECT_EQ(n.menu().CurrentPanel(), "weapons");
        pad ? n.Pad(KeyCode::JoystickButton1) : n.Key(KeyCode::Escape);
        EXPECT_EQ(n.menu().CurrentPanel(), "main");
        // Back on the main panel asks whether to quit; back again stays.
        pad ? n.Pad(KeyCode::JoystickButton1) : n.Key(KeyCode::Escape);
        EXPECT_EQ(n.menu().CurrentPanel(), "quit");
        pad ? n.Pad(KeyCode::JoystickButton1) : n.Key(KeyCode::Escape);
        EXPECT_EQ(n.menu().CurrentPanel(), "main");
        // Coming to the question and leaving it again must not have requested the quit.
        EXPECT_FALSE(Application::QuitRequested());
    }
}

// The frame is shown by keys and hidden by a pointer, so it has to switch both ways.
TEST(MenuNavigation, APointerPressHidesTheFocusUntilTheNextKey) {
    Nav n;
    n.Key(KeyCode::Tab);
    EXPECT_TRUE(n.nav->frame->gameObject()->activeSelf());
    // Move, press and release come one frame apart, and the three frames below play them all.
    n.script().MoveMouse({5, 5}).After(1).PressMouse(0).After(1).ReleaseMouse(0);
    n.engine.RunFrames(3);
    EXPECT_FALSE(n.nav->frame->gameObject()->activeSelf());
    n.Key(KeyCode::Tab);
    EXPECT_TRUE(n.nav->frame->gameObject()->activeSelf());
}

}  // namespace
}  // namespace us

namespace us {
namespace {

// Two panels lie over the menu, the advert above the offer. Each press of back may close only the
// topmost one.
TEST(MenuNavigation, AModalPanelOverTheMenuTakesTheKeysAndEscLeavesOnlyIt) {
    for (bool pad : {false, true}) {
        SCOPED_TRACE(pad ? "pad" : "keys");
        Nav n;
        n.menu().RewardedPanal->SetActive(true);
        n.engine.RunFrames(2);
        // Stays empty until the advert reports back, which tells "not called yet" from "called
        // with false".
        std::optional<bool> completed;
        // The callback writes to the local variable by reference, so the advert must be closed
        // before this round ends.
        content::ShowAdvertScreen(platform::AdKind::Rewarded, false, {nullptr, [&](bool done) { completed = done; }});
        n.engine.RunFrames(2);
        // The menu's keys are the advert's now: Enter and the arrows do nothing behind it.
        pad ? n.Pad(KeyCode::JoystickButton12) : n.Key(KeyCode::DownArrow);
        EXPECT_FALSE(n.nav->focusShown()) << "the menu's focus stays hidden under the advert";
        pad ? n.Pad(KeyCode::JoystickButton1) : n.Key(KeyCode::Escape);
        ASSERT_TRUE(completed.has_value()) << "the video was left";
        EXPECT_FALSE(*completed);
        EXPECT_EQ(GameObject::Find("AdvertScreen"), nullptr);
        // If the press had reached the menu too, the offer would be gone along with the advert.
        EXPECT_TRUE(n.menu().RewardedPanal->activeSelf()) << "the same press did not also close the offer";
        pad ? n.Pad(KeyCode::JoystickButton1) : n.Key(KeyCode::Escape);
        EXPECT_FALSE(n.menu().RewardedPanal->activeSelf()) << "the next one does";
    }
}

}  // namespace
}  // namespace us
