#pragma once
// Which weapon the rig holds: the loadout of the weapons record in three slots (pistol,
// rifle 1, rifle 2), exactly one weapon object shown, the timed switching that drives the
// animation, the left hand's grip on the held weapon, and weapons picked up into their slot.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Core.h"
#include "game/data/WeaponsClass.h"

namespace us {

class Animator;
class AudioClip;
class PlayerMovement;
class ZPlayerInput;

class WeaponManager : public Component {
public:
    int pistol_ID = 0;
    int rifle1_ID = -1;
    int rifle2_ID = -1;
    int weaponNumber = 0;
    // One object per catalogue entry, in catalogue order.
    std::vector<Ref<GameObject>> weapons;
    Ref<Animator> animatorObj;
    Ref<ZPlayerInput> zInput;
    Ref<PlayerMovement> pm;
    WeaponsClass wp;
    // Played as the gun in hand goes down.
    std::shared_ptr<AudioClip> switchSound;

    void Start() override;
    void Update() override;

    void SwitchToNextWeapon();
    // The cycle backwards: pistol, rifle 2, rifle 1, skipping empty slots.
    void SwitchToPreviousWeapon();
    // Takes the held slot straight to `slot` (0..2) through the same sequences; an empty
    // slot or the slot in hand starts nothing.
    void SelectSlot(int slot);
    void MSG_WeaponPicked(const std::string& name, int number);
    void SetLeftHandTarget(GameObject* t);

    // The catalogue index in `slot` (0..2), -1 when empty or out of range.
    int SlotIndex(int slot) const;
    // The weapon object of catalogue entry `index`; null for an index outside the catalogue
    // or the rig's list.
    GameObject* Weapon(int index) const;
    // The catalogue name of the weapon in hand ("" when none).
    std::string HeldName() const;

private:
    enum class NoGun { Unchanged, Fire };
    void StartSwitch(int from, int to);
    Routine Switch(int from, int to, float t1, NoGun noGun);
    Routine Pick(int s, int oldIndex, int newIndex);
    // Leaves only `index` on among the weapon objects; `restart` runs its enable steps again.
    void ShowOnly(int index, bool restart);
    void TakeWeaponType(NoGun noGun);
    void PlaySwitch() const;
    int& SlotField(int slot);
};

}  // namespace us
