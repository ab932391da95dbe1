/*
 * Turns an image into a quad, a cropped quad or a fan of triangles, depending on its type and fill
 * method. KeepLook records the fields that Populate reads, and LooksAsKept compares them before
 * the base class reuses old triangles, so a new field that affects drawing belongs in both.
 */
#include "engine/ui/Image.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "engine/ui/UIMesh.h"

namespace us {

void Image::SetFillAmount(float amount) {
    // A bar fed 0/0 (an empty maximum) shows as empty rather than carrying NaN into the mesh.
    fillAmount_ = std::isnan(amount) ? 0.0f : std::clamp(amount, 0.0f, 1.0f);
}

bool Image::LooksAsKept() const {
    const Look& k = kept_;
    if (k.sprite != sprite || k.type != type || k.fillMethod != fillMethod || k.fillOrigin != fillOrigin ||
        std::bit_cast<uint32_t>(k.fillAmount) != std::bit_cast<uint32_t>(fillAmount_))
        return false;
    // Without a sprite the kept region may be left over from an earlier one, so it is not
    // compared.
    return !sprite ||
           (k.texture == sprite->texture.get() && k.uvMin == sprite->uvMin && k.uvMax == sprite->uvMax);
}

void Image::KeepLook() {
    Look& k = kept_;
    if (k.sprite != sprite) k.sprite = sprite;
    k.texture = sprite ? sprite->texture.get() : nullptr;
    if (sprite) {
        k.uvMin = sprite->uvMin;
        k.uvMax = sprite->uvMax;
    }
    k.type = type;
    k.fillMethod = fillMethod;
    k.fillOrigin = fillOrigin;
    k.fillAmount = fillAmount_;
}

void Image::Populate(UIMesh& mesh, const UIRect& r, const Mat4& m, Vec2 offset, const Color& c) {
    if (!rectTransform()) return;
    Vec2 mn = r.min() + offset, mx = r.max() + offset;
    Vec2 uv0 = sprite ? sprite->uvMin : Vec2(0, 0), uv1 = sprite ? sprite->uvMax : Vec2(1, 1);
    std::shared_ptr<Texture2D> tex = sprite ? sprite->texture : nullptr;
    if (type == Type::Simple) {
        mesh.Quad(m, mn, mx, uv0, uv1, c, tex);
        return;
    }
    float f = fillAmount_;
    if (f <= 0) return;
    if (fillMethod == FillMethod::Radial360) {
        // A fan from the centre, clockwise from the top, clipped to the rectangle.
        Vec2 centre = (mn + mx) * 0.5f, half = (mx - mn) * 0.5f;
        // A full turn takes 48 triangles and a part its share rounded up: 0.5 gives 24, and 0.01
        // still gives 1.
        const int steps = 48;
        int n = std::max(1, int(std::ceil(f * steps)));
        auto at = [&](float t) {
            // t is a share of a turn from the top: with fillOrigin 0, t = 0.25 gives angle 0, the
            // right side; any other origin runs counter-clockwise.
            float a = math::kPi / 2 - t * 2 * math::kPi * (fillOrigin ? -1.0f : 1.0f);
            Vec2 d{std::cos(a), std::sin(a)};
            // Dividing by the larger component pushes the direction out to the unit square, and
            // `half` then stretches it to the rectangle. At 45 degrees 0.707 * 1.414 = 1 on both
            // axes, which is the corner. The divisor cannot reach zero, as sine and cosine never
            // vanish together.
            float k = 1.0f / std::max(std::fabs(d.x), std::fabs(d.y));
            return centre + d * k * half;
        };
        // A sprite shows through the fan where it lies over the rectangle (a ring's gauge).
        auto uv = [&](Vec2 p) { return uv0 + (p - mn) / (mx - mn) * (uv1 - uv0); };
        for (int i = 0; i < n; ++i) {
            float t0 = f * float(i) / float(n), t1 = f * float(i + 1) / float(n);
            const Vec2 corners[3] = {centre, at(t0), at(t1)};
            if (!tex) {
                mesh.Triangle(m, corners[0], corners[1], corners[2], c);
                continue;
            }
            const Vec2 uvs[3] = {uv(corners[0]), uv(corners[1]), uv(corners[2])};
            mesh.Triangle(m, corners, uvs, c, tex);
        }
        return;
    }
    int axis = fillMethod == FillMethod::Horizontal ? 0 : 1;
    if (fillOrigin == 0) {
        // Rectangle and texture region are cut by the same share, so the sprite is cropped and not
        // squashed: 200 wide at 0.25 leaves 50 units showing the first quarter of the region.
        mx[axis] = mn[axis] + (mx[axis] - mn[axis]) * f;
        uv1[axis] = uv0[axis] + (uv1[axis] - uv0[axis]) * f;
    } else {
        mn[axis] = mx[axis] - (mx[axis] - mn[axis]) * f;
        uv0[axis] = uv1[axis] - (uv1[axis] - uv0[axis]) * f;
    }
    mesh.Quad(m, mn, mx, uv0, uv1, c, tex);
}

}  // namespace us
