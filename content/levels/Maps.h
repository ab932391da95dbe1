#pragma once
// The maps of the build list and their zones: what the level scenes are built from and what
// the menu lists. Each zone's kill goal is the sum of its spawners' limits.
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"

namespace us::content {

struct ZoneDesc {
    std::vector<int> spawnLimits;   // one spawner each
    std::vector<Vec3> spawnPoints;  // where the player may start
    Vec3 spawnersAt{0, 0, 20};      // centre of the zone's spawners
    // Raised decks, each with steps up on its west side and a ledge to drop from on its east.
    std::vector<Vec3> decks;
};

// What a map's streets and buildings look like.
enum class MapTheme { Field, Town, Village, Highway };

struct MapDesc {
    std::string name;         // the scene's name and the prefix of its zone keys
    std::string displayName;  // what the player reads
    bool isNight = false;
    MapTheme theme = MapTheme::Field;
    Color ground{0.36f, 0.42f, 0.3f, 1};
    std::vector<ZoneDesc> zones;
};

const std::vector<MapDesc>& Maps();
// Null for a map the build does not have.
const MapDesc* FindMap(std::string_view name);

}  // namespace us::content
