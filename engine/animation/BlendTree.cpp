/*
 * Turns one or two parameter values into clip weights that sum to 1 once there is a child. Each
 * weight is written at its child's index, so the caller's span needs at least as many entries as
 * there are children. The 1D mode reads thresholds and the 2D mode reads positions; both AddChild
 * overloads fill both fields.
 */
#include "engine/animation/BlendTree.h"

#include <algorithm>

namespace us {

BlendTree::BlendTree(Type treeType, std::string x, std::string y)
    : type(treeType), parameterX(std::move(x)), parameterY(std::move(y)) {}

BlendTree& BlendTree::AddChild(std::shared_ptr<const AnimationClip> clip, float threshold) {
    children_.push_back(Child{std::move(clip), threshold, {threshold, 0}});
    return *this;
}

BlendTree& BlendTree::AddChild(std::shared_ptr<const AnimationClip> clip, Vec2 position) {
    children_.push_back(Child{std::move(clip), position.x, position});
    return *this;
}

void BlendTree::Weights(float x, float y, std::span<float> out) const {
    size_t n = children_.size();
    std::fill(out.begin(), out.end(), 0.0f);
    if (n == 0) return;
    if (n == 1) {
        out[0] = 1;
        return;
    }
    if (type == Type::Simple1D) {
        // Linear between the two thresholds around x; clamped beyond the ends.
        size_t lo = n, hi = n;
        // Thresholds may be in any order: the scan keeps the highest one at or below x and the
        // lowest at or above it, with n meaning none found. For thresholds 0, 2, 6 and x = 3, lo
        // is 1 and hi is 2, so t = 0.25 and the weights are 0, 0.75, 0.25.
        for (size_t i = 0; i < n; ++i) {
            float t = children_[i].threshold;
            if (t <= x && (lo == n || t > children_[lo].threshold)) lo = i;
            if (t >= x && (hi == n || t < children_[hi].threshold)) hi = i;
        }
        if (lo == n) {
            out[hi] = 1;
        } else if (hi == n || lo == hi) {
            out[lo] = 1;
        } else {
            float a = children_[lo].threshold, b = children_[hi].threshold;
            float t = b > a ? (x - a) / (b - a) : 0.0f;
            out[lo] = 1 - t;
            out[hi] += t;
        }
        return;
    }
    // Gradient bands: each child's influence falls linearly towards every other child's
    // point; the smallest of those falls is its weight.
    Vec2 p{x, y};
    float sum = 0;
    for (size_t i = 0; i < n; ++i) {
        Vec2 pi = children_[i].position;
        float w = 1;
        for (size_t j = 0; j < n; ++j) {
            if (j == i) continue;
            Vec2 d = children_[j].position - pi;
            float len2 = glm::dot(d, d);
            // Children at the same point would divide by zero here; skipped, they do not limit
            // each other and end with equal weights.
            if (len2 <= 1e-12f) continue;
            // The quotient is how far p has gone from pi towards the other point. With points
            // (0,0) and (4,0) and p = (1,0), the falls are 0.75 and 0.25.
            w = std::min(w, 1.0f - glm::dot(p - pi, d) / len2);
        }
        out[i] = std::max(0.0f, w);
        sum += out[i];
    }
    if (sum <= 1e-9f) {
        // Outside every band (cannot happen with two or more distinct points): nearest child.
        size_t best = 0;
        float bestD = 1e30f;
        for (size_t i = 0; i < n; ++i) {
            Vec2 d = children_[i].position - p;
            if (glm::dot(d, d) < bestD) {
                bestD = glm::dot(d, d);
                best = i;
            }
        }
        out[best] = 1;
        return;
    }
    for (size_t i = 0; i < n; ++i)
        out[i] /= sum;
}

}  // namespace us
