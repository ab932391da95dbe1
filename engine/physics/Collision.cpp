/*
 * Resolves the other collider of a contact to its object or transform, or null once that collider
 * is gone.
 */
#include "engine/physics/Collision.h"

#include "engine/physics/Collider.h"

namespace us {

GameObject* Collision::gameObject() const {
    Collider* c = collider.get();
    return c ? c->gameObject() : nullptr;
}

Transform* Collision::transform() const {
    Collider* c = collider.get();
    return c ? c->transform() : nullptr;
}

}  // namespace us
