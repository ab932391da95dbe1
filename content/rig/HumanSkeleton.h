#pragma once
// The skeleton every humanoid of the game is made on, the player's and the zombies', so that
// one avatar maps them all and their clips play on either.
#include <memory>

#include "engine/animation/Avatar.h"
#include "engine/core/Math.h"
#include "engine/render/Mesh.h"

namespace us::content {

struct HumanBoneDef {
    HumanBodyBones bone;
    HumanBodyBones parent;  // LastBone: the body object (a zombie's rag doll root)
    Vec3 joint;
};

// Joints in the parent's space; the hips stand 0.98 m above the feet.
inline constexpr HumanBoneDef kHumanBones[] = {
    {HumanBodyBones::Hips, HumanBodyBones::LastBone, {0, 0.98f, 0}},
    {HumanBodyBones::Spine, HumanBodyBones::Hips, {0, 0.1f, 0}},
    {HumanBodyBones::Chest, HumanBodyBones::Spine, {0, 0.2f, 0}},
    {HumanBodyBones::Neck, HumanBodyBones::Chest, {0, 0.26f, 0}},
    {HumanBodyBones::Head, HumanBodyBones::Neck, {0, 0.07f, 0}},
    {HumanBodyBones::LeftShoulder, HumanBodyBones::Chest, {-0.07f, 0.21f, 0}},
    {HumanBodyBones::LeftUpperArm, HumanBodyBones::LeftShoulder, {-0.13f, 0, 0}},
    {HumanBodyBones::LeftLowerArm, HumanBodyBones::LeftUpperArm, {0, -0.3f, 0}},
    {HumanBodyBones::LeftHand, HumanBodyBones::LeftLowerArm, {0, -0.27f, 0}},
    {HumanBodyBones::RightShoulder, HumanBodyBones::Chest, {0.07f, 0.21f, 0}},
    {HumanBodyBones::RightUpperArm, HumanBodyBones::RightShoulder, {0.13f, 0, 0}},
    {HumanBodyBones::RightLowerArm, HumanBodyBones::RightUpperArm, {0, -0.3f, 0}},
    {HumanBodyBones::RightHand, HumanBodyBones::RightLowerArm, {0, -0.27f, 0}},
    {HumanBodyBones::LeftUpperLeg, HumanBodyBones::Hips, {-0.1f, -0.05f, 0}},
    {HumanBodyBones::LeftLowerLeg, HumanBodyBones::LeftUpperLeg, {0, -0.43f, 0}},
    {HumanBodyBones::LeftFoot, HumanBodyBones::LeftLowerLeg, {0, -0.42f, 0}},
    {HumanBodyBones::RightUpperLeg, HumanBodyBones::Hips, {0.1f, -0.05f, 0}},
    {HumanBodyBones::RightLowerLeg, HumanBodyBones::RightUpperLeg, {0, -0.43f, 0}},
    {HumanBodyBones::RightFoot, HumanBodyBones::RightLowerLeg, {0, -0.42f, 0}},
};

// The shapes a body is built of: a box, a sphere or a capsule on a bone.
enum Shape { BoxS, SphereS, CapsuleS };

// `size`: a box's size; a sphere's radius in x; a capsule's radius in x and height in y.
// `segments` and `rings` set how round a sphere is; a capsule takes two segments fewer.
inline std::shared_ptr<Mesh> ShapeMesh(Shape shape, Vec3 size, int segments, int rings) {
    switch (shape) {
        case SphereS:
            return Mesh::Sphere(size.x, segments, rings);
        case CapsuleS:
            return Mesh::Capsule(size.x, size.y, segments - 2);
        case BoxS:
            break;
    }
    return Mesh::Box(size);
}

}  // namespace us::content
