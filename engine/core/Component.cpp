/*
 * Passes a component's calls on to the object that holds it or to the one Engine. Enabling goes
 * through the engine's life cycle; routines and delayed calls go to its scheduler with this
 * component as their owner. The calls need gameObject_ to be set or an Engine to exist, since
 * Engine::Get aborts without one.
 */
#include "engine/core/Component.h"

#include "engine/core/Engine.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"

namespace us {

Transform* Component::transform() const {
    return gameObject_->transform();
}
const std::string& Component::name() const {
    return gameObject_->name;
}
const std::string& Component::tag() const {
    return gameObject_->tag;
}
bool Component::CompareTag(std::string_view t) const {
    return gameObject_->tag == t;
}

void Component::SetEnabled(bool on) {
    Engine::Get().SetEnabled(*this, on);
}

bool Component::isActiveAndEnabled() const {
    // Worked out from the flags, not from live_, so it can be true during a build that still holds
    // back Awake and OnEnable.
    return enabled_ && gameObject_->activeInHierarchy();
}

RoutineHandle Component::StartRoutine(Routine routine) {
    return Engine::Get().scheduler().Start(*this, std::move(routine), false, {});
}

RoutineHandle Component::StartGuardedRoutine(Routine routine,
                                             std::function<void(const std::optional<std::string>&)> done) {
    return Engine::Get().scheduler().Start(*this, std::move(routine), true, std::move(done));
}

void Component::StopRoutine(RoutineHandle handle) {
    Engine::Get().scheduler().Stop(handle);
}
void Component::StopAllRoutines() {
    Engine::Get().scheduler().StopAll(*this);
}

void Component::Invoke(std::string_view method, float delay) {
    // The due time is absolute: at time 10 a delay of 2 gives 12.
    Engine::Get().scheduler().Invoke(*this, std::string(method), Time::time() + delay, 0);
}

void Component::InvokeRepeating(std::string_view method, float delay, float rate) {
    Engine::Get().scheduler().Invoke(*this, std::string(method), Time::time() + delay, rate);
}

void Component::CancelInvoke() {
    Engine::Get().scheduler().CancelInvoke(*this, {});
}

void Component::CancelInvoke(std::string_view method) {
    // Keeps an empty name apart from the overload without arguments, which passes {} to the
    // scheduler.
    if (method.empty()) return;
    Engine::Get().scheduler().CancelInvoke(*this, method);
}

bool Component::IsInvoking(std::string_view method) const {
    return Engine::Get().scheduler().IsInvoking(*this, method);
}

bool Component::ReceiveMessage(std::string_view method, const MessageArg& arg) {
    if (!messages_) return false;
    const MessageTable::Handler* h = messages_->Find(method);
    if (!h) return false;
    // A missing receiver fails silently; a rejected argument is logged.
    if (!(*h)(*this, arg)) {
        Log::Error("Message " + std::string(method) + " on '" + gameObject_->name +
                   "' was sent an argument of the wrong type");
        return false;
    }
    return true;
}

}  // namespace us
