#pragma once
// Turns the touching pairs of each physics step into trigger enter, stay and exit and
// collision enter callbacks, by comparing them with the pairs of the step before.
// A pair whose collider was disabled or left the world raises exit at the next step;
// a destroyed collider raises nothing more.
#include <cstdint>
#include <vector>

#include "engine/core/Object.h"
#include "engine/physics/Collision.h"

class btCollisionDispatcher;
class btPersistentManifold;

namespace us {

class Collider;

class ContactEvents {
public:
    void Process(btCollisionDispatcher& dispatcher);
    int touchingPairs() const { return int(previous_.size()); }

private:
    struct Pair {
        uint64_t key;
        Ref<Collider> a, b;
        bool trigger;
        btPersistentManifold* manifold;
        bool aIsBody0;
    };
    enum class Type { Enter, Stay, Exit, CollisionEnter };
    struct Event {
        Type type;
        Ref<Collider> a, b;
        int collisionIndex;
    };
    void BuildCollisions(const Pair& p);
    void Deliver();

    std::vector<Pair> previous_, current_;
    std::vector<Event> events_;
    // Collisions as seen from a, then from b, for each collision enter.
    std::vector<Collision> collisions_;
};

}  // namespace us
