#pragma once
// Collects the triangles of the UI in drawing order, starting a new batch whenever the
// texture changes.
#include <memory>
#include <optional>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/RenderFrame.h"
#include "engine/ui/RectTransform.h"

namespace us {

class UIMesh {
public:
    explicit UIMesh(std::vector<SpriteBatch>& out) : out_(out) {}
    // Screen pixels per local unit of the canvas being drawn (1 on world canvases), for
    // graphics that rasterise at their size on the screen.
    float pixelsPerUnit = 1.0f;
    // World box outside of which nothing is drawn (a scroll view's window); quads that are
    // not rotated are cut at its edges, others are kept or dropped whole.
    std::optional<UIRect> clip;
    // Vertices to make room for in each new batch, by its place in the output (optional).
    const std::vector<size_t>* reserve = nullptr;
    // A quad of local corners `min`..`max` under `toWorld`.
    void Quad(const Mat4& toWorld, Vec2 min, Vec2 max, Vec2 uvMin, Vec2 uvMax, Color color,
              const std::shared_ptr<Texture2D>& texture);
    void Triangle(const Mat4& toWorld, Vec2 a, Vec2 b, Vec2 c, Color color);
    // A triangle of a texture, each corner with its texture coordinate.
    void Triangle(const Mat4& toWorld, const Vec2 (&corners)[3], const Vec2 (&uvs)[3], Color color,
                  const std::shared_ptr<Texture2D>& texture);

    // Vertices of one texture, in drawing order.
    struct Run {
        std::shared_ptr<Texture2D> texture;
        uint32_t count = 0;
    };
    // Triangles as drawn once, to be added again as they were.
    struct Kept {
        std::vector<Run> runs;
        std::vector<SpriteVertex> vertices;
    };
    // Where the next triangles go.
    struct Mark {
        size_t batches = 0, vertices = 0;
    };
    Mark Here() const;
    // What was added since `from`, into `kept`.
    void KeepSince(Mark from, Kept& kept) const;
    // Adds kept triangles, batched as if drawn anew.
    void Add(const Kept& kept);

private:
    SpriteBatch& BatchFor(const std::shared_ptr<Texture2D>& texture);
    std::vector<SpriteBatch>& out_;
};

}  // namespace us
