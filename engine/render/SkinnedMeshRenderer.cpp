/*
 * Poses a mesh by its bones. Binding records a matrix from mesh space to each bone's space, and
 * posing multiplies it by the bone's present world matrix. The GPU palette and the CPU vertices
 * use the same entries, with one more at the end for vertices without a usable bone. World bounds
 * avoid walking the vertices each time by caching a box per entry, remade when the mesh, its
 * version or the bind matrices change.
 */
#include "engine/render/SkinnedMeshRenderer.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "engine/core/Transform.h"

namespace us {

void SkinnedMeshRenderer::SetBones(const std::vector<Transform*>& boneList) {
    bones.clear();
    for (Transform* t : boneList)
        bones.emplace_back(t);
    BindToCurrentPose();
}

void SkinnedMeshRenderer::BindToCurrentPose() {
    bindposes.clear();
    Mat4 self = transform()->localToWorldMatrix();
    // In the bind pose the bone's world matrix cancels this inverse and leaves `self`, so the mesh
    // stands undeformed. A missing bone still adds an entry, which keeps both lists in step.
    for (auto& b : bones)
        bindposes.push_back(b ? glm::inverse(b->localToWorldMatrix()) * self : Mat4(1.0f));
}

void SkinnedMeshRenderer::UpdateBoneBoxes(const Mesh& mesh) const {
    static const Mat4 kIdentity(1.0f);
    const size_t entries = boneTransforms_.size();
    bool same = mesh.id() == boxMesh_ && mesh.version() == boxVersion_ && boxBinds_.size() == entries;
    auto bind = [&](size_t i) -> const Mat4& {
        // A missing bone is posed by the renderer's own matrix, so its box stays in plain mesh
        // space.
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
    // bounds() sizes the list to the bones plus one, so this cannot wrap below zero. With 3 bones,
    // bone 2 uses box 2, while bones -1 and 7 both use box 3.
    size_t known = entries - 1;
    for (const MeshVertex& v : mesh.vertices) {
        size_t k = v.bone >= 0 && size_t(v.bone) < known ? size_t(v.bone) : known;
        boneBoxes_[k].Encapsulate(Vec3(boxBinds_[k] * Vec4(v.position, 1)));
    }
}

void SkinnedMeshRenderer::AppendPalette(std::vector<BoneMatrix>& out) const {
    const Mat4 self = transform()->localToWorldMatrix();
    for (size_t i = 0; i < bones.size(); ++i) {
        const Transform* b = bones[i].get();
        out.push_back(BoneMatrix::Of(
            b ? b->localToWorldMatrix() * (i < bindposes.size() ? bindposes[i] : Mat4(1.0f)) : self));
    }
    out.push_back(BoneMatrix::Of(self));
}

std::vector<MeshVertex> SkinnedMeshRenderer::SkinnedVertices() const {
    if (!sharedMesh) return {};
    std::vector<BoneMatrix> palette;
    AppendPalette(palette);
    // Offset 0, because this palette holds a single rig.
    const SkinnedInstance rig{sharedMesh.get(), 0, uint32_t(bones.size())};
    std::vector<MeshVertex> out = sharedMesh->vertices;
    for (MeshVertex& v : out) {
        const BoneMatrix& m = palette[rig.Entry(v.bone)];
        v.position = m.Point(v.position);
        v.normal = m.Normal(v.normal);
    }
    return out;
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
            // The first box found sets the limits outright; starting from the zeros would pull the
            // world origin into the result.
            lo[r] = any ? std::min(lo[r], mid - half) : mid - half;
            hi[r] = any ? std::max(hi[r], mid + half) : mid + half;
        }
        any = true;
    }
    if (!any) return {};
    return Bounds{{lo[0], lo[1], lo[2]}, {hi[0], hi[1], hi[2]}, false};
}

}  // namespace us
