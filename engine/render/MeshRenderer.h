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
    // Final: the render system calls it directly for every plain mesh.
    Bounds bounds() const final;

private:
    // The box as last worked out, kept while the mesh and the world matrix it came from hold:
    // most meshes of a level stand still.
    mutable Bounds bounds_;
    mutable uint64_t boundsMesh_ = 0, boundsMeshVersion_ = 0, boundsWorld_ = 0;
};

}  // namespace us
