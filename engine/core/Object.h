#pragma once
// Base of everything in a scene (objects and components), and the weak handle `Ref<T>`.
// A handle is a slot index plus a version: it reads as empty once the target is destroyed,
// so "if the source still exists" is `if (source)`. Resolve it at each use; never keep the
// raw pointer past the current call.
#include <cstdint>
#include <type_traits>

namespace us {

class Object;

class ObjectTable {
public:
    struct Id {
        uint32_t index = 0;
        uint32_t version = 0;  // 0 never names a live object
    };
    struct Slot {
        Object* ptr = nullptr;
        uint32_t version = 1;
    };
    static Id Register(Object* obj);
    static void Release(Id id);
    // Inline, as every use of a Ref resolves it: thousands of times a frame.
    static Object* Resolve(Id id) {
        if (id.index == 0 || id.index >= size_) return nullptr;
        const Slot& s = slots_[id.index];
        return s.version == id.version ? s.ptr : nullptr;
    }
    static int LiveCount();

private:
    // The table's slots as Register last left them; slot 0 is never used.
    static inline const Slot* slots_ = nullptr;
    static inline uint32_t size_ = 0;
};

class Object {
public:
    Object();
    virtual ~Object();
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    int GetInstanceID() const { return instanceId_; }
    ObjectTable::Id HandleId() const { return handle_; }
    // True from the moment Destroy was asked for until the object is gone.
    bool DestroyRequested() const { return destroyRequested_; }

protected:
    friend class World;
    bool destroyRequested_ = false;

private:
    ObjectTable::Id handle_;
    int instanceId_;
};

template <class T>
class Ref {
public:
    Ref() = default;
    Ref(std::nullptr_t) {}
    Ref(T* target) {
        if (target) id_ = static_cast<const Object*>(target)->HandleId();
    }
    template <class U>
    requires std::is_convertible_v<U*, T*> Ref(const Ref<U>& other) : Ref(other.get()) {}

    T* get() const { return static_cast<T*>(ObjectTable::Resolve(id_)); }
    T* operator->() const { return get(); }
    T& operator*() const { return *get(); }
    explicit operator bool() const { return get() != nullptr; }
    // Same target, even if both are gone.
    bool operator==(const Ref& o) const { return id_.index == o.id_.index && id_.version == o.id_.version; }
    bool operator==(const T* p) const { return get() == p; }
    void Reset() { id_ = {}; }
    ObjectTable::Id Id() const { return id_; }

private:
    ObjectTable::Id id_;
};

}  // namespace us
