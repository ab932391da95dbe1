#pragma once
// Places the touch controls for the screen's shape, each inside the screen zone that drives
// it: on a landscape screen the look pad beside the buttons at the bottom right, on a portrait
// one, too narrow for both side by side, the buttons stacked above the pad. The left-handed
// layout mirrors everything. The sticks' resting places go to the rig's input, so a stick let
// go returns to where it is laid out now, whatever shape the screen had when it was touched.
#include "engine/core/Core.h"

namespace us {
class ZPlayerInput;
}  // namespace us

namespace us::content {

class TouchLayout : public Component {
public:
    Ref<ZPlayerInput> input;
    bool mirrored = false;

    void Update() override { Apply(); }
    // Lays the controls out again if the screen's shape changed since the last time.
    void Apply();
    bool portrait() const { return portrait_ == 1; }

private:
    int portrait_ = -1;  // unknown before the first layout
};

}  // namespace us::content
