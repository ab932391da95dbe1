#pragma once
// How content marks navigation geometry. Every enabled static collider (no rigid body, not a
// trigger, on a layer of the build settings' mask) is navigation-static by default. A modifier
// on an object applies to its colliders and to those of its children: it can leave them out of
// the bake, or keep them as blockers whose surfaces are never walkable (roofs, props).
#include "engine/core/Component.h"

namespace us {

class NavMeshModifier : public Component {
public:
    // Out of the bake: agents walk through it (grass, decals, moving doors).
    bool ignoreFromBuild = false;
    // Blocks agents, but nothing on top of it is walkable.
    bool notWalkable = false;
};

}  // namespace us
