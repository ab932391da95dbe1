#pragma once
// The HUD's radar: a sweep line turns around the dial and a blip on it jumps outwards when
// zombies lie in the sweep's direction, the more the closer and the more of them. Zombies
// report their positions into one shared map; a tick thread scores the map against the
// sweep direction about a thousand times a second, and the frame loop turns the sweep and
// places the blip from the score.
#include <atomic>
#include <memory>
#include <mutex>
#include <unordered_map>

#include "engine/core/Core.h"
#include "engine/core/TickThread.h"

namespace us {

class radarProcessing : public Component {
public:
    // Designer values: the sweep line (turned about z) and the blip, a child of the line.
    Ref<GameObject> radar, marker;

    bool isRunning = true;

    // The player's camera, the source of position and facing.
    static Ref<GameObject> player;

    // Zombie reports, keyed by the hash of the zombie's model. `owner`, when given, lets the
    // radar drop a zombie destroyed without reporting its death.
    static void addZombie(int hash, Vec3 pos, Ref<GameObject> owner = {});
    static void UpdateZombiePos(int hash, Vec3 pos);
    static void removeZombie(int hash);
    static size_t ZombieCount();
    static void ResetStatics();

    // Score of a map of positions against a sweep direction, as the thread computes it.
    static float Score(Vec3 fwd, Vec3 playerPos);

    float weight() const { return weight_.load(); }
    float sweepAngle() const { return sweepAngle_; }
    bool ThreadRunning() const { return thread_ && thread_->Running(); }

    void Start() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    struct Entry {
        Vec3 pos;
        Ref<GameObject> owner;
        bool owned = false;
    };
    static std::mutex& Lock();
    static std::unordered_map<int, Entry>& posesDict();
    // Entries whose zombie is gone; main loop only (a handle is resolved there).
    static void DropDestroyed();
    static float ScoreLocked(Vec3 fwd, Vec3 playerPos);

    Routine Sweep();
    void StopThread();

    float sweepAngle_ = 0;
    // Written by the frame loop under the map's lock, read by the thread under it.
    Vec3 fwd_{0, 0, 0};
    Vec3 playerPos_{0, 0, 0};
    std::atomic<float> weight_{0};
    std::atomic<bool> running_{true};
    // Last member: destroyed first, so the thread has ended before the data it reads goes.
    std::unique_ptr<TickThread> thread_;
};

}  // namespace us
