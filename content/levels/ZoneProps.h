#pragma once
// What a zone holds besides its spawners and the player's start: loot lying about near the
// start and on the decks, and in some zones the zone limits: a death zone of poisoned ground
// inside its proximity alarm, and a barricade the player may not pass before the area is
// cleared.
#include "content/levels/Maps.h"

namespace us {
class Transform;
}

namespace us::content {

void BuildZoneProps(const MapDesc& map, int zoneIndex, Transform* zoneRoot);

}  // namespace us::content
