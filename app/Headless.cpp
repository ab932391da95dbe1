#include "app/Headless.h"

#include <cstdio>
#include <iostream>

#include "app/Systems.h"
#include "content/Content.h"
#include "content/levels/Maps.h"
#include "engine/core/Core.h"
#include "game/data/PrefKeys.h"
#include "game/level/HUDProcessing.h"
#include "game/menus/LevelStart.h"
#include "game/zombies/ZSpawner.h"

namespace us::app {

namespace {

void Run(Engine& engine, const Options& o) {
    if (o.seconds)
        engine.RunSeconds(*o.seconds);
    else
        engine.RunFrames(o.frames.value_or(600));
}

const char* StateName(HUDProcessing::Outcome outcome) {
    switch (outcome) {
        case HUDProcessing::Outcome::Won:
            return "won";
        case HUDProcessing::Outcome::Failed:
            return "failed";
        case HUDProcessing::Outcome::Playing:
            break;
    }
    return "playing";
}

}  // namespace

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
    SceneManager::LoadScene(map->name);
}

std::string LevelSummary(const std::string& map, int zone, int frames) {
    HUDProcessing* hud = FindObjectOfType<HUDProcessing>();
    char health[32] = "null";
    if (hud) std::snprintf(health, sizeof health, "%g", double(hud->f_health));
    char line[512];
    std::snprintf(
        line, sizeof line,
        "{\"map\": \"%s\", \"zone\": %d, \"goal\": %d, \"kills\": %d, \"health\": %s, \"state\": \"%s\", "
        "\"stored_result\": %d, \"frames\": %d}",
        map.c_str(), zone, ZSpawner::zombiesGoal, hud ? hud->i_frags : 0, health,
        hud ? StateName(hud->outcome) : "playing", prefs::kCurrentLocationResult.Get(), frames);
    return line;
}

int RunHeadless(const Options& o) {
    const bool level = !o.levelMap.empty();
    content::RegisterAll();
    EngineOptions eo;
    if (o.seed) eo.seed = *o.seed;
    Engine engine(std::move(eo));
    InstallHeadlessSystems(engine);
    if (level)
        StartLevel(o);
    else
        SceneManager::LoadScene(0);
    Run(engine, o);
    if (level)
        std::cout << LevelSummary(o.levelMap, o.levelZone, Time::frameCount()) << std::endl;
    else
        std::printf("{\"scene\": \"%s\", \"frames\": %d, \"time\": %.3f}\n",
                    SceneManager::GetActiveScene().name().c_str(), Time::frameCount(), Time::time());
    return 0;
}

}  // namespace us::app
