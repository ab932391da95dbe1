#include "engine/render/Bounds.h"

#include <algorithm>
#include <cmath>

namespace us {

void Bounds::Encapsulate(Vec3 p) {
    if (empty) {
        min = max = p;
        empty = false;
        return;
    }
    min = glm::min(min, p);
    max = glm::max(max, p);
}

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
    Bounds out;
    if (empty) return out;
    for (int i = 0; i < 8; ++i) {
        Vec3 c{(i & 1) ? max.x : min.x, (i & 2) ? max.y : min.y, (i & 4) ? max.z : min.z};
        out.Encapsulate(Vec3(m * Vec4(c, 1)));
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

float Bounds::SqrDistance(Vec3 p) const {
    if (empty) return 0;
    Vec3 c = glm::clamp(p, min, max);
    Vec3 d = p - c;
    return glm::dot(d, d);
}

}  // namespace us
