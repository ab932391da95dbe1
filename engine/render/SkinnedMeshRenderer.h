#pragma once
// A mesh whose vertices each follow one bone of a rig (rigid skinning). A whole-body mesh
// merged from pieces and a single piece bound to one bone both work this way. The skinned
// vertices are computed on the CPU and drawn with the other skinned meshes in one call; they
// are kept until the pose or the mesh changes, so a body standing still costs no skinning.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Object.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"

namespace us {

class Transform;

class SkinnedMeshRenderer : public Renderer {
public:
    std::shared_ptr<Mesh> sharedMesh;
    // Bone i moves the vertices whose `bone` is i. A missing bone leaves its vertices on
    // the renderer's own transform.
    std::vector<Ref<Transform>> bones;
    // Mesh space to each bone's space at the bind pose.
    std::vector<Mat4> bindposes;

    // Sets the bones and takes their current pose, with the renderer's, as the bind pose.
    void SetBones(const std::vector<Transform*>& boneList);
    void BindToCurrentPose();

    Bounds bounds() const override;
    // World-space vertices of the current pose, skinned again only when a bone, a bind
    // pose, the renderer's transform or the mesh changed since the last time.
    const std::vector<MeshVertex>& SkinnedVertices() const;
    // The vertices of the last SkinnedVertices() or bounds() call, without looking at the pose.
    const std::vector<MeshVertex>& lastSkinnedVertices() const { return skinned_; }
    // How many times the vertices were computed, to tell a reused pose from a new one.
    uint64_t skinCount() const { return skinCount_; }

private:
    void Skin() const;
    // Each bone's matrix times its bind pose, then the renderer's own matrix, as last skinned.
    mutable std::vector<Mat4> palette_;
    mutable std::vector<Mat4> pose_;
    struct NormalTransform {
        glm::mat3 matrix{1.0f};
        // Turns unit normals into unit normals, so they need no normalising.
        bool keepsLength = false;
    };
    mutable std::vector<NormalTransform> normals_;
    mutable bool unitNormals_ = false;
    mutable uint64_t skinnedMesh_ = 0;
    mutable uint64_t skinnedVersion_ = 0;
    mutable uint64_t skinCount_ = 0;
    mutable std::vector<MeshVertex> skinned_;
    mutable Bounds skinnedBounds_;
};

}  // namespace us
