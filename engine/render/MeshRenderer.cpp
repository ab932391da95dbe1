/*
 * Caches the mesh's world-space box, keyed by mesh id, mesh version and the transform's world
 * version; the id is needed because different meshes can share a version number.
 */
#include "engine/render/MeshRenderer.h"

#include "engine/core/Transform.h"

namespace us {

Bounds MeshRenderer::bounds() const {
    if (!mesh) return {};
    const Transform* t = transform();
    const uint64_t world = t->worldVersion();
    if (mesh->id() != boundsMesh_ || mesh->version() != boundsMeshVersion_ || world != boundsWorld_) {
        bounds_ = mesh->bounds().Transformed(t->localToWorldMatrix());
        boundsMesh_ = mesh->id();
        boundsMeshVersion_ = mesh->version();
        boundsWorld_ = world;
    }
    return bounds_;
}

}  // namespace us
