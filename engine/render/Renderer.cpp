/*
 * Keeps a renderer registered from enabling until destruction, and gives it a material of its own
 * on first request.
 */
#include "engine/render/Renderer.h"

#include "engine/core/GameObject.h"
#include "engine/render/Registry.h"

namespace us {

Renderer::~Renderer() {
    Registry<Renderer>::Remove(this);
}

Material* Renderer::material() {
    if (!ownsMaterial_) {
        material_ = material_ ? material_->Clone() : std::make_shared<Material>();
        ownsMaterial_ = true;
    }
    return material_.get();
}

bool Renderer::DrawsColor() const {
    return shadowCastingMode != ShadowCastingMode::ShadowsOnly && isActiveAndEnabled();
}

bool Renderer::CastsShadows() const {
    return shadowCastingMode != ShadowCastingMode::Off && isActiveAndEnabled();
}

void Renderer::OnEnable() {
    Registry<Renderer>::Add(this);
}
// Stays registered while disabled, so CollectDrawables still meets it and can report it as no
// longer seen.
void Renderer::OnDisable() {}
void Renderer::OnDestroy() {
    Registry<Renderer>::Remove(this);
}

}  // namespace us
