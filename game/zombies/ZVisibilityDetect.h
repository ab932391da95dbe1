#pragma once
// On a zombie's renderer: counts the zombies some camera sees into
// ZSpawner::zombiesTotalInViewport.
#include "engine/core/Core.h"

namespace us {

class ZVisibilityDetect : public Component {
public:
    void OnBecameVisible() override;
    void OnBecameInvisible() override;
    void OnDisable() override;

private:
    void Count(int step);
    bool counted_ = false;
};

}  // namespace us
