#pragma once
// A border for a UI graphic: copies of the graphic on the same object, shifted by
// ±effectDistance and drawn behind it in effectColor.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/UIStructure.h"

namespace us {

class Outline : public Component {
public:
    Color effectColor{0, 0, 0, 0.5f};
    Vec2 effectDistance{1, -1};

    void OnEnable() override { ui::StructureChanged(); }
    void OnDisable() override { ui::StructureChanged(); }
};

}  // namespace us
