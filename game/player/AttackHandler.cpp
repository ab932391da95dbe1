/*
 * Turns blows, shots, blasts, pickups and restricted-area timeouts into changes of one rig's
 * health and armour. Each source of damage changes the two values, brings them into range, reports
 * a damage event and ends in Refresh, which updates the overlay, HUD and bars and declares death;
 * pickups go straight to Refresh. Zombie blows and the restricted-area countdown run as routines,
 * held together by attackInProgress and inDeadzone. Once isDead is set nothing here clears it, and
 * the entry points that change health or armour test it so that a body stays dead. The shooting
 * lock and the blood overlay are statics, shared beyond this one rig.
 */
#include "game/player/AttackHandler.h"

#include <algorithm>
#include <cmath>

#include "engine/animation/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/input/Input.h"
#include "engine/physics/Collider.h"
#include "engine/render/BloodOverlay.h"
#include "engine/render/Camera.h"
#include "game/MessageNames.h"
#include "game/data/PrefKeys.h"
#include "game/level/GameEvents.h"
#include "game/level/HUDProcessing.h"
#include "game/player/PlayerMovement.h"
#include "game/player/ZPlayerInput.h"
#include "game/weapons/GunShootingBase.h"
#include "platform/prefs/PreferencesStore.h"

namespace us {

bool AttackHandler::undead = false;

namespace {

// The empty check must come first, since the drawn number indexes the list directly; this also
// relies on Range excluding its upper bound.
void PlayRandom(const Ref<AudioSource>& source, const std::vector<std::shared_ptr<AudioClip>>& clips) {
    if (!source || clips.empty()) return;
    source->PlayOneShot(clips[size_t(Random::Range(0, int(clips.size())))]);
}

void SetBar(const Ref<GameObject>& bar, float fraction) {
    if (!bar) return;
    Vec3 s = bar->transform()->localScale();
    bar->transform()->SetLocalScale({fraction, s.y, s.z});
}

}  // namespace

// A blast falls off with the square of distance but stays within 52 to 150: up to 1 away it does
// 150, at 5 it does 2 * (50 / 25) + 50 = 54, and from about 7.1 on it stays at 52. Nothing here
// ends it by range, so whoever reports the blast decides who is reached.
float AttackHandler::BulletDamage(int weaponType, float distance) {
    switch (weaponType) {
        case 38:
            return 5;
        case 44:
            return 15;
        case 50:
            return 70;
        case 99: {
            float s2 = distance * distance;
            // A blast at its very centre is as strong as one within a metre.
            float near = s2 > 0 ? 50 / s2 : 50;
            return 2 * std::clamp(near, 1.0f, 50.0f) + 50;
        }
        case 380:
            return 7;
        case 440:
            return 10;
        case 442:
            return 4;
        case 556:
            return 2;
        case 1000:
            return 999;
        default:
            return 1;
    }
}

// Yields 0 to 3 only; ShowBlood adds effects 4 and 5 itself.
int AttackHandler::BloodIndex(int weaponType) {
    switch (weaponType) {
        case 38:
        case 556:
            return Random::Range(0, 2);
        case 44:
        case 99:
        case 440:
        case 442:
            return Random::Range(1, 4);
        case 50:
            return Random::Range(2, 4);
        case 380:
            return Random::Range(0, 3);
        default:
            return 0;
    }
}

void AttackHandler::Messages(MessageTable& m) {
    m.On(msg::kGrenadeExplosion, &AttackHandler::GrenadeExplosion);
    m.On(msg::kLutMedical, &AttackHandler::LutMedical);
    m.On(msg::kLutArmor, &AttackHandler::LutArmor);
}

// A rig without a ZPlayerInput is no bot, and the checks for local treat it as local, so it gets
// the player's HUD, overlay and rumble.
bool AttackHandler::AI() const {
    return zInput && zInput->isAI;
}

void AttackHandler::Start() {
    // Fetched first because AI() and the local test below read it.
    zInput = GetComponent<ZPlayerInput>();
    hud = GetComponentInChildren<HUDProcessing>(true);
    vibration = prefs::kVibration.Get() != 0;
    bool local = !zInput || zInput->isLocal;
    if (AI() || !local) {
        if (canvas2) canvas2->SetActive(true);
        SetBar(healthBar, hp * 0.01f);
        SetBar(armorBar, armor * 0.01f);
    }
    if (hullTrigger) hullTrigger->SetEnabled(false);
    if (!AI() && local) {
        if (hud) {
            hud->f_armor = armor;
            hud->f_health = hp;
        }
        // These statics outlive the rig, so a new one must clear what the last one left.
        BloodOverlay::amount = 0;
        BloodOverlay::minimumAmount = 0;
    }
}

void AttackHandler::Update() {
    if (isDead) return;
    if (hullTrigger && zInput) hullTrigger->SetEnabled(zInput->GetButton("Sprint"));
    if (!undead)
        if (Camera* cam = Camera::main())
            for (const Ref<GameObject>& bar : {healthBar, armorBar})
                if (bar) bar->transform()->LookAt(cam->transform()->position());
}

void AttackHandler::PlayHurt() {
    PlayRandom(hurtSource, hurtSounds);
}

void AttackHandler::VibrationChanged(bool val) {
    prefs::kVibration.Set(val ? 1 : 0);
    PreferencesStore::Save();
    vibration = val;
}

void AttackHandler::Report(const char* source, int code, float amount) {
    // Harder blows are felt harder; a scratch still registers.
    bool local = !zInput || zInput->isLocal;
    if (vibration && local && !AI() && amount > 0) {
        // A loss of 10 gives 0.25 + 0.25 = 0.5; from 30 up the strength stays at 1.
        float low = std::min(1.0f, 0.25f + amount / 40);
        Input::Rumble(low, 0.5f * low, 200);
    }
    GameEvents::Emit(
        "damage", {{"source", source}, {"code", code}, {"amount", amount}, {"health", hp}, {"armor", armor}});
}

void AttackHandler::toGetHit(Ref<GameObject> source) {
    // A corpse takes no more blows: they would hold the trigger back, hurt and report again.
    if (isDead) return;
    bool local = !zInput || zInput->isLocal;
    // Set even when a blow is already running; that blow's routine releases it at its end.
    if (local) GunShootingBase::forbidShoot = true;
    if (attackInProgress) return;
    StartRoutine(Blow(std::move(source)));
}

// Damage lands before the first wait and the flinch 0.1 s later. attackInProgress stays set
// through both waits, so at the default relaxing time a rig takes at most one zombie blow in about
// 2.1 s.
Routine AttackHandler::Blow(Ref<GameObject> source) {
    attackInProgress = true;
    ZombieDamage();
    PlayHurt();
    co_await WaitForSeconds(0.1);
    // Draws until the variant differs from the last, so no flinch plays twice running; as lastRnd
    // starts at 0, the first is never 0.
    int r = lastRnd;
    while (r == lastRnd)
        r = Random::Range(0, 4);
    lastRnd = r;
    if (ac) ac->SetFloat("HitVariant", float(r));
    // The blow that killed plays the death, not a flinch.
    if (!isDead)
        if (auto* pm = GetComponent<PlayerMovement>()) pm->HitReaction(source);
    co_await WaitForSeconds(attackRelaxingTime);
    attackInProgress = false;
    GunShootingBase::forbidShoot = false;
}

// Armour picks the tier before each blow. From 100/100, armour goes 80, 60, 40, then 25 and 10
// with health at 95 and 90; the sixth blow drops the last 10 armour and takes 20 health, and the
// tenth kills.
void AttackHandler::ZombieDamage() {
    float before = hp;
    float armourBefore = armor;
    if (armor >= 50) {
        armor -= 20;
    } else if (armor > 10) {
        armor -= 15;
        hp -= 5;
    } else {
        armor = 0;
        hp -= 20;
    }
    Clamp();
    // Measured after clamping, so it is the real loss: a blow at 10 health and no armour reports
    // 10, not 20.
    Report("zombie", 0, (before - hp) + (armourBefore - armor));
    Refresh();
}

// The tier is chosen once, with no spill into health: 70 against 50 armour leaves armour at -20
// and health untouched. Callers must Clamp afterwards.
void AttackHandler::BulletDamageApplied(float d) {
    if (armor >= 50) {
        armor -= d;
    } else if (armor > 10) {
        armor -= d / 2;
        hp -= d / 2;
    } else {
        armor = 0;
        hp -= d;
    }
}

// Returns true only for the hit that kills; a body still bleeds but returns false, so a kill is
// not counted twice.
bool AttackHandler::BulletImpact(Vec3 hitSource, Vec3 hitPoint, GameObject*, int weaponType, Vec3 hitNormal) {
    float d = BulletDamage(weaponType, glm::length(hitSource - hitPoint));
    ShowBlood(hitPoint, hitNormal, weaponType);
    if (isDead) return false;
    PlayHurt();
    BulletDamageApplied(d);
    Clamp();
    Report(weaponType == 99 ? "blast" : "bullet", weaponType, d);
    Refresh();
    return hp <= 0;
}

bool AttackHandler::toGetHitByBullet(float damage) {
    if (isDead) return false;
    PlayHurt();
    BulletDamageApplied(damage);
    Clamp();
    Report("bullet", 0, damage);
    Refresh();
    return hp <= 0;
}

void AttackHandler::ShowBlood(Vec3 p, Vec3 n, int weaponType) {
    // GrenadeExplosion can pass a zero normal, which gives no direction to look along.
    Quat facing = glm::length(n) > 1e-5f ? math::LookRotation(n) : math::Identity();
    auto spawn = [&](int index, Quat rot, float life) {
        if (index < 0 || index >= int(Bloods.size()) || Bloods[size_t(index)].empty()) return;
        if (GameObject* g = Resources::Instantiate(Bloods[size_t(index)], p, rot)) Destroy(g, life);
    };
    spawn(BloodIndex(weaponType), facing, 3);
    if (weaponType == 50) spawn(4, facing, 5);
    // BulletImpact calls this before applying damage, so health is zero here only for hits on a
    // rig already dead.
    if (hp <= 0) spawn(5, math::Identity(), 5);
}

void AttackHandler::Clamp() {
    hp = std::clamp(hp, 0.0f, 100.0f);
    armor = std::clamp(armor, 0.0f, 100.0f);
}

void AttackHandler::Refresh() {
    Clamp();
    if (!AI()) {
        // At 40 health the floor is 0.18 and each call adds 0.8; even at full health a call adds
        // 0.5, pickups included.
        BloodOverlay::minimumAmount = (100 - hp) * 0.3f / 100;
        BloodOverlay::amount += (100 - hp) * 0.5f / 100 + 0.5f;
        if (hud) {
            hud->f_armor = armor;
            hud->f_health = hp;
        }
    }
    // Clamp makes the exact comparison with 0 reliable, and isDead lets the death sound and event
    // happen once.
    if (hp == 0 && !isDead) {
        if (ac) {
            ac->SetBool("IsDead", true);
            ac->SetLayerWeight(1, 0);
        }
        isDead = true;
        if (zInput) zInput->isDead = true;
        PlayRandom(hurtSource, deathSounds);
        GameEvents::Emit("death", {{"armor", armor}});
    }
    SetBar(healthBar, hp * 0.01f);
    SetBar(armorBar, armor * 0.01f);
}

void AttackHandler::GrenadeExplosion(Vec3 pos) {
    // Further explosions are ignored for as long as this flag stays set.
    if (grenadeOnce) return;
    grenadeOnce = true;
    Vec3 centre = ac ? ac->bodyPosition() : transform()->position();
    Vec3 n = centre - pos;
    float len = glm::length(n);
    n = len > 1e-5f ? n / len : Vec3(0);
    BulletImpact(pos, centre, ac ? ac->gameObject() : gameObject(), 99, n);
}

void AttackHandler::LutMedical(float amount) {
    // There is no revival: a kit found by the body would otherwise lift its health again.
    if (isDead) return;
    Log::Info("Medical picked");
    // May pass 100; Refresh clamps it, so 90 plus 25 ends at 100.
    hp += amount;
    Refresh();
}

void AttackHandler::LutArmor(float amount) {
    if (isDead) return;
    Log::Info("Armor picked");
    armor += amount;
    Refresh();
}

void AttackHandler::EnterDeadzone() {
    if (AI() || isDead) return;
    Log::Info("Entering dead zone");
    GameEvents::Emit("deadzone", {{"phase", "enter"}});
    inDeadzone = true;
    // One countdown at a time: entering again restarts it from 10.
    StopRoutine(countdown_);
    countdown_ = StartRoutine(Countdown());
}

// Shows 10 at once, then reports ticks 9 down to 0, one a second; the tick at 0 kills whatever the
// health and armour.
Routine AttackHandler::Countdown() {
    seconds = 10;
    while (inDeadzone) {
        if (hud) hud->SetDeadzoneAlarm(true, seconds);
        co_await WaitForSeconds(1);
        // Left during the wait: the count is over, and no tick follows the leave.
        if (!inDeadzone) co_return;
        seconds -= 1;
        GameEvents::Emit("deadzone", {{"phase", "tick"}, {"seconds", seconds}});
        if (seconds <= 0) {
            Log::Info("YOU ARE DEAD!");
            if (hud) hud->SetDeadzoneAlarm(true, 0);
            // Read before zeroing, or the damage event would report no loss.
            const float lost = hp + armor;
            hp = 0;
            armor = 0;
            Report("deadzone", 0, lost);
            Refresh();
            co_return;
        }
    }
}

// The routine is not stopped here; it sees the cleared flag when it next wakes. Entering again
// before then is why EnterDeadzone stops the old one, which would otherwise count alongside the
// new.
void AttackHandler::LeftDeadzone() {
    if (AI()) return;
    if (inDeadzone) GameEvents::Emit("deadzone", {{"phase", "leave"}});
    inDeadzone = false;
    seconds = 10;
    if (hud) hud->SetDeadzoneAlarm(false, 10);
}

// Only shows the warning; the countdown belongs to EnterDeadzone.
void AttackHandler::EnterProximity() {
    if (AI()) return;
    if (hud && hud->proximityAlarm) hud->proximityAlarm->SetActive(true);
}

void AttackHandler::LeftProximity() {
    if (AI()) return;
    if (hud && hud->proximityAlarm) hud->proximityAlarm->SetActive(false);
}

}  // namespace us
