#pragma once
// A mesh whose vertices each follow one bone of a rig (rigid skinning). A whole-body mesh
// merged from pieces and a single piece bound to one bone both work this way. The skinned
// vertices are computed on the CPU, only for a frame that draws them, and drawn with the other
// skinned meshes in one call; they are kept until the pose or the mesh changes, so a body
// standing still costs no skinning. Its bounds need no skinning: each bone's box, taken once
// from the vertices it moves, follows the bone.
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

    // Holds every vertex of the current pose, though it may be larger than their own box: it
    // is the union of the bones' boxes as they stand now.
    Bounds bounds() const override;
    // World-space vertices of the current pose, skinned again only when a bone, a bind
    // pose, the renderer's transform or the mesh changed since the last time.
    const std::vector<MeshVertex>& SkinnedVertices() const;
    // How many times the vertices were computed, to tell a reused pose from a new one.
    uint64_t skinCount() const { return skinCount_; }

private:
    void Skin() const;
    // Each palette entry is a bone's, or the renderer's own for a missing bone and for
    // vertices of a bone the rig lacks (the last entry). Its box holds its vertices in its own
    // space, the bind pose's (the mesh's for the renderer's entries), and is made again only
    // when the mesh, a bind pose or which bones exist changed.
    void UpdateBoneBoxes(const Mesh& mesh) const;
    mutable std::vector<Bounds> boneBoxes_;
    mutable std::vector<Mat4> boxBinds_;
    // Each entry's bone as bounds() last read them, null for the renderer's own entries.
    mutable std::vector<Transform*> boneTransforms_;
    mutable uint64_t boxMesh_ = 0;
    mutable uint64_t boxVersion_ = 0;
    // Each bone's matrix times its bind pose, then the renderer's own matrix, as last skinned.
    mutable std::vector<Mat4> palette_;
    mutable std::vector<Mat4> pose_;
    // Each palette entry as the vertex loop reads it: the position matrix's columns (3 x 4)
    // and the normal matrix's (3 x 3).
    struct SkinEntry {
        float position[12] = {};
        float normal[9] = {};
        // Turns unit normals into unit normals, so they need no normalising.
        bool keepsLength = false;
    };
    mutable std::vector<SkinEntry> entries_;
    mutable bool unitNormals_ = false;
    mutable uint64_t skinnedMesh_ = 0;
    mutable uint64_t skinnedVersion_ = 0;
    mutable uint64_t skinCount_ = 0;
    mutable std::vector<MeshVertex> skinned_;
};

}  // namespace us
