/*
 * Connects an agent's component lifecycle and movement requests to the NavigationSystem, which as
 * a friend reads and writes the agent's private state. OnEnable goes through Install; the other
 * methods use Current and do nothing on the system's side when it is null.
 */
#include "engine/navigation/NavMeshAgent.h"

#include "engine/core/Engine.h"
#include "engine/core/Transform.h"
#include "engine/navigation/NavigationSystem.h"

namespace us {

NavMeshAgent::NavMeshAgent() = default;

NavMeshAgent::~NavMeshAgent() {
    if (registered_)
        if (NavigationSystem* s = NavigationSystem::Current()) s->Remove(*this);
}

void NavMeshAgent::OnEnable() {
    if (Engine::Exists()) NavigationSystem::Install(Engine::Get()).Add(*this);
}

void NavMeshAgent::OnDisable() {
    if (NavigationSystem* s = NavigationSystem::Current()) s->Remove(*this);
}

bool NavMeshAgent::SetDestination(Vec3 target) {
    // Remembered while disabled too: the agent heads there once it is enabled.
    request_ = target;
    wantsPath_ = true;
    NavigationSystem* s = NavigationSystem::Current();
    if (!s || !registered_) return false;
    s->RequestDestination(*this);
    // Read after the request, so the answer reflects any state it changed; a negative crowdIndex_
    // counts as failure.
    return pathStatus_ != NavMeshPathStatus::PathInvalid && crowdIndex_ >= 0;
}

void NavMeshAgent::ResetPath() {
    if (NavigationSystem* s = NavigationSystem::Current()) s->ResetPath(*this);
}

bool NavMeshAgent::Warp(Vec3 position) {
    NavigationSystem* s = NavigationSystem::Current();
    if (!s || crowdIndex_ < 0) return false;
    return s->Warp(*this, position);
}

}  // namespace us
