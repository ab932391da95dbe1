/*
 * Keeps the list of animators to advance each frame; each one stores its own slot, so removal only
 * blanks an entry, and the gaps are closed at the end of a pass.
 */
#include "engine/animation/AnimationSystem.h"

#include <algorithm>

#include "engine/animation/Animator.h"

namespace us {

AnimationSystem& AnimationSystem::Install(Engine& engine) {
    if (AnimationSystem* s = engine.GetSystem<AnimationSystem>()) return *s;
    return *engine.AddSystem<AnimationSystem>(SystemSlot::kAnimation);
}

AnimationSystem* AnimationSystem::Current() {
    return Engine::Exists() ? Engine::Get().GetSystem<AnimationSystem>() : nullptr;
}

void AnimationSystem::Add(Animator& a) {
    if (a.systemSlot_ >= 0) return;
    a.systemSlot_ = int(animators_.size());
    animators_.push_back(&a);
    ++count_;
}

void AnimationSystem::Remove(Animator& a) {
    if (a.systemSlot_ < 0) return;
    // Blanked, not erased, so a removal during the pass moves no other animator past the loop
    // index.
    animators_[size_t(a.systemSlot_)] = nullptr;
    a.systemSlot_ = -1;
    --count_;
    dirty_ = true;
}

void AnimationSystem::Animate(float dt) {
    // Animators enabled during the pass wait for the next frame; those disabled are skipped.
    size_t n = animators_.size();
    for (size_t i = 0; i < n; ++i)
        if (Animator* a = animators_[i]) a->Advance(dt);
    if (!dirty_) return;
    std::erase(animators_, nullptr);
    // Slots must match positions again, or a later Remove would blank another animator's entry.
    for (size_t i = 0; i < animators_.size(); ++i)
        animators_[i]->systemSlot_ = int(i);
    dirty_ = false;
}

}  // namespace us
