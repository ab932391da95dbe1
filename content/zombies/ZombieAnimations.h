#pragma once
// The zombies' animation controller: idle, a shambling walk, a sprint, three swipes, the hit
// reactions, a crawl, and the burning states the fire will use.
#include <memory>

#include "engine/animation/AnimatorController.h"

namespace us::content {

std::shared_ptr<AnimatorController> ZombieController();

}  // namespace us::content
