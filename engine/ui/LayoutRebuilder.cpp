/*
 * Walks a transform subtree depth first, placing each object's rect transform and then updating
 * its slider before going down to the children; a null root does nothing.
 */
#include "engine/ui/LayoutRebuilder.h"

#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"

namespace us {
namespace {
void Visit(Transform* t) {
    GameObject* go = t->gameObject();
    if (RectTransform* rt = go->GetComponent<RectTransform>()) rt->Apply();
    if (Slider* s = go->GetComponent<Slider>()) s->UpdateVisuals();
    for (Transform* c : t->children())
        Visit(c);
}
}  // namespace

void LayoutRebuilder::ForceRebuildLayoutImmediate(RectTransform* root) {
    if (root) Visit(root->transform());
}

}  // namespace us
