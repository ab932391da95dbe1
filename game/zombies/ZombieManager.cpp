/*
 * Runs one zombie from waking to death: its voice, movement state, attacks, radar blip and damage.
 * A hit enters through BulletImpact, which looks up the weapon's rule, and BloodSpurt hands it to
 * the code for the struck part; fire, sniper bursts and blasts join the same path or go straight
 * to SetDead. isDead ends the running loops and makes death count once. lastWeaponType and
 * deathCause describe the latest hit and are read by SetDead, so they must be written before it is
 * called.
 */
#include "game/zombies/ZombieManager.h"

#include <algorithm>

#include "engine/animation/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/BlobShadow.h"
#include "engine/render/Material.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "game/MessageNames.h"
#include "game/data/PrefKeys.h"
#include "game/level/GameEvents.h"
#include "game/level/HUDProcessing.h"
#include "game/level/NoticeSounds.h"
#include "game/level/radarProcessing.h"
#include "game/perks/PerksProcessor.h"
#include "game/services/GPGSIds.h"
#include "game/services/PlayGamesController.h"
#include "game/weapons/GunShootingBase.h"
#include "game/zombies/RagdollControl_Lite.h"

namespace us {

bool ZombieManager::redeemed = false;
bool ZombieManager::fireBullets = false;

namespace {

// Awake increments before use, so the first id is 1. ResetStatics starts the numbering again,
// which makes an id unique only between two resets.
int nextId = 0;

// Skin positions whose own rule shows them (head stump, torn belly, death piece): giving up
// the merged skin shows every other piece, never these.
bool ShownByItsRule(size_t position) {
    // HeadShot switches on position 1 and SetDead position 21. Showing them along with the rest
    // would put a stump on a zombie that still has its head.
    return position == 1 || position == 12 || position == 21;
}

void Achieve(const char* id) {
    if (PlayGamesController::instance) PlayGamesController::instance->IncrementAchievement(id, 1.0);
}

template <class F>
void ForSkinnedUnder(GameObject* root, F&& f) {
    if (!root) return;
    // The true argument includes inactive children, so pieces that are hidden at the time are
    // treated like visible ones.
    for (SkinnedMeshRenderer* r : root->GetComponentsInChildren<SkinnedMeshRenderer>(true))
        f(*r);
}

}  // namespace

void ZombieManager::ResetStatics() {
    redeemed = false;
    fireBullets = false;
    nextId = 0;
}

void ZombieManager::Messages(MessageTable& m) {
    m.On(msg::kSetDead, &ZombieManager::SetDead);
    m.On(msg::kMsgAttackedByFire, &ZombieManager::MSG_AttackedByFire);
    m.On(msg::kGrenadeExplosion, &ZombieManager::GrenadeExplosion);
}

// Maps a weapon code to its torso damage, whether it destroys a limb at one blow, and the
// statistic a kill is booked under. A gain of -1 leaves the previous impactGain in force, and a
// null key books the kill under the general total only. At a gain of 3, a torso part with 20
// health is used up by the seventh hit.
ZombieManager::WeaponRule ZombieManager::RuleOf(int weaponType) {
    switch (weaponType) {
        case 38:
            return {3, false, "frags_pistols"};
        case 44:
            return {8, false, "frags_pistols"};
        case 50:
            return {16, true, "frags_sniper"};
        case 99:
            return {22, true, "frags_grenade"};
        case 380:
            return {3, false, "frags_556"};
        case 440:
            return {10, false, "frags_127"};
        case 442:
            return {12, false, "frags_shotgun"};
        case 556:
            return {1, false, "frags_556"};
        case 666:
            return {-1, false, "frags_fire"};
        case 1000:
            return {999, true, nullptr};
        default:
            return {-1, false, nullptr};
    }
}

void ZombieManager::Awake() {
    id = ++nextId;
    if (fs_shadow) {
        bool blob = prefs::kRTShadows.Get() < 1;
        fs_shadow->SetEnabled(blob);
        if (blob) StartRoutine(ShadowDir());
    }
    currentSound = headForSound ? headForSound->GetComponent<AudioSource>() : nullptr;
    isAware = isAttacking = isSprint = false;
    zState = ZombieState::idle;
    isDead = false;

    // The hashes keep the order of bodies, so an index returned by body.Find also selects the
    // rigidbody in BodyAt. The loop stops at the shorter of the two lengths, and an empty slot
    // gets hash 0.
    for (int i = 0; i < Body::kParts && i < int(bodies.size()); ++i)
        body[i] = bodies[size_t(i)] ? BodyNameHash(bodies[size_t(i)]->gameObject()->name) : 0;

    // health is a factor here, not a pool of its own: at 2, a part set to 20 starts with 40.
    for (float* h : {&health_LeftShoulder, &health_RightShoulder, &health_LeftArm, &health_RightArm,
                     &health_LeftUpLeg, &health_RightUpLeg, &health_LeftDownLeg, &health_RightDownLeg,
                     &health_LeftPalm, &health_RightPalm, &health_LeftElbow, &health_RightElbow, &health_Body,
                     &health_upBody, &health_hips})
        *h *= health;

    ragdollControl = GetComponentInChildren<RagdollControl_Lite>(true);
    // A slightly different speed for each zombie keeps a group from animating in step.
    if (animator) animator->speed += Random::Range(-0.1f, 0.05f);

    // The separate pieces cast no shadow. The merged skin does that for them, even when
    // CancelOptimizationOnHit later makes it ShadowsOnly.
    for (auto& skin : bodySkins)
        ForSkinnedUnder(skin.get(), [](SkinnedMeshRenderer& r) { r.shadowCastingMode = ShadowCastingMode::Off; });

    // One tint for the whole zombie. The pieces are untextured, so the tint multiplies each
    // piece's own colour where a texture would have carried the clothes.
    Color tint{Random::Range(0.8f, 1.0f), Random::Range(0.8f, 1.0f), Random::Range(0.8f, 1.0f), 1};
    auto tinted = [&](SkinnedMeshRenderer& r) {
        if (!r.sharedMaterial()) return;
        // Each renderer gets its own copy, because colouring the shared material would tint every
        // other zombie that uses it. A red of 0.5 under a tint of 0.9 becomes 0.45; alpha is kept.
        auto m = std::make_shared<Material>(*r.sharedMaterial());
        Color c = m->color();
        m->SetColor({c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a});
        r.SetMaterial(std::move(m));
    };
    // Copied before the tinting below, so upMat holds the first skin's untinted colour.
    if (!bodySkins.empty() && bodySkins[0])
        if (auto* r = bodySkins[0]->GetComponentInChildren<SkinnedMeshRenderer>(true); r && r->sharedMaterial())
            upMat = std::make_shared<Material>(*r->sharedMaterial());
    for (auto& skin : bodySkins)
        ForSkinnedUnder(skin.get(), tinted);
    ForSkinnedUnder(fullSkin.get(), tinted);
    for (auto* piece : {RightElbow_Phys.get(), RightPalm_Phys.get(), LeftElbow_Phys.get(), LeftPalm_Phys.get(),
                        RightDownLeg_Phys.get(), LeftDownLeg_Phys.get()})
        ForSkinnedUnder(piece, tinted);

    // The positions are a fixed agreement with the order of the bodySkins list. A list that is too
    // short gives empty references, which is why users of these skins test them first.
    auto skinAt = [&](size_t i) { return i < bodySkins.size() ? bodySkins[i] : Ref<GameObject>(); };
    head_Skin = skinAt(2);
    LeftShoulder_Skin = skinAt(3), LeftElbow_Skin = skinAt(4), LeftArm_Skin = skinAt(5), LeftPalm_Skin = skinAt(6);
    RightShoulder_Skin = skinAt(7), RightElbow_Skin = skinAt(8), RightArm_Skin = skinAt(9),
    RightPalm_Skin = skinAt(10);
    LeftFoot_Skin = skinAt(13), LeftDownLeg_Skin = skinAt(15), LeftUpLeg_Skin = skinAt(16);
    RightFoot_Skin = skinAt(17), RightDownLeg_Skin = skinAt(19), RightUpLeg_Skin = skinAt(20);

    for (auto& rb : bodies) {
        if (!rb) continue;
        rb->SetAngularDrag(0.5f);
        rb->SetDrag(0.1f);
        rb->SetMaxAngularVelocity(7);
        // AddForceToLimb3 counts the pushes on each body in this map.
        bodyAccels[rb.get()] = 0;
    }
    CancelOptimizationOnHit(false);
    HideGoreFromView();
    notOnFire = true;
    StartRoutine(Voice());
    StartRoutine(Radar());
}

Routine ZombieManager::Radar() {
    GameObject* model = animator ? animator->gameObject() : gameObject();
    radarHash_ = model->GetInstanceID();
    Ref<GameObject> owner(model);
    // The owner lets the radar drop a zombie destroyed without its death being seen here.
    radarProcessing::addZombie(radarHash_, model->transform()->position(), owner);
    while (!isDead) {
        co_await WaitForSeconds(0.5);
        // Checked again because the zombie may have died or its model gone during the wait; a
        // position sent now would be for a blip about to be removed.
        if (isDead || !owner) break;
        radarProcessing::UpdateZombiePos(radarHash_, owner->transform()->position());
    }
    radarProcessing::removeZombie(radarHash_);
}

void ZombieManager::OnDestroy() {
    // A zombie removed alive (a level unloading) leaves no blip behind.
    if (radarHash_) radarProcessing::removeZombie(radarHash_);
}

// ZSpawner::Spawn writes sunDirection only after the zombie has been instantiated, so reading it
// directly in Awake would be too early. The wait covers that gap.
Routine ZombieManager::ShadowDir() {
    co_await WaitForSeconds(0.5);
    if (fs_shadow) fs_shadow->SetShadowDir(sunDirection);
}

// Swaps the merged skin for separate pieces, once. The call with true sets optCanceled and later
// calls return at the top; otherwise the next hit would switch a severed head or limb back on. The
// call with false, made from Awake, hides the pieces and leaves the switch open.
void ZombieManager::CancelOptimizationOnHit(bool state) {
    if (optCanceled) return;
    if (state) optCanceled = true;
    for (size_t i = 0; i < bodySkins.size(); ++i)
        if (bodySkins[i] && !(state && ShownByItsRule(i))) bodySkins[i]->SetActive(state);
    if (state && goreShown_)
        ForSkinnedUnder(fullSkin.get(),
                        [](SkinnedMeshRenderer& r) { r.shadowCastingMode = ShadowCastingMode::ShadowsOnly; });
}

// Runs once a frame while the zombie lives: it reads the animator into zState, keeps the voice
// going and watches for the redeemer. The pitch is drawn once, so one zombie keeps the same voice.
Routine ZombieManager::Voice() {
    co_await WaitForEndOfFrame();
    if (currentSound) currentSound->pitch = 1 + Random::Range(-0.3f, 0.1f);
    while (!isDead) {
        co_await WaitForEndOfFrame();
        if (isDead) break;
        if (animator) {
            isAware = animator->GetBool("IsAware");
            if (!isSprint) {
                zState = animator->GetFloat("Speed") > 0.1f ? ZombieState::walking : ZombieState::idle;
            } else if (zState != ZombieState::sprint) {
                zState = ZombieState::sprint;
                // PlayRandom does not interrupt a clip, so the old one is cut here to let the rage
                // sound start at once. The zState test limits this to the frame in which the
                // sprint begins.
                if (currentSound) currentSound->Stop();
            }
        }
        playSound();
        // The flag is shared by all zombies, so each living one sees it in its own loop and
        // applies the blast to itself. grenadeOnce keeps later frames from repeating it while the
        // flag stays up.
        if (redeemed) RedeemerExplosion(PerksProcessor::redeemerPos);
    }
}

// Leaves a playing clip alone, so calling it every frame gives one clip after another rather than
// a pile of overlapping ones. An empty list stays silent.
void ZombieManager::PlayRandom(const std::vector<AudioClipPtr>& list) {
    if (!currentSound || list.empty() || currentSound->isPlaying()) return;
    currentSound->PlayOneShot(list[size_t(Random::Range(0, int(list.size())))]);
}

// A given clip cuts off whatever is playing, unless the zombie burns. Without one, the first
// matching state picks the list: burning, attacking, sprinting, walking, then idle.
void ZombieManager::playSound(const AudioClipPtr& clip) {
    if (clip && notOnFire && currentSound) {
        currentSound->Stop();
        currentSound->PlayOneShot(clip);
        return;
    }
    if (!notOnFire)
        PlayRandom(onFireSFX);
    else if (isAttacking)
        PlayRandom(attackSFX);
    else if (zState == ZombieState::sprint)
        PlayRandom(rageSFX);
    else if (zState == ZombieState::walking)
        PlayRandom(pursuitSFX);
    else
        PlayRandom(idleSFX);
}

void ZombieManager::SetDistance(float dist, GameObject*) {
    if (!animator) return;
    // The order of these two tests matters: the second overrides the first, so a fast zombie
    // sprints from 3 up to 50 units. At 50 or more the last setting stays as it was.
    if (dist < 50) {
        animator->SetBool("Sprint", isFastZombie);
        isSprint = isFastZombie;
    }
    if (dist < 3) {
        animator->SetBool("Sprint", false);
        isSprint = false;
    }
    if (notOnFire) {
        // Starting below 1.7 and stopping above 1.9 leaves a band between them. A target moving
        // around 1.8 neither starts nor ends an attack, so the flag does not flicker and the
        // attack type is not drawn again.
        if (dist < 1.7f && !isAttacking) {
            isAttacking = true;
            animator->SetFloat("AttackType", float(Random::Range(0, 3)));
            if (currentSound) currentSound->Stop();
            animator->SetBool("Attack", true);
            GameEvents::Emit("zombie_attack", {{"id", id}});
        } else if (dist > 1.9f) {
            isAttacking = false;
            animator->SetBool("Attack", false);
        }
    } else {
        // ZAttackTrigger tests this flag on contact, so a burning zombie's touch no longer lands
        // as a blow.
        animator->SetBool("Attack", false);
    }
}

// Gives null for a part number of -1, for a list too short to hold the part and for an empty slot.
// Callers test the result before using it.
Rigidbody* ZombieManager::BodyAt(int part) const {
    return part >= 0 && part < int(bodies.size()) ? bodies[size_t(part)].get() : nullptr;
}

// ---- damage ----

void ZombieManager::BulletImpact(Vec3 hitSource, Vec3 hitPoint, GameObject* hitTarget, int weaponType,
                                 Vec3 hitNormal) {
    // While the shared flag is on, an impact of any weapon code also sets the zombie alight;
    // notOnFire makes repeated calls harmless.
    if (fireBullets) MSG_AttackedByFire();
    lastWeaponType = weaponType;
    WeaponRule rule = RuleOf(weaponType);
    if (rule.gain >= 0) impactGain = rule.gain;
    Vec3 hitDir = math::Normalize(hitPoint - hitSource);
    // Taken before the damage is applied, because BloodSpurt may kill. The event can then tell a
    // killing hit (dead, not corpse) from a shot into a body that was already down.
    bool wasDead = isDead;
    int part = hitTarget ? body.Find(BodyNameHash(hitTarget->name)) : -1;
    if (weaponType == 50) {
        // The torso bursts when it is struck, or lies within half a unit of the struck part
        // along the bullet's way.
        auto torso = [](int p) { return p == kUpTorso || p == kLowTorso || p == kHips; };
        bool burst = torso(part);
        Vec3 at = hitPoint;
        if (!burst)
            for (const RaycastHit& h : Physics::RaycastAll(hitPoint - 0.5f * hitDir, hitDir, 1)) {
                GameObject* o = h.gameObject();
                if (!o || !o->CompareTag("Enemy") || !torso(body.Find(BodyNameHash(o->name)))) continue;
                burst = true;
                at = h.point;
                break;
            }
        if (burst) StartRoutine(SniperProcessing(at, hitDir, 50, 0));
        // Started whether or not the torso bursts: the bullet travels on behind this zombie either
        // way.
        StartRoutine(SniperPropagation(hitPoint, hitDir));
    }
    // BloodSpurt returns nothing, so the event's figures come from comparing values before and
    // after it. An upper torso going from 20 to 17 reports a damage of 3, while limb and head hits
    // report 0 because only the three torso values are compared.
    float before[3] = {health_upBody, health_Body, health_hips};
    int headshotsBefore = HUDProcessing::fragStat()["headshots"];
    BloodSpurt(hitTarget, hitPoint, hitDir, hitNormal, hitSource, rule.fatal, true);
    float damage = (before[0] - health_upBody) + (before[1] - health_Body) + (before[2] - health_hips);
    GameEvents::Emit("zombie_hit", {{"id", id},
                                    {"part", BodyPartName(part)},
                                    {"code", weaponType},
                                    {"damage", damage},
                                    {"headshot", HUDProcessing::fragStat()["headshots"] > headshotsBefore},
                                    {"dead", isDead},
                                    {"corpse", wasDead}});
}

// Plays the impact sound and picks the effects and damage by struck part. Torso parts lose
// impactGain, while limbs lose one point a hit or everything when fatal is set. A part that is not
// found gets only the light hit effect.
void ZombieManager::BloodSpurt(GameObject* bodyPart, Vec3 hitPoint, Vec3 hitDir, Vec3, Vec3 hitSource,
                               bool fatal, bool hole) {
    if (!fleshImpact.empty())
        AudioSource::PlayClipAtPoint(fleshImpact[size_t(Random::Range(0, int(fleshImpact.size())))], hitPoint);
    int part = bodyPart ? body.Find(BodyNameHash(bodyPart->name)) : -1;
    // SniperProcessing passes hole as false, so the limbs torn off by one burst do not each
    // advance the achievement.
    auto limbAchievement = [&] {
        if (hole) Achieve(GPGSIds::achievement_limb_breaker);
    };
    auto torso = [&](float& h) {
        AnimatorProcessing(hitDir);
        TorsoHitSpurt(hitPoint, hitDir);
        if (h <= 0) return;
        // A gain of 16 takes 20 down to 4, and a second hit ends at 0 instead of -12. The upper
        // bound also applies, so a part scaled above 99 is at 99 or less after its first hit.
        h = std::clamp(h - impactGain, 0.0f, 99.0f);
        checkDeath(hitDir, hitPoint, bodyPart, hitSource);
    };
    auto limbStep = [&](float& h, int broken) {
        if (LimbStep(h, fatal)) Break(broken, hitPoint, hitDir);
    };
    switch (part) {
        case kHead:
            HeadShot(hitPoint, hitDir, fatal);
            break;
        case kUpTorso:
            torso(health_upBody);
            break;
        case kHips:
            torso(health_hips);
            break;
        case kLowTorso:
            AnimatorProcessing(hitDir);
            TorsoHitSpurt(hitPoint, hitDir);
            Belly(hitDir, hitPoint, bodyPart, hitSource, fatal);
            break;
        case kLeftShoulder:
            AnimatorProcessing(hitDir);
            LegAndShoulderSpurt(hitPoint, hitDir, nullptr, false);
            LegAndShoulderSpurt(hitPoint, hitDir, nullptr, false);
            limbStep(health_LeftShoulder, kLeftShoulder);
            break;
        case kRightShoulder:
            AnimatorProcessing(hitDir);
            LegAndShoulderSpurt(hitPoint, hitDir, nullptr, false);
            limbStep(health_RightShoulder, kRightShoulder);
            break;
        case kLeftUpLeg:
        case kRightUpLeg:
            AnimatorProcessing(hitDir);
            LegAndShoulderSpurt(hitPoint, hitDir, bodyPart, true);
            limbStep(part == kLeftUpLeg ? health_LeftUpLeg : health_RightUpLeg, part);
            limbAchievement();
            break;
        case kLeftLeg:
        case kRightLeg:
            AnimatorProcessing(hitDir);
            LiteHit(hitPoint, hitDir);
            LowerLeg(part == kLeftLeg ? health_LeftDownLeg : health_RightDownLeg, part, fatal, hitPoint, hitDir);
            limbAchievement();
            break;
        case kLeftArm:
        case kRightArm:
            LiteHit(hitPoint, hitDir);
            limbStep(part == kLeftArm ? health_LeftArm : health_RightArm, part);
            limbAchievement();
            break;
        default:
            LiteHit(hitPoint, hitDir);
            break;
    }
}

// Returns true only for the hit that uses up the limb, so Break runs once for it. With 2 points,
// the first hit leaves 1 and returns false, the second leaves 0 and returns true, and further hits
// return false at the top.
bool ZombieManager::LimbStep(float& h, bool fatal) {
    if (h <= 0) return false;
    h = fatal ? 0 : h - 1;
    return h <= 0;
}

// The pieces are switched on before Dismember. In the other order, CancelOptimizationOnHit could
// show the part that had just been taken off.
void ZombieManager::Break(int part, Vec3 hitPoint, Vec3 hitDir) {
    CancelOptimizationOnHit(true);
    Dismember(part);
    OmniSpurtLimited(hitPoint, hitDir);
    if (Rigidbody* rb = BodyAt(part)) rb->SetDrag(0.2f);
}

void ZombieManager::HeadShot(Vec3 hitPoint, Vec3 hitDir, bool fatal) {
    int k = Random::Range(0, 10);
    HeadSpurt(hitPoint);
    // Only a non-fatal hit with a gain of 1 or less depends on the draw: 3 to 9 out of 0 to 9
    // destroys the head, seven times in ten. Otherwise the hit leaves just the blood and the
    // wound.
    if (k > 2 || impactGain > 1 || fatal) {
        CancelOptimizationOnHit(true);
        HUDProcessing::UpdateStat("headshots");
        NoticeSounds::headshotTrigger = true;
        Achieve(GPGSIds::achievement_skull_crusher);
        Achieve(GPGSIds::achievement_zombie_destroyer);
        if (bodySkins.size() > 1 && bodySkins[1]) bodySkins[1]->SetActive(true);
        OmniSpurtLimited(hitPoint, hitDir);
        // Read after the pieces are switched on and before the head is hidden, so the gore event
        // is sent only for a head that was still there.
        bool headOn = head_Skin && head_Skin->activeSelf();
        if (head_Skin) head_Skin->SetActive(false);
        if (hair_Skin) hair_Skin->SetActive(false);
        if (headOn) GoreEvent("head", 0);
        if (!isDead) deathCause = "headshot";
        // On 8 or 9, two times in ten, the headless zombie stays up for another 1.5 seconds. The
        // cause is already noted above, and if something else kills it meanwhile, the late message
        // finds isDead set.
        if (Random::Range(0, 10) >= 8) {
            Invoke(msg::kSetDead, 1.5f);
        } else {
            SetDead();
            if (Rigidbody* head = BodyAt(kHead))
                StartRoutine(AddForceToLimb3(math::Normalize(math::kUp + hitDir) * 30.0f,
                                             head->transform()->position(), Vec3(0), head, 0, false));
        }
    }
    HeadWound(hitPoint);
}

// Works in two stages. The hit that uses up health_Body opens the belly and schedules death 5 to
// 10 seconds later. Another hit on the open belly goes to checkDeath, where the spent health_Body
// makes the minimum 0, so it kills at once.
void ZombieManager::Belly(Vec3 hitDir, Vec3 hitPoint, GameObject* rg, Vec3 src, bool fatal) {
    if (health_Body > 0) {
        health_Body = fatal ? 0 : std::clamp(health_Body - impactGain, 0.0f, 99.0f);
        if (health_Body <= 0) {
            CancelOptimizationOnHit(true);
            OmniSpurtLimited(hitPoint, hitDir);
            GutSpill(hitPoint);
            if (!isDead) deathCause = "belly";
            Invoke(msg::kSetDead, 5 + Random::Range(0.0f, 5.0f));
        }
        return;
    }
    checkDeath(hitDir, hitPoint, rg, src);
}

// Below zero, h counts on as the second stage. From 1, the first ordinary hit gives 0 and a
// wounded leg, three more bring it to -3, and the fifth tears the leg off. Fatal hits need two:
// one to wound, one to sever.
void ZombieManager::LowerLeg(float& h, int part, bool fatal, Vec3 hitPoint, Vec3 hitDir) {
    Rigidbody* rb = BodyAt(part);
    GameObject* target = rb ? rb->gameObject() : nullptr;
    bool left = part == kLeftLeg;
    auto destroy = [&](bool loss) {
        DownLegDestruction(target, left ? LeftDownLeg_Skin.get() : RightDownLeg_Skin.get(),
                           left ? LeftFoot_Skin.get() : RightFoot_Skin.get(),
                           left ? LeftDownLeg_Phys.get() : RightDownLeg_Phys.get(), left ? -1.0f : 1.0f, loss);
    };
    if (h > 0) {
        h = fatal ? 0 : h - 1;
        if (h <= 0) {
            destroy(false);
            LimbEvent(part, "wounded");
            OmniSpurtLimited(hitPoint, hitDir);
            if (rb) rb->SetDrag(0.2f);
        }
        return;
    }
    CancelOptimizationOnHit(true);
    if (fatal) {
        h = -3;
    } else if (h > -3) {
        h -= 1;
        return;
    }
    GameObject* piece = left ? LeftDownLeg_Phys.get() : RightDownLeg_Phys.get();
    // An active loose piece means that the leg has already come off. It has to be read before
    // destroy runs, so that later hits do not report the loss again.
    bool lostBefore = piece && piece->activeSelf();
    destroy(true);
    if (!lostBefore) LimbEvent(part, "lost");
    if (rb) rb->SetDrag(0.2f);
}

void ZombieManager::AnimatorProcessing(Vec3 hitDir, bool) {
    if (isDead) return;
    if (!hurtSFX.empty())
        if (Rigidbody* head = BodyAt(kHead))
            AudioSource::PlayClipAtPoint(hurtSFX[size_t(Random::Range(0, int(hurtSFX.size())))],
                                         head->transform()->position());
    if (!animator || !forwardSensor) return;
    // Both directions point opposite ways in a frontal hit. A dot product below -0.6 accepts shots
    // within about 53 degrees of head-on, and others cause no flinch.
    bool frontal = glm::dot(forwardSensor->transform()->forward(), hitDir) < -0.6f;
    if (!frontal || animator->GetBool("crowing")) return;
    float now = float(Time::realtimeSinceStartup());
    // A new variation, -1 or 0, is drawn only after more than 4 seconds without a flinch, so a
    // burst of fire keeps one reaction. This must come before lastHitTime is renewed below, and
    // the next test allows one flinch per 0.75 seconds.
    if (now - lastHitTime > 4) animator->SetFloat("hitRandom", float(Random::Range(-1, 1)));
    if (now - lastHitTime > 0.75f) {
        animator->SetTrigger("hitFlag");
        lastHitTime = now;
    }
}

void ZombieManager::checkDeath(Vec3 hitDir, Vec3 hitPoint, GameObject* rg, Vec3 src) {
    if (isDead) return;
    // The weakest of the three torso parts decides, so one at 0 is enough to kill. Code 99 skips
    // the healths altogether: a blast that gets this far is deadly.
    float m = lastWeaponType == 99 ? 0 : std::min({health_upBody, health_hips, health_Body});
    if (m > 0) return;
    deathCause = lastWeaponType == 99 ? "blast" : "torso";
    SetDead();
    Rigidbody* rb = rg ? rg->GetComponent<Rigidbody>() : nullptr;
    if (!rb) return;
    Vec3 d = math::Normalize(math::Normalize(rb->worldCenterOfMass() - hitPoint) + 0.75f * hitDir + 1.5f * math::kUp);
    // A gain of 16 gives a push of 24 and a blast's 22 gives 33; the cap holds a gain of 999 to
    // 80.
    float gain = std::clamp(1.5f * impactGain, 0.0f, 80.0f);
    StartRoutine(AddForceToLimb3(d * gain, hitPoint, src, rb, 0, true));
}

Routine ZombieManager::AddForceToLimb3(Vec3 hitForce, Vec3 pnt, Vec3 source, Ref<Rigidbody> rg, float delay,
                                       bool applyBodyForce) {
    if (!rg) co_return;
    if (delay > 0) co_await WaitForSeconds(delay);
    float a = 1;
    // A blast weakens with the squared distance: at 5 units the factor is 10 / 25, or 0.4, and
    // within about 3.2 units it stays at 1. The test for zero avoids a division when both points
    // coincide.
    if (lastWeaponType == 99) {
        Vec3 d = source - pnt;
        float sq = glm::dot(d, d);
        a = sq > 0 ? std::min(1.0f, 10 / sq) : 1;
    }
    // Counted before the wait, so pushes that arrive in the same step see each other. A body takes
    // its first three and drops the rest, which keeps many hits at once from flinging it away. The
    // reference is tested again because the body may be gone by then.
    float count = ++bodyAccels[rg.get()];
    co_await WaitForFixedUpdate();
    if (count >= 4 || !rg) co_return;
    rg->AddForceAtPosition(hitForce * a * 50.0f, pnt, ForceMode::Acceleration);
    // The hips get the same push, so the body is carried along with the struck part instead of
    // being dragged by it.
    if (applyBodyForce)
        if (Rigidbody* hips = BodyAt(kHips)) hips->AddForce(hitForce * a * 50.0f, ForceMode::Acceleration);
    co_await WaitForFixedUpdate();
}

// The single place where a death is counted. Delayed messages, fire, bursts and blasts can all
// arrive here for one zombie; the first call wins and the others return, so the kill, the loot and
// the event happen once. The cause must be set beforehand, or it is reported as "other".
void ZombieManager::SetDead() {
    if (isDead) return;
    isDead = true;
    if (deathCause.empty()) deathCause = "other";
    if (fs_shadow) fs_shadow->gameObject()->SetActive(false);
    if (bodySkins.size() > 21 && bodySkins[21]) bodySkins[21]->SetActive(true);
    HUDProcessing::i_frags_zombies += 1;
    for (const char* a : {GPGSIds::achievement_first_blood, GPGSIds::achievement_intern_hunter,
                          GPGSIds::achievement_unstoppable, GPGSIds::achievement_pro_killer})
        Achieve(a);
    if (PlayGamesController::instance)
        PlayGamesController::instance->ReportLeaderboard(GPGSIds::leaderboard_zombie_slayer,
                                                          HUDProcessing::i_frags_zombies);
    UpdateFragStat();
    if (ragdollControl) ragdollControl->shotInHead = true;
    GiveLut();
    const char* key = RuleOf(lastWeaponType).fragKey;
    GameEvents::Emit("zombie_death",
                     {{"id", id}, {"code", lastWeaponType}, {"weapon", key ? key : ""}, {"cause", deathCause}});
}

void ZombieManager::UpdateFragStat() {
    HUDProcessing::UpdateStat("frags");
    // Counts the kill under the weapon as well as in the total; codes without a key add to the
    // total only.
    if (const char* key = RuleOf(lastWeaponType).fragKey) HUDProcessing::UpdateStat(key);
    if (lastWeaponType == 99) Achieve(GPGSIds::achievement_air_support);
}

void ZombieManager::GiveLut() {
    // Drops nothing when no loot object is set or the shared lutPossibility is below 1. The time
    // of the drop is written back to GunShootingBase, where it is common to all zombies.
    if (!ammoLut || GunShootingBase::lutPossibility < 1) return;
    GunShootingBase::lastLutTime = float(Time::realtimeSinceStartup());
    Vec3 at = forwardSensor ? forwardSensor->transform()->position() : transform()->position();
    Resources::Instantiate(ammoLut, at);
    GameEvents::Emit("loot_dropped", {{"id", id}, {"kind", "ammo"}, {"point", {at.x, at.y, at.z}}});
}

// ---- fire, the sniper and blasts ----

// Also reaches a corpse: its controller is off already, so it chars at once.
void ZombieManager::MSG_AttackedByFire() {
    // The flag falls once, so repeated fire does not start a second burning routine.
    if (!notOnFire) return;
    notOnFire = false;
    if (flame) flame->SetActive(true);
    if (animator) {
        animator->SetTrigger("FireAttack");
        animator->SetFloat("FireVariation", float(Random::Range(0, 2)));
    }
    StartRoutine(DeathByFireWait());
}

// Lets a burning zombie go on until its ending. A single roll, made at the start, chooses it: from
// kBurstRoll up the body bursts, from kHeadRoll up the head goes, both after 5 to 7 seconds, and
// below that it burns until its animator is switched off. All endings meet at the charring below.
Routine ZombieManager::DeathByFireWait() {
    if (bodySkins.size() > 21 && bodySkins[21]) bodySkins[21]->SetActive(true);
    double t0 = Time::realtimeSinceStartup();
    float tEx = Random::Range(5.0f, 7.0f);
    if (currentSound) currentSound->Stop();
    PlayRandom(onFireSFX);
    int v = Random::Range(0, 100);
    bool corpse = isDead;
    GameEvents::Emit("burn", {{"id", id}, {"phase", "start"}, {"roll", v}, {"corpse", corpse}});
    const char* ending = nullptr;
    while (animator && animator->isActiveAndEnabled()) {
        if (v >= kHeadRoll && Time::realtimeSinceStartup() - t0 > tEx) {
            if (v >= kBurstRoll) {
                Rigidbody* hips = BodyAt(kHips);
                StartRoutine(SniperProcessing(hips ? hips->transform()->position() : transform()->position(),
                                              Vec3(0), 100, 0.25f));
                ending = "burst";
            } else if (Rigidbody* head = BodyAt(kHead)) {
                Vec3 at = head->transform()->position();
                BloodSpurt(head->gameObject(), at, math::kUp, -math::kUp, Vec3(0), true, true);
                for (size_t clip : {4u, 5u})
                    if (clip < fleshImpact.size()) AudioSource::PlayClipAtPoint(fleshImpact[clip], at);
                ending = "head";
            }
            break;
        }
        co_await WaitForEndOfFrame();
    }
    // Taken before SetDead so the event can say whether the fire made the kill. "corpse" was dead
    // when it caught fire, "other" died of something else while burning, and "fall" burned to the
    // end.
    bool wasDead = isDead;
    if (!ending) ending = corpse ? "corpse" : wasDead ? "other" : "fall";
    // SetDead looks up the kill's statistic by this code, so it is set first. For a zombie already
    // dead, SetDead returns and the earlier booking stands.
    lastWeaponType = 666;
    if (!isDead) deathCause = "fire";
    SetDead();
    Char();
    GameEvents::Emit("burn", {{"id", id}, {"phase", "death"}, {"ending", ending}, {"counted", !wasDead}});
    co_await WaitForSeconds(3);
    // Stopping lets the last flames die out, and the effect then ends itself.
    if (flame)
        for (ParticleSystem* ps : flame->GetComponentsInChildren<ParticleSystem>(true))
            ps->Stop();
}

void ZombieManager::Char() {
    const Color charred{0.1f, 0.1f, 0.1f, 0.1f};
    auto paint = [&](SkinnedMeshRenderer& r) {
        if (Material* m = r.material()) m->SetColor(charred);
    };
    // Both the pieces and the merged skin are painted, since either may be the one on view
    // depending on whether optimization was cancelled.
    for (auto& skin : bodySkins)
        ForSkinnedUnder(skin.get(), paint);
    ForSkinnedUnder(fullSkin.get(), paint);
}

Routine ZombieManager::SniperProcessing(Vec3 pos, Vec3, float force, float upMod) {
    // Tested only here. If the hit that started the burst kills the zombie during the wait, the
    // body is still torn apart, and the SetDead below then does nothing.
    if (isDead) co_return;
    CancelOptimizationOnHit(true);
    co_await WaitForFixedUpdate();
    GameEvents::Emit("sniper_burst", {{"id", id}, {"point", {pos.x, pos.y, pos.z}}, {"force", force}});
    // Both hands, both arms at the shoulder, the thighs, each lower leg twice (wounded, then
    // lost), and the belly.
    constexpr int kOrder[] = {kLeftArm, kRightArm, kLeftShoulder, kRightShoulder, kLeftLeg, kRightLeg,
                              kLeftUpLeg, kRightUpLeg, kLeftLeg, kRightLeg, kLowTorso};
    for (int part : kOrder) {
        Rigidbody* rb = BodyAt(part);
        if (!rb) continue;
        Vec3 dir = math::Normalize(rb->transform()->position() - pos);
        BloodSpurt(rb->gameObject(), pos, dir, math::kUp, Vec3(0), true, false);
    }
    // The fatal belly hit has just noted "belly" and scheduled a death seconds away. This replaces
    // the cause and kills now; the scheduled message later finds isDead set.
    if (!isDead) deathCause = "burst";
    SetDead();
    co_await WaitForFixedUpdate();
    // The blast reaches 4 units from pos. As an impulse it moves light parts faster than heavy
    // ones.
    for (auto& rb : bodies)
        if (rb) rb->AddExplosionForce(force, pos, 4, upMod, ForceMode::Impulse);
    co_await WaitForFixedUpdate();
}

// Carries the bullet on to whatever stands behind, up to 50 units away. The next zombie's
// BulletImpact gets code 50 again and starts its own propagation, so one shot can pass through a
// row with 0.2 seconds between bodies.
Routine ZombieManager::SniperPropagation(Vec3 hitPoint, Vec3 hitDir) {
    co_await WaitForSeconds(0.2);
    Vec3 from = hitPoint + 0.5f * hitDir;
    // The bullet has passed this zombie already: its own body, thrown back by a burst into
    // the bullet's way, does not stop it again.
    secondHit = {};
    for (const RaycastHit& h : Physics::RaycastAll(from, hitDir, 50, Physics::kDefaultRaycastLayers)) {
        GameObject* o = h.gameObject();
        if (!o || o->transform()->IsChildOf(*transform())) continue;
        secondHit = h;
        break;
    }
    // secondHit was emptied before the search, so a miss leaves no object and the bullet ends
    // here. Scenery also stops it, since the first foreign hit is kept and it lacks the Enemy tag.
    GameObject* o = secondHit.gameObject();
    if (!o || !o->CompareTag("Enemy")) co_return;
    if (auto* next = o->transform()->root()->gameObject()->GetComponent<ZombieManager>())
        next->BulletImpact(from, secondHit.point, o, 50, secondHit.normal);
}

// Must be called after the damage, with wasDead taken before it: "killed" is the difference
// between the two. The distance is measured to the belly, the same body that both blasts require.
void ZombieManager::EmitBlast(const char* blastKind, Vec3 pos, bool wasDead, float pushed, float delay) {
    Rigidbody* belly = BodyAt(kLowTorso);
    float d = belly ? glm::length(belly->transform()->position() - pos) : 0;
    GameEvents::Emit("blast", {{"id", id},
                               {"kind", blastKind},
                               {"point", {pos.x, pos.y, pos.z}},
                               {"distance", d},
                               {"killed", !wasDead && isDead},
                               {"pushed", pushed},
                               {"delay", delay}});
}

void ZombieManager::GrenadeExplosion(Vec3 pos) {
    Rigidbody* belly = BodyAt(kLowTorso);
    // grenadeOnce is shared with RedeemerExplosion, so a zombie takes one blast of either sort.
    // Without a belly body the call leaves the flag alone.
    if (grenadeOnce || !belly) return;
    grenadeOnce = true;
    bool wasDead = isDead;
    // The first blow tears the belly open; the second finds it open and kills, pushing.
    for (int blow = 0; blow < 2; ++blow) {
        Vec3 at = belly->transform()->position();
        BulletImpact(pos, at, belly->gameObject(), 99, math::Normalize(at - pos));
    }
    // The death test's push of a blast: its gain, weakened with the squared distance.
    Vec3 off = belly->transform()->position() - pos;
    float sq = glm::dot(off, off);
    // Used only for the event; the real push comes from checkDeath and AddForceToLimb3, and the
    // formula has to follow theirs. A gain of 22 gives 33, and at 5 units the factor 0.4 leaves
    // 13.2.
    float push = std::clamp(1.5f * RuleOf(99).gain, 0.0f, 80.0f) * (sq > 0 ? std::min(1.0f, 10 / sq) : 1.0f);
    EmitBlast("grenade", pos, wasDead, !wasDead && isDead ? push : 0, 0);
}

// Kills outright, without the part healths, so a single call is enough at any distance. The
// distance only sets how hard and how late the hips are pushed.
void ZombieManager::RedeemerExplosion(Vec3 pos) {
    Rigidbody* belly = BodyAt(kLowTorso);
    if (grenadeOnce || !belly) return;
    bool wasDead = isDead;
    if (!isDead) deathCause = "blast";
    SetDead();
    grenadeOnce = true;
    float d = glm::length(pos - belly->transform()->position());
    Rigidbody* hips = BodyAt(kHips);
    if (!hips) return;
    Vec3 dir = math::Normalize(math::Normalize(hips->transform()->position() - pos) + math::kUp);
    // The push is 30 up to 30 units away and then falls off: 15 at 60 units, 3 at 300. Beyond 300
    // it stays at 3.
    float f = d > 0 && 30 / d < 0.1f ? 3.0f : 30 * std::min(1.0f, d > 0 ? 30 / d : 1.0f);
    // The delay grows with the distance, like a travelling shock wave: a zombie 50 units away is
    // pushed after one second, though it died at once.
    StartRoutine(AddForceToLimb3(dir * f, pos, Vec3(0), hips, 0.02f * d, true));
    EmitBlast("redeemer", pos, wasDead, f, 0.02f * d);
}

}  // namespace us
