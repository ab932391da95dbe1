/*
 * Draws a graphic by replaying the triangles kept from its last draw for as long as nothing they
 * follow from has changed. The Draw overloads lead into one another: the first finds the outline,
 * the second the rectangle, and the last builds the key and, when it differs, has the subclass
 * populate the mesh and keeps the result.
 */
#include "engine/ui/Graphic.h"

#include <cstring>

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/Outline.h"
#include "engine/ui/UIMesh.h"
#include "engine/ui/UIStructure.h"

namespace us {

RectTransform* Graphic::rectTransform() const {
    // A cached component already marked for destruction is passed over, and the new search result,
    // even null, replaces it.
    if (RectTransform* seen = rect_.get(); seen && !seen->DestroyRequested()) return seen;
    RectTransform* found = GetComponent<RectTransform>();
    rect_ = found;
    return found;
}

void Graphic::Awake() {
    if (!GetComponent<RectTransform>()) gameObject()->AddComponent<RectTransform>();
}

bool Graphic::HitTest(Vec3 world) const {
    RectTransform* rt = rectTransform();
    return rt && rt->ContainsWorldPoint(world);
}

void Graphic::OnEnable() {
    ui::StructureChanged();
}
void Graphic::OnDisable() {
    ui::StructureChanged();
    // What it kept holds its textures; a hidden graphic lets them go.
    drawnValid_ = false;
    drawn_ = {};
}

void Graphic::Draw(UIMesh& mesh) {
    Draw(mesh, GetComponent<Outline>());
}

void Graphic::Draw(UIMesh& mesh, const Outline* o) {
    RectTransform* rt = rectTransform();
    Draw(mesh, o, rt ? rt->rect() : UIRect{});
}

void Graphic::Draw(UIMesh& mesh, const Outline* o, const UIRect& rect) {
    // Padding would hold indeterminate bytes and break the memcmp; the fields add up to 16 + 4 + 8
    // + 1 + 1 + 4 + 1 + 4 + 2 = 41.
    static_assert(sizeof(DrawKey) == 41 * 4, "the key is compared byte for byte: no padding");
    DrawKey key;
    key.toWorld = transform()->localToWorldMatrix();
    key.rect = rect;
    key.color = color;
    key.tint = tint;
    key.pixelsPerUnit = mesh.pixelsPerUnit;
    if (mesh.clip) {
        key.clipped = 1;
        key.clip = *mesh.clip;
    }
    if (o && o->isActiveAndEnabled()) {
        key.outlined = 1;
        key.effectColor = o->effectColor;
        key.effectDistance = o->effectDistance;
    }
    if (drawnValid_ && std::memcmp(&key, &drawnKey_, sizeof key) == 0 && LooksAsKept()) {
        mesh.Add(drawn_);
        return;
    }
    UIMesh::Mark from = mesh.Here();
    if (key.outlined) {
        Color oc = key.effectColor;
        // The outline fades with its graphic: effect alpha 0.5 under a colour alpha of 0.5 gives
        // 0.25.
        oc.a *= tint.a * color.a;
        Vec2 d = key.effectDistance;
        for (Vec2 off : {Vec2(d.x, d.y), Vec2(d.x, -d.y), Vec2(-d.x, d.y), Vec2(-d.x, -d.y)})
            Populate(mesh, key.rect, key.toWorld, off, oc);
    }
    Populate(mesh, key.rect, key.toWorld, {0, 0}, DrawColor());
    mesh.KeepSince(from, drawn_);
    drawnKey_ = key;
    drawnValid_ = true;
    KeepLook();
}

}  // namespace us
