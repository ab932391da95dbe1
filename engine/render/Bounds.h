#pragma once
// An axis-aligned box in world or mesh space, used for culling, visibility and particle hits.
#include <optional>

#include "engine/core/Math.h"

namespace us {

struct Bounds {
    Vec3 min{0, 0, 0};
    Vec3 max{0, 0, 0};
    bool empty = true;

    Vec3 center() const { return (min + max) * 0.5f; }
    Vec3 extents() const { return (max - min) * 0.5f; }
    Vec3 size() const { return max - min; }
    void Encapsulate(Vec3 p) {
        if (empty) {
            min = max = p;
            empty = false;
            return;
        }
        min = glm::min(min, p);
        max = glm::max(max, p);
    }
    void Encapsulate(const Bounds& b);
    bool Contains(Vec3 p) const;
    bool Intersects(const Bounds& b) const;
    // The box of this box's corners under `m`.
    Bounds Transformed(const Mat4& m) const;
    // Distance along the segment from `from` to `to` where it first enters the box, as a
    // fraction in [0, 1]; none when it misses.
    std::optional<float> SegmentHit(Vec3 from, Vec3 to) const;
    float SqrDistance(Vec3 p) const {
        if (empty) return 0;
        Vec3 d = p - glm::clamp(p, min, max);
        return glm::dot(d, d);
    }
};

}  // namespace us
