/*
 * Holds the fixed table of maps and zones that the level scenes and the menu are built from, and
 * finds a map in it by name.
 */
#include "content/levels/Maps.h"

namespace us::content {

// The table is built on the first call and shared from then on. Its order is the order of the
// menu's map tabs and panels and of the level scenes, so inserting a map moves the ones after it.
// A zone is known by its place in the list: the menu joins it to the map's name, as in map1_0, to
// find the objective text.
const std::vector<MapDesc>& Maps() {
    static const std::vector<MapDesc> maps = {
        {.name = "map_tutor",
         .displayName = "Training Ground",
         .ground = {0.4f, 0.45f, 0.32f, 1},
         .zones =
             {
                 {{5}, {{0, 0, -20}}, {0, 0, 15}, {}},
                 {{4, 4}, {{-10, 0, -20}, {10, 0, -20}}, {0, 0, 20}, {}},
             }},
        {.name = "map1",
         .displayName = "Old Town",
         .theme = MapTheme::Town,
         .ground = {0.42f, 0.38f, 0.28f, 1},
         .zones =
             {
                 {{6, 6}, {{0, 0, -30}}, {0, 0, 25}, {{-7, 0, -24}}},
                 {{8, 7}, {{-25, 0, -25}, {25, 0, -25}}, {-20, 0, 25}, {}},
                 {{5, 5}, {{30, 0, 0}, {30, 0, 10}, {30, 0, -10}}, {-30, 0, 0}, {}},
             }},
        {.name = "map2",
         .displayName = "Village",
         .theme = MapTheme::Village,
         .ground = {0.34f, 0.42f, 0.24f, 1},
         .zones =
             {
                 {{5, 5}, {{0, 0, -38}}, {0, 0, 24}, {}},
                 {{6, 6, 5}, {{-30, 0, -12}, {30, 0, -12}}, {0, 0, 32}, {{8, 0, -30}}},
                 // The survivors' base by the helicopter in the north-east corner; the zombies gather
                 // across the village's middle, within reach of the start.
                 {{7, 7}, {{36, 0, 30}}, {-4, 0, -14}, {}},
             }},
        {.name = "map3",
         .displayName = "Lab Road",
         .isNight = true,
         .theme = MapTheme::Highway,
         .ground = {0.3f, 0.33f, 0.26f, 1},
         .zones =
             {
                 {{6, 6}, {{0, 0, -46}}, {0, 0, 8}, {}},
                 // Every zombie here is fast: fewer of them.
                 {{5, 5, 5}, {{0, 0, -22}}, {0, 0, 36}, {}},
                 {{8, 8}, {{-36, 0, 30}}, {10, 0, -6}, {{-30, 0, 18}}},
             }},
    };
    return maps;
}

// The match is exact and case counts. The pointer leads into the static table, so it stays valid
// while the program runs.
const MapDesc* FindMap(std::string_view name) {
    for (const MapDesc& m : Maps())
        if (m.name == name) return &m;
    return nullptr;
}

}  // namespace us::content
