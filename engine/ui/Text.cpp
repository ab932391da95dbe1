/*
 * Measures and draws a string through a Font, falling back to the default font when none is set.
 * The measuring methods lay the text out afresh on each call, while Populate goes through
 * LayoutFor, which keeps the last layout in drawn_. LooksAsKept and KeepLook compare and record
 * the inputs separately in kept_.
 */
#include "engine/ui/Text.h"

#include <algorithm>
#include <bit>
#include <cmath>

#include "engine/ui/UIMesh.h"

namespace us {

TextLayout Text::LayoutNow() {
    RectTransform* rt = rectTransform();
    UIRect r = rt ? rt->rect() : UIRect{};
    Font& f = font ? *font : *Font::Default();
    return f.Layout(text, fontSize, r, alignment, wrap, lineSpacing);
}

// Measured with wrapping off in a practically endless rectangle, so the result does not depend on
// the current one.
float Text::preferredWidth() {
    Font& f = font ? *font : *Font::Default();
    return f.Layout(text, fontSize, UIRect{0, 0, 1e9f, 0}, TextAnchor::UpperLeft, false, lineSpacing).width;
}

float Text::preferredHeight() {
    return LayoutNow().height;
}

// The reference points into drawn_, so the next call may overwrite what it shows.
const TextLayout& Text::LayoutFor(const UIRect& r, float pixelsPerUnit) {
    Font& f = font ? *font : *Font::Default();
    // Laid out in screen pixels at the pixel size the glyphs will show at, then brought back
    // to local units; at a scale of 1 this is the plain layout.
    float k = pixelsPerUnit > 0 && std::isfinite(pixelsPerUnit) ? pixelsPerUnit : 1.0f;
    // A font size of 14 at a scale of 1.5 is laid out at 21 pixels; tiny scales still give 1.
    int px = std::max(1, int(std::lround(float(fontSize) * k)));
    Drawn& d = drawn_;
    bool same = d.scale == k && d.pixelSize == px && d.rect.x == r.x && d.rect.y == r.y &&
                d.rect.width == r.width && d.rect.height == r.height && d.alignment == alignment &&
                d.wrap == wrap && d.lineSpacing == lineSpacing && d.font == &f && d.text == text;
    if (same) return d.layout;
    UIRect scaled{r.x * k, r.y * k, r.width * k, r.height * k};
    d.layout = f.Layout(text, px, scaled, alignment, wrap, lineSpacing);
    if (k != 1.0f) {
        for (GlyphQuad& q : d.layout.quads) {
            q.min /= k;
            q.max /= k;
        }
        d.layout.width /= k;
        d.layout.height /= k;
    }
    d.text = text;
    d.pixelSize = px;
    d.rect = r;
    d.alignment = alignment;
    d.wrap = wrap;
    d.lineSpacing = lineSpacing;
    d.font = &f;
    d.scale = k;
    return d.layout;
}

// Line spacing is compared by its bits so that a NaN equals itself; with == it would look changed
// forever.
bool Text::LooksAsKept() const {
    const Look& k = kept_;
    return k.fontSize == fontSize && k.alignment == alignment && k.wrap == wrap &&
           std::bit_cast<uint32_t>(k.lineSpacing) == std::bit_cast<uint32_t>(lineSpacing) && k.font == font &&
           k.text == text;
}

// The text and font are assigned only when different, which spares a string copy and reference
// counting.
void Text::KeepLook() {
    Look& k = kept_;
    if (k.text != text) k.text = text;
    k.fontSize = fontSize;
    k.alignment = alignment;
    k.wrap = wrap;
    k.lineSpacing = lineSpacing;
    if (k.font != font) k.font = font;
}

void Text::Populate(UIMesh& mesh, const UIRect& rect, const Mat4& m, Vec2 offset, const Color& c) {
    if (text.empty()) return;
    const TextLayout& layout = LayoutFor(rect, mesh.pixelsPerUnit);
    if (!layout.atlas) return;
    for (const GlyphQuad& q : layout.quads)
        mesh.Quad(m, q.min + offset, q.max + offset, q.uvMin, q.uvMax, c, layout.atlas);
}

}  // namespace us
