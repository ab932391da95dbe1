#pragma once
// Keeps the menu usable in both orientations: a landscape screen lays the canvas out on a
// 1280 x 720 reference with the carried weapon beside the buttons, a portrait one on
// 720 x 1280 with it below them.
#include "engine/core/Core.h"

namespace us {
class RectTransform;
}

namespace us::content {

class MenuLayout : public Component {
public:
    RectTransform* loadout = nullptr;

    void Start() override { Apply(); }
    void Update() override { Apply(); }
    bool portrait() const { return portrait_ == 1; }

private:
    void Apply();
    int portrait_ = -1;  // unknown before the first frame
};

}  // namespace us::content
