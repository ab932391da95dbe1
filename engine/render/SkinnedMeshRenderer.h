#pragma once
// A mesh whose vertices each follow one bone of a rig (rigid skinning). A whole-body mesh
// merged from pieces and a single piece bound to one bone both work this way. The skinned
// vertices are computed on the CPU once per frame and drawn with the other skinned meshes
// in one call.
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
    // World-space vertices of the current pose, computed at each call.
    const std::vector<MeshVertex>& SkinnedVertices() const;
    // The vertices of the last SkinnedVertices() or bounds() call, without skinning again.
    const std::vector<MeshVertex>& lastSkinnedVertices() const { return skinned_; }

private:
    void Skin() const;
    mutable std::vector<MeshVertex> skinned_;
    mutable Bounds skinnedBounds_;
};

}  // namespace us
