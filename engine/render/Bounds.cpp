#include "engine/render/Bounds.h"

#include <algorithm>
#include <cmath>

namespace us {

void Bounds::Encapsulate(const Bounds& b) {
    if (b.empty) return;
    Encapsulate(b.min);
    Encapsulate(b.max);
}

bool Bounds::Contains(Vec3 p) const {
    return !empty && p.x >= min.x && p.y >= min.y && p.z >= min.z && p.x <= max.x && p.y <= max.y &&
           p.z <= max.z;
}

bool Bounds::Intersects(const Bounds& b) const {
    if (empty || b.empty) return false;
    return min.x <= b.max.x && max.x >= b.min.x && min.y <= b.max.y && max.y >= b.min.y && min.z <= b.max.z &&
           max.z >= b.min.z;
}

Bounds Bounds::Transformed(const Mat4& m) const {
    if (empty) return {};
    // Each corner is m * (x, y, z, 1) summed as the matrix product sums it, (x + y) + (z + w),
    // so the box is the one of the eight products, to the bit, from six column products.
    const Vec3 c0(m[0]), c1(m[1]), c2(m[2]), c3(m[3]);
    const Vec3 xs[2] = {c0 * min.x, c0 * max.x}, ys[2] = {c1 * min.y, c1 * max.y},
               zs[2] = {c2 * min.z + c3, c2 * max.z + c3};
    Bounds out;
    out.min = out.max = (xs[0] + ys[0]) + zs[0];
    out.empty = false;
    for (int i = 1; i < 8; ++i) {
        Vec3 p = (xs[i & 1] + ys[(i >> 1) & 1]) + zs[i >> 2];
        out.min = glm::min(out.min, p);
        out.max = glm::max(out.max, p);
    }
    return out;
}

std::optional<float> Bounds::SegmentHit(Vec3 from, Vec3 to) const {
    if (empty) return std::nullopt;
    Vec3 d = to - from;
    float t0 = 0, t1 = 1;
    for (int a = 0; a < 3; ++a) {
        if (std::fabs(d[a]) < 1e-9f) {
            if (from[a] < min[a] || from[a] > max[a]) return std::nullopt;
            continue;
        }
        float inv = 1.0f / d[a];
        float ta = (min[a] - from[a]) * inv, tb = (max[a] - from[a]) * inv;
        if (ta > tb) std::swap(ta, tb);
        t0 = std::max(t0, ta);
        t1 = std::min(t1, tb);
        if (t0 > t1) return std::nullopt;
    }
    return t0;
}

}  // namespace us
