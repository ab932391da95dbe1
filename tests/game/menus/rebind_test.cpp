// Rebinding the named inputs: the next key (or pad button) of the slot's kind replaces its
// key, a key another input uses shows as a conflict, Esc gives up, defaults come back, and
// every change is written to the config folder's bindings file that the next start reads.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/Core.h"
#include "engine/input/InputSystem.h"
#include "engine/ui/Text.h"
#include "game/level/GameEvents.h"
#include "game/menus/InputRebinder.h"
#include "game/player/ControlNames.h"
#include "platform/prefs/TempStoreFolder.h"
#include "tests/game/GameFixture.h"

namespace us {
namespace {

// Builds one rebinder with its slots on a test scene and drives it with scripted keys.
// Capture(slot) starts the wait, the frames that follow feed it input, and the results are read in
// three places: the live bindings, the slot's own texts and the JSON file in the temporary folder.
// The config folder is a static of InputSystem, so the fixture sets it on construction and clears
// it on destruction. A frame is run before the first capture and again after it, before any key is
// sent.
struct Rebind : test::GameFixture {
    TempStoreFolder folder{"undead-sweep-bindings"};
    InputRebinder* rebinder = nullptr;
    Rebind() {
        // Set before the rebinder is created, so that what it writes lands in this fixture's
        // folder.
        InputSystem::configFolder = folder.path();
        BuildScope scope;
        GameObject* go = GameObject::Create("Controls");
        rebinder = go->AddComponent<InputRebinder>();
        rebinder->slots = InputRebinder::SlotsFor(InputBindings::Defaults());
        for (auto& s : rebinder->slots) {
            s.label = GameObject::Create("label", go->transform())->AddComponent<Text>();
            s.conflict = GameObject::Create("conflict", go->transform())->AddComponent<Text>();
        }
        rebinder->prompt = GameObject::Create("prompt", go->transform())->AddComponent<Text>();
    }
    // The body runs before the members are destroyed, so the static path is emptied while the
    // folder object still exists and no later fixture inherits it.
    ~Rebind() { InputSystem::configFolder.clear(); }
    // An input can own several slots, so name, device and part must all match: "Horizontal" is
    // found with Part::Negative here, while buttons use the default Keys. Gives -1 if there is
    // none, which callers must check before casting to size_t.
    int SlotOf(const std::string& name, bool pad, InputRebinder::Part part = InputRebinder::Part::Keys) {
        for (size_t i = 0; i < rebinder->slots.size(); ++i)
            if (rebinder->slots[i].input == name && rebinder->slots[i].pad == pad && rebinder->slots[i].part == part)
                return int(i);
        return -1;
    }
    // Reads the file afresh on each call, so it shows what was written and not what the running
    // input system holds. Text that doesn't parse fails the test, and the defaults are returned
    // only so that the caller can go on.
    InputBindings Stored() {
        std::ifstream in(std::filesystem::path(folder.path()) / "input-bindings.json");
        std::stringstream text;
        text << in.rdbuf();
        std::string error;
        auto b = InputBindings::Parse(text.str(), &error);
        EXPECT_TRUE(b.has_value()) << error;
        return b ? *b : InputBindings::Defaults();
    }
};

TEST(Rebinding, TheNextKeyOfTheSlotsKindBindsItAndIsWritten) {
    struct Case {
        const char* name;
        const char* input;
        bool pad;
        InputRebinder::Part part;
        std::vector<KeyCode> pressed;  // in order, a frame apart
        KeyCode bound;                 // None: unchanged
        const char* conflict;
    };
    const Case cases[] = {
        {"fire_on_g", "Fire1", false, InputRebinder::Part::Keys, {KeyCode::G}, KeyCode::G, "also Grenade"},
        {"kick_on_a", "Melee", false, InputRebinder::Part::Keys, {KeyCode::A}, KeyCode::A, "also Left"},
        {"free_key", "Melee", false, InputRebinder::Part::Keys, {KeyCode::K}, KeyCode::K, ""},
        {"pad_slot_ignores_keys", "Perks", true, InputRebinder::Part::Keys,
         {KeyCode::K, KeyCode::JoystickButton5}, KeyCode::JoystickButton5, ""},
        {"key_slot_ignores_pad", "Sprint", false, InputRebinder::Part::Keys,
         {KeyCode::JoystickButton4, KeyCode::RightShift}, KeyCode::RightShift, ""},
        {"axis_direction", "Horizontal", false, InputRebinder::Part::Negative, {KeyCode::J}, KeyCode::J, ""},
        {"escape_gives_up", "Weapon", false, InputRebinder::Part::Keys, {KeyCode::Escape, KeyCode::K},
         KeyCode::None, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A new fixture for each case, so a key bound by one case can't show up as a conflict in
        // the next.
        Rebind r;
        r.engine.RunFrames(1);
        int slot = r.SlotOf(c.input, c.pad, c.part);
        ASSERT_GE(slot, 0);
        // Taken before the capture, because the case that gives up has to end with this same key.
        const KeyCode before = InputRebinder::KeyOf(r.input.bindings(), r.rebinder->slots[size_t(slot)]);
        r.rebinder->Capture(slot);
        r.engine.RunFrames(1);
        const std::string title = InputRebinder::ActionTitle(r.rebinder->slots[size_t(slot)]);
        EXPECT_NE(r.rebinder->prompt->text.find(" for " + title + " (Esc"), std::string::npos)
            << r.rebinder->prompt->text;
        // A key of the wrong kind must leave the capture waiting: the pad slot gets K first and
        // still binds button 5. After Escape the capture is over, so the K that follows must
        // change nothing.
        for (KeyCode k : c.pressed) {
            // Relies on the pad buttons standing at the end of KeyCode, from JoystickButton0 up. A
            // pad button needs its own release, sent one frame after the press, hence the two
            // frames run below.
            if (k >= KeyCode::JoystickButton0)
                r.script().PadButton(0, k, true).After(1).PadButton(0, k, false);
            else
                r.script().TapKey(k);
            r.engine.RunFrames(2);
        }
        EXPECT_FALSE(r.rebinder->capturing());
        const KeyCode want = c.bound == KeyCode::None ? before : c.bound;
        EXPECT_EQ(InputRebinder::KeyOf(r.input.bindings(), r.rebinder->slots[size_t(slot)]), want);
        EXPECT_EQ(r.rebinder->slots[size_t(slot)].label->text, ControlNames::DisplayName(want));
        EXPECT_EQ(r.rebinder->slots[size_t(slot)].conflict->text, c.conflict);
        if (c.bound != KeyCode::None) {
            EXPECT_EQ(InputRebinder::KeyOf(r.Stored(), r.rebinder->slots[size_t(slot)]), c.bound) << "written";
            // One event exactly, so the ignored keys must not be reported as changes either.
            ASSERT_EQ(GameEvents::OfType("rebind").size(), 1u);
            EXPECT_EQ(GameEvents::OfType("rebind")[0].fields["input"], c.input);
        } else {
            EXPECT_TRUE(GameEvents::OfType("rebind").empty());
        }
    }
}

// Binds G to Fire1 first, which also raises the conflict with Grenade, so the reset has something
// to undo. No frame is run after ResetToDefaults: bindings, file and conflict text must all be up
// to date when it returns. The whole JSON is compared, so a change left in any other input would
// fail too.
TEST(Rebinding, DefaultsComeBackAndAreWritten) {
    Rebind r;
    r.engine.RunFrames(1);
    int fire = r.SlotOf("Fire1", false);
    r.rebinder->Capture(fire);
    r.engine.RunFrames(1);
    r.script().TapKey(KeyCode::G);
    r.engine.RunFrames(2);
    ASSERT_EQ(InputRebinder::KeyOf(r.input.bindings(), r.rebinder->slots[size_t(fire)]), KeyCode::G);
    r.rebinder->ResetToDefaults();
    EXPECT_EQ(InputRebinder::KeyOf(r.input.bindings(), r.rebinder->slots[size_t(fire)]), KeyCode::Mouse0);
    EXPECT_EQ(r.Stored().ToJson(), InputBindings::Defaults().ToJson());
    EXPECT_EQ(r.rebinder->slots[size_t(fire)].conflict->text, "");
}

}  // namespace
}  // namespace us
