// The rig's help panel names the controls in force for the device in use: the keys and mouse,
// the pad or the touch layout, never a key that does nothing; it follows a device taken up
// while it is open, and its lines lie whole inside it on every screen.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <string>
#include <utility>
#include <vector>

#include "engine/input/InputSystem.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "tests/game/player/PlayerFixture.h"

namespace us::test {
namespace {

// Each test builds a HelpRig for one device, makes a harmless press on it so that it becomes the
// device in use, opens the help and reads the panel's texts back as Line records. KeysFor looks up
// what the panel shows for one action, while Names splits a line's keys and the two predicates
// sort the pieces into pad names and other device names. The rig's constructor sets the screen,
// the touch flag and the bindings before it spawns the player, so the HUD comes up with them
// already in force.
enum class Device { Keys, Pad, Touch };

const char* Name(Device d) {
    return d == Device::Keys ? "keys" : d == Device::Pad ? "pad" : "touch";
}

struct Line {
    std::string keys, action;
    // Both point into the live panel, so a Line must not outlive the HelpRig it came from. The
    // second stays null until an "Action" text follows the "Keys" one.
    Text* keysText = nullptr;
    Text* actionText = nullptr;
};

struct HelpRig : PlayerFixture {
    HUDProcessing* hud = nullptr;

    // Kick on K and the pad's Y when `rebound`, as the main menu's Controls panel rebinds it.
    HelpRig(Device device, bool rebound, int width = 1280, int height = 720) : PlayerFixture(false) {
        Screen::SetResolution(width, height, false);
        ZPlayerInput::touchControlsAsked = device == Device::Touch;
        if (rebound) {
            // SetBindings takes a whole set, so the change starts from a copy of the one in force
            // and the other actions keep their keys.
            InputBindings b = input.bindings();
            ButtonBinding kick = *b.FindButton("Melee");
            // The list is replaced, not added to: F, V and Pad B no longer kick, which the rebound
            // cases below rely on.
            kick.keys = {KeyCode::K, KeyCode::JoystickButton3};
            b.SetButton(kick);
            input.SetBindings(b);
        }
        Spawn({0, 0, 0});
        hud = rig->GetComponentInChildren<HUDProcessing>();
    }
    // The resolution is static and would otherwise carry over into the next test.
    ~HelpRig() { Screen::Reset(); }

    // A press that does nothing in play, on `device`.
    void Use(Device device) {
        switch (device) {
            case Device::Keys:
                script().TapKey(KeyCode::F3);
                break;
            case Device::Pad:
                // The release is queued behind the press by After(1), so the frames run at the end
                // of Use have to cover both halves.
                script()
                    .PadButton(0, KeyCode::JoystickButton11, true)
                    .After(1)
                    .PadButton(0, KeyCode::JoystickButton11, false);
                break;
            case Device::Touch:
                // The strip between the stick and the look pad, with no stick held: nothing.
                script()
                    .TouchDown(3, {float(Screen::width) / 2, float(Screen::height) / 2})
                    .After(1)
                    .TouchUp(3, {float(Screen::width) / 2, float(Screen::height) / 2});
                break;
        }
        // Long enough for the delayed releases above, so that nothing is still held when the
        // caller goes on.
        Frames(3);
    }
    // From the pause panel's Help, which every device reaches.
    void OpenHelp(Device device) {
        // The press comes first, so the panel already opens for this device.
        Use(device);
        hud->OpenHelp();
        Frames(1);
        // A failed ASSERT leaves only this helper; the calling test still runs on.
        ASSERT_TRUE(hud->helpMenu->activeInHierarchy());
    }

    // The lines the panel shows, from the top.
    std::vector<Line> Lines() const {
        std::vector<Line> out;
        // The pairing leans on the order of the components: a "Keys" text opens a new line and the
        // next "Action" text fills it. An "Action" ahead of any "Keys" is dropped.
        for (Text* t : hud->helpMenu->GetComponentsInChildren<Text>()) {
            if (t->gameObject()->name == "Keys") out.push_back({t->text, "", t, nullptr});
            if (t->gameObject()->name == "Action" && !out.empty()) {
                out.back().action = t->text;
                out.back().actionText = t;
            }
        }
        return out;
    }
    // Whatever the case of its first letter.
    std::string KeysFor(const std::string& action) const {
        // Only the first letter is folded: "Kick" matches "kick" but not "KICK". The sizes are
        // compared first, so a non-empty a also means that b[0] can be read.
        auto same = [](const std::string& a, const std::string& b) {
            return a.size() == b.size() && !a.empty() && std::tolower(a[0]) == std::tolower(b[0]) &&
                   a.compare(1, std::string::npos, b, 1) == 0;
        };
        for (const Line& l : Lines())
            if (same(l.action, action)) return l.keys;
        // Differs from an empty string, so a missing line can be told from a line whose keys are
        // blank.
        return "(no line)";
    }
};

// The names in a line's keys: "F, V or B" gives F, V and B.
std::vector<std::string> Names(std::string keys) {
    // Every mark becomes "|" in turn: "F, V or B" goes to "F|V or B" and then to "F|V|B". The
    // inner loop ends because "|" contains none of the marks. Names parted only by spaces stay
    // together, so "W A S D or arrows" gives "W A S D" and "arrows".
    for (const char* mark : {", ", " or ", " and "})
        for (size_t at; (at = keys.find(mark)) != std::string::npos;)
            keys.replace(at, std::string(mark).size(), "|");
    std::vector<std::string> out;
    size_t from = 0;
    for (size_t at; (at = keys.find('|', from)) != std::string::npos; from = at + 1)
        out.push_back(keys.substr(from, at - from));
    // The piece after the last mark, or the whole string when there was none; an empty string
    // therefore gives one empty name.
    out.push_back(keys.substr(from));
    return out;
}

// A pad label new to the panel has to be added here too: without it the pad cases fail, and the
// keys cases would let it through.
const std::vector<std::string> kPadNames = {"Pad A",
                                            "Pad B",
                                            "Pad X",
                                            "Pad Y",
                                            "Pad Back",
                                            "Pad Start",
                                            "Pad LB",
                                            "Pad RB",
                                            "D-pad up",
                                            "D-pad down",
                                            "D-pad left",
                                            "D-pad right",
                                            "Left stick",
                                            "Right stick",
                                            "Left stick press",
                                            "Right stick press",
                                            "Left trigger",
                                            "Right trigger",
                                            "Left stick up",
                                            "Left stick down",
                                            "Left stick left",
                                            "Left stick right",
                                            "D-pad"};

bool IsPadName(const std::string& n) {
    return std::find(kPadNames.begin(), kPadNames.end(), n) != kPadNames.end();
}

// A key, a mouse button or a pad button by any of the names the lists give them.
bool IsDeviceName(const std::string& n) {
    if (IsPadName(n)) return true;
    // Code 0 is skipped; the rest are compared by the exact text KeyName gives.
    for (int k = 1; k < kKeyCodeCount; ++k)
        if (KeyName(KeyCode(k)) == n) return true;
    for (const char* other :
         {"Left mouse", "Right mouse", "Middle mouse", "Mouse", "Mouse wheel", "arrows", "Esc"})
        if (n == other) return true;
    // Touch labels end up here: "Stick" and "Look pad" equal no entry, since the comparison is
    // exact and "Left stick" is another string.
    return false;
}

// Each case checks the listed lines for their exact text, the absent actions for having no line,
// and then every name on the panel for belonging to the device.
TEST(HelpPanel, NamesWhatIsInForceForTheDeviceInUse) {
    struct Case {
        Device device;
        bool rebound;
        // Only a sample of the panel; lines not listed here still go through the name checks at
        // the end.
        std::vector<std::pair<const char*, const char*>> lines;  // action, its keys
        std::vector<const char*> absent;                         // actions with nothing on the device
        std::vector<const char*> unbound;                        // names that do nothing here
    };
    // Rebinding the kick leaves other actions alone, so on the pad "Kick" and "Switch weapon" both
    // show "Pad Y". On touch the kick stays "KICK", as its button does not depend on the bindings.
    const Case cases[] = {
        {Device::Keys,
         false,
         {{"Kick", "F or V"},
          {"Fire", "Left mouse or LeftControl"},
          {"Move", "W A S D or arrows"},
          {"Fire rate", "B"},
          {"Zoom, in the side view", "Mouse wheel, ] and ["},
          {"This help", "F1"}},
         {},
         {}},
        {Device::Keys, true, {{"Kick", "K"}, {"Switch weapon", "Q or Middle mouse"}}, {}, {"F", "V"}},
        {Device::Pad,
         false,
         {{"Kick", "Pad B"},
          {"Fire", "Pad A or Right trigger"},
          {"Move", "Left stick"},
          {"Look", "Right stick"},
          {"Sprint", "Left stick press"},
          {"Pause, and play on", "Pad Start"}},
         {"Fire rate", "This help", "Pistol, rifle 1, rifle 2", "Switch the camera"},
         {}},
        {Device::Pad, true, {{"Kick", "Pad Y"}, {"Switch weapon", "Pad Y"}}, {"Fire rate"}, {}},
        {Device::Touch,
         false,
         {{"Kick", "KICK"},
          {"Fire", "FIRE"},
          {"Move", "Stick"},
          {"Look", "Look pad"},
          {"Aim", "AIM, double tap the look pad"},
          {"Switch weapon", "WEAPON, flick the stick down"},
          {"Fire rate", "Double tap the stick"}},
         {"This help", "Switch the camera"},
         {}},
        {Device::Touch, true, {{"Kick", "KICK"}}, {}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(Name(c.device)) + (c.rebound ? ", kick rebound" : ", defaults"));
        // Built inside the loop, so each case starts from its own bindings and the previous rig is
        // gone before the next one.
        HelpRig f(c.device, c.rebound);
        f.OpenHelp(c.device);
        for (const auto& [action, keys] : c.lines)
            EXPECT_EQ(f.KeysFor(action), keys) << action;
        for (const char* action : c.absent)
            EXPECT_EQ(f.KeysFor(action), "(no line)") << action;
        for (const Line& line : f.Lines())
            for (const std::string& n : Names(line.keys)) {
                const std::string what = "\"" + n + "\" for " + line.action;
                for (const char* unbound : c.unbound)
                    EXPECT_NE(n, unbound) << what;
                // The pad check is the strict one, as a name must be in the pad list. The other
                // two only rule out foreign names, so a misspelt key is caught just by the exact
                // lines above.
                switch (c.device) {
                    case Device::Keys:
                        EXPECT_FALSE(IsPadName(n)) << what;
                        break;
                    case Device::Pad:
                        EXPECT_TRUE(IsPadName(n)) << what;
                        break;
                    case Device::Touch:
                        EXPECT_FALSE(IsDeviceName(n)) << what;
                        break;
                }
            }
    }
}

TEST(HelpPanel, FollowsTheDeviceTakenUpWhileItIsOpen) {
    HelpRig f(Device::Touch, false);
    f.OpenHelp(Device::Touch);
    EXPECT_EQ(f.KeysFor("Kick"), "KICK");
    // Here the device changes without any press: hiding the touch controls is enough to bring the
    // keys and mouse back.
    f.hud->HideMobileControls();
    f.Frames(1);
    EXPECT_EQ(f.KeysFor("Kick"), "F or V") << "the touch controls are gone";
    // Taken while the keys' lines are up. The pad has no line for "This help", among others, so
    // its panel must come out lower.
    const float keysHeight = f.hud->helpMenu->GetComponent<RectTransform>()->WorldBox().height;
    f.Use(Device::Pad);
    EXPECT_EQ(f.KeysFor("Kick"), "Pad B");
    EXPECT_EQ(f.KeysFor("This help"), "(no line)");
    EXPECT_LT(f.hud->helpMenu->GetComponent<RectTransform>()->WorldBox().height, keysHeight)
        << "the panel takes the room of its lines";
    f.Use(Device::Keys);
    EXPECT_EQ(f.KeysFor("Kick"), "F or V");
    // The harmless presses changed the lines without closing the panel.
    EXPECT_TRUE(f.hud->helpMenu->activeInHierarchy());
}

TEST(HelpPanel, EveryLineLiesWholeInsideThePanelAboveItsButtonOnEveryScreen) {
    struct Screenful {
        int width, height;
    };
    for (Screenful screen : {Screenful{1280, 720}, Screenful{800, 480}, Screenful{720, 1280}})
        for (Device device : {Device::Keys, Device::Pad, Device::Touch}) {
            SCOPED_TRACE(std::to_string(screen.width) + "x" + std::to_string(screen.height) + " " +
                         Name(device));
            HelpRig f(device, false, screen.width, screen.height);
            f.OpenHelp(device);
            const UIRect panel = f.hud->helpMenu->GetComponent<RectTransform>()->WorldBox();
            // Boxes are in screen pixels with y growing upwards, so y + height is the top edge.
            // Half a pixel is allowed for rounding.
            EXPECT_TRUE(panel.x >= -0.5f && panel.y >= -0.5f &&
                        panel.x + panel.width <= float(screen.width) + 0.5f &&
                        panel.y + panel.height <= float(screen.height) + 0.5f)
                << "the panel is cut by the screen";
            const UIRect close =
                f.hud->helpMenu->transform()->Find("Close")->GetComponent<RectTransform>()->WorldBox();
            const std::vector<Line> lines = f.Lines();
            // With no lines found the loop below would check nothing and pass.
            ASSERT_GT(lines.size(), 5u);
            // The lowest point reached so far: first the panel's top, then the bottom of each
            // "Keys" text. If that text ends at 570, the next line's top may be at most 570.5.
            float above = panel.y + panel.height;
            for (const Line& line : lines)
                for (Text* t : {line.keysText, line.actionText}) {
                    const UIRect r = t->GetComponent<RectTransform>()->WorldBox();
                    EXPECT_TRUE(panel.Contains(r.min()) && panel.Contains(r.max())) << t->text;
                    EXPECT_GE(r.y, close.y + close.height) << t->text;
                    // Measured against the text's own rect, not the world box, which carries the
                    // canvas scale. A text that wrapped onto a second row would need more height
                    // than this.
                    EXPECT_LE(t->preferredHeight(), t->rectTransform()->rect().height + 0.5f)
                        << t->text << " takes more than its line";
                    // Only the "Keys" text is measured and moves the mark on. The action shares
                    // its row, so by then the mark already lies at that row's bottom.
                    if (t == line.keysText) {
                        EXPECT_LE(r.y + r.height, above + 0.5f) << t->text << " lies over the line above";
                        above = r.y;
                    }
                }
        }
}

}  // namespace
}  // namespace us::test
