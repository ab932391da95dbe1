#include "app/Headless.h"

#include <iostream>

#include "app/AutoPlay.h"
#include "app/QuitSignals.h"
#include "app/RunFiles.h"
#include "app/Summary.h"
#include "app/Systems.h"
#include "content/Content.h"
#include "content/levels/Maps.h"
#include "engine/core/Core.h"
#include "game/level/HUDProcessing.h"
#include "game/menus/LevelStart.h"
#include "game/services/PlayGamesController.h"

namespace us::app {

namespace {

// No HUD counts as undecided, so the run goes on.
bool Decided() {
    auto* hud = FindObjectOfType<HUDProcessing>();
    return hud && hud->outcome != HUDProcessing::Outcome::Playing;
}

// Frame by frame, so that a run asked to quit ends between two frames.
void Run(Engine& engine, const Options& o, bool level) {
    if (o.seconds) {
        // A timed level run ends with the level, won or lost, or with its time.
        const double end = Time::realtimeSinceStartup() + *o.seconds - 1e-9;
        while (Time::realtimeSinceStartup() < end && !(level && Decided()) && !QuitSignals::Received())
            engine.Frame();
        return;
    }
    const int frames = o.frames.value_or(600);
    for (int i = 0; i < frames && !QuitSignals::Received(); ++i)
        engine.Frame();
}

}  // namespace

uint64_t RunSeed(const Options& o) {
    return o.seed.value_or(EngineOptions{}.seed);
}

bool CheckLevel(const Options& o) {
    const content::MapDesc* map = content::FindMap(o.levelMap);
    if (!map) {
        std::string known;
        for (const auto& m : content::Maps())
            known += (known.empty() ? "" : ", ") + m.name;
        std::cerr << "undead-sweep: no map named '" << o.levelMap << "' (maps: " << known << ")\n";
        return false;
    }
    int zones = int(map->zones.size());
    if (o.levelZone < 0 || o.levelZone >= zones) {
        std::cerr << "undead-sweep: " << map->name << " has no zone " << o.levelZone << " (zones 0 to "
                  << zones - 1 << ")\n";
        return false;
    }
    return true;
}

void StartLevel(const Options& o) {
    const content::MapDesc* map = content::FindMap(o.levelMap);
    LevelStart::EnsureResults(map->name, int(map->zones.size()));
    LevelStart::HandOver(map->name, o.levelZone);
    // The level is this run's first scene, so the games service starts here as it does in
    // the menu; without it the level's kills, perks and victory would report to nobody.
    GameObject::Create("PlayGames")->AddComponent<PlayGamesController>();
    SceneManager::LoadScene(map->name);
}

int RunHeadless(const Options& o) {
    const bool level = !o.levelMap.empty();
    content::RegisterAll();
    EngineOptions eo;
    eo.seed = RunSeed(o);
    Engine engine(std::move(eo));
    InstallWorld(engine);
    if (o.autoplay) AutoPlay::Install(engine);
    RunFiles files;
    if (int rc = files.Open(o)) return rc;
    if (level)
        StartLevel(o);
    else
        SceneManager::LoadScene(0);
    Run(engine, o, level);
    bool written = files.Finish();
    RunFacts facts{o.levelMap, o.levelZone, RunSeed(o), Time::frameCount()};
    std::cout << (level ? LevelSummary(facts) : SceneSummary(facts)).dump() << std::endl;
    return written ? 0 : 1;
}

}  // namespace us::app
