#pragma once
// A component that writes each hook it receives to a shared journal, for frame-order tests.
#include <string>
#include <vector>

#include "engine/core/Core.h"

namespace us::test {

struct Journal {
    std::vector<std::string> lines;
    void Add(const std::string& who, const std::string& what) {
        lines.push_back(who + "." + what + "@" + std::to_string(Time::frameCount()));
    }
    // Lines of one component, without the frame stamps' owner prefix.
    std::vector<std::string> Of(const std::string& who) const {
        std::vector<std::string> out;
        for (auto& l : lines)
            if (l.rfind(who + ".", 0) == 0) out.push_back(l.substr(who.size() + 1));
        return out;
    }
    int Count(const std::string& line) const {
        int n = 0;
        for (auto& l : lines)
            n += l == line;
        return n;
    }
};

class Recorder : public Component {
public:
    Journal* journal = nullptr;
    std::string id;
    bool recordFixed = true;

    void Awake() override { Note("Awake"); }
    void OnEnable() override { Note("OnEnable"); }
    void Start() override { Note("Start"); }
    void Update() override { Note("Update"); }
    void LateUpdate() override { Note("LateUpdate"); }
    void FixedUpdate() override {
        if (recordFixed) Note("FixedUpdate");
    }
    void OnDisable() override { Note("OnDisable"); }
    void OnDestroy() override { Note("OnDestroy"); }

private:
    void Note(const std::string& what) {
        if (journal) journal->Add(id.empty() ? gameObject()->name : id, what);
    }
};

// Makes an object with a recorder whose designer values are set before Awake.
inline Recorder* MakeRecorder(Journal& j, const std::string& name, Transform* parent = nullptr) {
    BuildScope scope;
    GameObject* go = GameObject::Create(name, parent);
    auto* r = go->AddComponent<Recorder>();
    r->journal = &j;
    return r;
}

}  // namespace us::test
