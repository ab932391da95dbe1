#include "app/UiDump.h"

#include <algorithm>
#include <optional>
#include <string>

#include "app/Summary.h"
#include "engine/core/Core.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Slider.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"

namespace us::app {

namespace {

using Json = nlohmann::ordered_json;

bool Shown(const Component* c) {
    return c && c->isActiveAndEnabled();
}

// The text a button or toggle shows: its first visible label.
std::string Label(GameObject& go) {
    for (Text* t : go.GetComponentsInChildren<Text>())
        if (Shown(t)) return t->text;
    return {};
}

UIRect Cut(UIRect r, const std::optional<UIRect>& clip) {
    if (!clip) return r;
    float x0 = std::max(r.x, clip->x), y0 = std::max(r.y, clip->y);
    float x1 = std::min(r.x + r.width, clip->x + clip->width), y1 = std::min(r.y + r.height, clip->y + clip->height);
    return {x0, y0, std::max(0.0f, x1 - x0), std::max(0.0f, y1 - y0)};
}

bool HasRectChild(GameObject& go) {
    for (Transform* child : go.transform()->children())
        if (child->gameObject()->activeInHierarchy() && child->GetComponent<RectTransform>()) return true;
    return false;
}

// The element's kind and what only that kind has; empty when it is none of the dumped kinds.
std::string Describe(GameObject& go, Json& e) {
    if (auto* s = go.GetComponent<Slider>(); Shown(s)) {
        e["value"] = Rounded(s->value());
        e["interactable"] = s->IsInteractable();
        return "slider";
    }
    if (auto* t = go.GetComponent<Toggle>(); Shown(t)) {
        e["text"] = Label(go);
        e["on"] = t->isOn();
        e["interactable"] = t->IsInteractable();
        return "toggle";
    }
    if (auto* b = go.GetComponent<Button>(); Shown(b)) {
        e["text"] = Label(go);
        e["interactable"] = b->IsInteractable();
        return "button";
    }
    if (auto* t = go.GetComponent<Text>(); Shown(t)) {
        e["text"] = t->text;
        e["interactable"] = false;
        return "text";
    }
    // A panel is a backdrop that holds other elements.
    if (auto* i = go.GetComponent<Image>(); Shown(i) && HasRectChild(go)) {
        e["interactable"] = false;
        return "panel";
    }
    return {};
}

// `overlay`: the nearest canvas above is a screen-space one; world-space canvases (labels
// over heads) have no screen rectangle.
// `clip`: the box of the masks above (a scroll view's window); what lies outside it cannot
// be seen or pressed, so it is left out, and what lies partly in is cut to it.
void Walk(GameObject& go, const std::string& parentPath, bool overlay, std::optional<UIRect> clip, Json& out) {
    if (!go.activeInHierarchy()) return;
    std::string path = parentPath.empty() ? go.name : parentPath + "/" + go.name;
    if (auto* canvas = go.GetComponent<Canvas>()) overlay = Shown(canvas) && canvas->isOverlay();
    auto* rt = go.GetComponent<RectTransform>();
    if (overlay && rt && Shown(go.GetComponent<RectMask2D>())) clip = Cut(rt->WorldBox(), clip);
    if (overlay && rt) {
        Json e = Json::object();
        e["path"] = path;
        e["kind"] = nullptr;
        UIRect r = Cut(rt->WorldBox(), clip);
        e["rect"] = {Rounded(r.x), Rounded(r.y), Rounded(r.width), Rounded(r.height)};
        std::string kind = r.width > 0 && r.height > 0 ? Describe(go, e) : std::string();
        if (!kind.empty()) {
            e["kind"] = kind;
            out.push_back(std::move(e));
        }
    }
    for (Transform* child : go.transform()->children())
        Walk(*child->gameObject(), path, overlay, clip, out);
}

}  // namespace

Json DumpUi() {
    Json elements = Json::array();
    if (Engine::Exists()) {
        for (GameObject* go : Engine::Get().AllObjects())
            if (!go->transform()->parent()) Walk(*go, "", false, std::nullopt, elements);
    }
    Json out = Json::object();
    out["screen"] = {{"width", Screen::width}, {"height", Screen::height}};
    out["elements"] = std::move(elements);
    return out;
}

std::string UiDumpText(const Json& dump) {
    std::string out = "{\"screen\": " + dump.value("screen", Json::object()).dump() + ",\n\"elements\": [";
    const Json elements = dump.value("elements", Json::array());
    for (size_t i = 0; i < elements.size(); ++i)
        out += (i ? ",\n  " : "\n  ") + elements[i].dump();
    out += elements.empty() ? "]}\n" : "\n]}\n";
    return out;
}

}  // namespace us::app
