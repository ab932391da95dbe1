/*
 * Packs bone transforms into three rows and counts the draw calls a frame takes. The count mirrors
 * how work is grouped: one call per non-empty batch, and one per run of neighbouring skinned
 * instances with the same rounded size.
 */
#include "engine/render/RenderFrame.h"

#include <algorithm>
#include <bit>

#include "engine/render/Mesh.h"

namespace us {
namespace {
int Batches(const std::vector<MeshBatch>& v) {
    int n = 0;
    for (auto& b : v)
        n += !b.instances.empty();
    return n;
}
int Sprites(const std::vector<SpriteBatch>& v) {
    int n = 0;
    for (auto& b : v)
        n += !b.vertices.empty();
    return n;
}
}  // namespace

BoneMatrix BoneMatrix::Of(const Mat4& m) {
    BoneMatrix b;
    // glm indexes by column first, so this gathers rows, with translation in w. The fourth row is
    // dropped, which suits affine matrices only.
    for (int r = 0; r < 3; ++r)
        b.rows[r] = {m[0][r], m[1][r], m[2][r], m[3][r]};
    return b;
}

Vec3 BoneMatrix::Point(Vec3 p) const {
    const Vec4 h{p, 1};
    return {glm::dot(rows[0], h), glm::dot(rows[1], h), glm::dot(rows[2], h)};
}

Vec3 BoneMatrix::Normal(Vec3 n) const {
    const Vec3 c0{rows[0].x, rows[1].x, rows[2].x}, c1{rows[0].y, rows[1].y, rows[2].y},
        c2{rows[0].z, rows[1].z, rows[2].z};
    // Cross products of the columns give the inverse transpose times the determinant, without
    // dividing. Scale (2, 1, 1) turns (1, 1, 0) into (1, 2, 0) before normalising; the
    // determinant's sign then corrects mirrored bones.
    const Vec3 turned = glm::cross(c1, c2) * n.x + glm::cross(c2, c0) * n.y + glm::cross(c0, c1) * n.z;
    const float len = glm::length(turned);
    if (!(len > 0)) return turned;
    return turned * ((glm::dot(c0, glm::cross(c1, c2)) < 0 ? -1.0f : 1.0f) / len);
}

uint32_t SkinnedDrawSize(size_t vertices) {
    // Rounds up to a power of two, at least 64: 65 and 100 both give 128.
    return std::bit_ceil(uint32_t(std::max<size_t>(vertices, 64)));
}

size_t SkinnedRunEnd(const std::vector<SkinnedInstance>& list, size_t first) {
    const uint32_t size = SkinnedDrawSize(list[first].mesh->vertices.size());
    size_t end = first + 1;
    // Only neighbours join, so order matters: 100, 120, 300 vertices make two runs, but 100, 300,
    // 120 make three.
    while (end < list.size() && SkinnedDrawSize(list[end].mesh->vertices.size()) == size)
        ++end;
    return end;
}

int SkinnedDrawCalls(const std::vector<SkinnedInstance>& list) {
    int n = 0;
    for (size_t i = 0; i < list.size(); i = SkinnedRunEnd(list, i))
        ++n;
    return n;
}

int RenderFrame::CountDrawCalls() const {
    int n = 0;
    for (const ViewData& v : views) {
        n += v.drawSky;
        if (v.shadows) n += Batches(v.shadowCasters) + SkinnedDrawCalls(v.skinnedShadowCasters);
        n += Batches(v.opaque) + SkinnedDrawCalls(v.skinnedOpaque);
        n += !v.blobShadows.vertices.empty();
        n += Batches(v.transparent) + SkinnedDrawCalls(v.skinnedTransparent);
        n += !v.particles.vertices.empty();
    }
    // World UI is counted once, however many views there are.
    if (!views.empty()) n += Sprites(worldUi);
    // Vignette and blood share one call.
    n += (vignetteIntensity > 0 || bloodAmount > 0);
    n += Sprites(overlayUi);
    return n;
}

}  // namespace us
