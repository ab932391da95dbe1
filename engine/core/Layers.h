#pragma once
// The 32 named layers. Content may rename the free ones; the game finds layers by name.
#include <initializer_list>
#include <string>
#include <string_view>

namespace us {

class LayerMask {
public:
    static constexpr int kCount = 32;
    // -1 for an unknown name.
    static int NameToLayer(std::string_view name);
    static std::string LayerToName(int layer);
    // Mask of the named layers; unknown names add nothing.
    static int GetMask(std::initializer_list<std::string_view> names);
    static void SetLayerName(int layer, std::string name);
    static void ResetNames();
    static constexpr int kEverything = ~0;
};

}  // namespace us
