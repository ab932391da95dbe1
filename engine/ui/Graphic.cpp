#include "engine/ui/Graphic.h"

#include "engine/core/GameObject.h"
#include "engine/ui/Outline.h"
#include "engine/ui/UIMesh.h"
#include "engine/ui/UIStructure.h"

namespace us {

RectTransform* Graphic::rectTransform() const {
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
}

void Graphic::Draw(UIMesh& mesh) {
    Draw(mesh, GetComponent<Outline>());
}

void Graphic::Draw(UIMesh& mesh, const Outline* o) {
    if (o && o->isActiveAndEnabled()) {
        Color oc = o->effectColor;
        oc.a *= tint.a * color.a;
        Vec2 d = o->effectDistance;
        for (Vec2 off : {Vec2(d.x, d.y), Vec2(d.x, -d.y), Vec2(-d.x, d.y), Vec2(-d.x, -d.y)})
            Populate(mesh, off, oc);
    }
    Populate(mesh, {0, 0}, DrawColor());
}

}  // namespace us
