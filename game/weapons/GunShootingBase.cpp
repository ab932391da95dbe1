/*
 * Supplies the steps that make up a gun, for derived types to call. The first enable runs Init,
 * which finds the rig's components, loads the first clip and starts the clock; each enable then
 * hands over the aiming values and collects pending pickups. A shot is split up: ShootCast traces
 * the ray and passes the result to the impact handler, while PlayShootSound plays the sound, marks
 * the place for the zombies and spends the round. The shooting holds, loot values and pickup
 * counts are static, so all guns share them.
 */
#include "game/weapons/GunShootingBase.h"

#include <algorithm>

#include "engine/animation/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/physics/Physics.h"
#include "engine/render/ParticleSystem.h"
#include "game/MessageNames.h"
#include "game/level/HUDProcessing.h"
#include "game/player/PlayerMovement.h"
#include "game/player/ZPlayerInput.h"
#include "game/weapons/ImpactHandler.h"
#include "game/zombies/ZombiePlayMakerAction.h"

namespace us {

bool GunShootingBase::forbidShoot = false;
unsigned GunShootingBase::modalHolds = 0;
float GunShootingBase::lutPossibility = 0;
float GunShootingBase::lastLutTime = 0;
int GunShootingBase::ammoPicked[3] = {0, 0, 0};

// Statics outlive the guns, so without this call a hold or a pending pickup would carry over into
// the next run.
void GunShootingBase::ResetStatics() {
    forbidShoot = false;
    modalHolds = 0;
    lutPossibility = 0;
    lastLutTime = 0;
    std::fill(std::begin(ammoPicked), std::end(ammoPicked), 0);
}

void GunShootingBase::Messages(MessageTable& m) {
    m.On(msg::kMsgAmmoPicked, &GunShootingBase::MSG_AmmoPicked);
    m.On(msg::kMsgRefreshHUD, &GunShootingBase::MSG_RefreshHUD);
}

bool GunShootingBase::BelongsToPlayer() const {
    return zInput && zInput->isLocal && !zInput->isAI;
}

const std::string& GunShootingBase::WeaponName() const {
    return gameObject()->name;
}

void GunShootingBase::GetLutPossibility() {
    // If the draw is even, it reaches the loot threshold of 1 with a chance of (2.0 - 1.0) / (2.0
    // - 0.4), or 62.5 percent.
    lutPossibility = Random::Range(0.4f, 2.0f);
}

void GunShootingBase::Init() {
    Transform* root = transform()->root();
    zInput = root->gameObject()->GetComponentInChildren<ZPlayerInput>(true);
    pm = root->gameObject()->GetComponent<PlayerMovement>();
    hud = root->gameObject()->GetComponentInChildren<HUDProcessing>(true);
    lastLutTime = float(Time::realtimeSinceStartup());
    animatorObj = root->gameObject()->GetComponentInChildren<Animator>(true);
    SetShootAnim(false);
    shootSource.clear();
    std::vector<AudioSource*> sources;
    gameObject()->GetComponents(sources);
    for (AudioSource* s : sources)
        shootSource.emplace_back(s);
    ih = gameObject()->GetComponent<ImpactHandler>();
    // The first clip is taken from the reserve: with the defaults, 20 cartridges become 19 and the
    // gun holds 30 rounds.
    currentAmmo = ammoInCartidge;
    cartridges -= 1;
    if (BelongsToPlayer()) WriteHud();
    if (!clock_) {
        // The value counts the clock's 1 ms periods; on the virtual clock they follow frames.
        clock_ = std::make_unique<TickThread>(std::chrono::milliseconds(1), [counter = tickCounter_](int64_t n) {
            // The lambda owns a share of the counter and does not touch the gun itself. The add is
            // atomic because the game reads the value from another thread; relaxed order is enough
            // since the counter guards no other data.
            counter->fetch_add(int32_t(n), std::memory_order_relaxed);
        });
    }
    isNotInit = false;
}

void GunShootingBase::OnEnable() {
    // Init must come first, because the code below uses the input, player and animator refs it
    // fills in.
    if (isNotInit) Init();
    if (BelongsToPlayer()) {
        WriteHud();
        if (pm) {
            pm->currentAimingFOV = aimingFOV;
            pm->currentAimingOffset = aimingOffset;
            pm->vignetteAmount = aimingVignette;
        }
    }
    // The clamp keeps any weaponSlot inside the three-entry array; a slot of 5 shares the count of
    // slot 2.
    int slot = std::clamp(weaponSlot, 0, 2);
    // The loop ends only because MSG_AmmoPicked takes one off this count per call. Three pending
    // pickups add three times pickCartridges to the reserve.
    while (ammoPicked[slot] > 0)
        MSG_AmmoPicked();
    GetLutPossibility();
    if (animatorObj) animatorObj->SetFloat("PistolNumber", pistolNumber);
}

void GunShootingBase::OnDestroy() {
    std::fill(std::begin(ammoPicked), std::end(ammoPicked), 0);
    if (clock_) clock_->Stop();
    clock_.reset();
}

void GunShootingBase::WriteHud() const {
    if (!hud) return;
    hud->i_currentCartridges = cartridges;
    hud->i_currentAmmo = currentAmmo;
    hud->i_ammoInCartridge = ammoInCartidge;
}

void GunShootingBase::SetShootAnim(bool on) const {
    if (animatorObj) animatorObj->SetBool(isShootAnim, on);
}

void GunShootingBase::SetReloadAnim(bool on) const {
    if (animatorObj) animatorObj->SetBool("IsReload", on);
}

bool GunShootingBase::NearestPastSelf(Vec3 origin, Vec3 dir, RaycastHit& hit) const {
    // The shooter's own body may lie across the ray (a side-view shot at the legs): the
    // nearest hit that is not on the rig counts, so nobody wounds themselves.
    const Transform* rig = transform()->root();
    // The loop stops at the first hit off the rig, so it relies on RaycastAll listing the hits by
    // distance. On a miss it returns false and leaves hit untouched.
    for (RaycastHit& h : Physics::RaycastAll(origin, dir, kMaxShotDistance, lmask, QueryTriggerInteraction::Ignore)) {
        const Transform* t = h.transform();
        if (t && (t == rig || t->IsChildOf(*rig))) continue;
        hit = h;
        return true;
    }
    return false;
}

void GunShootingBase::ShootCast() {
    if (weaponSlot == 0 && isShootAnim == "IsShoot" && animatorObj)
        animatorObj->CrossFadeInFixedTime("Rifle_ShootLoop_Additive", 0.01f, animatorObj->GetLayerIndex("Shoot"));
    GetLutPossibility();
    Transform* muzzle = raycasterBullets ? raycasterBullets->transform() : transform();
    // The muzzle must be turned before its forward direction is read below, or the ray would
    // follow the old aim.
    if (aimTarget) muzzle->LookAt(aimTarget->transform()->position());
    // A larger weaponPrecision means a wider spread, as a random point in a ball of that radius is
    // added to the unit forward vector. At 0 the shot is exact; at 0.05 it strays by at most about
    // 2.9 degrees.
    Vec3 dir = muzzle->forward() + weaponPrecision * Random::insideUnitSphere();
    RaycastHit hit;
    bool isHit = NearestPastSelf(muzzle->position(), math::Normalize(dir), hit);
    // A miss stores an empty hit, so rHit does not keep the target of an earlier shot.
    rHit = isHit ? hit : RaycastHit{};
    if (ih) ih->BulletImpactCaller(muzzle->position(), hit.point, isHit ? hit.gameObject() : nullptr, weaponType,
                                   hit.normal, isHit);
}

void GunShootingBase::PlayShootSound() {
    int source = 0;
    // With a reloadShot clip, shots stay on source 0 and source 1 plays the reload sound 0.3 s
    // later. Without one, shots alternate between the sources, 1, 0, 1, so a new shot does not cut
    // off the one before it.
    if (reloadShot) {
        if (shootSource.size() > 1 && shootSource[1]) {
            shootSource[1]->clip = reloadShot;
            shootSource[1]->PlayDelayed(0.3f);
        }
    } else {
        source = shootNum = 1 - shootNum;
    }
    if (size_t(source) < shootSource.size() && shootSource[size_t(source)] && !shootSounds.empty()) {
        AudioSource& s = *shootSource[size_t(source)];
        s.clip = shootSounds[size_t(Random::Range(0, int(shootSounds.size())))];
        // Small random changes, pitch 0.9 to 1.1 and volume 0.95 to 1.05, keep repeated shots from
        // sounding identical.
        s.pitch = 1 + 0.1f * Random::Range(-1.0f, 1.0f);
        s.volume = 1 + 0.05f * Random::Range(-1.0f, 1.0f);
        s.Play();
    }
    ZombiePlayMakerAction::lastShootPlace = transform()->position();
    ZombiePlayMakerAction::lastShootTime = float(Time::realtimeSinceStartup());
    // Guns of other owners still leave the mark above but spend nothing. There is no test for zero
    // here, so the caller must check the clip before it fires.
    if (BelongsToPlayer()) {
        currentAmmo -= 1;
        if (hud) hud->i_currentAmmo = currentAmmo;
    }
}

void GunShootingBase::PlayReload() {
    if (reloadLong && shootSource.size() > 1 && shootSource[1]) {
        shootSource[1]->clip = reloadLong;
        shootSource[1]->Play();
    }
}

void GunShootingBase::PlayEmptyClick() {
    if (emptyClick && !shootSource.empty() && shootSource[0]) shootSource[0]->PlayOneShot(emptyClick);
}

void GunShootingBase::MSG_AmmoPicked() {
    int slot = std::clamp(weaponSlot, 0, 2);
    // A pickup raises the slot's count before broadcasting this message, so a gun that hears it
    // settles its own share here; OnEnable settles the others later. The floor of zero covers a
    // message that comes with nothing pending.
    ammoPicked[slot] = std::max(0, ammoPicked[slot] - 1);
    cartridges += pickCartridges;
    if (BelongsToPlayer() && hud) hud->i_currentCartridges = cartridges;
}

void GunShootingBase::MSG_RefreshHUD() {
    if (BelongsToPlayer() && hud) hud->i_currentCartridges = cartridges;
}

void GunShootingBase::MuzzleFlash() const {
    if (muzzleFlash.empty()) return;
    Transform* muzzle = raycasterBullets ? raycasterBullets->transform() : transform();
    GameObject* fx = Resources::Instantiate(muzzleFlash, muzzle->position(),
                                            math::LookRotation(-muzzle->forward(), math::kUp));
    if (!fx) return;
    // The flash is made to last one shot interval, 0.1 s with the default fireRate. Inactive
    // children are included.
    for (ParticleSystem* ps : fx->GetComponentsInChildren<ParticleSystem>(true))
        ps->main.duration = fireRate;
    Destroy(fx, 2.0f);
}

}  // namespace us
