/*
 * Builds UI objects in layers: CreateRect makes the object and places it, CreateImage and
 * CreateText add a graphic, and the widgets combine those and wire up their references. Each
 * builder opens a BuildScope before it creates anything and holds it until it returns, so the
 * fields set after AddComponent, on children too, are set within it.
 */
#include "engine/ui/UIFactory.h"

#include "engine/core/GameObject.h"
#include "engine/core/Resources.h"
#include "engine/core/Transform.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

namespace us::ui {

Canvas* CreateCanvas(const std::string& name, RenderMode mode, int sortingOrder) {
    BuildScope scope;
    GameObject* go = GameObject::Create(name);
    go->layer = 5;
    auto* rt = go->AddComponent<RectTransform>();
    auto* c = go->AddComponent<Canvas>();
    c->renderMode = mode;
    c->sortingOrder = sortingOrder;
    rt->positionFromLayout = mode != RenderMode::WorldSpace;
    return c;
}

// The layer comes from the parent, so elements built under a canvas from CreateCanvas end up on
// layer 5 like the canvas itself.
RectTransform* CreateRect(const std::string& name, Transform* parent, const Placement& at) {
    BuildScope scope;
    GameObject* go = GameObject::Create(name, parent);
    if (parent) go->layer = parent->gameObject()->layer;
    auto* rt = go->AddComponent<RectTransform>();
    rt->Place(at.anchorMin, at.anchorMax, at.pivot, at.position, at.size);
    return rt;
}

Image* CreateImage(const std::string& name, Transform* parent, const Placement& at, Color color) {
    BuildScope scope;
    RectTransform* rt = CreateRect(name, parent, at);
    auto* img = rt->gameObject()->AddComponent<Image>();
    img->color = color;
    return img;
}

Text* CreateText(const std::string& name, Transform* parent, const Placement& at, const std::string& text,
                 int fontSize, Color color, TextAnchor alignment) {
    BuildScope scope;
    RectTransform* rt = CreateRect(name, parent, at);
    auto* t = rt->gameObject()->AddComponent<Text>();
    t->text = text;
    t->fontSize = fontSize;
    t->color = color;
    t->alignment = alignment;
    return t;
}

Button* CreateButton(const std::string& name, Transform* parent, const Placement& at,
                     const std::string& label, Color color) {
    BuildScope scope;
    Image* img = CreateImage(name, parent, at, color);
    auto* b = img->gameObject()->AddComponent<Button>();
    b->targetGraphic = img;
    // Anchors at opposite corners with no extra size make the label fill the button. The font is
    // half the height but at least 10: a height of 30 gives 15, a height of 16 gives 10 rather
    // than 8.
    CreateText("Text", img->transform(), {{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}}, label,
               int(std::max(10.0f, at.size.y * 0.5f)), {0.1f, 0.1f, 0.1f, 1});
    return b;
}

Slider* CreateSlider(const std::string& name, Transform* parent, const Placement& at, float minValue,
                     float maxValue, float value) {
    BuildScope scope;
    Image* back = CreateImage(name, parent, at, {0.25f, 0.25f, 0.25f, 1});
    // Starts with no width at the left edge; Slider::UpdateVisuals later moves the right anchor to
    // the value.
    Image* fill = CreateImage("Fill", back->transform(), {{0, 0}, {0, 1}, {0, 0.5f}, {0, 0}, {0, 0}},
                              {0.9f, 0.55f, 0.1f, 1});
    fill->raycastTarget = false;
    // As wide as the slider's given height, with the pivot in its middle so that it straddles the
    // value.
    Image* handle =
        CreateImage("Handle", back->transform(), {{0, 0}, {0, 1}, {0.5f, 0.5f}, {0, 0}, {at.size.y, 0}},
                    {0.95f, 0.95f, 0.95f, 1});
    handle->raycastTarget = false;
    auto* s = back->gameObject()->AddComponent<Slider>();
    s->minValue = minValue;
    s->maxValue = maxValue;
    s->fillRect = fill->rectTransform();
    s->handleRect = handle->rectTransform();
    s->targetGraphic = handle;
    // Comes after the limits and rectangles are set, because it clamps to the former and moves the
    // latter. Under the default limits a value of 5 meant for 0 to 10 would be cut to 1.
    s->SetValueWithoutNotify(value);
    return s;
}

Toggle* CreateToggle(const std::string& name, Transform* parent, const Placement& at,
                     const std::string& label, bool on) {
    BuildScope scope;
    Image* box = CreateImage(name, parent, at, {0.9f, 0.9f, 0.9f, 1});
    // The anchors leave a fifth free on each side: in a box of 30 the mark is 18 wide.
    Image* check =
        CreateImage("Checkmark", box->transform(), {{0.2f, 0.2f}, {0.8f, 0.8f}, {0.5f, 0.5f}, {0, 0}, {0, 0}},
                    {0.15f, 0.55f, 0.2f, 1});
    check->raycastTarget = false;
    // Anchored to the box's right edge and growing rightwards from 8 units past it.
    CreateText("Label", box->transform(), {{1, 0}, {1, 1}, {0, 0.5f}, {8, 0}, {200, 0}}, label,
               int(std::max(10.0f, at.size.y * 0.6f)), {1, 1, 1, 1}, TextAnchor::MiddleLeft);
    auto* t = box->gameObject()->AddComponent<Toggle>();
    t->targetGraphic = box;
    t->graphic = check;
    // Needs t->graphic set, since it shows or hides the mark to match.
    t->SetIsOnWithoutNotify(on);
    return t;
}

}  // namespace us::ui
