#pragma once
// The engine module of the UI. At the start of each frame (after input is sampled) it lays
// out every canvas, turns touches and the mouse into pointer events on the topmost graphic
// under each pointer, tints selectables by state and runs the overlap test of 2D colliders.
// At render time it lays out again and adds the canvases' triangles to the frame.
// Install it after the input system and the render system.
#include <map>
#include <memory>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/render/RenderFrame.h"

namespace us {

class Canvas;
class Collider2D;
class GameObject;
class Graphic;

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

    // Positions of every canvas' elements from their anchors, and the selectables' tints.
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
    };
    std::vector<Canvas*> RootCanvases() const;
    void Process(const Pointer& p);
    void RunOverlaps();

    std::map<int, PointerState> pointers_;
    std::vector<std::pair<Ref<Collider2D>, Ref<Collider2D>>> overlaps_;
    int contributor_ = 0;
    // What the render system's contributor checks before it calls back.
    std::shared_ptr<UISystem*> alive_;
};

}  // namespace us
