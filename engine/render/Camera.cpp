/*
 * Finds the live cameras and converts points between world and screen. Cameras join a shared
 * registry when enabled and leave it when disabled or destroyed, and the lookups walk that
 * registry. Matrices, rays and planes are worked out at each call from the transform, the lens
 * fields and the screen size, so they follow a change at once.
 */
#include "engine/render/Camera.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/Application.h"
#include "engine/core/GameObject.h"
#include "engine/core/Transform.h"
#include "engine/render/Registry.h"

namespace us {

Camera::~Camera() {
    Registry<Camera>::Remove(this);
}

void Camera::OnEnable() {
    Registry<Camera>::Add(this);
}
void Camera::OnDisable() {
    Registry<Camera>::Remove(this);
}

Camera* Camera::main() {
    for (Camera* c : Registry<Camera>::All())
        if (c->isActiveAndEnabled() && c->CompareTag("MainCamera") && !c->DestroyRequested()) return c;
    return nullptr;
}

std::vector<Camera*> Camera::allCameras() {
    std::vector<Camera*> out;
    allCameras(out);
    return out;
}

void Camera::allCameras(std::vector<Camera*>& out) {
    out.clear();
    for (Camera* c : Registry<Camera>::All())
        if (c->isActiveAndEnabled() && !c->DestroyRequested()) out.push_back(c);
    // Stable by depth. An insertion sort: there are a handful, and it takes no buffer each frame.
    for (size_t i = 1; i < out.size(); ++i) {
        Camera* c = out[i];
        size_t j = i;
        // The strict comparison leaves cameras of equal depth in registry order.
        for (; j > 0 && c->depth < out[j - 1]->depth; --j)
            out[j] = out[j - 1];
        out[j] = c;
    }
}

int Camera::pixelWidth() const {
    // At least 1, so the aspect ratio and the pixel conversions never divide by zero.
    return std::max(Screen::width, 1);
}
int Camera::pixelHeight() const {
    return std::max(Screen::height, 1);
}
float Camera::aspect() const {
    return float(pixelWidth()) / float(pixelHeight());
}

Mat4 Camera::worldToCameraMatrix() const {
    Transform* t = transform();
    // The object's scale is left out, so view-space z stays a distance in world units.
    Mat4 m = glm::translate(Mat4(1.0f), t->position()) * glm::mat4_cast(t->rotation());
    return glm::inverse(m);
}

Mat4 Camera::projectionMatrix() const {
    return glm::perspectiveLH_NO(fieldOfView * math::kDeg2Rad, aspect(), nearClipPlane, farClipPlane);
}

Ray Camera::ScreenPointToRay(Vec3 s) const {
    float nx = 2.0f * s.x / float(pixelWidth()) - 1.0f;
    float ny = 2.0f * s.y / float(pixelHeight()) - 1.0f;
    float tanHalf = std::tan(fieldOfView * math::kDeg2Rad * 0.5f);
    // With z at 1, multiplying by the near distance puts the ray's origin on the near plane.
    Vec3 local{nx * tanHalf * aspect(), ny * tanHalf, 1.0f};
    Quat q = transform()->rotation();
    Ray r;
    r.origin = transform()->position() + q * (local * nearClipPlane);
    r.direction = glm::normalize(q * local);
    return r;
}

Vec3 Camera::WorldToViewportPoint(Vec3 world) const {
    Vec4 c = viewProjectionMatrix() * Vec4(world, 1);
    // Keeps the sign of w except near zero, so points behind the camera come out mirrored; their
    // negative z tells them apart.
    float w = std::fabs(c.w) < 1e-9f ? 1e-9f : c.w;
    Vec3 local = Vec3(worldToCameraMatrix() * Vec4(world, 1));
    return {c.x / w * 0.5f + 0.5f, c.y / w * 0.5f + 0.5f, local.z};
}

Vec3 Camera::WorldToScreenPoint(Vec3 world) const {
    Vec3 v = WorldToViewportPoint(world);
    return {v.x * float(pixelWidth()), v.y * float(pixelHeight()), v.z};
}

Vec3 Camera::ScreenToWorldPoint(Vec3 s) const {
    Ray r = ScreenPointToRay(Vec3(s.x, s.y, 0));
    Vec3 fwd = transform()->forward();
    float along = glm::dot(r.direction, fwd);
    Vec3 eye = transform()->position();
    // Depth runs along the forward axis, not the ray: z = 10 with along = 0.8 needs 12.5 units of
    // ray.
    return eye + r.direction * (s.z / (along > 1e-6f ? along : 1e-6f));
}

Camera::Frustum Camera::frustum() const {
    // Planes of the view volume from the combined matrix.
    Mat4 m = glm::transpose(viewProjectionMatrix());
    // After the transpose m[3] is the w row, so each sum is one bound of -w <= x, y, z <= w. The
    // planes are not normalised, which is enough for a sign test such as Sees.
    return {{m[3] + m[0], m[3] - m[0], m[3] + m[1], m[3] - m[1], m[3] + m[2], m[3] - m[2]},
            transform()->position()};
}

}  // namespace us
