/*
 * Declares the scene object and defines its component templates. AddComponent builds a component,
 * works out its message table and frame hooks from the static type, and passes it to
 * AttachComponent, which takes ownership. Lookups compare types with dynamic_cast and climb or
 * descend through Transform links, while the free Find templates scan the engine's whole object
 * list. Pointers returned by lookups are borrowed; the objects keep their components.
 */
#pragma once
// A scene object: a name, a tag, a layer, an active flag, a transform and its components.
// Its scene owns it; create it with GameObject::Create or from a template (Resources).
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Transform.h"

namespace us {

class Scene;

class GameObject final : public Object {
public:
    // A new object in the active scene (or under `parent`, in its scene).
    static GameObject* Create(std::string name = "GameObject", Transform* parent = nullptr);
    ~GameObject() override;

    // Name and tag are compared afresh in each search, so a change here shows in the next Find or
    // FindWithTag.
    std::string name;
    std::string tag = "Untagged";
    int layer = 0;

    Transform* transform() const { return transform_; }
    Scene* scene() const { return scene_; }
    bool activeSelf() const { return activeSelf_; }
    // This flag, not activeSelf, decides whether messages and searches reach the object.
    bool activeInHierarchy() const { return activeInHierarchy_; }
    void SetActive(bool active);
    bool CompareTag(std::string_view t) const { return tag == t; }
    void SetLayerByName(std::string_view layerName);

    template <class T, class... Args>
    T* AddComponent(Args&&... args);

    template <class T>
    T* GetComponent() const;
    template <class T>
    void GetComponents(std::vector<T*>& out) const;
    template <class T>
    T* GetComponentInChildren(bool includeInactive = false) const;
    template <class T>
    std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const;
    template <class T>
    T* GetComponentInParent() const;
    template <class T>
    std::vector<T*> GetComponentsInParent(bool includeInactive = false) const;
    // The list as stored. The lookups test for null entries and skip those with DestroyRequested()
    // set, so code that walks it directly needs the same tests.
    const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

    // Named messages. Send: this object's components; upwards: also its parents';
    // broadcast: also its active descendants'. Returns the number of receivers.
    int SendMessage(std::string_view method, const MessageArg& arg = {},
                    SendMessageOptions options = SendMessageOptions::RequireReceiver);
    int SendMessageUpwards(std::string_view method, const MessageArg& arg = {},
                           SendMessageOptions options = SendMessageOptions::RequireReceiver);
    int BroadcastMessage(std::string_view method, const MessageArg& arg = {},
                         SendMessageOptions options = SendMessageOptions::RequireReceiver);

    // Active objects only, in the loaded scenes.
    static GameObject* Find(std::string_view name);
    static GameObject* FindWithTag(std::string_view tag);
    static std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag);

private:
    friend class Engine;
    friend class Scene;
    friend class Transform;
    // Private, so outside code has to use Create, which goes through the engine.
    GameObject() = default;
    void AttachComponent(std::unique_ptr<Component> c, const MessageTable* table, uint8_t hooks,
                         const char* typeName);
    int ReceiveHere(std::string_view method, const MessageArg& arg);

    // Kept in order of attachment, which is also the order of messages and of lookups.
    std::vector<std::unique_ptr<Component>> components_;
    // Broadcasts and the child lookups follow this without a null test, so it must be set before
    // they are used.
    Transform* transform_ = nullptr;
    Scene* scene_ = nullptr;
    bool activeSelf_ = true;
    bool activeInHierarchy_ = true;
};

// Finds the components of one type in the loaded scenes.
template <class T>
T* FindObjectOfType(bool includeInactive = false);
template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive = false);

// Destruction is deferred to the end of the frame (or `delay` scaled seconds later).
void Destroy(GameObject* obj, float delay = 0.0f);
void Destroy(Component* component, float delay = 0.0f);
// At once; for engine code and tests, never from inside a hook of the object itself.
void DestroyImmediate(GameObject* obj);
// Keeps a root object (and its children) across scene loads.
void DontDestroyOnLoad(GameObject* obj);

// ---- templates ----

namespace detail {
// Finds which frame hooks T overrides. When T merely inherits Update, &T::Update has the type void
// (Component::*)(); an override in T or in a class between them changes the class in that type. A
// type that overrides only Update thus gets the kUpdate bit alone.
template <class T>
constexpr uint8_t HooksOf() {
    uint8_t h = 0;
    if constexpr (!std::is_same_v<decltype(&T::Update), void (Component::*)()>) h |= HookBit(FrameHook::kUpdate);
    if constexpr (!std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>) h |= HookBit(FrameHook::kLateUpdate);
    if constexpr (!std::is_same_v<decltype(&T::FixedUpdate), void (Component::*)()>) h |= HookBit(FrameHook::kFixedUpdate);
    return h;
}
// Lets the templates below reach the object list without including Engine.h in this header.
std::vector<GameObject*> AllObjects();
}  // namespace detail

template <class T, class... Args>
T* GameObject::AddComponent(Args&&... args) {
    static_assert(std::is_base_of_v<Component, T>, "components derive from Component");
    // The constructor of T runs before the component is attached, so it cannot yet rely on its
    // owner.
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    // Saved first because the move leaves c empty. The result is a borrowed pointer.
    T* raw = c.get();
    AttachComponent(std::move(c), MessageTableOf<T>(), detail::HooksOf<T>(), typeid(T).name());
    return raw;
}

// Returns the first match in attachment order, or null. The cast also accepts classes derived from
// T, and a component whose destruction was requested no longer counts. Disabled components are
// still returned.
template <class T>
T* GameObject::GetComponent() const {
    for (auto& c : components_)
        if (c && !c->DestroyRequested())
            if (auto* t = dynamic_cast<T*>(c.get())) return t;
    return nullptr;
}

// Appends to `out` without clearing it; GetComponentsInParent relies on this to collect along the
// chain.
template <class T>
void GameObject::GetComponents(std::vector<T*>& out) const {
    for (auto& c : components_)
        if (c && !c->DestroyRequested())
            if (auto* t = dynamic_cast<T*>(c.get())) out.push_back(t);
}

// Searches depth first, starting with this object. With children A and B, and A1 under A, the
// order is this object, A, A1, B. Unless includeInactive is set, an inactive object hides its
// whole subtree.
template <class T>
T* GameObject::GetComponentInChildren(bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (T* t = GetComponent<T>()) return t;
    for (Transform* child : transform_->children())
        if (T* t = child->gameObject()->GetComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInChildren(bool includeInactive) const {
    std::vector<T*> out;
    if (!includeInactive && !activeInHierarchy_) return out;
    GetComponents<T>(out);
    for (Transform* child : transform_->children()) {
        auto sub = child->gameObject()->GetComponentsInChildren<T>(includeInactive);
        // Each child returns its full subtree as one block, which keeps the same depth-first order
        // as GetComponentInChildren.
        out.insert(out.end(), sub.begin(), sub.end());
    }
    return out;
}

template <class T>
T* GameObject::GetComponentInParent() const {
    // Starts at the object itself. An inactive object is skipped, but the climb goes on to its
    // parents.
    for (Transform* t = transform_; t; t = t->parent())
        if (t->gameObject()->activeInHierarchy())
            if (T* c = t->gameObject()->GetComponent<T>()) return c;
    return nullptr;
}

template <class T>
std::vector<T*> GameObject::GetComponentsInParent(bool includeInactive) const {
    std::vector<T*> out;
    for (Transform* t = transform_; t; t = t->parent())
        if (includeInactive || t->gameObject()->activeInHierarchy()) t->gameObject()->GetComponents<T>(out);
    return out;
}

// These shortcuts use gameObject_ without a test, so they work only after AttachComponent has set
// it, not in the component's constructor.
template <class T>
T* Component::GetComponent() const {
    return gameObject_->GetComponent<T>();
}
template <class T>
T* Component::GetComponentInChildren(bool includeInactive) const {
    return gameObject_->GetComponentInChildren<T>(includeInactive);
}
template <class T>
T* Component::GetComponentInParent() const {
    return gameObject_->GetComponentInParent<T>();
}

template <class T>
T* FindObjectOfType(bool includeInactive) {
    for (GameObject* g : detail::AllObjects())
        if (includeInactive || g->activeInHierarchy())
            if (T* c = g->GetComponent<T>())
                if (includeInactive || c->enabled()) return c;
    return nullptr;
}

// Without includeInactive a component must pass two tests: its object is active in the hierarchy
// and it is enabled itself.
template <class T>
std::vector<T*> FindObjectsOfType(bool includeInactive) {
    std::vector<T*> out;
    for (GameObject* g : detail::AllObjects()) {
        if (!includeInactive && !g->activeInHierarchy()) continue;
        // Collected apart so that disabled components can be dropped before they reach the result.
        std::vector<T*> here;
        g->GetComponents<T>(here);
        for (T* c : here)
            if (includeInactive || c->enabled()) out.push_back(c);
    }
    return out;
}

}  // namespace us
