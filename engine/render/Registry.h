#pragma once
// The live instances of one component kind (cameras, lights, renderers, particle systems),
// kept by the components themselves so queries work with or without a render system.
#include <algorithm>
#include <vector>

namespace us {

template <class T>
class Registry {
public:
    static void Add(T* t) {
        auto& l = List();
        if (std::find(l.begin(), l.end(), t) == l.end()) l.push_back(t);
    }
    static void Remove(T* t) {
        auto& l = List();
        l.erase(std::remove(l.begin(), l.end(), t), l.end());
    }
    static const std::vector<T*>& All() { return List(); }

private:
    static std::vector<T*>& List() {
        static std::vector<T*> list;
        return list;
    }
};

}  // namespace us
