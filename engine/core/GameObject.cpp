/*
 * Carries out the non-template side of scene objects. Creation, activation and destruction are
 * handed to the Engine singleton, while named messages and searches run here. Each kind of send
 * ends in ReceiveHere, which asks the components of one object and returns how many received; the
 * kinds differ only in which objects they visit. Searches walk the engine's object list and pass
 * over objects that are inactive in the hierarchy.
 */
#include "engine/core/GameObject.h"

#include "engine/core/Engine.h"
#include "engine/core/Layers.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"

namespace us {

GameObject* GameObject::Create(std::string name, Transform* parent) {
    return Engine::Get().CreateObject(std::move(name), parent);
}

GameObject::~GameObject() = default;

void GameObject::SetActive(bool active) {
    Engine::Get().SetActive(*this, active);
}

void GameObject::SetLayerByName(std::string_view layerName) {
    // An unknown or empty name gives -1, so the object keeps its old layer and an error is logged.
    int l = LayerMask::NameToLayer(layerName);
    if (l < 0) {
        Log::Error("No layer named '" + std::string(layerName) + "'");
        return;
    }
    layer = l;
}

void GameObject::AttachComponent(std::unique_ptr<Component> c, const MessageTable* table, uint8_t hooks,
                                 const char* typeName) {
    // Taken before the pointer is moved away. The component stays at its heap address, so the
    // reference also holds when components_ grows.
    Component& ref = *c;
    ref.gameObject_ = this;
    ref.messages_ = table;
    ref.hooks_ = hooks;
    ref.typeName_ = typeName;
    components_.push_back(std::move(c));
    // Comes last so that the engine sees a component that already has its owner, message table and
    // hook bits and is in the list.
    Engine::Get().OnComponentAttached(ref);
}

int GameObject::ReceiveHere(std::string_view method, const MessageArg& arg) {
    // Tested once on entry: a receiver that deactivates the object does not keep the message from
    // the components after it.
    if (!activeInHierarchy_) return 0;
    int n = 0;
    // By index: a receiver may add components.
    for (size_t i = 0; i < components_.size(); ++i)
        if (Component* c = components_[i].get()) n += c->ReceiveMessage(method, arg);
    return n;
}

static void NoReceiver(int n, std::string_view method, SendMessageOptions options) {
    // Callers pass the total of the whole walk, so a broadcast that nobody receives logs one
    // error, not one for each object.
    if (n == 0 && options == SendMessageOptions::RequireReceiver)
        Log::Error("SendMessage " + std::string(method) + " has no receiver!");
}

int GameObject::SendMessage(std::string_view method, const MessageArg& arg, SendMessageOptions options) {
    int n = ReceiveHere(method, arg);
    NoReceiver(n, method, options);
    return n;
}

int GameObject::SendMessageUpwards(std::string_view method, const MessageArg& arg,
                                   SendMessageOptions options) {
    int n = 0;
    // An inactive object adds 0 but does not end the climb. The parent is read after the receivers
    // have run, so reparenting in a receiver changes the rest of the path.
    for (Transform* t = transform_; t; t = t->parent())
        n += t->gameObject()->ReceiveHere(method, arg);
    NoReceiver(n, method, options);
    return n;
}

int GameObject::BroadcastMessage(std::string_view method, const MessageArg& arg, SendMessageOptions options) {
    // The lambda gets itself as a parameter because it cannot call itself by name. An inactive
    // object cuts off its whole subtree.
    auto walk = [&](auto& self, GameObject& g) -> int {
        if (!g.activeInHierarchy_) return 0;
        int n = g.ReceiveHere(method, arg);
        // Snapshot: a receiver may reparent or create children.
        std::vector<Ref<GameObject>> kids;
        // Gathered after the object's own components have run, so children they have just added
        // are visited too.
        for (Transform* c : g.transform_->children())
            kids.emplace_back(c->gameObject());
        for (auto& k : kids)
            if (k) n += self(self, *k);
        return n;
    };
    int n = walk(walk, *this);
    NoReceiver(n, method, options);
    return n;
}

GameObject* GameObject::Find(std::string_view name) {
    // The first match in the order of the engine's list wins when names repeat.
    for (GameObject* g : Engine::Get().AllObjects())
        if (g->activeInHierarchy_ && g->name == name) return g;
    return nullptr;
}

GameObject* GameObject::FindWithTag(std::string_view tag) {
    for (GameObject* g : Engine::Get().AllObjects())
        if (g->activeInHierarchy_ && g->tag == tag) return g;
    return nullptr;
}

std::vector<GameObject*> GameObject::FindGameObjectsWithTag(std::string_view tag) {
    std::vector<GameObject*> out;
    for (GameObject* g : Engine::Get().AllObjects())
        if (g->activeInHierarchy_ && g->tag == tag) out.push_back(g);
    return out;
}

namespace detail {
std::vector<GameObject*> AllObjects() {
    return Engine::Get().AllObjects();
}
}  // namespace detail

void Destroy(GameObject* obj, float delay) {
    if (!obj) return;
    // The scheduler takes an absolute time: at time 10 a delay of 2.5 becomes 12.5. A zero or
    // negative delay goes to RequestDestroy instead.
    if (delay > 0)
        Engine::Get().scheduler().DestroyLater(*obj, Time::time() + delay, true);
    else
        Engine::Get().RequestDestroy(*obj);
}

void Destroy(Component* component, float delay) {
    if (!component) return;
    if (delay > 0)
        Engine::Get().scheduler().DestroyLater(*component, Time::time() + delay, false);
    else
        Engine::Get().RequestDestroy(*component);
}

void DestroyImmediate(GameObject* obj) {
    if (obj) Engine::Get().DestroyNow(*obj);
}

void DontDestroyOnLoad(GameObject* obj) {
    if (obj) Engine::Get().KeepOnLoad(*obj);
}

}  // namespace us
