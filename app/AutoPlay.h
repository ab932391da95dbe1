#pragma once
// A player made of code for --autoplay: each frame it looks at the level as a player sees it
// (the rig, the zombies in sight, the gun's counters on the HUD) and answers through the
// named inputs a person would use, one frame late as a hand is: it starts the level from
// its objective, turns the look towards the nearest zombie, fires when on target, keeps its
// distance, reloads, changes an empty gun and throws a grenade into a crowd.
#include <string>

#include "engine/core/Core.h"
#include "engine/core/Engine.h"

namespace us {
class PlayerMovement;
class ZombieManager;
}  // namespace us

namespace us::app {

class AutoPlay final : public EngineSystem {
public:
    // Adds the player to the engine; it plays whichever local rig the level makes.
    static AutoPlay& Install(Engine& engine);

    void BeginFrame() override;

    // What it did, for a run's summary and for tests.
    int shotsRequested() const { return shots_; }

private:
    struct Target {
        ZombieManager* zombie = nullptr;
        Vec3 feet{0, 0, 0};
        Vec3 aimPoint{0, 0, 0};
        float distance = 1e9f;
        bool seen = false;
    };

    void Play(PlayerMovement& pm);
    bool StartLevel(PlayerMovement& pm);
    Target Choose(PlayerMovement& pm, Vec3 feet) const;
    void Look(PlayerMovement& pm, Vec3 at);
    void Move(PlayerMovement& pm, Vec3 feet, const Target& t);
    void Shoot(PlayerMovement& pm, const Target& t);
    void Gun(PlayerMovement& pm);
    void Grenade(PlayerMovement& pm, const Target& t, Vec3 feet);
    void Walk(PlayerMovement& pm, Vec3 worldDirection);
    void Button(const std::string& name, bool held);
    void ReleaseAll();

    int frame_ = 0;
    int fireFrames_ = 0;
    bool fireHeld_ = false;
    int nextWeaponFrame_ = 0;
    int nextReloadFrame_ = 0;
    int nextGrenadeFrame_ = 0;
    int nextClickFrame_ = 0;
    int circle_ = 1;  // the way it circles round a zombie that came close
    int shots_ = 0;
    bool released_ = true;
};

}  // namespace us::app
