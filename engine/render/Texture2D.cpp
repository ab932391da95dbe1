/*
 * Keeps RGBA pixels as bytes and trades them in float colours. Writes outside the image are
 * dropped while reads clamp to its edge; SetPixel does not raise the version, so a texture already
 * uploaded needs MarkChanged.
 */
#include "engine/render/Texture2D.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace us {
namespace {
std::atomic<uint64_t> nextTextureId{1};
uint8_t Byte(float v) {
    // Clamps first, so the rounding stays within a byte: 0.5 gives 127.5, which lround takes to
    // 128.
    return uint8_t(std::lround(std::clamp(v, 0.0f, 1.0f) * 255.0f));
}
}  // namespace

Texture2D::Texture2D(int width, int height, Color fill)
    : width_(std::max(width, 1)), height_(std::max(height, 1)), id_(nextTextureId++) {
    pixels_.resize(size_t(width_) * size_t(height_) * 4);
    for (int y = 0; y < height_; ++y)
        for (int x = 0; x < width_; ++x)
            SetPixel(x, y, fill);
}

void Texture2D::SetPixel(int x, int y, Color c) {
    if (x < 0 || y < 0 || x >= width_ || y >= height_) return;
    uint8_t* p = &pixels_[(size_t(y) * size_t(width_) + size_t(x)) * 4];
    p[0] = Byte(c.r);
    p[1] = Byte(c.g);
    p[2] = Byte(c.b);
    p[3] = Byte(c.a);
}

Color Texture2D::GetPixel(int x, int y) const {
    x = std::clamp(x, 0, width_ - 1);
    y = std::clamp(y, 0, height_ - 1);
    const uint8_t* p = &pixels_[(size_t(y) * size_t(width_) + size_t(x)) * 4];
    return {p[0] / 255.0f, p[1] / 255.0f, p[2] / 255.0f, p[3] / 255.0f};
}

std::shared_ptr<Texture2D> Texture2D::SoftDisc(int size) {
    auto t = std::make_shared<Texture2D>(size, size, Color{1, 1, 1, 0});
    float r = float(size) * 0.5f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            // Measured from pixel centres: alpha stays 1 up to d = 0.6, then falls to 0 at the
            // rim, d = 1.
            float d = std::hypot(float(x) + 0.5f - r, float(y) + 0.5f - r) / r;
            t->SetPixel(x, y, {1, 1, 1, std::clamp((1.0f - d) * 2.5f, 0.0f, 1.0f)});
        }
    return t;
}

}  // namespace us
