// What the player's weapons add to a frame of the real map1 level, zone 0, with ten zombies
// close by: the automatic gun firing (rays, impacts, flashes, cases and tracers), the
// flamethrower burning (its particles cast against the scene each frame), and a grenade going
// off among the ten zombies' body parts. Each case runs on a fresh level beside a quiet one
// built the same way (the same seed, the same zombies, the player not firing), so the cost
// reads as the difference of the two medians. The whole simulated frame is timed without a
// renderer; counters are milliseconds.
//
// Argument: 0 quiet, 1 automatic gun, 2 flamethrower, 3 grenade.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <vector>

#include "bench/LevelBench.h"
#include "content/Content.h"
#include "content/physics/LayerMatrix.h"
#include "content/zombies/ZombieTemplates.h"
#include "engine/animation/AnimationSystem.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Core.h"
#include "engine/navigation/NavigationSystem.h"
#include "engine/physics/Physics.h"
#include "engine/render/ParticleSystem.h"
#include "game/GameStatics.h"
#include "game/MessageNames.h"
#include "game/data/PrefKeys.h"
#include "game/data/WeaponsClass.h"
#include "game/level/GameEvents.h"
#include "game/level/HUDProcessing.h"
#include "game/player/AttackHandler.h"
#include "game/player/PlayerMovement.h"
#include "game/player/ZPlayerInput.h"
#include "game/weapons/WeaponManager.h"
#include "game/zombies/ZombieManager.h"

namespace {

using namespace us;
using Clock = std::chrono::steady_clock;

enum Case { kQuiet = 0, kAutomatic, kFlame, kGrenade };

using bench::Percentile;

struct Run {
    std::vector<double> frames;  // ms
    double blastFrame = 0;       // ms, the grenade's frame
    int alive = 0;
    int effects = 0;  // most particle systems alive at once
    int shots = 0, impacts = 0, blastsTold = 0;
    int burning = 0;  // zombies set alight
};

Run Play(Case c) {
    Run out;
    Random::InitState(7);
    bench::LevelBench level;
    Engine& engine = level.engine;
    // The blows are the zombies' cost, not the subject; the player outlives them.
    AttackHandler::undead = true;
    PlayerMovement* pm = level.pm;
    if (!pm) return out;
    // Played on as if the opening objective had been dismissed: its panel holds the guns.
    if (auto* hud = pm->gameObject()->GetComponentInChildren<HUDProcessing>())
        hud->CancelInvoke(msg::kShowObjective);
    auto* zi = pm->GetComponent<ZPlayerInput>();
    auto* wm = pm->GetComponent<WeaponManager>();
    const WeaponsClass catalogue;
    if (c == kAutomatic) wm->MSG_WeaponPicked(catalogue.wConf[4].name, 4);
    if (c == kFlame) wm->MSG_WeaponPicked(catalogue.wConf[2].name, 2);
    Vec3 at = pm->animatorObj->transform()->position();
    Vec3 ahead = pm->animatorObj->transform()->forward();
    // Ten zombies in a pack 5 m ahead, in the line of fire and within the flame's reach.
    Vec3 pack = at + ahead * 5.0f;
    std::vector<ZombieManager*> zombies;
    for (int i = 0; i < 10; ++i) {
        float a = float(i) * 2.399f;
        float r = 0.8f + 0.6f * float(i % 3);
        GameObject* z =
            Resources::Instantiate(content::kZombieTemplates[i % 4],
                                   pack + Vec3(r * std::cos(a), 0, r * std::sin(a)), math::Euler(0, 180, 0));
        zombies.push_back(z->GetComponent<ZombieManager>());
    }
    for (int i = 0; i < 150; ++i)
        engine.Frame();
    if (c == kAutomatic || c == kFlame) zi->FiringBurst(true);
    GameObject* grenade = nullptr;
    if (c == kGrenade) grenade = Resources::Instantiate(pm->grenade, pack + Vec3(0, 0.3f, 0));
    (void)grenade;
    size_t blasts = 0;
    for (int i = 0; i < 300; ++i) {
        auto t0 = Clock::now();
        engine.Frame();
        double ms = std::chrono::duration<double, std::milli>(Clock::now() - t0).count();
        out.frames.push_back(ms);
        size_t now = GameEvents::OfType("explosion").size();
        if (now > blasts) out.blastFrame = std::max(out.blastFrame, ms);
        blasts = now;
        out.effects = std::max(out.effects, int(FindObjectsOfType<ParticleSystem>().size()));
    }
    for (ZombieManager* zm : FindObjectsOfType<ZombieManager>())
        out.alive += !zm->isDead;
    out.shots = int(GameEvents::OfType("shot").size());
    out.impacts = int(GameEvents::OfType("impact").size());
    for (const GameEvent& e : GameEvents::OfType("explosion"))
        out.blastsTold += e.fields["objects"].get<int>();
    for (const GameEvent& e : GameEvents::OfType("burn"))
        out.burning += e.fields["phase"] == "start";
    AttackHandler::undead = false;
    ResetGameStatics();
    return out;
}

void BM_WeaponsFrame(benchmark::State& state) {
    Case c = Case(state.range(0));
    Run fire, quiet;
    for (auto _ : state) {
        quiet = Play(kQuiet);
        fire = c == kQuiet ? quiet : Play(c);
    }
    double q = Percentile(quiet.frames, 0.5);
    double m = Percentile(fire.frames, 0.5);
    state.counters["median_ms"] = m;
    state.counters["quiet_median_ms"] = q;
    state.counters["added_ms"] = m - q;
    state.counters["p99_ms"] = Percentile(fire.frames, 0.99);
    if (c == kGrenade) state.counters["blast_frame_ms"] = fire.blastFrame;
    state.counters["zombies_alive"] = fire.alive;
    state.counters["max_effects"] = fire.effects;
    state.counters["shots"] = fire.shots;
    state.counters["impacts"] = fire.impacts;
    if (c == kGrenade) state.counters["blast_roots"] = fire.blastsTold;
    if (c == kFlame) state.counters["set_alight"] = fire.burning;
}

BENCHMARK(BM_WeaponsFrame)
    ->Arg(kAutomatic)
    ->Arg(kFlame)
    ->Arg(kGrenade)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
