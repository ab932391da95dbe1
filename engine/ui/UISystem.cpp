#include "engine/ui/UISystem.h"

#include <algorithm>
#include <memory>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Transform.h"
#include "engine/input/Input.h"
#include "engine/render/Camera.h"
#include "engine/render/Registry.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Collider2D.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Selectable.h"
#include "engine/ui/UIMesh.h"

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

template <class H, class F>
void Send(GameObject* go, F call) {
    if (!go) return;
    for (Component* c : ComponentsOf(*go))
        if (c->isActiveAndEnabled())
            if (H* h = dynamic_cast<H*>(c)) call(*h);
}

void CollectGraphics(Transform* t, std::vector<Graphic*>& out, std::vector<Selectable*>* selectables) {
    GameObject* go = t->gameObject();
    if (!go->activeInHierarchy()) return;
    for (auto& c : go->components()) {
        if (!c || !c->enabled() || c->DestroyRequested()) continue;
        if (auto* g = dynamic_cast<Graphic*>(c.get())) out.push_back(g);
        if (selectables)
            if (auto* s = dynamic_cast<Selectable*>(c.get())) selectables->push_back(s);
    }
    for (Transform* child : t->children())
        CollectGraphics(child, out, selectables);
}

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
        for (Transform* t = c->transform()->parent(); t && !nested; t = t->parent())
            if (Canvas* p = t->gameObject()->GetComponent<Canvas>(); p && p->enabled()) nested = true;
        if (!nested) out.push_back(c);
    }
    // World canvases first, then overlays by sorting order: the drawing order, bottom to top.
    std::stable_sort(out.begin(), out.end(), [](Canvas* a, Canvas* b) {
        if (a->isOverlay() != b->isOverlay()) return !a->isOverlay();
        return a->sortingOrder < b->sortingOrder;
    });
    return out;
}

void UISystem::LayoutAll() {
    for (Canvas* c : RootCanvases()) {
        RectTransform* rt = c->GetComponent<RectTransform>();
        if (!rt) continue;
        if (c->isOverlay()) {
            float s = c->scaleFactor > 0 ? c->scaleFactor : 1.0f;
            rt->positionFromLayout = true;
            c->transform()->SetLocalScale({s, s, 1});
            c->transform()->SetLocalRotation(math::Identity());
            rt->Place({0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {Screen::width * 0.5f, Screen::height * 0.5f},
                      {Screen::width / s, Screen::height / s});
            // An overlay lies on the screen wherever its object is (a HUD on a moving rig).
            if (c->transform()->parent()) {
                c->transform()->SetPosition({Screen::width * 0.5f, Screen::height * 0.5f, 0});
                c->transform()->SetRotation(math::Identity());
            }
        } else {
            rt->positionFromLayout = false;
        }
        LayoutRebuilder::ForceRebuildLayoutImmediate(rt);
        std::vector<Graphic*> graphics;
        std::vector<Selectable*> selectables;
        CollectGraphics(c->transform(), graphics, &selectables);
        for (Selectable* s : selectables)
            s->ApplyTint();
    }
}

GameObject* UISystem::Raycast(Vec2 screen, Vec3* worldPoint) {
    std::vector<Canvas*> canvases = RootCanvases();
    for (auto it = canvases.rbegin(); it != canvases.rend(); ++it) {
        Canvas* c = *it;
        Vec3 world{screen.x, screen.y, 0};
        if (!c->isOverlay() && !PlanePoint(*c, screen, world)) continue;
        std::vector<Graphic*> graphics;
        CollectGraphics(c->transform(), graphics, nullptr);
        for (auto g = graphics.rbegin(); g != graphics.rend(); ++g)
            if ((*g)->raycastTarget && (*g)->HitTest(world)) {
                if (worldPoint) *worldPoint = world;
                return (*g)->gameObject();
            }
    }
    return nullptr;
}

bool UISystem::IsPointerOverGameObject(int pointerId) const {
    auto it = pointers_.find(pointerId);
    return it != pointers_.end() && it->second.overUi;
}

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
    } else if (st.pressed && p.position != st.last && st.drag) {
        e.pressPosition = st.pressPosition;
        e.pointerPress = st.press;
        Send<IDragHandler>(st.drag.get(), [&](auto& h) { h.OnDrag(e); });
    }

    if (p.up && st.pressed) {
        e.pressPosition = st.pressPosition;
        e.pointerPress = st.press;
        Send<IPointerUpHandler>(st.press.get(), [&](auto& h) { h.OnPointerUp(e); });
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
    ProcessPointers(list);
    RunOverlaps();
}

void UISystem::RunOverlaps() {
    std::vector<Collider2D*> live;
    for (Collider2D* c : Registry<Collider2D>::All())
        if (c->isActiveAndEnabled() && !c->DestroyRequested()) live.push_back(c);
    std::vector<UIRect> boxes;
    for (Collider2D* c : live)
        boxes.push_back(c->ScreenBox());
    auto overlapping = [](const UIRect& a, const UIRect& b) {
        return a.x <= b.x + b.width && b.x <= a.x + a.width && a.y <= b.y + b.height && b.y <= a.y + a.height;
    };
    std::vector<std::pair<Ref<Collider2D>, Ref<Collider2D>>> now;
    for (size_t i = 0; i < live.size(); ++i)
        for (size_t j = i + 1; j < live.size(); ++j)
            if (live[i]->gameObject() != live[j]->gameObject() && overlapping(boxes[i], boxes[j]))
                now.emplace_back(Ref<Collider2D>(live[i]), Ref<Collider2D>(live[j]));
    auto same = [](const auto& p, const auto& q) {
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
    for (Canvas* c : RootCanvases()) {
        std::vector<Graphic*> graphics;
        CollectGraphics(c->transform(), graphics, nullptr);
        UIMesh mesh(c->isOverlay() ? frame.overlayUi : frame.worldUi);
        for (Graphic* g : graphics)
            g->Draw(mesh);
    }
}

}  // namespace us
