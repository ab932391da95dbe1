#pragma once
// The zombie's root: its body description, live state, voice and reaction to the player's
// distance (set-up and senses' partner of ZombiePlayMakerAction), and every blow it takes:
// damage by body part, headshots, death, the kill counters, the push of the body and loot,
// and how the damage looks: skin pieces swapped for loose limbs and guts, and the blood; and
// the blows worth more than one hit: fire, the sniper's burst and run-on, and blasts.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Core.h"
#include "engine/physics/RaycastHit.h"
#include "game/zombies/ZombieState.h"

namespace us {

class Animator;
class AudioClip;
using AudioClipPtr = std::shared_ptr<AudioClip>;
class AudioSource;
class BlobShadow;
class ConfigurableJoint;
class Material;
class RagdollControl_Lite;
class Rigidbody;

class ZombieManager : public Component {
public:
    // Template values.
    Ref<Animator> animator;
    std::vector<Ref<Rigidbody>> bodies;  // sixteen, in Body order
    std::vector<Ref<GameObject>> bodySkins;
    Ref<GameObject> fullSkin;
    Ref<GameObject> forwardSensor;
    Ref<GameObject> headForSound;
    Ref<BlobShadow> fs_shadow;
    Ref<GameObject> RightElbow_Phys, RightPalm_Phys, LeftElbow_Phys, LeftPalm_Phys, RightDownLeg_Phys,
        LeftDownLeg_Phys;
    Ref<GameObject> hair_Skin;
    std::vector<Ref<GameObject>> liver;  // gut pieces, each with a rigid body
    std::vector<Prefab> bloods;          // blood effects by position; 3 and 7 are unused
    Ref<GameObject> flame;               // the fire on the body, hidden until it burns
    Prefab ammoLut;
    std::vector<AudioClipPtr> idleSFX, pursuitSFX, rageSFX, attackSFX, onFireSFX, hurtSFX, fleshImpact;
    std::string kind;  // the template's kind name, for events

    // Health per part; each is multiplied by `health` at set-up.
    float health = 100;
    float health_LeftShoulder = 0.01f, health_RightShoulder = 0.01f;
    float health_LeftArm = 0.01f, health_RightArm = 0.01f;
    float health_LeftUpLeg = 0.01f, health_RightUpLeg = 0.01f;
    float health_LeftDownLeg = 0.01f, health_RightDownLeg = 0.01f;
    float health_LeftPalm = 0.01f, health_RightPalm = 0.01f, health_LeftElbow = 0.01f,
          health_RightElbow = 0.01f;
    float health_upBody = 0.05f, health_Body = 0.05f, health_hips = 0.05f;

    // Skin pieces copied from `bodySkins` by position.
    Ref<GameObject> head_Skin, LeftShoulder_Skin, LeftElbow_Skin, LeftArm_Skin, LeftPalm_Skin,
        RightShoulder_Skin, RightElbow_Skin, RightArm_Skin, RightPalm_Skin, LeftFoot_Skin, LeftDownLeg_Skin,
        LeftUpLeg_Skin, RightFoot_Skin, RightDownLeg_Skin, RightUpLeg_Skin;

    // Live state.
    bool isDead = false;
    bool isFastZombie = false;
    bool isAware = false;
    bool isAttacking = false;
    bool isSprint = false;
    ZombieState zState = ZombieState::idle;
    bool notOnFire = true;
    Vec3 sunDirection{0, -1, 0};
    float lastHitTime = 0;
    bool optCanceled = false;
    Body body;
    Ref<RagdollControl_Lite> ragdollControl;
    Ref<AudioSource> currentSound;
    std::shared_ptr<Material> upMat;
    float impactGain = 1;
    int lastWeaponType = 0;
    bool grenadeOnce = false;
    std::map<const Rigidbody*, float> bodyAccels;  // pushes per body part
    int id = 0;                                    // unique per zombie of the level, for events
    std::string deathCause;                        // what killed it: "torso", "headshot", "belly"...
    float omniSpurtLastTime = 0;                   // real s of the last limited burst
    RaycastHit secondHit;                          // the sniper run-on's last hit

    static bool redeemed;
    static bool fireBullets;
    static void ResetStatics();

    static void Messages(MessageTable& m);
    void Awake() override;
    void OnDestroy() override;

    void SetDistance(float dist, GameObject* playerObj = nullptr);
    void CancelOptimizationOnHit(bool state);
    void playSound(const AudioClipPtr& clip = nullptr);

    void BulletImpact(Vec3 hitSource, Vec3 hitPoint, GameObject* hitTarget, int weaponType, Vec3 hitNormal);
    void BloodSpurt(GameObject* bodyPart, Vec3 hitPoint, Vec3 hitDir, Vec3 hitNormal, Vec3 hitSource,
                    bool fatal, bool hole);
    void AnimatorProcessing(Vec3 hitDir, bool fall = false);
    void checkDeath(Vec3 hitDir, Vec3 hitPoint, GameObject* rg, Vec3 src);
    Routine AddForceToLimb3(Vec3 hitForce, Vec3 pnt, Vec3 source, Ref<Rigidbody> rg, float delay,
                            bool applyBodyForce);
    void SetDead();
    void UpdateFragStat();
    void GiveLut();

    // Fire, the sniper and blasts.
    void MSG_AttackedByFire();
    void GrenadeExplosion(Vec3 pos);
    // The redeemer's or an air-strike bomblet's blast: death at once and a push that comes
    // later and weaker the farther the zombie is from `pos`.
    void RedeemerExplosion(Vec3 pos);
    Routine SniperProcessing(Vec3 pos, Vec3 dir, float force, float upMod);
    Routine SniperPropagation(Vec3 hitPoint, Vec3 hitDir);
    // The burning routine's draw: 81 and up bursts, 31 to 80 loses the head, below waits for
    // the burning animation to end.
    static constexpr int kBurstRoll = 81, kHeadRoll = 31;

    // How damage looks. None of these changes health or decides death.
    void OmniSpurtLimited(Vec3 hitPoint, Vec3 hitDir);
    void TorsoHitSpurt(Vec3 hitPoint, Vec3 hitDir);
    void LiteHit(Vec3 hitPoint, Vec3 hitDir);
    void LegAndShoulderSpurt(Vec3 hitPoint, Vec3 hitDir, GameObject* bodyPart, bool isFlow);
    void HeadSpurt(Vec3 hitPoint);
    void HeadWound(Vec3 hitPoint);
    void GutSpill(Vec3 hitPoint);
    void ShoulderDestruction(GameObject* armSkin, GameObject* shoulderSkin, GameObject* elbowSkin,
                             GameObject* palmSkin, GameObject* elbowPhys, GameObject* palmPhys, Rigidbody* handBody);
    void PalmHalfDestruction(GameObject* armSkin, GameObject* palmSkin, GameObject* palmPhys, Rigidbody* handBody);
    // `sign`: -1 left, +1 right.
    void UpLegDestruction(GameObject* hitTarget, GameObject* uplegSkin, float sign, bool fatal);
    void DownLegDestruction(GameObject* hitTarget, GameObject* downlegSkin, GameObject* footSkin,
                            GameObject* downlegPhys, float sign, bool fatal);
    Routine SetJointLimit(Ref<ConfigurableJoint> joint, float torque, float force);
    // Creates blood effect `index` (none at the gore level "off", a tenth of it at "reduced").
    GameObject* SpawnBlood(int index, Vec3 at, Quat rotation, Transform* parent = nullptr, float life = 0);

    // The weapon table: the gain an impact sets (or keeps), whether it is fatal and the kill key.
    struct WeaponRule {
        float gain;  // negative: keep the previous gain
        bool fatal;
        const char* fragKey;  // null: none
    };
    static WeaponRule RuleOf(int weaponType);

private:
    Routine Voice();
    // Reports the zombie to the HUD's radar until it dies.
    Routine Radar();
    int radarHash_ = 0;
    Routine ShadowDir();
    Rigidbody* BodyAt(int part) const;
    void PlayRandom(const std::vector<AudioClipPtr>& list);
    void Break(int part, Vec3 hitPoint, Vec3 hitDir);
    void Dismember(int part);
    // Shows a loose piece falling free, drawn only at the full gore level.
    void ShowLoose(GameObject* piece);
    void LimbEvent(int part, const char* state);
    void GoreEvent(const char* what, int pieces);
    bool LimbStep(float& partHealth, bool fatal);
    void HeadShot(Vec3 hitPoint, Vec3 hitDir, bool fatal);
    void Belly(Vec3 hitDir, Vec3 hitPoint, GameObject* rg, Vec3 src, bool fatal);
    void LowerLeg(float& partHealth, int part, bool fatal, Vec3 hitPoint, Vec3 hitDir);
    // Below the full gore level the merged skin keeps drawing and the pieces never do.
    void HideGoreFromView();
    bool goreShown_ = true;
    Routine DeathByFireWait();
    void Char();
    void EmitBlast(const char* blastKind, Vec3 pos, bool wasDead, float pushed, float delay);
};

}  // namespace us
