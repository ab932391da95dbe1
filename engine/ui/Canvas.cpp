/*
 * Keeps the canvas registry in step with which canvases are enabled and reports each change to the
 * UI structure. The destructor also unregisters, so no dangling pointer stays behind.
 */
#include "engine/ui/Canvas.h"

#include "engine/core/GameObject.h"
#include "engine/render/Registry.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIStructure.h"

namespace us {

Canvas::~Canvas() {
    Registry<Canvas>::Remove(this);
}

void Canvas::Awake() {
    if (!GetComponent<RectTransform>()) gameObject()->AddComponent<RectTransform>();
}

void Canvas::OnEnable() {
    Registry<Canvas>::Add(this);
    ui::StructureChanged();
}
void Canvas::OnDisable() {
    Registry<Canvas>::Remove(this);
    ui::StructureChanged();
}

}  // namespace us
