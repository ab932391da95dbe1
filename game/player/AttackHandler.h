#pragma once
// The health of a rig: health and armour, zombie blows, bullet and grenade damage, medical
// and armour pickups, the countdown of a restricted area, and death. It feeds the HUD and
// the screen's blood overlay, and drives a bot's world-space bars.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Core.h"

namespace us {

class Animator;
class AudioClip;
class AudioSource;
class Collider;
class HUDProcessing;
class ZPlayerInput;

class AttackHandler : public Component {
public:
    float hp = 100;
    float armor = 100;
    bool isDead = false;
    bool attackInProgress = false;
    float attackRelaxingTime = 2;
    int lastRnd = 0;
    bool grenadeOnce = false;
    bool inDeadzone = false;
    // The pad rumbles on damage; the stored setting.
    bool vibration = true;
    int seconds = 10;
    static bool undead;

    Ref<Animator> ac;
    Ref<Collider> hullTrigger;
    std::vector<std::shared_ptr<AudioClip>> hurtSounds, deathSounds;
    Ref<AudioSource> hurtSource;
    Ref<GameObject> canvas2, healthBar, armorBar;
    std::vector<std::string> Bloods;  // effect templates, indexed 0..5

    Ref<ZPlayerInput> zInput;
    Ref<HUDProcessing> hud;

    // Damage of a shot or blast of this weapon code; `distance` matters for blasts only.
    static float BulletDamage(int weaponType, float distance);
    // The blood effect index for a weapon code, drawn with the engine's random.
    static int BloodIndex(int weaponType);

    static void Messages(MessageTable& m);
    void Start() override;
    void Update() override;

    void toGetHit(Ref<GameObject> source);
    bool BulletImpact(Vec3 hitSource, Vec3 hitPoint, GameObject* hitTarget, int weaponType, Vec3 hitNormal);
    bool toGetHitByBullet(float damage);
    void GrenadeExplosion(Vec3 pos);
    void VibrationChanged(bool val);
    void LutMedical(float amount);
    void LutArmor(float amount);
    void EnterDeadzone();
    void LeftDeadzone();
    void EnterProximity();
    void LeftProximity();

private:
    bool AI() const;
    void ZombieDamage();
    void BulletDamageApplied(float d);
    // Health and armour into [0, 100]; a damage event reports them so, ahead of the death
    // the refresh declares.
    void Clamp();
    void Refresh();
    void ShowBlood(Vec3 p, Vec3 n, int weaponType);
    void PlayHurt();
    void Report(const char* source, int code, float amount);
    Routine Blow(Ref<GameObject> source);
    Routine Countdown();
    RoutineHandle countdown_;
};

}  // namespace us
