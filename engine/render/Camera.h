#pragma once
// A view into the world. The main camera is the first enabled camera on an active object
// tagged "MainCamera". Screen points are pixels with the origin at the bottom left of the
// screen (Screen::width x Screen::height).
#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/render/Bounds.h"

namespace us {

class Camera : public Component {
public:
    ~Camera() override;

    // Vertical, degrees.
    float fieldOfView = 60.0f;
    float nearClipPlane = 0.3f;
    float farClipPlane = 1000.0f;
    // Per layer: objects farther than this are not drawn; 0 means the far clip plane.
    std::array<float, 32> layerCullDistances{};
    int cullingMask = ~0;
    // Cameras draw in increasing depth; the last one's picture is what is shown.
    float depth = 0.0f;
    Color backgroundColor{0.2f, 0.25f, 0.3f, 1};
    // Draws the sky gradient behind the world; false clears to the background colour.
    bool drawSky = true;

    static Camera* main();
    static std::vector<Camera*> allCameras();
    // The same into `out`, reusing its storage.
    static void allCameras(std::vector<Camera*>& out);

    int pixelWidth() const;
    int pixelHeight() const;
    float aspect() const;

    Mat4 worldToCameraMatrix() const;
    Mat4 projectionMatrix() const;
    // Projection times view; what a vertex shader multiplies world points by.
    Mat4 viewProjectionMatrix() const { return projectionMatrix() * worldToCameraMatrix(); }

    // From the near plane through the pixel (x, y); z of the point is ignored.
    Ray ScreenPointToRay(Vec3 screenPoint) const;
    Ray ScreenPointToRay(Vec2 screenPoint) const { return ScreenPointToRay(Vec3(screenPoint, 0)); }
    // Pixels, and z = distance in front of the camera along its forward axis (negative behind).
    Vec3 WorldToScreenPoint(Vec3 world) const;
    // The point `screen.z` in front of the camera under the pixel.
    Vec3 ScreenToWorldPoint(Vec3 screen) const;
    // Normalised: (0, 0) bottom left to (1, 1) top right, z as for WorldToScreenPoint.
    Vec3 WorldToViewportPoint(Vec3 world) const;

    // The planes of the view volume (inward normals) and the eye, as the camera stands now.
    struct Frustum {
        std::array<Vec4, 6> planes{};
        Vec3 eye{0, 0, 0};
    };
    Frustum frustum() const;
    // Whether the box lies (partly) inside the view and within the cull distance of `layer`.
    bool Sees(const Bounds& b, int layer) const { return Sees(b, layer, frustum()); }
    // The same against this camera's frustum taken once for many boxes. Inline: the render
    // system asks it for every renderer each frame.
    bool Sees(const Bounds& b, int layer, const Frustum& f) const {
        if (b.empty) return false;
        if (layer >= 0 && layer < 32 && !(cullingMask & (1 << layer))) return false;
        float cull = CullDistance(layer);
        if (b.SqrDistance(f.eye) > cull * cull) return false;
        // A box is out when it lies wholly behind one of the planes.
        Vec3 c = b.center(), e = b.extents();
        for (const Vec4& p : f.planes) {
            Vec3 n{p.x, p.y, p.z};
            float r = e.x * std::fabs(n.x) + e.y * std::fabs(n.y) + e.z * std::fabs(n.z);
            if (glm::dot(n, c) + p.w + r < 0) return false;
        }
        return true;
    }
    float CullDistance(int layer) const {
        float d = (layer >= 0 && layer < 32) ? layerCullDistances[size_t(layer)] : 0.0f;
        return d > 0 ? std::min(d, farClipPlane) : farClipPlane;
    }

    void OnEnable() override;
    void OnDisable() override;
};

}  // namespace us
