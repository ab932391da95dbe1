#pragma once
// The root of a UI tree. A screen overlay canvas covers the screen in pixels (origin at the
// bottom left) and draws over the world; a world-space canvas is a rectangle in the scene
// drawn with the world and hit through the main camera. Overlay canvases draw in
// increasing sortingOrder; within a canvas, later siblings draw over earlier ones.
#include "engine/core/Component.h"

namespace us {

class Camera;

enum class RenderMode { ScreenSpaceOverlay, ScreenSpaceCamera, WorldSpace };

class Canvas : public Component {
public:
    ~Canvas() override;

    // Camera mode draws like an overlay.
    RenderMode renderMode = RenderMode::ScreenSpaceOverlay;
    int sortingOrder = 0;
    // Screen pixels per canvas unit, overlay only.
    float scaleFactor = 1.0f;
    // World canvases are hit through this camera, or the main camera when null.
    Ref<Camera> worldCamera;

    bool isOverlay() const { return renderMode != RenderMode::WorldSpace; }

    void Awake() override;
    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace us
