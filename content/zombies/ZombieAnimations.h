#pragma once
// The zombies' animation controller: idle, a shambling walk, a sprint, three swipes, the hit
// reactions, a crawl, and on a layer of their own the two burning deaths and a crawler's.
#include <memory>

#include "engine/animation/AnimatorController.h"

namespace us::content {

std::shared_ptr<AnimatorController> ZombieController();

}  // namespace us::content
