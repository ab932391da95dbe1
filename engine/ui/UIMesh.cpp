#include "engine/ui/UIMesh.h"

namespace us {

SpriteBatch& UIMesh::BatchFor(const std::shared_ptr<Texture2D>& texture) {
    if (out_.empty() || out_.back().texture != texture) out_.push_back(SpriteBatch{texture, {}});
    return out_.back();
}

void UIMesh::Quad(const Mat4& m, Vec2 mn, Vec2 mx, Vec2 uv0, Vec2 uv1, Color c,
                  const std::shared_ptr<Texture2D>& tex) {
    if (c.a <= 0.0f || mx.x <= mn.x || mx.y <= mn.y) return;
    SpriteBatch& b = BatchFor(tex);
    Vec4 col{c.r, c.g, c.b, c.a};
    auto P = [&](float x, float y) { return Vec3(m * Vec4(x, y, 0, 1)); };
    SpriteVertex v0{P(mn.x, mn.y), {uv0.x, uv0.y}, col}, v1{P(mx.x, mn.y), {uv1.x, uv0.y}, col},
        v2{P(mx.x, mx.y), {uv1.x, uv1.y}, col}, v3{P(mn.x, mx.y), {uv0.x, uv1.y}, col};
    b.vertices.insert(b.vertices.end(), {v0, v1, v2, v0, v2, v3});
}

void UIMesh::Triangle(const Mat4& m, Vec2 a, Vec2 bb, Vec2 c, Color color) {
    if (color.a <= 0.0f) return;
    SpriteBatch& b = BatchFor(nullptr);
    Vec4 col{color.r, color.g, color.b, color.a};
    auto P = [&](Vec2 p) { return Vec3(m * Vec4(p, 0, 1)); };
    b.vertices.push_back({P(a), {0, 0}, col});
    b.vertices.push_back({P(bb), {0, 0}, col});
    b.vertices.push_back({P(c), {0, 0}, col});
}

}  // namespace us
