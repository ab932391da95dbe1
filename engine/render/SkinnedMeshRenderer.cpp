#include "engine/render/SkinnedMeshRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/Transform.h"

namespace us {
namespace {
using Mat3 = glm::mat3;

// A rotation with a uniform scale, once divided by that scale, keeps unit normals unit: the
// square root per vertex is then saved for the bones of nearly every rig.
bool ScaledRotation(Mat3& m) {
    float a = glm::dot(m[0], m[0]), b = glm::dot(m[1], m[1]), c = glm::dot(m[2], m[2]);
    float tol = 1e-5f * a;
    if (!(a > 0) || std::abs(b - a) > tol || std::abs(c - a) > tol || std::abs(glm::dot(m[0], m[1])) > tol ||
        std::abs(glm::dot(m[0], m[2])) > tol || std::abs(glm::dot(m[1], m[2])) > tol)
        return false;
    m *= 1.0f / std::sqrt(a);
    return true;
}

bool AllUnit(const std::vector<MeshVertex>& vertices) {
    for (const MeshVertex& v : vertices)
        if (std::abs(glm::dot(v.normal, v.normal) - 1.0f) > 1e-5f) return false;
    return true;
}
}  // namespace

void SkinnedMeshRenderer::SetBones(const std::vector<Transform*>& boneList) {
    bones.clear();
    for (Transform* t : boneList)
        bones.emplace_back(t);
    BindToCurrentPose();
}

void SkinnedMeshRenderer::BindToCurrentPose() {
    bindposes.clear();
    Mat4 self = transform()->localToWorldMatrix();
    for (auto& b : bones)
        bindposes.push_back(b ? glm::inverse(b->localToWorldMatrix()) * self : Mat4(1.0f));
}

void SkinnedMeshRenderer::UpdateBoneBoxes(const Mesh& mesh) const {
    static const Mat4 kIdentity(1.0f);
    const size_t entries = boneTransforms_.size();
    bool same = mesh.id() == boxMesh_ && mesh.version() == boxVersion_ && boxBinds_.size() == entries;
    auto bind = [&](size_t i) -> const Mat4& {
        return boneTransforms_[i] && i < bindposes.size() ? bindposes[i] : kIdentity;
    };
    // Bitwise: a cache check may only err towards making the boxes again.
    for (size_t i = 0; same && i < entries; ++i)
        same = std::memcmp(&bind(i), &boxBinds_[i], sizeof(Mat4)) == 0;
    if (same) return;
    boxMesh_ = mesh.id();
    boxVersion_ = mesh.version();
    boxBinds_.resize(entries);
    for (size_t i = 0; i < entries; ++i)
        boxBinds_[i] = bind(i);
    boneBoxes_.assign(entries, Bounds{});
    size_t known = entries - 1;
    for (const MeshVertex& v : mesh.vertices) {
        size_t k = v.bone >= 0 && size_t(v.bone) < known ? size_t(v.bone) : known;
        boneBoxes_[k].Encapsulate(Vec3(boxBinds_[k] * Vec4(v.position, 1)));
    }
}

void SkinnedMeshRenderer::Skin() const {
    const Mesh* mesh = sharedMesh.get();
    if (!mesh) {
        skinned_.clear();
        skinnedMesh_ = 0;
        return;
    }
    // Comparing the matrices is a small fraction of skinning the vertices, and catches every
    // way a pose changes without the transforms having to report it.
    Mat4 self = transform()->localToWorldMatrix();
    pose_.assign(bones.size() + 1, self);
    for (size_t i = 0; i < bones.size(); ++i)
        if (Transform* b = bones[i].get())
            pose_[i] = b->localToWorldMatrix() * (i < bindposes.size() ? bindposes[i] : Mat4(1.0f));
    if (mesh->id() == skinnedMesh_ && mesh->version() == skinnedVersion_ &&
        skinned_.size() == mesh->vertices.size() && pose_ == palette_)
        return;
    palette_.swap(pose_);
    if (mesh->id() != skinnedMesh_ || mesh->version() != skinnedVersion_)
        unitNormals_ = AllUnit(mesh->vertices);
    skinnedMesh_ = mesh->id();
    skinnedVersion_ = mesh->version();
    ++skinCount_;

    entries_.resize(palette_.size());
    for (size_t i = 0; i < palette_.size(); ++i) {
        const Mat4& m = palette_[i];
        Mat3 normal = glm::transpose(glm::inverse(Mat3(m)));
        SkinEntry& nt = entries_[i];
        nt.keepsLength = unitNormals_ && ScaledRotation(normal);
        for (int col = 0; col < 3; ++col)
            for (int row = 0; row < 3; ++row) {
                nt.position[col * 3 + row] = m[col][row];
                nt.normal[col * 3 + row] = normal[col][row];
            }
        for (int row = 0; row < 3; ++row)
            nt.position[9 + row] = m[3][row];
    }
    // The last entry is the renderer's own, for vertices of a bone the rig lacks.
    size_t known = palette_.size() - 1;
    size_t count = mesh->vertices.size();
    skinned_.resize(count);
    const MeshVertex* in = mesh->vertices.data();
    MeshVertex* out = skinned_.data();
    // Spelled out on plain floats: this loop is most of a rig's frame cost, and the generic
    // matrix products are not always inlined. The sums run in the same order as theirs.
    for (size_t i = 0; i < count; ++i) {
        const MeshVertex& v = in[i];
        size_t k = v.bone >= 0 && size_t(v.bone) < known ? size_t(v.bone) : known;
        const SkinEntry& nt = entries_[k];
        const float* a = nt.position;
        const float* b = nt.normal;
        const float x = v.position.x, y = v.position.y, z = v.position.z;
        const float nx = v.normal.x, ny = v.normal.y, nz = v.normal.z;
        Vec3 p{a[0] * x + a[3] * y + a[6] * z + a[9], a[1] * x + a[4] * y + a[7] * z + a[10],
               a[2] * x + a[5] * y + a[8] * z + a[11]};
        Vec3 n{b[0] * nx + b[3] * ny + b[6] * nz, b[1] * nx + b[4] * ny + b[7] * nz,
               b[2] * nx + b[5] * ny + b[8] * nz};
        out[i].position = p;
        out[i].normal = nt.keepsLength ? n : glm::normalize(n);
        out[i].bone = v.bone;
    }
}

const std::vector<MeshVertex>& SkinnedMeshRenderer::SkinnedVertices() const {
    Skin();
    return skinned_;
}

Bounds SkinnedMeshRenderer::bounds() const {
    const Mesh* mesh = sharedMesh.get();
    if (!mesh) return {};
    const size_t entries = bones.size() + 1;
    boneTransforms_.resize(entries);
    for (size_t i = 0; i < entries; ++i)
        boneTransforms_[i] = i < bones.size() ? bones[i].get() : nullptr;
    UpdateBoneBoxes(*mesh);
    const Mat4 self = transform()->localToWorldMatrix();

    // Each box under its entry's world matrix: the centre moved, the half sizes through the
    // matrix's absolute values, which bounds the moved corners exactly.
    float lo[3] = {0, 0, 0}, hi[3] = {0, 0, 0};
    bool any = false;
    for (size_t i = 0; i < entries; ++i) {
        const Bounds& box = boneBoxes_[i];
        if (box.empty) continue;
        const Mat4 m = boneTransforms_[i] ? boneTransforms_[i]->localToWorldMatrix() : self;
        const Vec3 c = box.center(), e = box.extents();
        for (int r = 0; r < 3; ++r) {
            float mid = m[0][r] * c.x + m[1][r] * c.y + m[2][r] * c.z + m[3][r];
            float half = std::abs(m[0][r]) * e.x + std::abs(m[1][r]) * e.y + std::abs(m[2][r]) * e.z;
            lo[r] = any ? std::min(lo[r], mid - half) : mid - half;
            hi[r] = any ? std::max(hi[r], mid + half) : mid + half;
        }
        any = true;
    }
    if (!any) return {};
    return Bounds{{lo[0], lo[1], lo[2]}, {hi[0], hi[1], hi[2]}, false};
}

}  // namespace us
