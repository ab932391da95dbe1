/*
 * Keeps an obstacle's entry in the navigation system in step with its enabled state, and takes it
 * out on destruction if it is still registered.
 */
#include "engine/navigation/NavMeshObstacle.h"

#include "engine/core/Engine.h"
#include "engine/navigation/NavigationSystem.h"

namespace us {

NavMeshObstacle::NavMeshObstacle() = default;

NavMeshObstacle::~NavMeshObstacle() {
    if (registered_)
        if (NavigationSystem* s = NavigationSystem::Current()) s->Remove(*this);
}

void NavMeshObstacle::OnEnable() {
    if (Engine::Exists()) NavigationSystem::Install(Engine::Get()).Add(*this);
}

void NavMeshObstacle::OnDisable() {
    if (NavigationSystem* s = NavigationSystem::Current()) s->Remove(*this);
}

}  // namespace us
