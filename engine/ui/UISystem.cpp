/*
 * Drives the canvases in two passes. BeginFrame lays them out, turns touches or the mouse into
 * pointer events, hands Back and main-button presses to the top panel and reports collider
 * overlaps; Contribute lays out again and draws the graphics into a frame's sprite batches. Both
 * work from flat lists cached for each root canvas, which EnsureTrees rebuilds when the structure
 * version or the hierarchy has changed. Between frames the system keeps the hover and press state
 * of its pointers and the overlapping collider pairs.
 */
#include "engine/ui/UISystem.h"

#include <algorithm>
#include <memory>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/render/Camera.h"
#include "engine/render/Registry.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/CanvasScaler.h"
#include "engine/ui/Collider2D.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Outline.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/RectMask2D.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/Slider.h"
#include "engine/ui/UIMesh.h"
#include "engine/ui/UIPanel.h"
#include "engine/ui/UIStructure.h"

namespace us {
namespace {

std::vector<Component*> ComponentsOf(GameObject& go) {
    std::vector<Component*> out;
    for (auto& c : go.components())
        if (c && !c->DestroyRequested()) out.push_back(c.get());
    return out;
}

template <class H>
bool HasHandler(GameObject& go) {
    for (auto& c : go.components())
        if (c && c->isActiveAndEnabled() && dynamic_cast<H*>(c.get())) return true;
    return false;
}

// The first object from `go` up its parents with a handler of kind H.
template <class H>
GameObject* OwnerOf(GameObject* go) {
    for (Transform* t = go ? go->transform() : nullptr; t; t = t->parent())
        if (HasHandler<H>(*t->gameObject())) return t->gameObject();
    return nullptr;
}

// Reaches the active handlers of kind H on this one object; parents are not walked. Activity is
// tested right before a call, so a component that an earlier handler switched off is skipped.
template <class H, class F>
void Send(GameObject* go, F call) {
    if (!go) return;
    for (Component* c : ComponentsOf(*go))
        if (c->isActiveAndEnabled())
            if (H* h = dynamic_cast<H*>(c)) call(*h);
}

// Finds where the camera's ray through a screen point meets the canvas's plane. With the plane 10
// units straight ahead and a unit ray along its forward, d is 1 and t is 10. On failure `world` is
// left as it was.
bool PlanePoint(Canvas& canvas, Vec2 screen, Vec3& world) {
    Camera* cam = canvas.worldCamera ? canvas.worldCamera.get() : Camera::main();
    if (!cam) return false;
    Ray r = cam->ScreenPointToRay(screen);
    Vec3 n = canvas.transform()->forward(), o = canvas.transform()->position();
    float d = glm::dot(r.direction, n);
    if (std::abs(d) < 1e-6f) return false;
    float t = glm::dot(o - r.origin, n) / d;
    if (t < 0) return false;
    world = r.GetPoint(t);
    return true;
}

}  // namespace

UISystem::UISystem() : alive_(std::make_shared<UISystem*>(this)) {}
// The contributor cannot be removed here: while the engine clears its systems the render
// system may already be gone, and asking the engine for it then reads a dying list. The
// contributor holds only a weak token instead, which dies with this system, so a render
// system that outlives the UI skips it.
UISystem::~UISystem() = default;

UISystem& UISystem::Install(Engine& engine) {
    UISystem* ui = engine.AddSystem<UISystem>(SystemSlot::kUI);
    if (RenderSystem* rs = engine.GetSystem<RenderSystem>())
        ui->contributor_ = rs->AddContributor([alive = std::weak_ptr<UISystem*>(ui->alive_)](RenderFrame& f) {
            if (auto self = alive.lock()) (*self)->Contribute(f);
        });
    else
        Log::Warning("UI installed without a render system: canvases will not be drawn");
    return *ui;
}

UISystem* UISystem::Current() {
    return Engine::Exists() ? Engine::Get().GetSystem<UISystem>() : nullptr;
}

std::vector<Canvas*> UISystem::RootCanvases() const {
    std::vector<Canvas*> out;
    for (Canvas* c : Registry<Canvas>::All()) {
        if (!c->isActiveAndEnabled() || c->DestroyRequested()) continue;
        bool nested = false;
        // A canvas under an enabled one gets no tree of its own: Collect reaches its graphics from
        // the outer root, so a second tree would draw them twice.
        for (Transform* t = c->transform()->parent(); t && !nested; t = t->parent())
            if (Canvas* p = t->gameObject()->GetComponent<Canvas>(); p && p->enabled()) nested = true;
        if (!nested) out.push_back(c);
    }
    return out;
}

// Replays the walk Collect recorded, using up one entry of `shape` per transform. A root with two
// leaf children is stored as the counts 2, 0, 0; a third child makes the root's count 3 and ends
// the walk at once. Stored transforms are compared as addresses, not followed.
bool UISystem::SameShape(Transform* t, const std::vector<Tree::Shape>& shape, size_t& at) {
    if (at >= shape.size() || shape[at].transform != t) return false;
    bool active = t->gameObject()->activeInHierarchy();
    if (shape[at++].children != (active ? uint32_t(t->children().size()) : kInactive)) return false;
    if (!active) return true;
    for (Transform* child : t->children())
        if (!SameShape(child, shape, at)) return false;
    return true;
}

// Checked before every use: cached pointers are only followed while the version says no UI
// component was disabled (which destruction does too) and the hierarchy is as it was.
bool UISystem::TreesCurrent() const {
    if (builtVersion_ != ui::StructureVersion()) return false;
    for (const Tree& t : trees_) {
        if (t.canvas->transform()->parent() != t.parent) return false;
        size_t at = 0;
        if (!SameShape(t.canvas->transform(), t.shape, at) || at != t.shape.size()) return false;
    }
    return true;
}

// Flattens a subtree into the tree's lists, parents before children. `mask` is the nearest enabled
// mask above and `above` the index of the nearest rectangle above, or kNone.
void UISystem::Collect(Transform* t, Tree& tree, RectMask2D* mask, uint32_t above) {
    GameObject* go = t->gameObject();
    bool active = go->activeInHierarchy();
    tree.shape.push_back({t, active ? uint32_t(t->children().size()) : kInactive});
    if (!active) return;
    RectTransform* rect = nullptr;
    Outline* outline = nullptr;
    for (auto& c : go->components()) {
        if (!c || c->DestroyRequested()) continue;
        Component* p = c.get();
        // Only enabled components are kept: disabling one raises the structure version, so a
        // kept pointer cannot outlive its component unseen.
        if (!p->enabled()) continue;
        if (!rect) rect = dynamic_cast<RectTransform*>(p);
        if (!outline) outline = dynamic_cast<Outline*>(p);
        if (auto* m = dynamic_cast<RectMask2D*>(p)) {
            // `mask` is this call's own copy, so the new mask covers this object and its children
            // while siblings keep the outer one.
            m->parentMask = mask;
            mask = m;
        }
        if (auto* s = dynamic_cast<Selectable*>(p)) {
            tree.selectables.push_back(s);
            if (auto* slider = dynamic_cast<Slider*>(p)) tree.sliders.push_back(slider);
        }
    }
    // An index rather than a pointer, because the recursion below grows the vector and may move
    // its elements.
    const uint32_t at = uint32_t(tree.rects.size());
    if (rect) {
        // The parent's rectangle is the one above only when that sits on the parent itself
        // and is the one the rect transform reads.
        bool parentAbove = above != kNone && tree.rects[above].rect->transform() == t->parent() &&
                           tree.rects[above].rect == rect->parentRect();
        tree.rects.push_back({rect, 0, parentAbove ? above : kNone});
    }
    // The object's own graphics are clipped by its own mask too, wherever it sits among them.
    for (auto& c : go->components())
        if (c && !c->DestroyRequested() && c->enabled())
            if (auto* g = dynamic_cast<Graphic*>(c.get()))
                tree.graphics.push_back({g, outline, mask, rect && g->rectTransform() == rect ? at : kNone});
    // Children come after the graphics of their parent, so they are drawn over it and Raycast,
    // going backwards, tries them first.
    for (Transform* child : t->children())
        Collect(child, tree, mask, rect ? at : above);
    // One past the last rectangle of the subtree, so that [at, end) covers it. A root with
    // children A and B, where A holds A1, is stored as root, A, A1, B with the ends 4, 3, 3, 4.
    if (rect) tree.rects[at].end = uint32_t(tree.rects.size());
}

void UISystem::EnsureTrees() {
    if (!TreesCurrent()) {
        trees_.clear();
        for (Canvas* c : RootCanvases()) {
            Tree t;
            t.canvas = c;
            t.root = c->GetComponent<RectTransform>();
            if (!t.root || !t.root->enabled()) continue;
            t.scaler = c->GetComponent<CanvasScaler>();
            if (t.scaler && !t.scaler->enabled()) t.scaler = nullptr;
            t.parent = c->transform()->parent();
            Collect(c->transform(), t);
            trees_.push_back(std::move(t));
        }
        builtVersion_ = ui::StructureVersion();
    }
    // World canvases first, then overlays by sorting order: the drawing order, bottom to top.
    // Both are plain fields that may change at any time.
    auto below = [](const Tree& a, const Tree& b) {
        if (a.canvas->isOverlay() != b.canvas->isOverlay()) return !a.canvas->isOverlay();
        return a.canvas->sortingOrder < b.canvas->sortingOrder;
    };
    // The stable sort leaves canvases of equal order as they stood, and the check before it saves
    // moving trees already in order. A world canvas of order 5 still comes before an overlay of
    // order -1.
    if (!std::is_sorted(trees_.begin(), trees_.end(), below))
        std::stable_sort(trees_.begin(), trees_.end(), below);
}

void UISystem::LayOut(Tree& tree) {
    Canvas* c = tree.canvas;
    RectTransform* rt = tree.root;
    Transform* t = c->transform();
    // The canvas root is placed here, never from its own anchors.
    rt->positionFromLayout = false;
    if (c->isOverlay()) {
        Vec2 screen{float(std::max(Screen::width, 1)), float(std::max(Screen::height, 1))};
        if (tree.scaler && tree.scaler->isActiveAndEnabled()) c->scaleFactor = tree.scaler->ScaleFor(screen);
        // A scale of zero or less counts as 1, which keeps `screen / s` finite; Contribute uses
        // the same rule for text.
        float s = c->scaleFactor > 0 ? c->scaleFactor : 1.0f;
        if (t->localScale() != Vec3(s, s, 1)) t->SetLocalScale({s, s, 1});
        // An overlay lies on the screen wherever its object is (a HUD on a moving rig).
        Vec3 centre{screen.x * 0.5f, screen.y * 0.5f, 0};
        if (t->position() != centre) t->SetPosition(centre);
        if (t->rotation() != math::Identity()) t->SetRotation(math::Identity());
        // In canvas units: a 1920 by 1080 screen at scale 1.5 gives 1280 by 720, which the local
        // scale stretches back to the screen.
        Vec2 half{0.5f, 0.5f}, size = screen / s;
        if (rt->anchorMin() != half || rt->anchorMax() != half) rt->SetAnchors(half, half);
        if (rt->pivot() != half) rt->SetPivot(half);
        if (rt->sizeDelta() != size) rt->SetSizeDelta(size);
    }
    // Only subtrees under a changed rectangle move; a fresh tree is laid out whole.
    const bool all = !tree.laidOut;
    tree.laidOut = true;
    // Parents are applied before the children that depend on them. A dirty rectangle takes its
    // whole range with it: if entry 1 has end 3, entries 1 and 2 are applied and the walk goes on
    // at 3, so none is applied twice in a pass.
    for (size_t i = 0; i < tree.rects.size();) {
        if (!all && !tree.rects[i].rect->layoutDirty()) {
            ++i;
            continue;
        }
        size_t end = all ? tree.rects.size() : tree.rects[i].end;
        for (; i < end; ++i) {
            tree.rects[i].rect->Apply();
            tree.rects[i].rect->ClearLayoutDirty();
        }
    }
    for (Slider* s : tree.sliders)
        s->UpdateVisuals();
    for (Selectable* s : tree.selectables)
        s->ApplyTint();
}

void UISystem::LayoutAll() {
    EnsureTrees();
    for (Tree& t : trees_)
        LayOut(t);
}

// Returns the object of the topmost graphic under the point, or null. Rectangles are used as last
// applied; the trees are checked again because handlers run between pointers and may have changed
// the hierarchy.
GameObject* UISystem::Raycast(Vec2 screen, Vec3* worldPoint) {
    EnsureTrees();
    // Under a modal panel nothing else on any canvas takes a pointer.
    const UIPanel* modal = UIPanel::TopModal();
    for (auto it = trees_.rbegin(); it != trees_.rend(); ++it) {
        Canvas* c = it->canvas;
        // An overlay is centred on half the screen and scaled by its factor, so its world units
        // are screen pixels and the point serves as it is.
        Vec3 world{screen.x, screen.y, 0};
        if (!c->isOverlay() && !PlanePoint(*c, screen, world)) continue;
        for (auto g = it->graphics.rbegin(); g != it->graphics.rend(); ++g) {
            Graphic* graphic = g->graphic;
            if (graphic->DestroyRequested() || !graphic->isActiveAndEnabled()) continue;
            // Contribute clips overlays alone, so the same limit holds here: the part of a list
            // scrolled out of its window is not drawn and takes no pointer.
            if (graphic->raycastTarget && g->mask && c->isOverlay() &&
                !g->mask->ClipBox().Contains({world.x, world.y}))
                continue;
            if (graphic->raycastTarget && graphic->HitTest(world)) {
                // Passes on rather than stopping, so a graphic lying over the modal panel does not
                // shield the panel from the pointer.
                if (modal && !UIPanel::Holds(*modal, graphic->gameObject())) continue;
                if (worldPoint) *worldPoint = world;
                return graphic->gameObject();
            }
        }
    }
    return nullptr;
}

bool UISystem::IsPointerOverGameObject(int pointerId) const {
    auto it = pointers_.find(pointerId);
    return it != pointers_.end() && it->second.overUi;
}

bool UISystem::PressTaken(int pointerId) const {
    auto it = pointers_.find(pointerId);
    return it != pointers_.end() && it->second.pressed && it->second.taken;
}

namespace {

// Whether a press on `hit` is the UI's: on a control, on an open panel, or anywhere under a
// modal panel.
bool PanelPress(GameObject* hit, bool control) {
    if (UIPanel::TopModal()) return true;
    if (!hit) return false;
    if (control) return true;
    for (Transform* t = hit->transform(); t; t = t->parent())
        if (auto* panel = t->gameObject()->GetComponent<UIPanel>(); panel && panel->isActiveAndEnabled())
            return true;
    return false;
}

}  // namespace

// Handles one pointer in a fixed order: hover changes, then a press or a drag, then the release.
// Press and release are tested separately, so a tap that starts and ends within one frame gets
// both.
void UISystem::Process(const Pointer& p) {
    PointerState& st = pointers_[p.id];
    Vec3 world{p.position.x, p.position.y, 0};
    GameObject* hit = Raycast(p.position, &world);
    st.overUi = hit != nullptr;

    PointerEventData e;
    e.pointerId = p.id;
    e.position = p.position;
    e.delta = p.position - st.last;
    e.worldPosition = world;
    e.pointerEnter = Ref<GameObject>(hit);

    // Enter and exit along the parents that differ between the old and the new object.
    std::vector<Ref<GameObject>> chain;
    // The chain runs from the hit object to its topmost parent. Going from button A to button B on
    // one panel sends exit to A and enter to B; the panel is in both chains and hears nothing.
    for (Transform* t = hit ? hit->transform() : nullptr; t; t = t->parent())
        chain.emplace_back(t->gameObject());
    auto contains = [](const std::vector<Ref<GameObject>>& v, const Ref<GameObject>& g) {
        return std::find(v.begin(), v.end(), g) != v.end();
    };
    for (auto& old : st.entered)
        if (old && !contains(chain, old))
            Send<IPointerExitHandler>(old.get(), [&](auto& h) { h.OnPointerExit(e); });
    for (auto& now : chain)
        if (now && !contains(st.entered, now))
            Send<IPointerEnterHandler>(now.get(), [&](auto& h) { h.OnPointerEnter(e); });
    st.entered = chain;

    if (p.down) {
        st.pressed = true;
        st.pressPosition = p.position;
        GameObject* down = OwnerOf<IPointerDownHandler>(hit);
        GameObject* click = OwnerOf<IPointerClickHandler>(hit);
        e.pressPosition = p.position;
        e.pointerPress = Ref<GameObject>(down ? down : click);
        Send<IPointerDownHandler>(down, [&](auto& h) { h.OnPointerDown(e); });
        st.press = Ref<GameObject>(down ? down : click);
        st.click = Ref<GameObject>(click);
        st.drag = Ref<GameObject>(OwnerOf<IDragHandler>(hit));
        // A finger on a touch control is the player's; only a panel takes a finger.
        const bool mouse = p.id < 0;
        st.taken = PanelPress(hit, mouse && (down || click || st.drag));
        if (st.taken && mouse)
            if (InputSystem* in = InputSystem::Current()) in->Claim(KeyCode::Mouse0);
    } else if (st.pressed && p.position != st.last && st.drag) {
        // The drag goes to the object found at the press, wherever the pointer is now, so a slider
        // keeps following a pointer that has left it. The frame of the press itself sends no drag.
        e.pressPosition = st.pressPosition;
        e.pointerPress = st.press;
        Send<IDragHandler>(st.drag.get(), [&](auto& h) { h.OnDrag(e); });
    }

    if (p.up && st.pressed) {
        e.pressPosition = st.pressPosition;
        e.pointerPress = st.press;
        Send<IPointerUpHandler>(st.press.get(), [&](auto& h) { h.OnPointerUp(e); });
        // A click needs the release to lead to the same handler as the press: releasing on the
        // button's label counts, releasing beside the button does not. A cancelled touch gets its
        // pointer-up without a click.
        GameObject* clickNow = OwnerOf<IPointerClickHandler>(hit);
        if (!p.canceled && st.click && clickNow == st.click.get())
            Send<IPointerClickHandler>(clickNow, [&](auto& h) { h.OnPointerClick(e); });
        st.pressed = false;
        st.press.Reset();
        st.click.Reset();
        st.drag.Reset();
    }
    st.last = p.position;

    // A lifted finger leaves whatever it was over.
    if (p.up && p.id >= 0) {
        for (auto& old : st.entered)
            if (old) Send<IPointerExitHandler>(old.get(), [&](auto& h) { h.OnPointerExit(e); });
        // Done last because `st` refers to this entry. The mouse has a negative id and keeps its
        // state, hover included.
        pointers_.erase(p.id);
    }
}

void UISystem::ProcessPointers(const std::vector<Pointer>& pointers) {
    LayoutAll();
    for (const Pointer& p : pointers)
        Process(p);
}

void UISystem::BeginFrame() {
    std::vector<Pointer> list;
    int touches = Input::touchCount();
    for (int i = 0; i < touches; ++i) {
        Touch t = Input::GetTouch(i);
        Pointer p;
        p.id = t.fingerId;
        p.position = t.position;
        p.down = t.phase == TouchPhase::Began;
        p.canceled = t.phase == TouchPhase::Canceled;
        p.up = t.phase == TouchPhase::Ended || p.canceled;
        list.push_back(p);
    }
    if (touches == 0 && Input::mousePresent() && !Input::mouseAsTouch) {
        Pointer p;
        p.position = Input::mousePosition();
        p.down = Input::GetMouseButtonDown(0);
        p.up = Input::GetMouseButtonUp(0);
        list.push_back(p);
    }
    // Pointers go first, so a panel that a click has just opened or closed is already counted when
    // the keys are routed.
    ProcessPointers(list);
    RouteKeys();
    RunOverlaps();
}

// Offers Back and the main button to the top panel alone. A non-modal panel is checked before
// TakeDown is asked, so without onBack, or with a main control that is not interactable, the
// button is left for others.
void UISystem::RouteKeys() {
    InputSystem* in = InputSystem::Current();
    UIPanel* top = UIPanel::Top();
    if (!in || !top) return;
    if (top->modal) {
        // Esc is the modal's, to back out of it, whether or not it has anywhere to go.
        if (in->TakeDown({KeyCode::Escape, KeyCode::JoystickButton1}) && top->onBack) top->onBack();
        return;
    }
    // A non-modal panel lets Esc through (it pauses the level) but takes its pad buttons.
    if (top->onBack && in->TakeDown({KeyCode::JoystickButton1})) {
        top->onBack();
        return;
    }
    Selectable* main = top->mainControl.get();
    if (main && main->IsInteractable() &&
        in->TakeDown({KeyCode::JoystickButton0, KeyCode::Return, KeyCode::KeypadEnter}))
        if (auto* button = dynamic_cast<Button*>(main)) button->Press();
}

// Compares the collider pairs that overlap now with those of the last run and reports exits, then
// enters. A collider disabled during an overlap falls out of `live`, so its partner gets an exit.
void UISystem::RunOverlaps() {
    std::vector<Collider2D*> live;
    for (Collider2D* c : Registry<Collider2D>::All())
        if (c->isActiveAndEnabled() && !c->DestroyRequested()) live.push_back(c);
    std::vector<UIRect> boxes;
    for (Collider2D* c : live)
        boxes.push_back(c->ScreenBox());
    auto overlapping = [](const UIRect& a, const UIRect& b) {
        // Edges that touch count as overlap: a box from 0 to 10 and one starting at 10 pass, as 10
        // <= 10.
        return a.x <= b.x + b.width && b.x <= a.x + a.width && a.y <= b.y + b.height && b.y <= a.y + a.height;
    };
    std::vector<std::pair<Ref<Collider2D>, Ref<Collider2D>>> now;
    for (size_t i = 0; i < live.size(); ++i)
        for (size_t j = i + 1; j < live.size(); ++j)
            if (live[i]->gameObject() != live[j]->gameObject() && overlapping(boxes[i], boxes[j]))
                now.emplace_back(Ref<Collider2D>(live[i]), Ref<Collider2D>(live[j]));
    auto same = [](const auto& p, const auto& q) {
        // A pair is the same in either order, since the registry may list the colliders
        // differently next time; otherwise a lasting overlap would end and start again.
        return (p.first == q.first && p.second == q.second) || (p.first == q.second && p.second == q.first);
    };
    auto has = [&](const auto& list, const auto& pair) {
        return std::any_of(list.begin(), list.end(), [&](const auto& x) { return same(x, pair); });
    };
    std::vector<std::pair<Ref<Collider2D>, Ref<Collider2D>>> entered, exited;
    for (auto& p : overlaps_)
        if (!has(now, p)) exited.push_back(p);
    for (auto& p : now)
        if (!has(overlaps_, p)) entered.push_back(p);
    overlaps_ = now;
    auto tell = [](const Ref<Collider2D>& to, const Ref<Collider2D>& other, bool enter) {
        // A handler told earlier in this pass may have destroyed either collider; `other` is
        // tested again inside for a second handler on the same object.
        if (!to || !other) return;
        Send<ITriggerHandler2D>(to->gameObject(), [&](ITriggerHandler2D& h) {
            if (other) enter ? h.OnTriggerEnter2D(*other) : h.OnTriggerExit2D(*other);
        });
    };
    for (auto& [a, b] : exited) {
        tell(a, b, false);
        tell(b, a, false);
    }
    for (auto& [a, b] : entered) {
        tell(a, b, true);
        tell(b, a, true);
    }
}

void UISystem::Contribute(RenderFrame& frame) {
    LayoutAll();
    for (Tree& t : trees_) {
        t.rectangles.resize(t.rects.size());
        // Parents come first in `rects`, so the parent's rectangle is already in place when a
        // child is worked out from its size.
        for (size_t i = 0; i < t.rects.size(); ++i) {
            const Tree::Rect& r = t.rects[i];
            t.rectangles[i] =
                r.parent == kNone ? r.rect->rect() : r.rect->RectIn(t.rectangles[r.parent].size());
        }
        const bool overlay = t.canvas->isOverlay();
        UIMesh mesh(overlay ? frame.overlayUi : frame.worldUi);
        // Vertex counts by batch from the previous call, stored at the end of this method, let new
        // batches make room at once instead of growing step by step.
        mesh.reserve = overlay ? &overlaySizes_ : &worldSizes_;
        // Text on an overlay is rasterised at its size on the screen, sharp at any scale.
        if (t.canvas->isOverlay())
            mesh.pixelsPerUnit = t.canvas->scaleFactor > 0 ? t.canvas->scaleFactor : 1.0f;
        RectMask2D* clipping = nullptr;
        for (const Tree::Drawn& d : t.graphics) {
            if (d.graphic->DestroyRequested() || !d.graphic->isActiveAndEnabled()) continue;
            // The clip box is worked out when the mask changes, not for each graphic in a scroll
            // list. World canvases leave `clip` unset.
            if (d.mask != clipping && t.canvas->isOverlay()) {
                clipping = d.mask;
                mesh.clip = clipping ? std::optional<UIRect>(clipping->ClipBox()) : std::nullopt;
            }
            if (d.rect == kNone)
                d.graphic->Draw(mesh, d.outline);
            else
                d.graphic->Draw(mesh, d.outline, t.rectangles[d.rect]);
        }
    }
    auto sizes = [](const std::vector<SpriteBatch>& batches, std::vector<size_t>& out) {
        out.resize(batches.size());
        for (size_t i = 0; i < batches.size(); ++i)
            out[i] = batches[i].vertices.size();
    };
    // Read after the trees are drawn, when the batches hold what this call added.
    sizes(frame.overlayUi, overlaySizes_);
    sizes(frame.worldUi, worldSizes_);
}

}  // namespace us
