#pragma once
// A baked navigation mesh: Recast's compressed heightfield layers per tile, which the tile
// cache turns into polygons (and re-turns, around obstacles). This is what the disk cache
// holds. Internal to the navigation module.
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/navigation/NavMeshBuildSettings.h"

namespace us {

struct NavMeshGeometry;

struct NavMeshBake {
    uint64_t hash = 0;
    NavMeshBuildSettings settings;
    float origin[3] = {0, 0, 0};
    float ymax = 0;
    int tilesX = 0;
    int tilesZ = 0;
    struct Layer {
        int tx = 0;
        int tz = 0;
        std::vector<uint8_t> data;
    };
    std::vector<Layer> layers;
    // Detour's tiles as the layers first made them, so a load skips making them again.
    std::vector<std::vector<uint8_t>> meshTiles;

    // Voxelises the geometry tile by tile. Null when it holds nothing walkable.
    static std::unique_ptr<NavMeshBake> Build(const NavMeshGeometry& geometry,
                                              const NavMeshBuildSettings& settings, uint64_t hash);
    // Written to a temporary file and renamed, so a crash never leaves half a bake.
    bool Save(const std::string& path) const;
    // Null when the file is missing, damaged or of another hash.
    static std::unique_ptr<NavMeshBake> Load(const std::string& path, uint64_t hash);
};

}  // namespace us
