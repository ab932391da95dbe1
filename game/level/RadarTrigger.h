#pragma once
// A relay that hands the contacts of its trigger volume to whoever subscribed, so a
// component can sense through a volume on another object.
#include <functional>

#include "engine/core/Core.h"

namespace us {

class RadarTrigger : public Component {
public:
    using Handler = std::function<void(Collider&)>;
    Handler triggerEnter, triggerExit;

    void OnTriggerEnter(Collider& other) override {
        if (triggerEnter) triggerEnter(other);
    }
    void OnTriggerExit(Collider& other) override {
        if (triggerExit) triggerExit(other);
    }
};

}  // namespace us
