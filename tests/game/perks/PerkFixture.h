#pragma once
// The player's rig with its perks on the weapons' floor scene: the ring, the panel with its
// buttons pressed as a player presses them, and what the perks change.
#include <string>
#include <vector>

#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "game/perks/PerksProcessor.h"
#include "tests/game/weapons/WeaponFixture.h"

namespace us::test {

struct PerkFixture : WeaponFixture {
    PerksProcessor* perks = nullptr;
    HUDProcessing* hud = nullptr;

    PerkFixture() {
        perks = rig->GetComponentInChildren<PerksProcessor>(true);
        hud = rig->GetComponentInChildren<HUDProcessing>(true);
    }

    // Frames until the ring reads READY (a charge takes 5.1 s).
    void Charge() {
        for (int i = 0; i < 400 && !perks->perkArmed; ++i)
            engine.Frame();
        ASSERT_TRUE(perks->perkArmed);
    }
    void TogglePanel() {
        script().TapKey(KeyCode::E);
        engine.Frame();
    }
    void Press(KeyCode key) {
        script().TapKey(key);
        engine.Frame();
    }
    // A click on the perk's button, then the frame it happened in.
    void Click(int perk) {
        perks->perkButtons[size_t(perk)]->GetComponent<Button>()->Press();
        engine.Frame();
    }
    bool PanelShown() const { return perks->perksPanel->activeSelf(); }
    std::string RingText() const { return perks->perkCircle->GetComponentInChildren<Text>(true)->text; }
    // The values of the "time_scale" events from the `from`th on.
    static std::vector<double> Scales(size_t from = 0) {
        std::vector<double> out;
        auto ev = GameEvents::OfType("time_scale");
        for (size_t i = from; i < ev.size(); ++i)
            out.push_back(ev[i].fields["value"].get<double>());
        return out;
    }
    static size_t ScaleEvents() { return GameEvents::OfType("time_scale").size(); }
};

}  // namespace us::test
