#pragma once
// The player's rig with its catalogue weapons, from a chosen weapons record, on the small
// floor scene; helpers to see which weapon objects show and what the guns did.
#include <initializer_list>
#include <string>
#include <vector>

#include "game/data/Constants.h"
#include "game/weapons/GunShootingBase.h"
#include "game/weapons/WeaponManager.h"
#include "tests/game/player/PlayerFixture.h"

namespace us::test {

// Catalogue indices.
enum Cat { kSniper = 0, kMinigun, kFlamer, kShotgun, kRifle, kPp90, kRevolver, kPistole, kDesert, kTrusty };

struct WeaponFixture : PlayerFixture {
    WeaponManager* wm = nullptr;

    // `enabled` lists the catalogue entries of the stored loadout; empty keeps the default.
    explicit WeaponFixture(std::initializer_list<int> enabled = {})
        : WeaponFixture(std::vector<int>(enabled)) {}
    explicit WeaponFixture(const std::vector<int>& enabled) : PlayerFixture(false) {
        if (enabled.size()) {
            WeaponsClass w;
            for (auto& e : w.wConf)
                e.en = false;
            for (int i : enabled)
                w.wConf[size_t(i)].en = w.wConf[size_t(i)].avail = true;
            Constants::SaveWeaponsClass(w);
        }
        Spawn({0, 0, 0});
        wm = rig->GetComponent<WeaponManager>();
    }

    GunShootingBase* Gun(int index) const { return wm->Weapon(index)->GetComponent<GunShootingBase>(); }
    // The catalogue indices of the weapon objects shown.
    std::vector<int> Shown() const {
        std::vector<int> out;
        for (size_t i = 0; i < wm->weapons.size(); ++i)
            if (wm->weapons[i]->activeSelf()) out.push_back(int(i));
        return out;
    }
    // Frames for `seconds`, failing at the first frame showing more than one weapon.
    void SecondsShowingOne(double seconds) {
        int frames = int(seconds * 60 + 0.5);
        for (int i = 0; i < frames; ++i) {
            engine.Frame();
            ASSERT_LE(Shown().size(), 1u) << "two weapons in hand at frame " << i;
        }
    }
    void TapWeapon() {
        script().TapKey(KeyCode::Q);
    }
    // The on-screen fire button, held or let go.
    void Fire(bool held) { zi->FiringBurst(held); }
    static int Shots() { return Events("shot"); }
};

}  // namespace us::test
