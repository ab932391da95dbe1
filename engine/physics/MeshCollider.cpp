/*
 * Turns a vertex and index list into a Bullet triangle mesh, and into world-space triangles for
 * other users. Bullet does not copy the mesh data, so MakeShape fills buffers held by the
 * component, and these must outlive the shape. Indices left over after the last full triple are
 * ignored.
 */
#include "engine/physics/MeshCollider.h"

#include <btBulletCollisionCommon.h>

#include "engine/core/Log.h"
#include "engine/core/Transform.h"

namespace us {

MeshCollider::MeshCollider() = default;
MeshCollider::~MeshCollider() = default;

std::unique_ptr<btCollisionShape> MeshCollider::MakeShape(Vec3 scale) const {
    size_t triCount = indices.size() / 3;
    if (triCount == 0 || vertices.empty()) {
        Log::Warning("MeshCollider on '" + name() + "' has no triangles");
        return std::make_unique<btEmptyShape>();
    }
    // Refilling these buffers changes the data under a shape made by an earlier call, so that
    // shape must not be used afterwards.
    scaled_.clear();
    for (Vec3 v : vertices)
        scaled_.insert(scaled_.end(), {v.x * scale.x, v.y * scale.y, v.z * scale.z});
    tris_.clear();
    for (size_t i = 0; i < triCount * 3; ++i) {
        uint32_t k = indices[i];
        // An index past the end becomes 0, which keeps Bullet's reads in range: with 5 vertices,
        // index 9 turns into 0. Vertex 0 exists because an empty list returned above.
        tris_.push_back(k < vertices.size() ? int(k) : 0);
    }
    btIndexedMesh part;
    part.m_numTriangles = int(triCount);
    part.m_triangleIndexBase = reinterpret_cast<const unsigned char*>(tris_.data());
    part.m_triangleIndexStride = 3 * sizeof(int);
    part.m_numVertices = int(vertices.size());
    part.m_vertexBase = reinterpret_cast<const unsigned char*>(scaled_.data());
    part.m_vertexStride = 3 * sizeof(float);
    part.m_indexType = PHY_INTEGER;
    part.m_vertexType = PHY_FLOAT;
    meshData_ = std::make_unique<btTriangleIndexVertexArray>();
    meshData_->addIndexedMesh(part, PHY_INTEGER);
    return std::make_unique<btBvhTriangleMeshShape>(meshData_.get(), true);
}

Vec3 MeshCollider::LocalHalfExtents() const {
    Vec3 h(0);
    for (Vec3 v : vertices)
        h = glm::max(h, glm::abs(v - center));
    return h;
}

void MeshCollider::AppendTriangles(std::vector<Vec3>& out) const {
    const Transform* t = transform();
    for (size_t i = 0; i + 2 < indices.size(); i += 3)
        for (int k = 0; k < 3; ++k) {
            uint32_t idx = indices[i + size_t(k)];
            // Here an index out of range yields the centre point, so the output still holds three
            // points per triangle.
            out.push_back(t->TransformPoint(idx < vertices.size() ? vertices[idx] + center : center));
        }
}

}  // namespace us
