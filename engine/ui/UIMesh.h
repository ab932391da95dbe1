#pragma once
// Collects the triangles of the UI in drawing order, starting a new batch whenever the
// texture changes.
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/RenderFrame.h"

namespace us {

class UIMesh {
public:
    explicit UIMesh(std::vector<SpriteBatch>& out) : out_(out) {}
    // Screen pixels per local unit of the canvas being drawn (1 on world canvases), for
    // graphics that rasterise at their size on the screen.
    float pixelsPerUnit = 1.0f;
    // A quad of local corners `min`..`max` under `toWorld`.
    void Quad(const Mat4& toWorld, Vec2 min, Vec2 max, Vec2 uvMin, Vec2 uvMax, Color color,
              const std::shared_ptr<Texture2D>& texture);
    void Triangle(const Mat4& toWorld, Vec2 a, Vec2 b, Vec2 c, Color color);

private:
    SpriteBatch& BatchFor(const std::shared_ptr<Texture2D>& texture);
    std::vector<SpriteBatch>& out_;
};

}  // namespace us
