#include "engine/render/SkinnedMeshRenderer.h"

#include <cmath>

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
    if (mesh->id() != skinnedMesh_ || mesh->version() != skinnedVersion_)
        unitNormals_ = AllUnit(mesh->vertices);
    skinnedMesh_ = mesh->id();
    skinnedVersion_ = mesh->version();
    ++skinCount_;

    normals_.resize(palette_.size());
    for (size_t i = 0; i < palette_.size(); ++i) {
        normals_[i].matrix = glm::transpose(glm::inverse(Mat3(palette_[i])));
        normals_[i].keepsLength = unitNormals_ && ScaledRotation(normals_[i].matrix);
    }
    // The last entry is the renderer's own, for vertices of a bone the rig lacks.
    size_t known = palette_.size() - 1;
    size_t count = mesh->vertices.size();
    skinned_.resize(count);
    const MeshVertex* in = mesh->vertices.data();
    MeshVertex* out = skinned_.data();
    Vec3 lo{0, 0, 0}, hi{0, 0, 0};
    for (size_t i = 0; i < count; ++i) {
        const MeshVertex& v = in[i];
        size_t k = v.bone >= 0 && size_t(v.bone) < known ? size_t(v.bone) : known;
        const NormalTransform& nt = normals_[k];
        Vec3 p = Vec3(palette_[k] * Vec4(v.position, 1));
        Vec3 n = nt.matrix * v.normal;
        out[i].position = p;
        out[i].normal = nt.keepsLength ? n : glm::normalize(n);
        out[i].bone = v.bone;
        lo = i ? glm::min(lo, p) : p;
        hi = i ? glm::max(hi, p) : p;
    }
    skinnedBounds_ = {};
    if (count) skinnedBounds_ = Bounds{lo, hi, false};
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
