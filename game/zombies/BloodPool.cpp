/*
 * Start places the pool on the ground by a ray cast and Update drives its size and alpha from age_
 * alone. Without a renderer or a hit, Start destroys the object, and Update's null check covers
 * the missing renderer.
 */
#include "game/zombies/BloodPool.h"

#include <algorithm>

#include "engine/physics/Physics.h"
#include "engine/physics/RaycastHit.h"
#include "engine/render/Material.h"
#include "engine/render/MeshRenderer.h"

namespace us {

void BloodPool::Start() {
    renderer_ = GetComponent<MeshRenderer>();
    // Starting 0.3 above lets the ray find ground level with the origin; it reaches 3.7 below it.
    Vec3 from = transform()->position() + Vec3(0, 0.3f, 0);
    transform()->SetParent(nullptr);
    RaycastHit hit;
    if (!renderer_ || !Physics::Raycast(from, {0, -1, 0}, hit, 4.0f, LayerMask::GetMask({"Default"}),
                                        QueryTriggerInteraction::Ignore)) {
        Destroy(gameObject());
        return;
    }
    // A turn of its own from its identity, so pools differ without drawing on the game's
    // random numbers.
    float yaw = float(uint32_t(GetInstanceID()) * 2654435761u % 360u);
    // The pool's up axis follows the ground normal, and the yaw turns it about that axis.
    Quat tilt = math::LookRotation(glm::cross(math::kRight, hit.normal), hit.normal);
    transform()->SetPositionAndRotation(hit.point + hit.normal * 0.01f, tilt * math::Euler(0, yaw, 0));
    transform()->SetLocalScale(Vec3(0.01f));
    renderer_->material()->SetColor(color);
}

void BloodPool::Update() {
    if (!renderer_) return;
    age_ += Time::deltaTime();
    float grow = std::min(1.0f, age_ / std::max(spread, 1e-3f));
    float across = size * (0.3f + 0.7f * grow);
    transform()->SetLocalScale({across, 1, across});
    // With the defaults, fading starts at 13.5 s and ends at 17.5 s; at 15.5 s the alpha is 0.425.
    float faded = std::clamp((age_ - spread - hold) / std::max(fade, 1e-3f), 0.0f, 1.0f);
    if (faded > 0) renderer_->material()->SetColor({color.r, color.g, color.b, color.a * (1 - faded)});
    if (faded >= 1) Destroy(gameObject());
}

}  // namespace us
