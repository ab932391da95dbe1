#include "engine/ui/Text.h"

#include "engine/core/Transform.h"
#include "engine/ui/UIMesh.h"

namespace us {

TextLayout Text::LayoutNow() {
    RectTransform* rt = rectTransform();
    UIRect r = rt ? rt->rect() : UIRect{};
    Font& f = font ? *font : *Font::Default();
    return f.Layout(text, fontSize, r, alignment, wrap, lineSpacing);
}

float Text::preferredWidth() {
    Font& f = font ? *font : *Font::Default();
    return f.Layout(text, fontSize, UIRect{0, 0, 1e9f, 0}, TextAnchor::UpperLeft, false, lineSpacing).width;
}

float Text::preferredHeight() {
    return LayoutNow().height;
}

void Text::Populate(UIMesh& mesh, Vec2 offset, const Color& c) {
    if (text.empty()) return;
    TextLayout layout = LayoutNow();
    if (!layout.atlas) return;
    Mat4 m = transform()->localToWorldMatrix();
    for (const GlyphQuad& q : layout.quads)
        mesh.Quad(m, q.min + offset, q.max + offset, q.uvMin, q.uvMax, c, layout.atlas);
}

}  // namespace us
