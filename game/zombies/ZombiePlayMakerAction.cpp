/*
 * Gives a zombie its senses and its steering. Start launches two routines that run until death:
 * one picks the nearest player every three seconds, the other looks every half second and chooses
 * to flee, chase, investigate a shot or idle. Each look sets a destination and the animator's
 * "Speed"; Update reads that value every frame to release or stop the agent, and turns the body
 * toward the compass heading. The last shot and the fear flag are static, so all zombies share
 * them.
 */
#include "game/zombies/ZombiePlayMakerAction.h"

#include <algorithm>

#include "engine/animation/Animator.h"
#include "engine/navigation/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "game/level/GameEvents.h"
#include "game/player/PlayerMovement.h"
#include "game/zombies/ZombieManager.h"

namespace us {

Vec3 ZombiePlayMakerAction::lastShootPlace{0, 0, 0};
float ZombiePlayMakerAction::lastShootTime = 0;
bool ZombiePlayMakerAction::isFear = false;

namespace {
// Sight rays aim at the chest: a ray to the feet would graze the ground first.
constexpr float kChestHeight = 1.2f;
}  // namespace

// Statics outlive the zombies: a fear flag left on would make the next ones flee from their first
// look.
void ZombiePlayMakerAction::ResetStatics() {
    lastShootPlace = {0, 0, 0};
    lastShootTime = 0;
    isFear = false;
}

Vec3 ZombiePlayMakerAction::PlayerPosition(const GameObject& playerObj) {
    // A rig's root stays where it was made while its body walks.
    if (auto* pm = playerObj.GetComponent<PlayerMovement>(); pm && pm->animatorObj)
        return pm->animatorObj->transform()->position();
    return playerObj.transform()->position();
}

const char* ZombiePlayMakerAction::ModeName(Mode m) {
    switch (m) {
        case Mode::waiting:
            return "waiting";
        case Mode::idle:
            return "idle";
        case Mode::chase:
            return "chase";
        case Mode::investigate:
            return "investigate";
        case Mode::flee:
            return "flee";
    }
    return "idle";
}

// A missing manager counts as dead, which ends both routines and lets Update use `zm` without
// another test.
bool ZombiePlayMakerAction::Dead() const {
    return !zm || zm->isDead;
}

void ZombiePlayMakerAction::Start() {
    pathToShootTriggered = false;
    // Marks which shots are news: born at 40, a shot at 55 is investigated because 40 < 55. On
    // arrival this becomes 55, and only a later shot draws the zombie again.
    bornTime = float(Time::realtimeSinceStartup());
    zm = GetComponent<ZombieManager>();
    if (ragdoll_root) {
        anim = ragdoll_root->GetComponent<Animator>();
        navAgent = ragdoll_root->GetComponent<NavMeshAgent>();
    }
    if (navAgent) navAgent->SetEnabled(false);
    int all = 0;
    for (int layer = 0; layer <= 30; ++layer)
        all |= 1 << layer;
    // Layers 0 to 30 keep the mask a positive int.
    lmask = all & ~LayerMask::GetMask({"Ignore Raycast", "Water"});
    playerLayer = LayerMask::NameToLayer("Player");
    // Stands for "no player yet": it lies beyond both the 50 and the 100 range in Look.
    distanceToPlayer = 999;
    StartRoutine(PlayerSearch());
    StartRoutine(SightCheck());
}

Routine ZombiePlayMakerAction::PlayerSearch() {
    while (!Dead()) {
        co_await WaitForSeconds(3);
        // The zombie may have died during the wait.
        if (Dead() || !ragdoll_root) break;
        Vec3 from = ragdoll_root->transform()->position();
        float best = 999;
        GameObject* nearest = nullptr;
        allPlayers.clear();
        for (GameObject* p : GameObject::FindGameObjectsWithTag("Player")) {
            allPlayers.emplace_back(p);
            float d = glm::length(PlayerPosition(*p) - from);
            if (d < best) {
                best = d;
                nearest = p;
            }
        }
        // Also assigned when nobody was found within 999, which clears the old target.
        player = nearest;
    }
}

Routine ZombiePlayMakerAction::SightCheck() {
    co_await WaitForSeconds(1);
    if (navAgent) navAgent->SetEnabled(true);
    while (!Dead()) {
        Look();
        co_await WaitForSeconds(0.5);
    }
}

void ZombiePlayMakerAction::SetMode(Mode m) {
    if (m == mode) return;
    mode = m;
    GameEvents::Emit("zombie_state", {{"id", zm ? zm->id : 0}, {"mode", ModeName(m)}});
}

void ZombiePlayMakerAction::Look() {
    if (!player || !forwardSource || !ragdoll_root) return;
    Vec3 eye = forwardSource->transform()->position();
    Vec3 target = PlayerPosition(*player);
    dirToPlayer = math::Normalize(target + Vec3(0, kChestHeight, 0) - eye);
    // A cosine, not an angle: 1 is straight ahead, 0 is to the side, -1 is behind. The limit of
    // -0.2 used below reaches about 101 degrees to each side.
    visionAngle = glm::dot(forwardSource->transform()->forward(), dirToPlayer);
    distanceToPlayer = glm::length(ragdoll_root->transform()->position() - target);

    // Fear comes before every other choice. The point is 5 units away from the player on the level
    // and is renewed at each look, so the flight goes on.
    if (isFear) {
        Vec3 away = math::Normalize(Vec3(eye.x - target.x, 0, eye.z - target.z));
        navToPoint(eye + away * 5.0f);
        SetMode(Mode::flee);
        return;
    }
    // Under 50 the zombie chases without seeing, even through a wall. From 50 up to 100 the player
    // must be in the view cone and the ray's first hit must be on the player layer.
    bool chase = distanceToPlayer < 50;
    if (!chase && distanceToPlayer < 100 && visionAngle > -0.2f) {
        chase = Physics::Raycast(eye, dirToPlayer, hitInfo, 100, lmask, QueryTriggerInteraction::Ignore) &&
                hitInfo.gameObject() && hitInfo.gameObject()->layer == playerLayer;
    }
    if (chase) {
        navToPoint(target);
        SetMode(Mode::chase);
        return;
    }
    // A chase returns before this, so a shot heard meanwhile stays pending until the chase ends.
    if (bornTime < lastShootTime) {
        navToPoint(lastShootPlace);
        pathToShootTriggered = true;
    }
    checkStopCondition();
    SetMode(pathToShootTriggered ? Mode::investigate : Mode::idle);
}

void ZombiePlayMakerAction::checkStopCondition() {
    if (!pathToShootTriggered) {
        bornTime = lastShootTime;
        if (anim) {
            anim->SetBool("IsAware", false);
            anim->SetFloat("Speed", 0);
        }
        return;
    }
    if (!navAgent || !ragdoll_root) return;
    Vec3 d = navAgent->destination() - ragdoll_root->transform()->position();
    // Squared distance: within 4 units counts as arrived. "IsAware" is cleared at the next idle
    // look.
    if (glm::dot(d, d) < 16) {
        pathToShootTriggered = false;
        bornTime = lastShootTime;
        if (anim) anim->SetFloat("Speed", 0);
    }
}

void ZombiePlayMakerAction::navToPoint(Vec3 pos, bool bypass) {
    if (bypass || !navAgent || !ragdoll_root) return;
    lookVector = math::Normalize(navAgent->steeringTarget() - ragdoll_root->transform()->position());
    Vec3 flat = math::Normalize(Vec3(lookVector.x, 0, lookVector.z));
    // With no level direction the compass keeps its last heading.
    if (flat != Vec3(0, 0, 0)) {
        euler = {0, math::SignedAngle(math::kForward, flat, math::kUp), 0};
        q = math::Euler(euler);
        if (navCompass) navCompass->transform()->SetRotation(q);
    }
    navAgent->SetDestination(pos);
    if (anim) anim->SetFloat("Speed", 1);
}

void ZombiePlayMakerAction::Update() {
    if (Dead() || !ragdoll_root) return;
    Transform* body = ragdoll_root->transform();
    if (navCompass) navCompass->transform()->SetPosition(body->position());
    zm->SetDistance(distanceToPlayer, player.get());
    if (navCompass) {
        // A 0.02 s frame covers 4% of the remaining turn; the cap keeps a frame longer than half a
        // second from overshooting.
        float t = std::min(1.0f, 2 * Time::deltaTime());
        body->SetRotation(math::Slerp(body->rotation(), navCompass->transform()->rotation(), t));
    }
    if (navAgent && navAgent->enabled()) {
        // An idle zombie stands still: left moving, it would glide in its idle pose.
        bool moving = anim && anim->GetFloat("Speed") > 0.1f;
        navAgent->SetIsStopped(!moving);
        // A crawler keeps to its arms' pace, sprinting or not.
        const bool crawling = anim && anim->GetBool("crowing");
        navAgent->speed = crawling ? crawlSpeed : zm->isSprint ? sprintSpeed : walkSpeed;
    }
}

}  // namespace us
