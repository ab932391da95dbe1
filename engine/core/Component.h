#pragma once
// A component: a plain class attached to a scene object, called by the engine at fixed points
// of the object's life. Override the hooks you need, as public members. Update, LateUpdate and
// FixedUpdate are opt-in: only classes that override them are scheduled, so idle components
// cost nothing per frame. Within one hook, components run in the order they were enabled (a
// component enabled again goes to the back), whatever their objects or classes; so on one
// object, components added together run in the order they were added.
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "engine/core/FrameHook.h"
#include "engine/core/Messages.h"
#include "engine/core/Object.h"
#include "engine/core/Routine.h"

namespace us {

class GameObject;
class Transform;
class Collider;
struct Collision;

class Component : public Object {
public:
    ~Component() override = default;

    GameObject* gameObject() const { return gameObject_; }
    Transform* transform() const;
    const std::string& name() const;
    const std::string& tag() const;
    bool CompareTag(std::string_view t) const;

    bool enabled() const { return enabled_; }
    void SetEnabled(bool on);
    bool isActiveAndEnabled() const;
    bool Started() const { return started_; }

    // Life cycle.
    virtual void Awake() {}
    virtual void OnEnable() {}
    virtual void Start() {}
    virtual void Update() {}
    virtual void LateUpdate() {}
    virtual void FixedUpdate() {}
    virtual void OnDisable() {}
    virtual void OnDestroy() {}
    // Contacts (physics), particles, visibility (rendering), IK (animation).
    virtual void OnTriggerEnter(Collider&) {}
    virtual void OnTriggerStay(Collider&) {}
    virtual void OnTriggerExit(Collider&) {}
    virtual void OnCollisionEnter(const Collision&) {}
    virtual void OnParticleCollision(GameObject&) {}
    virtual void OnBecameVisible() {}
    virtual void OnBecameInvisible() {}
    virtual void OnAnimatorIK(int /*layer*/) {}

    // Routines owned by this component.
    RoutineHandle StartRoutine(Routine routine);
    // Errors are caught and logged; `done` gets the error text, or nothing on success.
    RoutineHandle StartGuardedRoutine(Routine routine,
                                      std::function<void(const std::optional<std::string>&)> done);
    void StopRoutine(RoutineHandle handle);
    void StopAllRoutines();

    // Delayed calls by name (scaled seconds) of this component's own message receivers.
    void Invoke(std::string_view method, float delay);
    void InvokeRepeating(std::string_view method, float delay, float rate);
    void CancelInvoke();
    void CancelInvoke(std::string_view method);
    bool IsInvoking(std::string_view method) const;

    // Named message to this component alone; false when it has no such receiver.
    bool ReceiveMessage(std::string_view method, const MessageArg& arg);

    template <class T>
    T* GetComponent() const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;

    uint8_t Hooks() const { return hooks_; }

private:
    friend class GameObject;
    friend class Engine;
    GameObject* gameObject_ = nullptr;
    const MessageTable* messages_ = nullptr;
    const char* typeName_ = "";
    uint8_t hooks_ = 0;
    bool enabled_ = true;
    bool awoken_ = false;
    bool started_ = false;
    bool live_ = false;  // enabled and active in hierarchy, OnEnable called
    int listSlot_[kFrameHookCount] = {-1, -1, -1};
    int startSlot_ = -1;
};

}  // namespace us
