/*
 * Scores reported zombie positions against a turning direction and shows the result as a jumping
 * marker. One mutex guards the shared map, `fwd_` and `playerPos_`, while the score and the run
 * flag are atomics that need no lock. A pass of Sweep publishes a new direction, draws the latest
 * score, waits, then publishes the player's position; the tick thread keeps scoring in between.
 */
#include "game/level/radarProcessing.h"

#include <chrono>
#include <cmath>

#include "engine/render/Camera.h"

namespace us {

Ref<GameObject> radarProcessing::player;

std::mutex& radarProcessing::Lock() {
    static std::mutex m;
    return m;
}

std::unordered_map<int, radarProcessing::Entry>& radarProcessing::posesDict() {
    static std::unordered_map<int, Entry> map;
    return map;
}

void radarProcessing::addZombie(int hash, Vec3 pos, Ref<GameObject> owner) {
    std::lock_guard lock(Lock());
    // A second report of the same zombie keeps the first: the map holds one entry a zombie.
    posesDict().try_emplace(hash, Entry{pos, owner, bool(owner)});
}

void radarProcessing::UpdateZombiePos(int hash, Vec3 pos) {
    std::lock_guard lock(Lock());
    posesDict()[hash].pos = pos;
}

void radarProcessing::removeZombie(int hash) {
    std::lock_guard lock(Lock());
    posesDict().erase(hash);
}

size_t radarProcessing::ZombieCount() {
    std::lock_guard lock(Lock());
    return posesDict().size();
}

void radarProcessing::ResetStatics() {
    std::lock_guard lock(Lock());
    posesDict().clear();
    player = {};
}

// Only entries added with an owner can be dropped: `owned` tells a handle that died from one that
// was never given.
void radarProcessing::DropDestroyed() {
    std::lock_guard lock(Lock());
    std::erase_if(posesDict(), [](const auto& kv) { return kv.second.owned && !kv.second.owner; });
}

// Takes the lock for outside callers. The thread already holds it and calls ScoreLocked directly,
// since one thread cannot lock a std::mutex twice.
float radarProcessing::Score(Vec3 fwd, Vec3 playerPos) {
    std::lock_guard lock(Lock());
    return ScoreLocked(fwd, playerPos);
}

float radarProcessing::ScoreLocked(Vec3 fwd, Vec3 playerPos) {
    float sum = 0;
    for (const auto& [hash, e] : posesDict()) {
        Vec3 d = math::Normalize(Vec3(e.pos.x - playerPos.x, 0, e.pos.z - playerPos.z));
        // With a unit `fwd`, the beam reaches about 11.5 degrees to either side: a dot product of
        // 1 gives 1, 0.99 gives 0.5 to the fourth power, 0.0625, and 0.98 gives 0. A zombie dead
        // ahead at 10 units thus adds 1 to the sum.
        float s = std::pow(math::Clamp01((glm::dot(fwd, d) - 0.98f) * 50), 4.0f);
        float distance = glm::length(e.pos - playerPos);
        // A zombie on the player's own spot has no direction, and would divide by zero.
        if (s > 0 && distance > math::kNormalizeEpsilon) sum += s * 10 / distance;
    }
    return sum;
}

void radarProcessing::Start() {
    if (Camera* cam = Camera::main()) player = cam->gameObject();
    {
        std::lock_guard lock(Lock());
        posesDict().clear();
    }
    StartRoutine(Sweep());
}

Routine radarProcessing::Sweep() {
    sweepAngle_ = 0;
    if (marker) marker->transform()->SetLocalPosition({0, 85, 0});
    running_ = isRunning;
    thread_ = std::make_unique<TickThread>(std::chrono::milliseconds(1), [this](int64_t) {
        if (!running_) return;
        std::lock_guard lock(Lock());
        weight_ = ScoreLocked(fwd_, playerPos_);
    });
    while (isRunning) {
        DropDestroyed();
        // Without a player the direction stays zero, so the dot products and the score are 0.
        Vec3 facing{0, 0, 0};
        if (player) {
            facing = player->transform()->forward();
            facing.y = 0;
            facing = math::Normalize(facing);
        }
        {
            std::lock_guard lock(Lock());
            fwd_ = math::AngleAxis(sweepAngle_, math::kUp) * facing;
        }
        if (radar) radar->transform()->SetLocalRotation(math::AngleAxis(-sweepAngle_, math::kForward));
        sweepAngle_ = math::Repeat(sweepAngle_ + 4, 360);  // the same turn, kept small
        // The cap bounds the jump: at 1.7 the marker lands between 85 + 0.9 * 34 = 115.6 and 85 +
        // 1.1 * 34 = 122.4.
        const float w = math::Clamp(weight_.load(), 0, 1.7f);
        weight_ = w;
        if (marker) marker->transform()->SetLocalPosition({0, 85 + Random::Range(0.9f, 1.1f) * w * 20, 0});
        co_await WaitForSeconds(0.01);
        if (player) {
            std::lock_guard lock(Lock());
            playerPos_ = player->transform()->position();
        }
    }
    StopThread();
}

void radarProcessing::StopThread() {
    running_ = false;
    if (thread_) thread_->Stop();
}

void radarProcessing::OnDisable() {
    isRunning = false;
    StopThread();
}

void radarProcessing::OnDestroy() {
    isRunning = false;
    StopThread();
}

}  // namespace us
