#include "engine/render/SkinnedMeshRenderer.h"

#include "engine/core/Transform.h"

namespace us {
namespace {
using Mat3 = glm::mat3;
}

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
    skinned_.clear();
    skinnedBounds_ = {};
    if (!sharedMesh) return;
    Mat4 self = transform()->localToWorldMatrix();
    std::vector<Mat4> palette(bones.size(), self);
    for (size_t i = 0; i < bones.size(); ++i)
        if (Transform* b = bones[i].get())
            palette[i] = b->localToWorldMatrix() * (i < bindposes.size() ? bindposes[i] : Mat4(1.0f));
    std::vector<Mat3> normals(palette.size());
    for (size_t i = 0; i < palette.size(); ++i)
        normals[i] = glm::transpose(glm::inverse(Mat3(palette[i])));
    Mat3 selfNormal = glm::transpose(glm::inverse(Mat3(self)));
    skinned_.reserve(sharedMesh->vertices.size());
    for (const MeshVertex& v : sharedMesh->vertices) {
        bool known = v.bone >= 0 && size_t(v.bone) < palette.size();
        const Mat4& m = known ? palette[size_t(v.bone)] : self;
        const Mat3& nm = known ? normals[size_t(v.bone)] : selfNormal;
        MeshVertex out;
        out.position = Vec3(m * Vec4(v.position, 1));
        out.normal = glm::normalize(nm * v.normal);
        out.bone = v.bone;
        skinnedBounds_.Encapsulate(out.position);
        skinned_.push_back(out);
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
