#pragma once
// The surface kind of a piece of scenery, which picks the effect and sound of a bullet hit.
#include "engine/core/Core.h"

namespace us {

enum class MaterialTypeEnum { Plaster = 0, Metall, Folliage, Rock, Wood, Brick, Concrete, Dirt, Glass, Water };

const char* MaterialName(MaterialTypeEnum m);

class MaterialType : public Component {
public:
    MaterialTypeEnum TypeOfMaterial = MaterialTypeEnum::Plaster;
};

}  // namespace us
