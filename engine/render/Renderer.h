#pragma once
// Base of everything drawn in the world: a material (shared or the renderer's own copy), a
// shadow mode and the visibility the engine tracks for it. Disabling the component hides it;
// the object's components get OnBecameVisible / OnBecameInvisible when any camera starts or
// stops seeing it.
#include <memory>

#include "engine/core/Component.h"
#include "engine/render/Bounds.h"
#include "engine/render/Material.h"

namespace us {

enum class ShadowCastingMode { Off, On, TwoSided, ShadowsOnly };

class Renderer : public Component {
public:
    ~Renderer() override;

    ShadowCastingMode shadowCastingMode = ShadowCastingMode::On;
    bool receiveShadows = true;

    // The material as assigned; renderers that were given the same one share it.
    const std::shared_ptr<Material>& sharedMaterial() const { return material_; }
    void SetSharedMaterial(std::shared_ptr<Material> m) {
        material_ = std::move(m);
        ownsMaterial_ = false;
    }
    // This renderer's own material: a copy of the shared one is made on first use, and from
    // then on changes touch this renderer alone.
    Material* material();
    void SetMaterial(std::shared_ptr<Material> m) {
        material_ = std::move(m);
        ownsMaterial_ = true;
    }

    // World-space box of what is drawn.
    virtual Bounds bounds() const = 0;
    bool isVisible() const { return visible_; }
    // Drawn in the colour pass (anything but shadows-only, while enabled and active).
    bool DrawsColor() const;
    bool CastsShadows() const;

    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

protected:
    // Set by MeshRenderer, so the render system tells a plain mesh from the others without a cast.
    bool isMesh_ = false;

private:
    friend class RenderSystem;
    std::shared_ptr<Material> material_;
    bool ownsMaterial_ = false;
    bool visible_ = false;
};

}  // namespace us
