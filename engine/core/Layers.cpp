/*
 * Keeps one program-wide table of layer names and turns names into indices or bit masks. The table
 * is filled with defaults on first use, and renaming changes what later lookups find. It has no
 * lock, so renaming must not overlap with lookups on another thread.
 */
#include "engine/core/Layers.h"

#include <array>

namespace us {
namespace {

std::array<std::string, LayerMask::kCount> Defaults() {
    std::array<std::string, LayerMask::kCount> n{};
    n[0] = "Default";
    n[1] = "TransparentFX";
    n[2] = "Ignore Raycast";
    n[4] = "Water";
    n[5] = "UI";
    n[8] = "Player";
    n[9] = "Enemy";
    n[10] = "noCollision";
    n[11] = "radarTrigger";
    n[12] = "enemyStrike";
    return n;
}

std::array<std::string, LayerMask::kCount>& Names() {
    static std::array<std::string, LayerMask::kCount> names = Defaults();
    return names;
}

}  // namespace

int LayerMask::NameToLayer(std::string_view name) {
    // Unnamed slots hold empty strings, so without this test an empty name would match the first
    // of them, slot 3 by default.
    if (name.empty()) return -1;
    for (int i = 0; i < kCount; ++i)
        if (Names()[size_t(i)] == name) return i;
    return -1;
}

std::string LayerMask::LayerToName(int layer) {
    if (layer < 0 || layer >= kCount) return {};
    return Names()[size_t(layer)];
}

int LayerMask::GetMask(std::initializer_list<std::string_view> names) {
    int mask = 0;
    for (auto n : names) {
        int l = NameToLayer(n);
        // "Water" and "UI" give 16 | 32 = 48. The shift is unsigned so that layer 31 can use the
        // top bit.
        if (l >= 0) mask |= int(1u << l);
    }
    return mask;
}

void LayerMask::SetLayerName(int layer, std::string name) {
    if (layer >= 0 && layer < kCount) Names()[size_t(layer)] = std::move(name);
}

void LayerMask::ResetNames() {
    Names() = Defaults();
}

}  // namespace us
