/*
 * Gives each Object a slot on construction and takes it back on destruction, raising the slot's
 * version so that old handles stop resolving.
 */
#include "engine/core/Object.h"

#include <atomic>
#include <vector>

namespace us {
namespace {

// Objects live on the main thread only, so the table needs no lock.
struct Table {
    std::vector<ObjectTable::Slot> slots{ObjectTable::Slot{}};
    std::vector<uint32_t> free;
    int live = 0;
};

Table& T() {
    static Table table;
    return table;
}

std::atomic<int> nextInstanceId{1};

}  // namespace

ObjectTable::Id ObjectTable::Register(Object* obj) {
    auto& t = T();
    uint32_t index;
    if (!t.free.empty()) {
        index = t.free.back();
        t.free.pop_back();
    } else {
        index = uint32_t(t.slots.size());
        t.slots.push_back({});
        // Growth may move the vector's storage, so the pointer and size that Resolve reads are
        // refreshed here; reusing a free slot moves nothing.
        slots_ = t.slots.data();
        size_ = uint32_t(t.slots.size());
    }
    t.slots[index].ptr = obj;
    ++t.live;
    return {index, t.slots[index].version};
}

void ObjectTable::Release(Id id) {
    auto& t = T();
    if (id.index == 0 || id.index >= t.slots.size()) return;
    ObjectTable::Slot& s = t.slots[id.index];
    if (s.version != id.version) return;
    s.ptr = nullptr;
    // Releasing {3, 1} takes slot 3 to version 2, so old handles read as empty; a wrap to 0 is
    // skipped.
    if (++s.version == 0) s.version = 1;
    t.free.push_back(id.index);
    --t.live;
}

int ObjectTable::LiveCount() {
    return T().live;
}

Object::Object() : handle_(ObjectTable::Register(this)), instanceId_(nextInstanceId++) {}

Object::~Object() {
    // Runs after the derived destructors, so handles still resolve during those.
    ObjectTable::Release(handle_);
}

}  // namespace us
