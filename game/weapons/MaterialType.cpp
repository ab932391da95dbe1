/*
 * Looks a surface's name up by enum value, so kNames must keep the enum's order; out-of-range
 * values give "unknown".
 */
#include "game/weapons/MaterialType.h"

namespace us {

const char* MaterialName(MaterialTypeEnum m) {
    static const char* const kNames[] = {"Plaster", "Metall", "Folliage", "Rock",  "Wood",
                                         "Brick",   "Concrete", "Dirt",   "Glass", "Water"};
    int i = int(m);
    return i >= 0 && i < int(std::size(kNames)) ? kNames[i] : "unknown";
}

}  // namespace us
