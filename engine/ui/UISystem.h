#pragma once
// The engine module of the UI. At the start of each frame (after input is sampled) it lays
// out what changed on every canvas, turns touches and the mouse into pointer events on the
// topmost graphic under each pointer, tints selectables by state and runs the overlap test
// of 2D colliders. At render time it lays out again and adds the canvases' triangles to the
// frame. It keeps, per root canvas, typed lists of the rect transforms, graphics and
// selectables under it, rebuilt only when a UI component is enabled or disabled or the
// hierarchy under the canvas changes, and lays out only the subtrees of rect transforms
// whose rectangle changed (a new screen size changes the canvas's own).
// Install it after the input system and the render system.
#include <map>
#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/render/RenderFrame.h"
#include "engine/ui/RectTransform.h"

namespace us {

class Canvas;
class CanvasScaler;
class Collider2D;
class GameObject;
class Graphic;
class Outline;
class RectMask2D;
class RectTransform;
class Selectable;
class Slider;
class Transform;

class UISystem final : public EngineSystem {
public:
    UISystem();
    ~UISystem() override;

    static UISystem& Install(Engine& engine);
    static UISystem* Current();

    // One pointer's state this frame.
    struct Pointer {
        int id = -1;  // finger id, or -1 for the mouse
        Vec2 position{0, 0};
        bool down = false;  // pressed this frame
        bool up = false;    // released (or cancelled) this frame
        // Taken away by the system: released without a click.
        bool canceled = false;
    };
    // Gives pointers to the UI as if input had produced them; BeginFrame does this with
    // the touches of the frame, or the mouse when no finger is down.
    void ProcessPointers(const std::vector<Pointer>& pointers);

    // The topmost object under a screen point whose graphic takes pointers, and where the
    // point meets its canvas.
    GameObject* Raycast(Vec2 screen, Vec3* worldPoint = nullptr);
    // Whether the pointer (finger id, or -1 for the mouse) is over a UI graphic.
    bool IsPointerOverGameObject(int pointerId = -1) const;
    // Whether the press of the pointer (finger id, or -1 for the mouse) still down is a
    // panel's: it landed on an open panel, or any press while a modal panel is on top. The
    // game leaves such a finger alone; the mouse's is claimed from the named buttons.
    bool PressTaken(int pointerId) const;

    // Positions of the canvas' elements whose layout changed, the canvases' scale from their
    // scalers, the sliders' visuals and the selectables' tints.
    void LayoutAll();
    void BeginFrame() override;
    void Contribute(RenderFrame& frame);

private:
    struct PointerState {
        std::vector<Ref<GameObject>> entered;
        Ref<GameObject> press, click, drag;
        Vec2 pressPosition{0, 0}, last{0, 0};
        bool pressed = false;
        bool overUi = false;
        bool taken = false;  // the press is a panel's (PressTaken)
    };
    // What lies under one root canvas, in drawing order.
    struct Tree {
        Canvas* canvas = nullptr;
        RectTransform* root = nullptr;
        CanvasScaler* scaler = nullptr;
        Transform* parent = nullptr;
        // The transforms under the canvas, depth first, each with its number of children
        // (kInactive for an inactive one, which is not entered): the hierarchy when built.
        struct Shape {
            Transform* transform;
            uint32_t children;
        };
        std::vector<Shape> shape;
        // Rect transforms of active objects, depth first; `end` is one past the subtree.
        // `parent` is the entry of the rect transform's parent rectangle, or kNone where
        // that is not the entry above it (a root, or a rect transform switched off between).
        struct Rect {
            RectTransform* rect;
            uint32_t end;
            uint32_t parent;
        };
        std::vector<Rect> rects;
        // The rectangles of `rects` at drawing time, each from its parent's.
        std::vector<UIRect> rectangles;
        struct Drawn {
            Graphic* graphic;
            Outline* outline;
            RectMask2D* mask;  // the nearest mask above, or null
            uint32_t rect;     // its entry in `rects`, or kNone
        };
        std::vector<Drawn> graphics;
        std::vector<Selectable*> selectables;
        std::vector<Slider*> sliders;
        bool laidOut = false;
    };
    static constexpr uint32_t kInactive = ~0u;
    static constexpr uint32_t kNone = ~0u;

    std::vector<Canvas*> RootCanvases() const;
    bool TreesCurrent() const;
    // Rebuilds the lists when a UI component or the hierarchy changed, and puts the canvases
    // in drawing order.
    void EnsureTrees();
    static void Collect(Transform* t, Tree& tree, RectMask2D* mask = nullptr, uint32_t above = kNone);
    static bool SameShape(Transform* t, const std::vector<Tree::Shape>& shape, size_t& at);
    static void LayOut(Tree& tree);
    void Process(const Pointer& p);
    // Back and a non-modal panel's main button, for the panel on top (UIPanel).
    void RouteKeys();
    void RunOverlaps();

    std::vector<Tree> trees_;
    uint64_t builtVersion_ = ~uint64_t(0);

    // The vertex count of each batch of the last frame, of overlays and of world canvases:
    // the frame's batches are made anew each time, and each grown from empty reallocated
    // several times over.
    std::vector<size_t> overlaySizes_, worldSizes_;

    std::map<int, PointerState> pointers_;
    std::vector<std::pair<Ref<Collider2D>, Ref<Collider2D>>> overlaps_;
    int contributor_ = 0;
    // What the render system's contributor checks before it calls back.
    std::shared_ptr<UISystem*> alive_;
};

}  // namespace us
