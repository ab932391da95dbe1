/*
 * Builds flat-shaded triangle lists. The primitive builders only work out corner positions and
 * pass them to AddTriangle with a point on the solid's side, which settles normal and winding in
 * one place, so corner order matters little. Merge skips that step and transforms finished
 * triangles instead. Each builder ends with MarkChanged, since appending vertices updates neither
 * the bounds nor the version.
 */
#include "engine/render/Mesh.h"

#include <atomic>
#include <cmath>

namespace us {
namespace {

// Starts at 1, so 0 can stand for "no mesh yet" in a cache. Atomic, so meshes made on different
// threads still get distinct ids.
std::atomic<uint64_t> nextMeshId{1};

// Index `segments` comes round to the angle of index 0, so callers can pass i + 1 without
// wrapping. With 4 segments and radius 0.5, i = 1 lies at about (0, y, 0.5).
Vec3 Ring(float radius, float y, int i, int segments) {
    float a = 2.0f * math::kPi * float(i) / float(segments);
    return {radius * std::cos(a), y, radius * std::sin(a)};
}

// A surface of revolution about y through the profile points (radius, y), bottom to top.
// Each band's faces are wound against the axis point at the band's height.
void Lathe(Mesh& m, const std::vector<Vec2>& profile, int segments) {
    for (size_t p = 0; p + 1 < profile.size(); ++p) {
        Vec2 lo = profile[p], hi = profile[p + 1];
        Vec3 axis{0, (lo.y + hi.y) * 0.5f, 0};
        for (int i = 0; i < segments; ++i) {
            Vec3 a = Ring(lo.x, lo.y, i, segments), b = Ring(lo.x, lo.y, i + 1, segments);
            Vec3 c = Ring(hi.x, hi.y, i + 1, segments), d = Ring(hi.x, hi.y, i, segments);
            // At a pole two of the band's four corners coincide, so one triangle per segment is
            // enough. A default sphere has 2 pole bands of 12 triangles and 6 full bands of 24,
            // 168 in all.
            if (lo.x > 1e-6f) m.AddTriangle(a, b, c, axis);
            if (hi.x > 1e-6f) m.AddTriangle(a, c, d, axis);
        }
    }
}

// A disc as a fan about its centre. `insideY` is a height on the axis on the solid's side of the
// disc: 1 for a bottom at y = -1 makes it face down.
void Cap(Mesh& m, float radius, float y, int segments, float insideY) {
    Vec3 centre{0, y, 0};
    for (int i = 0; i < segments; ++i)
        m.AddTriangle(centre, Ring(radius, y, i, segments), Ring(radius, y, i + 1, segments),
                      {0, insideY, 0});
}

}  // namespace

Mesh::Mesh() : id_(nextMeshId++) {}

void Mesh::MarkChanged() {
    // Starts from empty bounds, so the box can shrink as well as grow.
    bounds_ = {};
    for (auto& v : vertices)
        bounds_.Encapsulate(v.position);
    ++version_;
}

void Mesh::AddTriangle(Vec3 a, Vec3 b, Vec3 c, Vec3 inside, int bone) {
    Vec3 n = glm::cross(b - a, c - a);
    float len = glm::length(n);
    // Triangles of practically no area have no direction to normalise; they are dropped whole,
    // which keeps the vertex count a multiple of three.
    if (len < 1e-12f) return;
    n /= len;
    // Compares the normal with the way from `inside` to the centroid. The unit box's -z face first
    // gets normal (0, 0, 1) while its centroid lies at z = -0.5; the dot product is -0.5, so two
    // corners swap and the normal becomes (0, 0, -1).
    if (glm::dot(n, (a + b + c) / 3.0f - inside) < 0) {
        std::swap(b, c);
        n = -n;
    }
    vertices.push_back({a, n, bone});
    vertices.push_back({b, n, bone});
    vertices.push_back({c, n, bone});
}

// The corners must follow the outline in either direction, because the quad is split along a-c.
// Each half chooses its own winding.
void Mesh::AddQuad(Vec3 a, Vec3 b, Vec3 c, Vec3 d, Vec3 inside, int bone) {
    AddTriangle(a, b, c, inside, bone);
    AddTriangle(a, c, d, inside, bone);
}

std::shared_ptr<Mesh> Mesh::Box(Vec3 size) {
    auto m = std::make_shared<Mesh>();
    m->name = "Box";
    Vec3 h = size * 0.5f;
    // Picks a corner by flags: 0 is the negative side of an axis, 1 the positive.
    auto P = [&](int x, int y, int z) { return Vec3(x ? h.x : -h.x, y ? h.y : -h.y, z ? h.z : -h.z); };
    Vec3 o{0, 0, 0};
    m->AddQuad(P(0, 0, 0), P(1, 0, 0), P(1, 1, 0), P(0, 1, 0), o);  // -z
    m->AddQuad(P(0, 0, 1), P(1, 0, 1), P(1, 1, 1), P(0, 1, 1), o);  // +z
    m->AddQuad(P(0, 0, 0), P(0, 0, 1), P(0, 1, 1), P(0, 1, 0), o);  // -x
    m->AddQuad(P(1, 0, 0), P(1, 0, 1), P(1, 1, 1), P(1, 1, 0), o);  // +x
    m->AddQuad(P(0, 0, 0), P(1, 0, 0), P(1, 0, 1), P(0, 0, 1), o);  // -y
    m->AddQuad(P(0, 1, 0), P(1, 1, 0), P(1, 1, 1), P(0, 1, 1), o);  // +y
    m->MarkChanged();
    return m;
}

std::shared_ptr<Mesh> Mesh::Sphere(float radius, int segments, int rings) {
    auto m = std::make_shared<Mesh>();
    m->name = "Sphere";
    segments = std::max(segments, 3);
    rings = std::max(rings, 2);
    std::vector<Vec2> profile;
    for (int r = 0; r <= rings; ++r) {
        // Latitude from -90 to 90 degrees; 8 rings step by 22.5.
        float a = -math::kPi / 2 + math::kPi * float(r) / float(rings);
        profile.push_back({radius * std::cos(a), radius * std::sin(a)});
    }
    // The cosine at the poles comes out slightly off zero in floating point. Exact zeros let Lathe
    // recognise them.
    profile.front().x = profile.back().x = 0;
    Lathe(*m, profile, segments);
    m->MarkChanged();
    return m;
}

std::shared_ptr<Mesh> Mesh::Capsule(float radius, float height, int segments) {
    auto m = std::make_shared<Mesh>();
    m->name = "Capsule";
    segments = std::max(segments, 3);
    // Half the straight part: height 2 and radius 0.5 give 0.5. A height below the diameter gives
    // 0, and the shape becomes a sphere of that radius, taller than asked.
    float half = std::max(height * 0.5f - radius, 0.0f);
    const int capRings = 3;
    std::vector<Vec2> profile;
    for (int r = 0; r <= capRings; ++r) {
        float a = -math::kPi / 2 + (math::kPi / 2) * float(r) / float(capRings);
        profile.push_back({radius * std::cos(a), -half + radius * std::sin(a)});
    }
    // The equator appears in both halves, at -half and +half; the band between these two points is
    // the straight side.
    for (int r = 0; r <= capRings; ++r) {
        float a = (math::kPi / 2) * float(r) / float(capRings);
        profile.push_back({radius * std::cos(a), half + radius * std::sin(a)});
    }
    profile.front().x = profile.back().x = 0;
    Lathe(*m, profile, segments);
    m->MarkChanged();
    return m;
}

std::shared_ptr<Mesh> Mesh::Cylinder(float radius, float height, int segments) {
    auto m = std::make_shared<Mesh>();
    m->name = "Cylinder";
    segments = std::max(segments, 3);
    float h = height * 0.5f;
    Lathe(*m, {{radius, -h}, {radius, h}}, segments);
    Cap(*m, radius, -h, segments, 1);
    Cap(*m, radius, h, segments, -1);
    m->MarkChanged();
    return m;
}

std::shared_ptr<Mesh> Mesh::Cone(float radius, float height, int segments) {
    auto m = std::make_shared<Mesh>();
    m->name = "Cone";
    segments = std::max(segments, 3);
    // A point on the axis a third of the way up lies within the cone, so the sides face outward.
    Vec3 tip{0, height, 0}, inside{0, height / 3, 0};
    for (int i = 0; i < segments; ++i)
        m->AddTriangle(Ring(radius, 0, i, segments), Ring(radius, 0, i + 1, segments), tip, inside);
    Cap(*m, radius, 0, segments, 1);
    m->MarkChanged();
    return m;
}

std::shared_ptr<Mesh> Mesh::Plane(Vec2 size, int divisions) {
    auto m = std::make_shared<Mesh>();
    m->name = "Plane";
    divisions = std::max(divisions, 1);
    Vec2 cell = size / float(divisions);
    for (int x = 0; x < divisions; ++x)
        for (int z = 0; z < divisions; ++z) {
            float x0 = -size.x / 2 + cell.x * float(x), z0 = -size.y / 2 + cell.y * float(z);
            Vec3 a{x0, 0, z0}, b{x0 + cell.x, 0, z0}, c{x0 + cell.x, 0, z0 + cell.y}, d{x0, 0, z0 + cell.y};
            // The reference point is one unit beneath each cell's centre, which turns both
            // triangles upward.
            m->AddQuad(a, b, c, d, Vec3(x0 + cell.x / 2, -1, z0 + cell.y / 2));
        }
    m->MarkChanged();
    return m;
}

std::shared_ptr<Mesh> Mesh::Merge(const std::vector<Part>& parts) {
    auto m = std::make_shared<Mesh>();
    m->name = "Merged";
    for (const Part& p : parts) {
        if (!p.mesh) continue;
        // The inverse transpose keeps normals perpendicular to their faces under uneven scale. Its
        // translation terms end up in w, which is cut off below.
        Mat4 normalM = glm::transpose(glm::inverse(p.transform));
        // A mirroring transform turns the winding; swap two vertices to keep faces outward.
        bool mirrored = glm::determinant(Mat4(p.transform)) < 0;
        const auto& src = p.mesh->vertices;
        for (size_t i = 0; i + 2 < src.size(); i += 3) {
            MeshVertex tri[3];
            for (int k = 0; k < 3; ++k) {
                const MeshVertex& v = src[i + size_t(k)];
                tri[k].position = Vec3(p.transform * Vec4(v.position, 1));
                Vec3 n = Vec3(normalM * Vec4(v.normal, 0));
                // A normal that comes out with zero length cannot be normalised, so the source
                // normal is kept.
                tri[k].normal = glm::length(n) > 0 ? glm::normalize(n) : v.normal;
                tri[k].bone = p.bone >= 0 ? p.bone : v.bone;
            }
            if (mirrored) std::swap(tri[1], tri[2]);
            m->vertices.insert(m->vertices.end(), tri, tri + 3);
        }
    }
    m->MarkChanged();
    return m;
}

}  // namespace us
