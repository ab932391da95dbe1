#pragma once
// A triangle mesh collider for static scenery (or kinematic bodies): dynamic bodies skip
// it, since a concave mesh cannot be simulated. Vertices are in the object's local space.
#include <cstdint>

#include "engine/physics/Collider.h"

class btTriangleIndexVertexArray;

namespace us {

class MeshCollider : public Collider {
public:
    MeshCollider();
    ~MeshCollider() override;
    std::vector<Vec3> vertices;
    // Three indices per triangle.
    std::vector<uint32_t> indices;

    void AppendTriangles(std::vector<Vec3>& out) const override;

protected:
    std::unique_ptr<btCollisionShape> MakeShape(Vec3 scale) const override;
    Vec3 LocalHalfExtents() const override;

private:
    // Bullet reads the scaled copy in place for the life of the shape.
    mutable std::vector<float> scaled_;
    mutable std::vector<int> tris_;
    mutable std::unique_ptr<btTriangleIndexVertexArray> meshData_;
};

}  // namespace us
