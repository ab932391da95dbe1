#pragma once
// A walking figure of 16 box pieces on a bone hierarchy, for the render demo. It walks a
// circle around the origin and swings its arms and legs.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"

namespace us::content::demo {

class DemoRig : public Component {
public:
    float radius = 5.0f;
    // Degrees per second around the circle.
    float speed = 30.0f;
    float phase = 0.0f;

    // The 16 bones, children of this object, in piece order.
    std::vector<Transform*> bones;

    void Update() override;
};

// Makes the bone hierarchy under `root`; with `skinned` the pieces form one mesh skinned to
// the bones, otherwise each bone carries its own box. Returns the rig component.
DemoRig* BuildRig(GameObject& root, bool skinned, Color body, Color skin);

}  // namespace us::content::demo
