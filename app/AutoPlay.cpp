/*
 * Plays a level as a scripted player, deciding afresh each frame from what the scene holds.
 * BeginFrame finds the local rig and hands it to Play, which lets go of the inputs once the player
 * is dead or the round is decided, waits for the menus to close, then picks one target and looks,
 * moves, shoots, reloads and throws for it. None of these steps moves the rig; they read it and
 * set named axes and buttons on the engine's ScriptedInput. Little else outlives a frame than the
 * counters that space out taps.
 */
#include "app/AutoPlay.h"

#include <algorithm>
#include <cmath>

#include "engine/input/InputSystem.h"
#include "engine/navigation/NavMesh.h"
#include "engine/physics/Physics.h"
#include "engine/physics/Rigidbody.h"
#include "engine/ui/RectTransform.h"
#include "game/level/HUDProcessing.h"
#include "game/player/AttackHandler.h"
#include "game/player/PlayerMovement.h"
#include "game/player/ZPlayerInput.h"
#include "game/weapons/GunShootingBase.h"
#include "game/zombies/ZombieManager.h"
#include "game/zombies/ZombiePlayMakerAction.h"
#include "game/zombies/ZombieState.h"

namespace us::app {

namespace {

constexpr float kRad = 57.29578f;
// Farther than this it walks up to the zombie; nearer than the other it backs away.
constexpr float kApproach = 16;
constexpr float kTooClose = 7;
// The most the look turns in a frame, degrees: a quick wrist, not a snap.
constexpr float kTurnStep = 9;

ScriptedInput* Script() {
    InputSystem* in = InputSystem::Current();
    return in ? &in->script() : nullptr;
}

// Brings an angle into -180 to 180 so that a turn goes the short way: from 350 to 10 the
// difference is -340, which becomes 20.
float WrapDegrees(float a) {
    while (a > 180) a -= 360;
    while (a < -180) a += 360;
    return a;
}

PlayerMovement* LocalRig() {
    for (PlayerMovement* pm : FindObjectsOfType<PlayerMovement>())
        if (pm->zInput && pm->zInput->isLocal && !pm->zInput->isAI && pm->Started()) return pm;
    return nullptr;
}

GunShootingBase* HeldGun(PlayerMovement& pm) {
    for (GunShootingBase* g : pm.gameObject()->GetComponentsInChildren<GunShootingBase>())
        if (g->isActiveAndEnabled()) return g;
    return nullptr;
}

}  // namespace

AutoPlay& AutoPlay::Install(Engine& engine) {
    return *engine.AddSystem<AutoPlay>(SystemSlot::kOther);
}

void AutoPlay::Button(const std::string& name, bool held) {
    if (ScriptedInput* s = Script()) s->SetButton(name, held);
}

// Writes the inputs once and then rests: released_ stays set until Play clears it, so a finished
// round does not repeat this each frame.
void AutoPlay::ReleaseAll() {
    if (released_) return;
    released_ = true;
    ScriptedInput* s = Script();
    if (!s) return;
    for (const char* axis : {"Horizontal", "Vertical", "Mouse X", "Mouse Y"})
        s->SetAxis(axis, 0);
    for (const char* b : {"Fire1", "Fire3", "Reload", "Weapon"})
        s->SetButton(b, false);
    fireHeld_ = false;
}

void AutoPlay::BeginFrame() {
    ++frame_;
    PlayerMovement* pm = LocalRig();
    if (!pm) return;
    Play(*pm);
}

void AutoPlay::Play(PlayerMovement& pm) {
    auto* health = pm.GetComponent<AttackHandler>();
    HUDProcessing* hud = pm.hud.get();
    if ((health && health->isDead) || (hud && hud->outcome != HUDProcessing::Outcome::Playing)) {
        ReleaseAll();
        return;
    }
    if (!StartLevel(pm)) return;
    released_ = false;
    // Buttons tapped last frame come up again.
    for (const char* b : {"Fire3", "Reload", "Weapon"})
        Button(b, false);

    Vec3 feet = pm.animatorObj ? pm.animatorObj->transform()->position() : pm.transform()->position();
    Target t = Choose(pm, feet);
    if (!t.zombie) {
        Walk(pm, Vec3(0));
        Button("Fire1", false);
        fireHeld_ = false;
        return;
    }
    // Look only sets the mouse axes, so Shoot below judges the camera as it stands, not as this
    // turn will leave it.
    Look(pm, t.aimPoint);
    Move(pm, feet, t);
    Shoot(pm, t);
    Gun(pm);
    Grenade(pm, t, feet);
}

// True once neither menu is open. Both share nextClickFrame_, which leaves 30 frames between
// attempts so that one answer can take effect before the next is sent.
bool AutoPlay::StartLevel(PlayerMovement& pm) {
    HUDProcessing* hud = pm.hud.get();
    ScriptedInput* s = Script();
    // The first level ever opens the help over everything; its key closes it.
    if (hud && hud->helpMenu && hud->helpMenu->activeInHierarchy()) {
        if (s && frame_ >= nextClickFrame_) {
            nextClickFrame_ = frame_ + 30;
            s->TapKey(KeyCode::F1);
        }
        return false;
    }
    if (!hud || !hud->startMenu || !hud->startMenu->activeInHierarchy()) return true;
    // The objective is read, then its button pressed, as a player would.
    Transform* begin = hud->startMenu->transform()->Find("Begin");
    if (s && begin && frame_ >= nextClickFrame_) {
        nextClickFrame_ = frame_ + 30;
        if (auto* rt = begin->GetComponent<RectTransform>()) {
            Vec2 at = rt->WorldBox().center();
            s->MoveMouse(at).PressMouse(0).After(1).ReleaseMouse(0);
        }
    }
    return false;
}

// Distance is taken between the feet, but sight runs from the eye to the point to be shot, so a
// zombie whose mark is behind a wall counts as unseen.
AutoPlay::Target AutoPlay::Choose(PlayerMovement& pm, Vec3 feet) const {
    Target best;
    Vec3 eye = pm.gimbalPivot ? pm.gimbalPivot->transform()->position() : feet + Vec3(0, 1.4f, 0);
    const int walls = LayerMask::GetMask({"Default"});
    for (ZombieManager* zm : FindObjectsOfType<ZombieManager>()) {
        if (zm->isDead || zm->bodies.size() <= size_t(kUpTorso)) continue;
        auto* senses = zm->GetComponent<ZombiePlayMakerAction>();
        Vec3 zf = senses && senses->ragdoll_root ? senses->ragdoll_root->transform()->position()
                                                 : zm->transform()->position();
        float d = glm::length(zf - feet);
        // Near, the head: a shot there ends it. Farther, the chest is the surer mark.
        Rigidbody* mark = zm->bodies[size_t(d < 10 ? kHead : kUpTorso)].get();
        if (!mark) continue;
        Vec3 p = mark->worldCenterOfMass();
        Vec3 to = p - eye;
        float len = glm::length(to);
        bool seen = len < 1e-3f || !Physics::Raycast(eye, to / len, len, walls, QueryTriggerInteraction::Ignore);
        // One in sight comes first; among equals the nearest.
        float score = d + (seen ? 0 : 40);
        // Being hidden costs 40 units and no more: a hidden zombie at 5 scores 45, so it loses to
        // one seen at 30 but beats one seen at 50. On a tie the one found first stays.
        float bestScore = best.distance + (best.seen ? 0 : 40);
        if (!best.zombie || score < bestScore) best = Target{zm, zf, p, d, seen};
    }
    return best;
}

void AutoPlay::Look(PlayerMovement& pm, Vec3 at) {
    ScriptedInput* s = Script();
    if (!s || !pm.cameraHolder) return;
    Vec3 from = pm.cameraHolder->transform()->position();
    Vec3 d = math::Normalize(at - from);
    if (d == Vec3(0)) return;
    float yaw = std::atan2(d.x, d.z) * kRad;
    float pitch = -std::asin(std::clamp(d.y, -1.0f, 1.0f)) * kRad;  // the look pitches down for +
    float dYaw = std::clamp(WrapDegrees(yaw - pm.rotationX), -kTurnStep, kTurnStep);
    float dPitch = std::clamp(pitch - pm.rotationY, -kTurnStep, kTurnStep);
    // Dividing by the sensitivity puts the turn in axis units: 9 degrees at sensitivity 3 is an
    // axis value of 3. Zero cannot be divided by, so 1 and -1 take its place.
    float sx = pm.sensitivityX != 0 ? pm.sensitivityX : 1;
    float sy = pm.sensitivityY * pm.invertY;
    if (sy == 0) sy = -1;
    s->SetAxis("Mouse X", dYaw / sx);
    s->SetAxis("Mouse Y", dPitch / sy);
}

// Measures a world direction against the rig's own right and forward to get the two movement axes.
// Facing +x (rotationX 90), a wish to go +x gives Vertical 1 and Horizontal 0. Height is dropped,
// and a zero direction writes zeros, which stops the rig.
void AutoPlay::Walk(PlayerMovement& pm, Vec3 dir) {
    ScriptedInput* s = Script();
    if (!s) return;
    dir.y = 0;
    float len = glm::length(dir);
    float h = 0, v = 0;
    if (len > 1e-3f) {
        dir /= len;
        float yaw = pm.rotationX / kRad;
        Vec3 fwd{std::sin(yaw), 0, std::cos(yaw)}, right{std::cos(yaw), 0, -std::sin(yaw)};
        h = glm::dot(dir, right);
        v = glm::dot(dir, fwd);
    }
    s->SetAxis("Horizontal", h);
    s->SetAxis("Vertical", v);
}

void AutoPlay::Move(PlayerMovement& pm, Vec3 feet, const Target& t) {
    if (t.distance < kTooClose) {
        // Back away, curving round it so as not to back into a wall; turn the other way when
        // the way is blocked.
        Vec3 away = math::Normalize(Vec3(feet.x - t.feet.x, 0, feet.z - t.feet.z));
        if (away == Vec3(0)) away = {0, 0, -1};
        for (int attempt = 0; attempt < 2; ++attempt) {
            Vec3 dir = math::Normalize(math::AngleAxis(40.0f * float(circle_), math::kUp) * away);
            NavMeshHit hit;
            // No hit means the next 3 units are open. circle_ is a member so that the side found
            // here holds in later frames.
            if (!NavMesh::Raycast(feet, feet + dir * 3.0f, hit)) {
                Walk(pm, dir);
                return;
            }
            circle_ = -circle_;
        }
        // Both sides were blocked and two flips have restored circle_, so it slips straight
        // sideways on the side it began with.
        Walk(pm, math::AngleAxis(90.0f * float(circle_), math::kUp) * away);
        return;
    }
    if (t.distance > kApproach || !t.seen) {
        NavMeshPath path;
        if (NavMesh::CalculatePath(feet, t.feet, path) && path.corners.size() >= 2) {
            Vec3 next = path.corners[1];
            // A corner closer than half a unit counts as reached; without moving on to the next,
            // the rig could hover round it.
            if (glm::length(Vec3(next.x - feet.x, 0, next.z - feet.z)) < 0.5f && path.corners.size() >= 3)
                next = path.corners[2];
            Walk(pm, next - feet);
        } else {
            Walk(pm, t.feet - feet);
        }
        return;
    }
    Walk(pm, Vec3(0));
}

void AutoPlay::Shoot(PlayerMovement& pm, const Target& t) {
    bool onTarget = false;
    if (t.seen && pm.cameraHolder) {
        Transform* holder = pm.cameraHolder->transform();
        Vec3 d = math::Normalize(t.aimPoint - holder->position());
        float err = std::acos(std::clamp(glm::dot(d, holder->forward()), -1.0f, 1.0f)) * kRad;
        // Within the mark's own size seen from here, and never finer than a degree.
        float allowed = std::max(1.0f, std::atan2(0.2f, std::max(t.distance, 1.0f)) * kRad);
        // At 5 units the tolerance is atan(0.2 / 5), about 2.3 degrees; from about 11.5 units on
        // the one-degree floor holds. At 60 units and beyond it does not fire.
        onTarget = err < allowed && t.distance < 60;
    }
    if (!onTarget) {
        if (fireHeld_) Button("Fire1", false);
        fireHeld_ = false;
        fireFrames_ = 0;
        return;
    }
    // The automatic rifle fires while held; the others once per press.
    bool press = pm.weaponSlot == 1 ? true : (fireFrames_ % 5) < 3;
    // Outside slot 1, remainders 0 to 2 press and 3 to 4 let go, which makes a new press every
    // five frames. Losing the aim resets the count, so firing resumes with a press.
    ++fireFrames_;
    if (press && !fireHeld_) ++shots_;
    if (press != fireHeld_) Button("Fire1", press);
    fireHeld_ = press;
}

// Acts only on an empty magazine. While the counter still reads empty, the frame limits keep the
// tap from repeating at once: 90 frames for a reload, 120 for a weapon change.
void AutoPlay::Gun(PlayerMovement& pm) {
    GunShootingBase* gun = HeldGun(pm);
    if (!gun) return;
    if (gun->currentAmmo <= 0 && gun->cartridges > 0 && frame_ >= nextReloadFrame_) {
        nextReloadFrame_ = frame_ + 90;
        Button("Reload", true);
    } else if (gun->currentAmmo <= 0 && gun->cartridges <= 0 && frame_ >= nextWeaponFrame_) {
        // Dry: the next gun, while the change takes its second.
        nextWeaponFrame_ = frame_ + 120;
        Button("Weapon", true);
    }
}

void AutoPlay::Grenade(PlayerMovement& pm, const Target& t, Vec3 feet) {
    if (frame_ < nextGrenadeFrame_ || pm.grenadeCount <= 0 || pm.isBusy || !t.seen) return;
    if (t.distance < 9 || t.distance > 22) return;  // out of its blast, within a throw
    int crowd = 0;
    for (ZombieManager* zm : FindObjectsOfType<ZombieManager>()) {
        if (zm->isDead) continue;
        auto* senses = zm->GetComponent<ZombiePlayMakerAction>();
        if (!senses || !senses->ragdoll_root) continue;
        Vec3 p = senses->ragdoll_root->transform()->position();
        // A target with a ragdoll root passes its own test, being 0 from itself and at least 9
        // from the player, so a crowd of 3 is the target and two others.
        if (glm::length(p - t.feet) < 5 && glm::length(p - feet) > 8) ++crowd;
    }
    if (crowd < 3) return;
    nextGrenadeFrame_ = frame_ + 360;
    Button("Fire3", true);
}

}  // namespace us::app
