#pragma once
// An RGBA image made in code (UI sprites, the font atlas, particle shapes). The renderer
// uploads it on first use and again after each MarkChanged.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Math.h"

namespace us {

class Texture2D {
public:
    Texture2D(int width, int height, Color fill = {1, 1, 1, 1});
    Texture2D(const Texture2D&) = delete;
    Texture2D& operator=(const Texture2D&) = delete;

    int width() const { return width_; }
    int height() const { return height_; }
    // Row 0 is the bottom row.
    std::vector<uint8_t>& pixels() { return pixels_; }
    const std::vector<uint8_t>& pixels() const { return pixels_; }
    void SetPixel(int x, int y, Color c);
    Color GetPixel(int x, int y) const;
    void MarkChanged() { ++version_; }
    bool filterPoint = false;

    uint64_t id() const { return id_; }
    uint64_t version() const { return version_; }

    // A white disc fading at its rim, for particles and blob shadows.
    static std::shared_ptr<Texture2D> SoftDisc(int size = 32);

private:
    int width_, height_;
    std::vector<uint8_t> pixels_;
    uint64_t id_;
    uint64_t version_ = 1;
};

// A region of a texture shown by a UI image.
struct Sprite {
    std::shared_ptr<Texture2D> texture;
    // Normalised texture coordinates of the region.
    Vec2 uvMin{0, 0};
    Vec2 uvMax{1, 1};
    static std::shared_ptr<Sprite> Create(std::shared_ptr<Texture2D> texture) {
        auto s = std::make_shared<Sprite>();
        s->texture = std::move(texture);
        return s;
    }
};

}  // namespace us
