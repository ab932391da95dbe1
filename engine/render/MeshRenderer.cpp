#include "engine/render/MeshRenderer.h"

#include "engine/core/Transform.h"

namespace us {

Bounds MeshRenderer::bounds() const {
    if (!mesh) return {};
    return mesh->bounds().Transformed(transform()->localToWorldMatrix());
}

}  // namespace us
