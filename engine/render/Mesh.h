#pragma once
// Triangle meshes made in code: the primitives the content builds its low-poly world from,
// and meshes merged from several of them. Vertices are not shared between faces, so every
// face keeps its own normal and shades flat. Each vertex names the bone it follows when the
// mesh is skinned (rigid skinning).
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/render/Bounds.h"

namespace us {

struct MeshVertex {
    Vec3 position{0, 0, 0};
    Vec3 normal{0, 1, 0};
    int bone = 0;
};

class Mesh {
public:
    Mesh();
    Mesh(const Mesh&) = delete;
    Mesh& operator=(const Mesh&) = delete;

    std::string name;
    // Three vertices per triangle.
    std::vector<MeshVertex> vertices;

    // Call after changing `vertices`: refreshes the bounds and tells the GPU copy to reload.
    void MarkChanged();
    const Bounds& bounds() const { return bounds_; }
    int triangleCount() const { return int(vertices.size() / 3); }
    // Unique per mesh for the life of the process; `version` grows with each change.
    uint64_t id() const { return id_; }
    uint64_t version() const { return version_; }

    // Primitives, centred on the origin unless said otherwise. `segments` is the number of
    // sides around the y axis.
    static std::shared_ptr<Mesh> Box(Vec3 size = {1, 1, 1});
    static std::shared_ptr<Mesh> Sphere(float radius = 0.5f, int segments = 12, int rings = 8);
    // Along y, `height` end to end including the caps.
    static std::shared_ptr<Mesh> Capsule(float radius = 0.5f, float height = 2.0f, int segments = 12);
    static std::shared_ptr<Mesh> Cylinder(float radius = 0.5f, float height = 2.0f, int segments = 12);
    // Base at y = 0, tip at y = height.
    static std::shared_ptr<Mesh> Cone(float radius = 0.5f, float height = 1.0f, int segments = 12);
    // In the xz plane facing up.
    static std::shared_ptr<Mesh> Plane(Vec2 size = {10, 10}, int divisions = 1);

    struct Part {
        const Mesh* mesh = nullptr;
        Mat4 transform{1.0f};
        // Bone of every vertex of this part; -1 keeps the part's own bones.
        int bone = -1;
    };
    static std::shared_ptr<Mesh> Merge(const std::vector<Part>& parts);

    // Appends a triangle with its face normal. The winding is chosen so that the normal
    // points away from `inside`.
    void AddTriangle(Vec3 a, Vec3 b, Vec3 c, Vec3 inside, int bone = 0);
    void AddQuad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 inside, int bone = 0);

private:
    Bounds bounds_;
    uint64_t id_;
    uint64_t version_ = 1;
};

}  // namespace us
