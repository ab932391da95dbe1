#pragma once
// Base of what the UI draws (images, text): a colour, whether pointers can hit it, and
// the tint a selectable widget multiplies in for its state.
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/ui/RectTransform.h"

namespace us {

class UIMesh;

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

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;

protected:
    // `offset` shifts everything in local units; `override` replaces the colour.
    virtual void Populate(UIMesh& mesh, Vec2 offset, const Color& c) = 0;

private:
    // Asked for at every draw; a component search each time showed in the UI's frame.
    mutable Ref<RectTransform> rect_;
};

}  // namespace us
