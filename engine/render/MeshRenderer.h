#pragma once
// Draws one mesh at its object's transform. Renderers of the same mesh are drawn together
// in one instanced call whatever their materials.
#include <memory>

#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"

namespace us {

class MeshRenderer : public Renderer {
public:
    MeshRenderer() { isMesh_ = true; }
    std::shared_ptr<Mesh> mesh;
    Bounds bounds() const override;
};

}  // namespace us
