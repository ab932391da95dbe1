#include "game/weapons/WeaponManager.h"

#include <algorithm>

#include "engine/animation/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/input/Input.h"
#include "game/data/Constants.h"
#include "game/level/GameEvents.h"
#include "game/player/PlayerMovement.h"
#include "game/player/ZPlayerInput.h"
#include "game/weapons/GunShootingBase.h"

namespace us {

namespace {
constexpr float kStepB = 0.7f;
constexpr float kPickSwap = 0.7f;
constexpr float kPickGrip = 0.3f;
}  // namespace

int& WeaponManager::SlotField(int slot) {
    return slot == 0 ? pistol_ID : slot == 1 ? rifle1_ID : rifle2_ID;
}

int WeaponManager::SlotIndex(int slot) const {
    if (slot < 0 || slot > 2) return -1;
    return slot == 0 ? pistol_ID : slot == 1 ? rifle1_ID : rifle2_ID;
}

GameObject* WeaponManager::Weapon(int index) const {
    if (index < 0 || index >= WeaponsClass::kCount || size_t(index) >= weapons.size()) return nullptr;
    return weapons[size_t(index)].get();
}

std::string WeaponManager::HeldName() const {
    int i = SlotIndex(weaponNumber);
    return i >= 0 && i < WeaponsClass::kCount ? wp.wConf[size_t(i)].name : "";
}

void WeaponManager::Start() {
    zInput = GetComponent<ZPlayerInput>();
    pm = GetComponent<PlayerMovement>();
    animatorObj = gameObject()->GetComponentInChildren<Animator>(true);
    wp = Constants::LoadWeaponsClass(WeaponsClass());
    // A hold left from the last level (it ended mid-sprint, say) must not keep this rig's
    // guns silent; the guns' own start-up leaves it alone, or a gun coming out mid-sprint
    // would lift the sprint's hold.
    GunShootingBase::forbidShoot = false;

    // A rig with more objects than the catalogue has entries never reads past it.
    size_t n = std::min(weapons.size(), size_t(WeaponsClass::kCount));
    bool pistolFound = false;
    for (size_t i = 0; i < n; ++i) {
        const WeaponsClass::WPStruct& e = wp.wConf[i];
        if (!e.en || e.slot < 0 || e.slot > 2) continue;
        SlotField(e.slot) = int(i);
        pistolFound |= e.slot == 0;
    }
    if (!pistolFound) {
        // Entry 0 is no pistol: a record without an enabled pistol gets the default's.
        pistol_ID = WeaponsClass().LoadoutIndex(0);
        Log::Warning("WeaponManager: no pistol in the weapons record, taking the default " +
                     wp.wConf[size_t(pistol_ID)].name);
    }
    for (const Ref<GameObject>& w : weapons)
        if (w) w->SetActive(false);
    StartRoutine(Switch(0, 0, 0.6f, NoGun::Unchanged));

    if (zInput && zInput->isAI) {
        int i = Random::Range(4, 9);
        MSG_WeaponPicked(wp.wConf[size_t(i)].name, i);
    }
}

void WeaponManager::Update() {
    if (!zInput) return;
    if (zInput->GetButtonDown("Weapon")) SwitchToNextWeapon();
    // Desktop number keys go straight to a slot, only for the living player at the keyboard.
    if (zInput->HearsDevices()) {
        static constexpr KeyCode kKeys[3] = {KeyCode::Alpha1, KeyCode::Alpha2, KeyCode::Alpha3};
        for (int s = 0; s < 3; ++s)
            if (Input::GetKeyDown(kKeys[s])) SelectSlot(s);
        // In side view the wheel zooms the camera instead.
        float wheel = Input::mouseScrollDelta().y;
        if (wheel != 0 && pm && pm->camType == PlayerMovement::CamType::tps) {
            if (wheel > 0) SwitchToNextWeapon();
            else SwitchToPreviousWeapon();
        }
    }
}

void WeaponManager::StartSwitch(int from, int to) {
    // The table of sequences: (from, to) gives the pause before the swap and what an object
    // without a gun component (the flamethrower) leaves in PlayerMovement.weaponType.
    float t1 = from == 0 ? 0.6f : 0.7f;
    NoGun noGun = to == 2 || (from == 2 && to == 1) ? NoGun::Fire : NoGun::Unchanged;
    StartRoutine(Switch(from, to, t1, noGun));
}

void WeaponManager::SwitchToNextWeapon() {
    if (weaponNumber == 2) {
        StartSwitch(2, 0);
    } else if (weaponNumber == 1) {
        StartSwitch(1, rifle2_ID >= 0 ? 2 : 0);
    } else if (rifle1_ID >= 0) {
        StartSwitch(0, 1);
    } else if (rifle2_ID >= 0) {
        StartSwitch(0, 2);
    }
    if (pm) pm->weaponSlot = weaponNumber;
}

void WeaponManager::SwitchToPreviousWeapon() {
    int to = weaponNumber == 0 ? (rifle2_ID >= 0 ? 2 : 1) : weaponNumber == 2 ? (rifle1_ID >= 0 ? 1 : 0) : 0;
    SelectSlot(to);
}

void WeaponManager::PlaySwitch() const {
    if (switchSound) AudioSource::PlayClipAtPoint(switchSound, transform()->position());
}

void WeaponManager::SelectSlot(int slot) {
    if (slot == weaponNumber || SlotIndex(slot) < 0) return;
    StartSwitch(weaponNumber, slot);
    if (pm) pm->weaponSlot = weaponNumber;
}

void WeaponManager::SetLeftHandTarget(GameObject* t) {
    if (!pm) return;
    Transform* grip = t ? t->transform()->Find("LHandIK") : nullptr;
    pm->LHandIK_Weapon = grip ? grip->gameObject() : nullptr;
}

void WeaponManager::ShowOnly(int index, bool restart) {
    // Sequences may overlap (a second press, a pickup): whichever swaps last leaves its
    // target alone in the hand, so two guns are never shown or fired together.
    GameObject* target = Weapon(index);
    for (const Ref<GameObject>& w : weapons)
        if (w && w.get() != target) w->SetActive(false);
    if (!target) return;
    if (restart) target->SetActive(false);
    target->SetActive(true);
}

void WeaponManager::TakeWeaponType(NoGun noGun) {
    if (!pm) return;
    if (auto* gun = gameObject()->GetComponentInChildren<GunShootingBase>())
        pm->weaponType = gun->weaponType;
    else if (noGun == NoGun::Fire)
        pm->weaponType = 666;
}

Routine WeaponManager::Switch(int from, int to, float t1, NoGun noGun) {
    if (from == 0 && to != 0 && SlotIndex(to) < 0) co_return;
    std::string fromName = HeldName();
    weaponNumber = to;
    if (animatorObj) animatorObj->SetTrigger("SwitchWeapon");
    SetLeftHandTarget(nullptr);
    PlaySwitch();
    GameEvents::Emit("switch", {{"from", from}, {"to", to}, {"from_weapon", fromName}, {"weapon", HeldName()}});
    co_await WaitForSeconds(t1);
    ShowOnly(SlotIndex(to), from == 0 && to == 0);
    if (animatorObj) animatorObj->SetFloat("WeaponNumber", float(to));
    co_await WaitForSeconds(kStepB);
    SetLeftHandTarget(Weapon(SlotIndex(to)));
    TakeWeaponType(noGun);
}

void WeaponManager::MSG_WeaponPicked(const std::string& name, int number) {
    if (number < 0 || number >= WeaponsClass::kCount) {
        Log::Error("Wrong weapon index! " + std::to_string(number) + " is outside the catalogue (" + name + ")");
        return;
    }
    const WeaponsClass::WPStruct& entry = wp.wConf[size_t(number)];
    if (name != entry.name) {
        Log::Error("Wrong weapon name! " + name + " != " + entry.name);
        return;
    }
    int s = entry.slot;
    int old = -1;
    if (s >= 0 && s <= 2) {
        old = SlotField(s);
        SlotField(s) = number;
        if (old >= 0 && old < WeaponsClass::kCount) {
            wp.wConf[size_t(old)].en = false;
            wp.wConf[size_t(old)].avail = false;
        }
    } else {
        s = -1;
    }
    wp.wConf[size_t(number)].en = true;
    wp.wConf[size_t(number)].avail = true;
    StartRoutine(Pick(s, old, number));
}

Routine WeaponManager::Pick(int s, int oldIndex, int newIndex) {
    (void)oldIndex;  // ShowOnly turns off the old weapon along with every other
    if (s >= 0 && s == weaponNumber) {
        if (animatorObj) animatorObj->SetTrigger("SwitchWeapon");
        SetLeftHandTarget(nullptr);
        PlaySwitch();
        co_await WaitForSeconds(kPickSwap);
        ShowOnly(newIndex, true);
        if (animatorObj) animatorObj->SetFloat("WeaponNumber", float(s));
        co_await WaitForSeconds(kPickGrip);
        SetLeftHandTarget(Weapon(newIndex));
    } else if (s >= 0) {
        StartSwitch(weaponNumber, s);
    }
    if (pm) pm->weaponSlot = weaponNumber;
}

}  // namespace us
