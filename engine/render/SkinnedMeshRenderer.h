#pragma once
// A mesh whose vertices each follow one bone of a rig (rigid skinning). A whole-body mesh
// merged from pieces and a single piece bound to one bone both work this way. The GPU moves
// the vertices: a frame takes only the rig's palette, a matrix a bone, so the mesh itself is
// uploaded once and a moving rig costs no work per vertex on the CPU. Its bounds need no
// skinning either: each bone's box, taken once from the vertices it moves, follows the bone.
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Object.h"
#include "engine/render/Mesh.h"
#include "engine/render/RenderFrame.h"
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

    // Holds every vertex of the current pose, though it may be larger than their own box: it
    // is the union of the bones' boxes as they stand now.
    Bounds bounds() const override;
    // Appends the current pose's palette: each bone's matrix times its bind pose (the
    // renderer's own for a missing bone), then the renderer's own matrix, for vertices of a
    // bone the rig lacks.
    void AppendPalette(std::vector<BoneMatrix>& out) const;
    // World-space vertices of the current pose, worked out on the CPU as the GPU does, for
    // queries and tests.
    std::vector<MeshVertex> SkinnedVertices() const;

private:
    // Each palette entry's box holds its vertices in its own space, the bind pose's (the
    // mesh's for the renderer's entries), and is made again only when the mesh, a bind pose
    // or which bones exist changed.
    void UpdateBoneBoxes(const Mesh& mesh) const;
    mutable std::vector<Bounds> boneBoxes_;
    mutable std::vector<Mat4> boxBinds_;
    // Each entry's bone as bounds() last read them, null for the renderer's own entries.
    mutable std::vector<Transform*> boneTransforms_;
    mutable uint64_t boxMesh_ = 0;
    mutable uint64_t boxVersion_ = 0;
};

}  // namespace us
