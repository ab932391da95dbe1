#pragma once
// Pictures by name ("shop/GRENADE", "weapons/sniper"): content registers a painter for each
// name once; the first Load paints it and later loads share that picture.
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/render/Texture2D.h"

namespace us {

class SpriteRegistry {
public:
    using Painter = std::function<std::shared_ptr<Texture2D>()>;

    static void Register(std::string name, Painter painter);
    static bool Exists(std::string_view name);
    // Null, with one warning line per name, when nothing is registered under `name`.
    static std::shared_ptr<Sprite> Load(std::string_view name);
    static std::vector<std::string> Names();
    // Forgets every painter and picture; for tests.
    static void Clear();
};

}  // namespace us
