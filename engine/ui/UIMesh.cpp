/*
 * Transforms local shapes to world vertices and appends them to the caller's batches through
 * BatchFor. Shapes that are invisible or outside the clip box return before BatchFor, so they
 * cannot split a batch. Here, KeepSince and Add let a caller record the vertices a stretch of
 * drawing produced and replay them later without computing them again.
 */
#include "engine/ui/UIMesh.h"

#include <algorithm>
#include <cmath>

namespace us {

// Compares with the last batch alone, because merging with an earlier one would change the drawing
// order: textures A, B, A make three batches. The returned reference holds until the next batch is
// added.
SpriteBatch& UIMesh::BatchFor(const std::shared_ptr<Texture2D>& texture) {
    if (out_.empty() || out_.back().texture != texture) {
        out_.push_back(SpriteBatch{texture, {}});
        if (reserve && out_.size() <= reserve->size())
            out_.back().vertices.reserve((*reserve)[out_.size() - 1]);
    }
    return out_.back();
}

void UIMesh::Quad(const Mat4& m, Vec2 mn, Vec2 mx, Vec2 uv0, Vec2 uv1, Color c,
                  const std::shared_ptr<Texture2D>& tex) {
    if (c.a <= 0.0f || mx.x <= mn.x || mx.y <= mn.y) return;
    auto P = [&](float x, float y) { return Vec3(m * Vec4(x, y, 0, 1)); };
    if (clip) {
        Vec3 a = P(mn.x, mn.y), d = P(mx.x, mx.y);
        // Straight means no turn or shear in the plane and no mirroring, so local x and y map to
        // world x and y by a positive scale and a shift.
        const bool straight =
            std::abs(m[0][1]) < 1e-6f && std::abs(m[1][0]) < 1e-6f && m[0][0] > 0 && m[1][1] > 0;
        float x0 = std::min(a.x, d.x), x1 = std::max(a.x, d.x), y0 = std::min(a.y, d.y),
              y1 = std::max(a.y, d.y);
        const UIRect& k = *clip;
        if (x1 <= k.x || y1 <= k.y || x0 >= k.x + k.width || y0 >= k.y + k.height) return;
        if (straight) {
            // Cut in local units, carrying the texture coordinates along.
            auto cut = [](float& lo, float& hi, float& t0, float& t1, float wlo, float whi, float scale,
                          float base, float klo, float khi) {
                // With local 0 to 100, scale 2 and base 10, the world span is 10 to 210. A window
                // from 50 to 150 cuts it to local 20 to 70, and texture coordinates 0 to 1 become
                // 0.2 to 0.7.
                float nlo = std::max(wlo, klo), nhi = std::min(whi, khi);
                float llo = (nlo - base) / scale, lhi = (nhi - base) / scale;
                float span = hi - lo;
                float f0 = (llo - lo) / span, f1 = (lhi - lo) / span;
                // Both ends are worked out before t0 and t1 are written, as each needs the two old
                // values.
                float u0 = t0 + (t1 - t0) * f0, u1 = t0 + (t1 - t0) * f1;
                lo = llo;
                hi = lhi;
                t0 = u0;
                t1 = u1;
            };
            cut(mn.x, mx.x, uv0.x, uv1.x, x0, x1, m[0][0], m[3][0], k.x, k.x + k.width);
            cut(mn.y, mx.y, uv0.y, uv1.y, y0, y1, m[1][1], m[3][1], k.y, k.y + k.height);
            if (mx.x <= mn.x || mx.y <= mn.y) return;
        }
    }
    SpriteBatch& b = BatchFor(tex);
    Vec4 col{c.r, c.g, c.b, c.a};
    // The matrix is affine: one corner and the two edges give the other three (a glyph's
    // quad is the UI's most common shape, and four full products each showed).
    Vec3 o = P(mn.x, mn.y), ex = Vec3(m[0]) * (mx.x - mn.x), ey = Vec3(m[1]) * (mx.y - mn.y);
    SpriteVertex v0{o, {uv0.x, uv0.y}, col}, v1{o + ex, {uv1.x, uv0.y}, col},
        v2{o + ex + ey, {uv1.x, uv1.y}, col}, v3{o + ey, {uv0.x, uv1.y}, col};
    // Two triangles that share the diagonal from v0 to v2.
    b.vertices.insert(b.vertices.end(), {v0, v1, v2, v0, v2, v3});
}

void UIMesh::Triangle(const Mat4& m, Vec2 a, Vec2 bb, Vec2 c, Color color) {
    if (color.a <= 0.0f) return;
    auto P = [&](Vec2 p) { return Vec3(m * Vec4(p, 0, 1)); };
    if (clip) {
        Vec3 pa = P(a), pb = P(bb), pc = P(c);
        const UIRect& k = *clip;
        if (std::max({pa.x, pb.x, pc.x}) <= k.x || std::min({pa.x, pb.x, pc.x}) >= k.x + k.width ||
            std::max({pa.y, pb.y, pc.y}) <= k.y || std::min({pa.y, pb.y, pc.y}) >= k.y + k.height)
            return;
    }
    SpriteBatch& b = BatchFor(nullptr);
    Vec4 col{color.r, color.g, color.b, color.a};
    b.vertices.push_back({P(a), {0, 0}, col});
    b.vertices.push_back({P(bb), {0, 0}, col});
    b.vertices.push_back({P(c), {0, 0}, col});
}

void UIMesh::Triangle(const Mat4& m, const Vec2 (&corners)[3], const Vec2 (&uvs)[3], Color color,
                      const std::shared_ptr<Texture2D>& texture) {
    if (color.a <= 0.0f) return;
    SpriteBatch& b = BatchFor(texture);
    Vec4 col{color.r, color.g, color.b, color.a};
    for (int i = 0; i < 3; ++i)
        b.vertices.push_back({Vec3(m * Vec4(corners[i], 0, 1)), {uvs[i].x, uvs[i].y}, col});
}

UIMesh::Mark UIMesh::Here() const {
    return {out_.size(), out_.empty() ? 0 : out_.back().vertices.size()};
}

// Starts with the batch that was last at the mark, since it may have grown. With a mark of 2
// batches and 6 vertices, batch 1 is copied from vertex 6 and later ones from their start. The
// output must only have grown in between.
void UIMesh::KeepSince(Mark from, Kept& kept) const {
    kept.runs.clear();
    kept.vertices.clear();
    for (size_t b = from.batches == 0 ? 0 : from.batches - 1; b < out_.size(); ++b) {
        const std::vector<SpriteVertex>& v = out_[b].vertices;
        size_t first = b + 1 == from.batches ? from.vertices : 0;
        if (first >= v.size()) continue;
        kept.runs.push_back({out_[b].texture, uint32_t(v.size() - first)});
        kept.vertices.insert(kept.vertices.end(), v.begin() + std::ptrdiff_t(first), v.end());
    }
}

// Going through BatchFor lets the first run join the current last batch when the textures match.
// The vertices are already in world space and cut, so neither matrix nor clip is applied again.
void UIMesh::Add(const Kept& kept) {
    const SpriteVertex* v = kept.vertices.data();
    for (const Run& r : kept.runs) {
        std::vector<SpriteVertex>& to = BatchFor(r.texture).vertices;
        to.insert(to.end(), v, v + r.count);
        v += r.count;
    }
}

}  // namespace us
