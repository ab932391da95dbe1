/*
 * Turns the rig's trigger contacts into game effects, sorting them by tag or by words in the
 * object's name. Loot goes to Take, which removes it and passes its worth to the weapon manager,
 * the guns or the attack handler; limit zones go to the attack handler; barriers set the player's
 * horizontal clamp through Barrier. OnTriggerStay and BarrierWatch share inTriggerCounter, which
 * lets a barrier's hold lapse once contact stops.
 */
#include "game/weapons/LutPickup.h"

#include "engine/audio/AudioSource.h"
#include "engine/physics/Collider.h"
#include "game/MessageNames.h"
#include "game/data/Saturating.h"
#include "game/level/GameEvents.h"
#include "game/level/HUDProcessing.h"
#include "game/player/AttackHandler.h"
#include "game/player/PlayerMovement.h"
#include "game/weapons/GunShootingBase.h"
#include "game/weapons/LutWeapon.h"
#include "game/weapons/WeaponManager.h"

namespace us {

namespace {
bool Has(const std::string& name, const char* part) {
    return name.find(part) != std::string::npos;
}
}  // namespace

void LutPickup::Start() {
    if (!aSource) aSource = GetComponent<AudioSource>();
    if (aSource) {
        aSource->loop = false;
        aSource->playOnAwake = false;
        aSource->spatialBlend = 0;
    }
    pm = GetComponentInParent<PlayerMovement>();
    if (mustClearWarning) mustClearWarning->SetActive(false);
    // For the first 5 s deadzone and proximity triggers are ignored, on entry and exit alike; loot
    // and barriers work from the start.
    StartRoutine(EnableZoneLimiterLater());
}

Routine LutPickup::EnableZoneLimiterLater() {
    co_await WaitForSeconds(kZoneLimiterDelay);
    enableZoneLimiter();
}

void LutPickup::Take(Collider& other) {
    auto* lut = other.GetComponent<LutWeapon>();
    Transform* parent = other.transform()->parent();
    // The collider sits under the loot's root, so the parent is what must go; a collider without a
    // parent is its own loot.
    GameObject* loot = parent ? parent->gameObject() : other.gameObject();
    // Two of the rig's colliders may touch one loot in one frame: it is taken once.
    if (!lut || loot->DestroyRequested()) return;
    // An unknown kind is left lying: this test must stay ahead of Destroy, or the loot would
    // vanish and give nothing.
    if (lut->lutType < LutWeapon::kWeapon || lut->lutType > LutWeapon::kArmor) return;
    Destroy(loot);
    if (aSource && pickupClip) {
        aSource->clip = pickupClip;
        aSource->Play();
    }
    GameObject* root = transform()->root()->gameObject();
    GameEvents::Emit("pickup", {{"kind", LutWeapon::KindName(lut->lutType)},
                                {"name", lut->lutType == LutWeapon::kWeapon ? lut->weaponName : ""},
                                {"amount", lut->lutAmount}});
    switch (lut->lutType) {
        case LutWeapon::kWeapon:
            if (auto* wm = root->GetComponent<WeaponManager>()) wm->MSG_WeaponPicked(lut->weaponName, lut->slot);
            break;
        case LutWeapon::kAmmo:
            // Each slot's count rises before the broadcast, so a gun handling the message already
            // finds this pickup in it.
            for (int& pending : GunShootingBase::ammoPicked)
                pending += 1;
            if (pm) {
                pm->grenadeCount = SaturatingAdd(pm->grenadeCount, 1);
                if (pm->hud) pm->hud->i_currentGrenades = pm->grenadeCount;
            }
            gameObject()->BroadcastMessage(msg::kMsgAmmoPicked, {}, SendMessageOptions::DontRequireReceiver);
            break;
        case LutWeapon::kMedical:
            if (auto* ah = root->GetComponent<AttackHandler>()) ah->LutMedical(lut->lutAmount);
            break;
        case LutWeapon::kArmor:
            if (auto* ah = root->GetComponent<AttackHandler>()) ah->LutArmor(lut->lutAmount);
            break;
    }
}

void LutPickup::Barrier(bool pressing) {
    if (pm) pm->horizontalClamp = pressing ? 0.0f : 1.0f;
    if (mustClearWarning) mustClearWarning->SetActive(pressing);
}

void LutPickup::OnTriggerEnter(Collider& other) {
    const std::string& name = other.gameObject()->name;
    AttackHandler* ah = transform()->root()->gameObject()->GetComponent<AttackHandler>();
    if (other.CompareTag(LutWeapon::kTag)) {
        Take(other);
    } else if (other.CompareTag("limiterTrig") && !ignoreZoneLimiter) {
        // Names match by part, so "deadzone_2" counts as a deadzone; a name holding both words is
        // taken as a deadzone.
        if (ah && Has(name, "deadzone")) ah->EnterDeadzone();
        else if (ah && Has(name, "proximity")) ah->EnterProximity();
    } else if (Has(name, "barrier")) {
        Barrier(true);
    }
    StartRoutine(BarrierWatch());
}

void LutPickup::OnTriggerStay(Collider& other) {
    if (Has(other.gameObject()->name, "barrier")) inTriggerCounter = 0;
}

void LutPickup::OnTriggerExit(Collider& other) {
    const std::string& name = other.gameObject()->name;
    AttackHandler* ah = transform()->root()->gameObject()->GetComponent<AttackHandler>();
    if (Has(name, "barrier")) {
        Barrier(false);
    } else if (other.CompareTag("limiterTrig") && !ignoreZoneLimiter) {
        if (ah && Has(name, "deadzone")) ah->LeftDeadzone();
        else if (ah && Has(name, "proximity")) ah->LeftProximity();
    }
}

// Releases the player even if a barrier's exit event never comes. OnTriggerStay keeps setting the
// count to 0 during contact; after that, one watcher counting from 0 waits 0.1 s five times,
// reaches 5 and lifts the hold after about 0.5 s.
Routine LutPickup::BarrierWatch() {
    for (;;) {
        if (inTriggerCounter > 4) {
            Barrier(false);
            inTriggerCounter = 0;
            co_return;
        }
        co_await WaitForSeconds(0.1);
        ++inTriggerCounter;
    }
}

}  // namespace us
