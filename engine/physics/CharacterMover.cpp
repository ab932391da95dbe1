#include "engine/physics/CharacterMover.h"

#include "engine/core/Transform.h"

namespace us {

void CharacterMover::Move(Vec3 displacement) {
    transform()->SetPosition(transform()->position() + displacement);
}

}  // namespace us
