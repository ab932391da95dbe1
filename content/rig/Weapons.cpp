/*
 * Turns a table of gun definitions into weapon objects in the player's hand, and registers the
 * effects that shots, hits and blasts call up by name. BuildWeapons pairs the table with the
 * catalogue by index, builds a box model for each gun, adds the shooting script of its kind and
 * hands the finished gun, switched off, to the WeaponManager. The scripts are given effect names
 * rather than objects, so RegisterWeaponEffects has to run before an effect is wanted. The sounds
 * are synthesised in code, and several that guns or bombs have in common are kept in statics.
 */
#include "content/rig/Weapons.h"

#include <cmath>
#include <string>
#include <vector>

#include "content/rig/Bursts.h"
#include "engine/audio/AudioSource.h"
#include "engine/audio/Signal.h"
#include "engine/core/Core.h"
#include "engine/render/Light.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "game/data/WeaponsClass.h"
#include "game/player/PlayerMovement.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Rigidbody.h"
#include "engine/physics/SphereCollider.h"
#include "game/weapons/CasseteBomb.h"
#include "game/weapons/FirethrowerShooting.h"
#include "game/weapons/GrenadeExplosion.h"
#include "game/weapons/ImpactHandler.h"
#include "game/weapons/PP90Shooting.h"
#include "game/weapons/PistoleShooting.h"
#include "game/weapons/ShotgunShooting.h"
#include "game/weapons/SniperShooting.h"
#include "game/weapons/WeaponManager.h"

namespace us::content {

namespace {

// The kind picks the shooting script in BuildWeapons, and in ConfigureGun the muzzle effect, the
// length of the shot and whether there is a separate action sound. Auto covers the minigun, the
// rifle and the pp90.
enum class Kind { Pistol, Auto, Shotgun, Sniper, Flamer };

// How one catalogue weapon looks and shoots. Lengths in metres along the barrel (+z).
struct GunDef {
    Kind kind;
    bool longGun;
    float receiver, barrel, barrelWidth;
    Color body;
    bool magazine, stock, scope, drum;
    int weaponType;
    float fireRate, reloadTime, precision;
    int clip, cartridges;
    float aimingFOV;
    float shotHz;  // the shot's body; lower is heavier
};

// In catalogue order (sniper, minigun, flamer, shotgun, rifle, pp90, revolver, pistole,
// desert, trusty44).
const GunDef kGuns[WeaponsClass::kCount] = {
    {Kind::Sniper, true, 0.45f, 0.55f, 0.03f, {0.2f, 0.24f, 0.18f, 1}, true, true, true, false, 50, 1.2f, 2.0f, 0.0f, 5, 6, 25, 500},
    {Kind::Auto, true, 0.5f, 0.35f, 0.07f, {0.12f, 0.12f, 0.13f, 1}, false, false, false, true, 556, 0.06f, 3.0f, 0.05f, 100, 3, 45, 900},
    {Kind::Flamer, true, 0.4f, 0.3f, 0.06f, {0.5f, 0.12f, 0.08f, 1}, false, false, false, true, 666, 0.1f, 2.0f, 0.0f, 40, 2, 60, 300},
    {Kind::Shotgun, true, 0.35f, 0.45f, 0.04f, {0.3f, 0.2f, 0.12f, 1}, false, true, false, false, 442, 0.8f, 2.0f, 0.08f, 8, 6, 45, 350},
    {Kind::Auto, true, 0.4f, 0.3f, 0.025f, {0.16f, 0.17f, 0.18f, 1}, true, true, false, false, 380, 0.11f, 1.8f, 0.02f, 30, 6, 40, 1200},
    {Kind::Auto, true, 0.3f, 0.18f, 0.025f, {0.1f, 0.1f, 0.1f, 1}, true, false, false, false, 440, 0.08f, 1.5f, 0.04f, 40, 6, 45, 1500},
    {Kind::Pistol, false, 0.16f, 0.14f, 0.03f, {0.45f, 0.45f, 0.48f, 1}, false, false, false, true, 44, 0.3f, 1.6f, 0.01f, 6, 8, 40, 700},
    {Kind::Pistol, false, 0.16f, 0.1f, 0.025f, {0.16f, 0.17f, 0.18f, 1}, false, false, false, false, 38, 0.3f, 1.2f, 0.015f, 12, 8, 40, 1800},
    {Kind::Pistol, false, 0.2f, 0.12f, 0.035f, {0.6f, 0.6f, 0.62f, 1}, false, false, false, false, 44, 0.3f, 1.4f, 0.012f, 7, 8, 40, 900},
    {Kind::Pistol, false, 0.17f, 0.11f, 0.03f, {0.25f, 0.2f, 0.15f, 1}, false, false, false, false, 44, 0.3f, 1.3f, 0.012f, 8, 8, 40, 1100},
};

// The muzzle effects by kind: the flash, a spent case thrown out to the right, and for the
// automatic guns a tracer. The effect looks back along the barrel, so its +z is the gun's
// back and its +x the gun's left.
constexpr const char* kMuzzleFlash = "MuzzleFlash";
constexpr const char* kMuzzleFlashTracer = "MuzzleFlash_Tracer";
constexpr const char* kMuzzleFlashShell = "MuzzleFlash_Shell";
// Registration and ImpactHandler both take their names from here, so the two cannot drift apart.
std::string ImpactName(MaterialTypeEnum m) {
    return std::string("Impact_") + MaterialName(m);
}
constexpr const char* kFireBulletImpact = "Impact_FireBullet";

std::shared_ptr<Material> Mat(Color c, const std::string& name) {
    return std::make_shared<Material>(c, name);
}

// The noise is cut above three times hz and a falling saw tone gives it body. For the sniper, 500
// Hz and 0.6 s, that is a cut at 1500 Hz, a sweep from 500 to 150 Hz over 0.36 s and a decay of
// 0.18 s. Distortion changes the level, so normalising comes last.
AudioClipPtr ShotSound(const std::string& name, float hz, float seconds) {
    Signal s = Signal::Noise(seconds, NoiseColor::White, 7);
    s.LowPass(hz * 3).Mix(Signal::Sweep(hz, hz * 0.3f, seconds * 0.6f, Wave::Saw), 0, 0.4f).Decay(seconds * 0.3f);
    return s.Distort(1.8f).Normalize(0.8f).ToClip(name);
}

AudioClipPtr ClickSound(const std::string& name, float hz, float seconds) {
    Signal s = Signal::Noise(seconds, NoiseColor::White, 3);
    s.BandPass(hz, 3).Decay(seconds * 0.4f);
    return s.Normalize(0.5f).ToClip(name);
}

// A weapon change: cloth and a sling's rustle, then the new gun's catch.
AudioClipPtr SwitchSound() {
    Signal s = Signal::Noise(0.35f, NoiseColor::Pink, 13);
    s.BandPass(700, 0.8f).FadeIn(0.05f).Decay(0.12f).Gain(0.5f);
    Signal click = Signal::Noise(0.04f, NoiseColor::White, 17);
    click.BandPass(2600, 4).Decay(0.015f);
    // The catch starts at 0.22 s and lasts 0.04 s, so it ends at 0.26 s, inside the 0.35 s of
    // rustle. The rustle was halved first so the catch stands out over it.
    s.Mix(click, 0.22f, 1.0f);
    return s.Normalize(0.6f).ToClip("weapon_switch");
}

// Boxes along +z from the grip at the origin, the barrel's end marked "Muzzle".
void BuildModel(GameObject& gun, const GunDef& d) {
    static const std::shared_ptr<Material> wood = Mat({0.36f, 0.24f, 0.14f, 1}, "GunWood");
    static const std::shared_ptr<Material> dark = Mat({0.08f, 0.08f, 0.09f, 1}, "GunDark");
    auto body = Mat(d.body, gun.name + "Body");
    auto piece = [&](const char* n, Vec3 size, Vec3 centre, const std::shared_ptr<Material>& m) {
        GameObject* go = GameObject::Create(n, gun.transform());
        go->transform()->SetLocalPosition(centre);
        auto* mr = go->AddComponent<MeshRenderer>();
        mr->mesh = Mesh::Box(size);
        mr->SetSharedMaterial(m);
    };
    // The receiver runs from r0, a little behind the grip, to r1, and the other parts along the
    // barrel are placed from these two. The sniper has r0 = -0.08 and r1 = 0.37, so its barrel is
    // centred at 0.37 + 0.275 = 0.645 and its muzzle lies at 0.92.
    float r0 = d.longGun ? -0.08f : -0.04f;
    float r1 = r0 + d.receiver;
    piece("Receiver", {0.05f, d.longGun ? 0.08f : 0.07f, d.receiver}, {0, 0.05f, (r0 + r1) / 2}, body);
    piece("Barrel", {d.barrelWidth, d.barrelWidth, d.barrel}, {0, 0.07f, r1 + d.barrel / 2}, dark);
    piece("Grip", {0.04f, 0.1f, 0.05f}, {0, -0.02f, 0}, d.longGun ? wood : dark);
    if (d.magazine) piece("Magazine", {0.035f, 0.14f, 0.06f}, {0, -0.03f, r0 + d.receiver * 0.55f}, dark);
    // Centred half its 0.26 length behind r0, so its front face meets the receiver's back; on a
    // long gun it spans -0.34 to -0.08.
    if (d.stock) piece("Stock", {0.045f, 0.1f, 0.26f}, {0, 0.03f, r0 - 0.13f}, wood);
    if (d.scope) piece("Scope", {0.04f, 0.04f, 0.22f}, {0, 0.12f, r0 + d.receiver * 0.5f}, dark);
    if (d.drum) piece("Drum", {0.08f, 0.08f, 0.08f}, {0, d.longGun ? -0.04f : 0.05f, r0 + d.receiver * 0.6f}, body);
    // Its front is flush with the receiver's, and at 0.055 wide against 0.05 it stands out 2.5 mm
    // on either side, so the wood shows.
    if (d.longGun) piece("Handguard", {0.055f, 0.06f, 0.16f}, {0, 0.05f, r1 - 0.08f}, wood);
    // An empty marker at the barrel's height and end. BuildWeapons looks it up by this name for
    // every gun, so it must be made whatever parts the gun has.
    GameObject* muzzle = GameObject::Create("Muzzle", gun.transform());
    muzzle->transform()->SetLocalPosition({0, 0.07f, r1 + d.barrel});
}

void ConfigureGun(GunShootingBase& g, const GunDef& d, int slot, GameObject* muzzle, PlayerMovement& pm) {
    g.weaponSlot = slot;
    g.weaponType = d.weaponType;
    g.fireRate = d.fireRate;
    g.reloadTime = d.reloadTime;
    g.weaponPrecision = d.precision;
    g.ammoInCartidge = d.clip;
    g.cartridges = d.cartridges;
    g.defaultCartdidges = d.cartridges;
    g.aimingFOV = d.aimingFOV;
    g.raycasterBullets = muzzle;
    g.aimTarget = pm.aimTarget;
    // "Water" is in the mask because zombie parts lie on that layer.
    g.lmask = LayerMask::GetMask({"Default", "Water", "Player", "Enemy"});
    // These names must be among those RegisterWeaponEffects registers. The rifle gets the tracer
    // version, the shotgun the one with the late red case, and the pistols and the sniper the
    // plain one.
    g.muzzleFlash = d.kind == Kind::Auto ? kMuzzleFlashTracer : d.kind == Kind::Shotgun ? kMuzzleFlashShell : kMuzzleFlash;
    g.pistolNumber = d.longGun ? 0.0f : 1.0f;
    g.shootSounds = {ShotSound(g.gameObject()->name + "_shot", d.shotHz, d.kind == Kind::Sniper ? 0.6f : 0.25f)};
    g.reloadLong = ClickSound("reload", 1800, 0.35f);
    if (d.kind == Kind::Shotgun || d.kind == Kind::Sniper) g.reloadShot = ClickSound("action", 900, 0.25f);
    g.emptyClick = ClickSound("empty", 3500, 0.05f);
}

void ConfigureImpacts(ImpactHandler& ih) {
    // Counts on Water being the last material and on the values running from 0 without gaps. The
    // loop in RegisterWeaponEffects has the same bound, so a material added after Water needs both
    // changed.
    for (int m = 0; m <= int(MaterialTypeEnum::Water); ++m)
        ih.effects.push_back({MaterialTypeEnum(m), ImpactName(MaterialTypeEnum(m))});
    // Made on the first call and then copied, so the handlers of the nine guns that have one share
    // the same clips.
    static const auto metal = std::vector<AudioClipPtr>{ClickSound("impact_metal", 4200, 0.12f)};
    static const auto concrete = std::vector<AudioClipPtr>{ClickSound("impact_concrete", 1500, 0.1f)};
    static const auto mud = std::vector<AudioClipPtr>{ClickSound("impact_mud", 500, 0.12f)};
    static const auto rock = std::vector<AudioClipPtr>{ClickSound("impact_rock", 2200, 0.1f)};
    static const auto wood = std::vector<AudioClipPtr>{ClickSound("impact_wood", 900, 0.1f)};
    ih.metalImpact = metal;
    ih.concreteImpact = concrete;
    ih.mudImpact = mud;
    ih.rockImpact = rock;
    ih.woodImpact = wood;
    ih.bulletBodyExplosion = ImpactName(MaterialTypeEnum::Dirt);
    ih.fireBulletEffect = kFireBulletImpact;
}

// A spent case: one bit of brass out to the gun's right and up, falling and bouncing once
// or twice on the ground before it goes; and the tracer, a few bright specks along the shot.
// Each piece ends its own object; the effect's root outlives them all.
void BuildMuzzle(GameObject& g, bool tracer, Color shell, float shellDelay) {
    GameObject* flash = GameObject::Create("Flash", g.transform());
    BuildBurst(*flash, {1.0f, 0.8f, 0.35f, 1}, 6, 2.5f, 0.12f, 0.06f, 0);
    GameObject* c = GameObject::Create("Shell", g.transform());
    c->transform()->SetLocalPosition({-0.05f, 0.02f, 0.15f});
    // Since the effect faces back along the barrel, -x is the gun's right and +z is toward the
    // shooter: the case flies right, up and slightly back.
    c->transform()->SetLocalRotation(math::LookRotation(math::Normalize({-1, 0.9f, 0.3f}), math::kUp));
    BuildBurst(*c, shell, 1, 2.2f, 0.035f, 0.9f, 1);
    auto* ps = c->GetComponent<ParticleSystem>();
    ps->shape.angle = 10;
    // Replaces the burst's timing: one case, shellDelay seconds in. That is 0.3 for the shotgun
    // and 0 for the rest.
    ps->emission.bursts = {{shellDelay, 1}};
    // The end colour equals the start, so the case stays solid until it goes.
    ps->colorOverLifetime.end = shell;
    ps->collision.enabled = true;
    ps->collision.collidesWith = LayerMask::GetMask({"Default"});
    ps->collision.lifetimeLoss = 0.2f;
    ps->collision.bounce = 0.35f;
    if (!tracer) return;
    GameObject* t = GameObject::Create("Tracer", g.transform());
    t->transform()->SetLocalRotation(math::Euler(0, 180, 0));  // down the barrel
    // At 90 m/s for 0.2 s a speck covers some 18 m.
    BuildBurst(*t, {1.0f, 0.9f, 0.55f, 1}, 3, 90, 0.06f, 0.2f, 0);
    auto* tp = t->GetComponent<ParticleSystem>();
    tp->shape.angle = 0.5f;
    tp->colorOverLifetime.end = {1.0f, 0.6f, 0.2f, 0.6f};
}

// Materials without a case of their own, now or added later, fall to the grey dust, so a new one
// still gets a visible hit.
Color MaterialColour(MaterialTypeEnum m) {
    switch (m) {
        case MaterialTypeEnum::Metall: return {1.0f, 0.85f, 0.4f, 1};  // sparks
        case MaterialTypeEnum::Wood: return {0.55f, 0.38f, 0.2f, 1};
        case MaterialTypeEnum::Water: return {0.7f, 0.85f, 1.0f, 0.8f};
        case MaterialTypeEnum::Folliage: return {0.3f, 0.5f, 0.2f, 1};
        case MaterialTypeEnum::Dirt: return {0.4f, 0.32f, 0.22f, 1};
        case MaterialTypeEnum::Glass: return {0.85f, 0.95f, 1.0f, 0.9f};
        default: return {0.65f, 0.63f, 0.6f, 1};  // dust of stone and plaster
    }
}

// The flame: a stream of fire from the nozzle whose particles stop on what they touch,
// body parts that are triggers included, and tell it they did.
void BuildFlame(GameObject& gun, const GunDef& d, GameObject* muzzle, PlayerMovement& pm) {
    GameObject* flame = GameObject::Create("Flame", muzzle->transform());
    auto* ps = flame->AddComponent<ParticleSystem>();
    ps->main.duration = 1;
    ps->main.loop = true;
    // At 9 m/s for 0.7 s the fire reaches about 6.3 m. With 90 particles a second some 63 are
    // alive at once, well under the cap of 120, so the stream is not cut short by it.
    ps->main.startLifetime = 0.7f;
    ps->main.startSpeed = 9;
    ps->main.startSize = 0.25f;
    ps->main.startColor = {1.0f, 0.55f, 0.15f, 0.9f};
    ps->main.gravityModifier = -0.15f;  // hot air rises
    ps->main.maxParticles = 120;
    // Off to begin with, so the gun shows no fire when drawn; the shooting script is handed this
    // system below.
    ps->emission.enabled = false;
    ps->emission.rateOverTime = 90;
    ps->shape.angle = 8;
    ps->colorOverLifetime.enabled = true;
    ps->colorOverLifetime.start = {1.0f, 0.8f, 0.3f, 0.95f};
    ps->colorOverLifetime.end = {0.35f, 0.1f, 0.05f, 0};
    ps->sizeOverLifetime.enabled = true;
    ps->sizeOverLifetime.start = 0.4f;
    ps->sizeOverLifetime.end = 2.2f;
    ps->collision.enabled = true;
    ps->collision.sendCollisionMessages = true;
    ps->collision.collidesWith = LayerMask::GetMask({"Default", "Water", "Enemy"});  // zombie parts lie on "Water"
    ps->collision.collidesWithTriggers = true;
    // The flamer goes through neither ConfigureGun nor ConfigureImpacts, so its muzzle, target,
    // ammunition and sound are filled in here.
    auto* f = gun.AddComponent<FirethrowerShooting>();
    f->raycasterBullets = muzzle;
    f->aimTarget = pm.aimTarget;
    f->ps = ps;
    f->cartridges = d.cartridges;
    f->defaultCartdidges = d.cartridges;
    f->ammoInCartidge = float(d.clip);
    Signal roar = Signal::Noise(1.0f, NoiseColor::Brown, 5);
    // The tremolo makes nine whole beats in the one-second clip, so its rhythm carries on evenly
    // when the clip loops.
    roar.LowPass(700).Tremolo(9, 0.3f).Normalize(0.6f);
    f->ejectionSound = roar.ToClip("flame_loop");
}

constexpr const char* kIgnition = "AirStrikeIgnition";

// The bomb opens where it is dropped: two halves of its casing and a ring of bomblets, far
// enough apart that nothing touches before the push throws them out. The bomblets go off
// on the ground among the zombies; their blast searches neither the player nor the bomb.
void BuildAirStrike(GameObject& g) {
    static const std::shared_ptr<Material> casing = Mat({0.3f, 0.33f, 0.26f, 1}, "BombCasing");
    static const std::shared_ptr<Material> shell = Mat({0.55f, 0.5f, 0.2f, 1}, "Bomblet");
    static const std::shared_ptr<Mesh> halfMesh = Mesh::Box({0.18f, 0.36f, 1.4f});
    static const std::shared_ptr<Mesh> bombletMesh = Mesh::Cylinder(0.07f, 0.2f, 10);
    // The blast mask below names Default, Water and Enemy, so parts on this layer stay out of one
    // another's blasts.
    const int parts = LayerMask::NameToLayer("Ignore Raycast");
    g.AddComponent<CasseteBomb>()->IgnitionAnim = kIgnition;
    for (int side : {-1, 1}) {
        GameObject* half = GameObject::Create("Casing", g.transform());
        half->layer = parts;
        // The halves are 0.18 wide and centred 0.1 to either side, so their inner faces lie at
        // -0.01 and 0.01. That 2 cm gap keeps the two colliders from starting in contact.
        half->transform()->SetLocalPosition({0.1f * float(side), 0, 0});
        auto* mr = half->AddComponent<MeshRenderer>();
        mr->mesh = halfMesh;
        mr->SetSharedMaterial(casing);
        half->AddComponent<BoxCollider>()->size = {0.18f, 0.36f, 1.4f};
        half->AddComponent<Rigidbody>()->SetMass(10);
    }
    constexpr int kBomblets = 10;
    for (int i = 0; i < kBomblets; ++i) {
        // Ten bomblets stand 36 degrees apart, which at 0.9 m leaves about 0.56 m between
        // neighbours' centres. Those nearest the casing's ends, such as the one at 72 degrees, lie
        // at z = 0.86, clear of the casing's half length of 0.7 even with their 0.08 radius.
        float a = 6.2831853f * float(i) / kBomblets;
        GameObject* b = GameObject::Create("Bomblet", g.transform());
        b->layer = parts;
        b->transform()->SetLocalPosition({0.9f * std::cos(a), 0, 0.9f * std::sin(a)});
        auto* mr = b->AddComponent<MeshRenderer>();
        mr->mesh = bombletMesh;
        mr->SetSharedMaterial(shell);
        b->AddComponent<SphereCollider>()->radius = 0.08f;
        auto* rb = b->AddComponent<Rigidbody>();
        rb->SetMass(5);
        rb->SetDrag(0.1f);
        auto* charge = b->AddComponent<GrenadeExplosion>();
        charge->particleSfx = kBlastEffect;
        charge->contactExploder = true;
        charge->isArstrike = true;
        charge->radius = 5;
        charge->lm = LayerMask::GetMask({"Default", "Water", "Enemy"});
        auto* sound = b->AddComponent<AudioSource>();
        sound->clip = BlastSound();
        // The charge is given this source for its blast; playing on awake would sound it as soon
        // as the bomb is dropped.
        sound->playOnAwake = false;
        sound->spatialBlend = 1;
        charge->soundSfx = sound;
    }
    // The casing and any bomblet that found nothing to hit.
    Destroy(&g, 12);
}

}  // namespace

std::shared_ptr<AudioClip> BlastSound() {
    // Made on the first call and shared by every later one. The sine falling from 90 to 30 Hz over
    // the first 0.8 s is the thump under the longer 1.6 s rumble.
    static const AudioClipPtr clip = [] {
        Signal s = Signal::Noise(1.6f, NoiseColor::Brown, 11);
        s.LowPass(500).Mix(Signal::Sweep(90, 30, 0.8f, Wave::Sine), 0, 0.8f).Decay(0.5f);
        return s.Distort(2.0f).Normalize(0.95f).ToClip("explosion");
    }();
    return clip;
}

// Ties each effect name to a function that fills the root object it is given. The names are the
// ones ConfigureGun, ConfigureImpacts and the bomb hand to their scripts, so a renamed effect has
// to change on both sides.
void RegisterWeaponEffects() {
    // A flash of fire, a slower cloud of smoke, dark debris thrown out and falling, and a
    // light that lasts as long as the flash.
    Resources::Register(kBlastEffect, [](GameObject& g) {
        GameObject* fire = GameObject::Create("Fire", g.transform());
        // Turns the emitter's +z to point up. The wide cones, 80, 60 and 70 degrees for fire,
        // smoke and debris, then spread around the blast rather than to one side.
        fire->transform()->SetLocalRotation(math::Euler(-90, 0, 0));
        BuildBurst(*fire, {1.0f, 0.6f, 0.2f, 1}, 40, 7, 0.9f, 0.45f, 0);
        fire->GetComponent<ParticleSystem>()->shape.angle = 80;
        GameObject* smoke = GameObject::Create("Smoke", g.transform());
        smoke->transform()->SetLocalRotation(math::Euler(-90, 0, 0));
        BuildBurst(*smoke, {0.25f, 0.24f, 0.23f, 0.8f}, 30, 2.5f, 1.6f, 3.0f, -0.05f);
        smoke->GetComponent<ParticleSystem>()->shape.angle = 60;
        GameObject* debris = GameObject::Create("Debris", g.transform());
        debris->transform()->SetLocalRotation(math::Euler(-90, 0, 0));
        BuildBurst(*debris, {0.15f, 0.12f, 0.1f, 1}, 24, 9, 0.08f, 1.5f, 1);
        debris->GetComponent<ParticleSystem>()->shape.angle = 70;
        GameObject* flash = GameObject::Create("Flash", g.transform());
        auto* light = flash->AddComponent<Light>();
        light->type = LightType::Point;
        light->color = {1.0f, 0.7f, 0.35f, 1};
        light->intensity = 4;
        light->range = 14;
        // Just the light's object goes; the root stays for the smoke and debris, which outlast it.
        Destroy(flash, 0.25f);
    });
    Resources::Register(kIgnition, [](GameObject& g) {
        GameObject* fire = GameObject::Create("Fire", g.transform());
        BuildBurst(*fire, {1.0f, 0.75f, 0.3f, 1}, 24, 4, 0.6f, 0.3f, 0);
        fire->GetComponent<ParticleSystem>()->shape.angle = 90;
        GameObject* smoke = GameObject::Create("Smoke", g.transform());
        BuildBurst(*smoke, {0.3f, 0.3f, 0.3f, 0.7f}, 16, 1.5f, 1.2f, 2.0f, -0.02f);
        smoke->GetComponent<ParticleSystem>()->shape.angle = 90;
    });
    Resources::Register(kAirStrikeTemplate, BuildAirStrike);
    Resources::Register(kMuzzleFlash, [](GameObject& g) { BuildMuzzle(g, false, {0.85f, 0.65f, 0.2f, 1}, 0); });
    Resources::Register(kMuzzleFlashTracer, [](GameObject& g) { BuildMuzzle(g, true, {0.85f, 0.65f, 0.2f, 1}, 0); });
    // The shotgun's case is red and comes with the pump, after the shot.
    Resources::Register(kMuzzleFlashShell, [](GameObject& g) { BuildMuzzle(g, false, {0.7f, 0.1f, 0.08f, 1}, 0.3f); });
    // A fire round's hit: a wide spray of embers thrown back off the surface, falling as they
    // cool, over a small flash of flame and a wisp of smoke.
    Resources::Register(kFireBulletImpact, [](GameObject& g) {
        GameObject* flame = GameObject::Create("Flame", g.transform());
        BuildBurst(*flame, {1.0f, 0.55f, 0.12f, 1}, 10, 1.2f, 0.16f, 0.25f, -0.1f, 60);
        GameObject* embers = GameObject::Create("Embers", g.transform());
        BuildBurst(*embers, {1.0f, 0.8f, 0.3f, 1}, 16, 3.5f, 0.04f, 0.6f, 0.6f, 55);
        GameObject* smoke = GameObject::Create("Smoke", g.transform());
        BuildBurst(*smoke, {0.28f, 0.26f, 0.24f, 0.6f}, 6, 0.6f, 0.3f, 1.2f, -0.05f, 40);
    });
    for (int m = 0; m <= int(MaterialTypeEnum::Water); ++m) {
        auto mat = MaterialTypeEnum(m);
        bool splash = mat == MaterialTypeEnum::Water;
        // Captured by value because the function may run long after this pass of the loop has
        // ended, when references to mat and splash would dangle.
        Resources::Register(ImpactName(mat), [mat, splash](GameObject& g) {
            BuildBurst(g, MaterialColour(mat), splash ? 14 : 8, splash ? 3.0f : 2.0f, 0.05f, 0.4f, splash ? 1.0f : 0.5f);
        });
    }
}

// Needs the body's rifle, pistol and both grips in place, and clears them at the end, so it can
// run once per body.
void BuildWeapons(GameObject& rig, PlayerBody& body, PlayerMovement& pm) {
    Transform* hand = body.rifle->transform()->parent();
    auto* manager = rig.AddComponent<WeaponManager>();
    static const AudioClipPtr switchSound = SwitchSound();
    manager->switchSound = switchSound;
    const WeaponsClass catalogue;
    for (int i = 0; i < WeaponsClass::kCount; ++i) {
        // Table and catalogue are matched by position alone. Reordering one without the other
        // would give a gun another's looks and figures under its own name.
        const GunDef& d = kGuns[i];
        // Each takes the hold and left-hand grip of the stand-in of its kind.
        GameObject* standIn = d.longGun ? body.rifle : body.pistol;
        Transform* standGrip = d.longGun ? body.rifleGrip : body.pistolGrip;
        GameObject* gun = GameObject::Create(catalogue.wConf[size_t(i)].name, hand);
        gun->layer = rig.layer;
        gun->transform()->SetLocalPosition(standIn->transform()->localPosition());
        gun->transform()->SetLocalRotation(standIn->transform()->localRotation());
        BuildModel(*gun, d);
        GameObject* grip = GameObject::Create("LHandIK", gun->transform());
        grip->transform()->SetLocalPosition(standGrip->localPosition());
        grip->transform()->SetLocalRotation(standGrip->localRotation());
        GameObject* muzzle = gun->transform()->Find("Muzzle")->gameObject();
        gun->AddComponent<AudioSource>()->spatialBlend = 1;
        gun->AddComponent<AudioSource>()->spatialBlend = 1;
        int slot = catalogue.wConf[size_t(i)].slot;
        // Stays null for the flamer, which BuildFlame sets up whole, so the block after the switch
        // leaves it alone.
        GunShootingBase* g = nullptr;
        switch (d.kind) {
            case Kind::Pistol: g = gun->AddComponent<PistoleShooting>(); break;
            case Kind::Auto: g = gun->AddComponent<PP90Shooting>(); break;
            case Kind::Shotgun: g = gun->AddComponent<ShotgunShooting>(); break;
            case Kind::Sniper: g = gun->AddComponent<SniperShooting>(); break;
            case Kind::Flamer: BuildFlame(*gun, d, muzzle, pm); break;
        }
        if (g) {
            ConfigureGun(*g, d, slot, muzzle, pm);
            ConfigureImpacts(*gun->AddComponent<ImpactHandler>());
        }
        // The guns start switched off, and as they are added in catalogue order, an index into
        // weapons is also a catalogue index.
        gun->SetActive(false);
        manager->weapons.emplace_back(gun);
    }
    // The catalogue's guns replace the body's stand-ins.
    body.rifle->SetActive(false);
    body.pistol->SetActive(false);
    Destroy(body.rifle);
    Destroy(body.pistol);
    body.rifle = body.pistol = nullptr;
    body.rifleGrip = body.pistolGrip = nullptr;
    pm.LHandIK_Weapon = nullptr;
}

}  // namespace us::content
