#pragma once
// The engine module that advances every enabled animator once per frame, in the animation
// phase (after Update, before LateUpdate), in the order they were enabled.
#include <vector>

#include "engine/core/Engine.h"

namespace us {

class Animator;

class AnimationSystem final : public EngineSystem {
public:
    // Adds the system to the engine, or returns the one already there; the one entry point.
    // An animator being enabled installs it too.
    static AnimationSystem& Install(Engine& engine);
    // Null when none is installed or no engine exists.
    static AnimationSystem* Current();

    void Animate(float dt) override;

    int animatorCount() const { return count_; }

private:
    friend class Animator;
    void Add(Animator& a);
    void Remove(Animator& a);

    std::vector<Animator*> animators_;
    int count_ = 0;
    bool dirty_ = false;
};

}  // namespace us
