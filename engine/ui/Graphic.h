#pragma once
// Base of what the UI draws (images, text): a colour, whether pointers can hit it, and
// the tint a selectable widget multiplies in for its state.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIMesh.h"

namespace us {

class Graphic : public Component {
public:
    Color color{1, 1, 1, 1};
    bool raycastTarget = true;
    // Set by a Button, Slider or Toggle from its state; multiplies `color` when drawn.
    Color tint{1, 1, 1, 1};

    RectTransform* rectTransform() const;
    Color DrawColor() const {
        return {color.r * tint.r, color.g * tint.g, color.b * tint.b, color.a * tint.a};
    }
    // Appends this graphic's triangles, with its outline first when it has one.
    void Draw(UIMesh& mesh);
    // The world point lies on the graphic (its rectangle).
    virtual bool HitTest(Vec3 world) const;

    // Draws with `outline` (or none) instead of looking for one on the object.
    void Draw(UIMesh& mesh, const class Outline* outline);
    // The same with the rectangle of its rect transform as the caller found it (the UI lays
    // out a canvas from the top down, where each rectangle's own search upwards repeated it).
    void Draw(UIMesh& mesh, const class Outline* outline, const UIRect& rect);

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

protected:
    // Adds the triangles of the graphic in its rectangle `rect` under `toWorld`; `offset`
    // shifts everything in local units, `c` is the colour to draw in.
    virtual void Populate(UIMesh& mesh, const UIRect& rect, const Mat4& toWorld, Vec2 offset,
                          const Color& c) = 0;
    // Whether what the graphic's own fields make of a rectangle is as when last kept (the
    // rectangle, matrix, colours, outline and clip are compared apart). A graphic that
    // cannot tell answers false and is drawn anew each time.
    virtual bool LooksAsKept() const { return false; }
    virtual void KeepLook() {}

private:
    // Everything besides the graphic's own look that its triangles follow from: all 4-byte
    // fields, compared bit for bit, so a hit draws exactly what drawing anew would.
    struct DrawKey {
        Mat4 toWorld{1};
        UIRect rect;
        Color color, tint;
        float pixelsPerUnit = 0;
        uint32_t clipped = 0;
        UIRect clip;
        uint32_t outlined = 0;
        Color effectColor;
        Vec2 effectDistance{0, 0};
    };
    // Asked for at every draw; a component search each time showed in the UI's frame.
    mutable Ref<RectTransform> rect_;
    // The triangles of the last draw and what they were made from: most of a HUD stays as it
    // is from frame to frame, and making its quads again was most of the UI's frame.
    DrawKey drawnKey_;
    bool drawnValid_ = false;
    UIMesh::Kept drawn_;
};

}  // namespace us
