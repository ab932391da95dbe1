#include "content/levels/Maps.h"

namespace us::content {

const std::vector<MapDesc>& Maps() {
    static const std::vector<MapDesc> maps = {
        {"map_tutor",
         "Training Ground",
         false,
         {0.4f, 0.45f, 0.32f, 1},
         {
             {{5}, {{0, 0, -20}}, {0, 0, 15}, {}},
             {{4, 4}, {{-10, 0, -20}, {10, 0, -20}}, {0, 0, 20}, {}},
         }},
        {"map1",
         "Old Town",
         false,
         {0.42f, 0.38f, 0.28f, 1},
         {
             {{6, 6}, {{0, 0, -30}}, {0, 0, 25}, {{-7, 0, -24}}},
             {{8, 7}, {{-25, 0, -25}, {25, 0, -25}}, {-20, 0, 25}, {}},
             {{5, 5}, {{30, 0, 0}, {30, 0, 10}, {30, 0, -10}}, {-30, 0, 0}, {}},
         }},
    };
    return maps;
}

const MapDesc* FindMap(std::string_view name) {
    for (const MapDesc& m : Maps())
        if (m.name == name) return &m;
    return nullptr;
}

}  // namespace us::content
