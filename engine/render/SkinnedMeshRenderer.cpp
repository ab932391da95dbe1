#include "engine/render/SkinnedMeshRenderer.h"

#include "engine/core/Transform.h"

namespace us {
namespace {
using Mat3 = glm::mat3;

Mat3 NormalMatrix(const Mat4& m) {
    return glm::transpose(glm::inverse(Mat3(m)));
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

void SkinnedMeshRenderer::Skin() const {
    const Mesh* mesh = sharedMesh.get();
    if (!mesh) {
        skinned_.clear();
        skinnedBounds_ = {};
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
    skinnedMesh_ = mesh->id();
    skinnedVersion_ = mesh->version();
    ++skinCount_;

    normals_.resize(palette_.size());
    for (size_t i = 0; i < palette_.size(); ++i)
        normals_[i] = NormalMatrix(palette_[i]);
    // The last entry is the renderer's own, for vertices of a bone the rig lacks.
    size_t known = palette_.size() - 1;
    skinnedBounds_ = {};
    skinned_.resize(mesh->vertices.size());
    for (size_t i = 0; i < mesh->vertices.size(); ++i) {
        const MeshVertex& v = mesh->vertices[i];
        size_t k = v.bone >= 0 && size_t(v.bone) < known ? size_t(v.bone) : known;
        MeshVertex& out = skinned_[i];
        out.position = Vec3(palette_[k] * Vec4(v.position, 1));
        out.normal = glm::normalize(normals_[k] * v.normal);
        out.bone = v.bone;
        skinnedBounds_.Encapsulate(out.position);
    }
}

const std::vector<MeshVertex>& SkinnedMeshRenderer::SkinnedVertices() const {
    Skin();
    return skinned_;
}

Bounds SkinnedMeshRenderer::bounds() const {
    Skin();
    return skinnedBounds_;
}

}  // namespace us
