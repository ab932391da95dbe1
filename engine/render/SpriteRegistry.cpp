/*
 * Maps each name to its painter and, once painted, its sprite; the maps are shared by the whole
 * process and take no lock.
 */
#include "engine/render/SpriteRegistry.h"

#include <map>
#include <set>

#include "engine/core/Log.h"

namespace us {
namespace {

struct Entry {
    SpriteRegistry::Painter painter;
    std::shared_ptr<Sprite> sprite;
};

// Made at first use, so a Register from another file's static initialiser finds it ready.
std::map<std::string, Entry, std::less<>>& Entries() {
    static std::map<std::string, Entry, std::less<>> entries;
    return entries;
}

std::set<std::string, std::less<>>& Warned() {
    static std::set<std::string, std::less<>> warned;
    return warned;
}

}  // namespace

void SpriteRegistry::Register(std::string name, Painter painter) {
    // Registering a name again replaces its painter and drops the painted sprite; the next Load
    // paints anew.
    Entries()[std::move(name)] = Entry{std::move(painter), nullptr};
}

bool SpriteRegistry::Exists(std::string_view name) {
    return Entries().count(name) > 0;
}

std::shared_ptr<Sprite> SpriteRegistry::Load(std::string_view name) {
    auto it = Entries().find(name);
    if (it == Entries().end()) {
        if (Warned().insert(std::string(name)).second)
            Log::Warning("No picture named " + std::string(name));
        return nullptr;
    }
    if (!it->second.sprite) {
        std::shared_ptr<Texture2D> tex = it->second.painter ? it->second.painter() : nullptr;
        // A missing painter or a null texture leaves the entry empty, so the next Load tries
        // again.
        if (!tex) return nullptr;
        it->second.sprite = Sprite::Create(std::move(tex));
    }
    return it->second.sprite;
}

std::vector<std::string> SpriteRegistry::Names() {
    std::vector<std::string> out;
    for (const auto& [name, e] : Entries())
        out.push_back(name);
    return out;
}

void SpriteRegistry::Clear() {
    Entries().clear();
    Warned().clear();
}

}  // namespace us
