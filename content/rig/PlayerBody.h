#pragma once
// The player's body: a nineteen-bone humanoid skinned in four materials (shirt, trousers,
// skin, boots and hair), its avatar, a character mover, and the stand-in rifle and pistol in
// the right hand with the left hand's grip on each.
#include <array>
#include <memory>
#include <vector>

#include "engine/animation/Avatar.h"
#include "engine/core/Core.h"

namespace us::content {

// Local rotations of the arm bones that hold the rifle at the chest, found by reaching the
// bones of a body at rest to the grip points; the same for every body of this make.
struct HoldPose {
    Quat upperR{1, 0, 0, 0}, lowerR{1, 0, 0, 0}, handR{1, 0, 0, 0};
    Quat upperL{1, 0, 0, 0}, lowerL{1, 0, 0, 0}, handL{1, 0, 0, 0};
};

struct PlayerBody {
    GameObject* body = nullptr;
    std::array<Transform*, Avatar::kBoneCount> bones{};  // by HumanBodyBones
    GameObject* rifle = nullptr;
    GameObject* pistol = nullptr;
    Transform* rifleGrip = nullptr;   // where the left hand holds the rifle
    Transform* pistolGrip = nullptr;  // and the pistol
    HoldPose hold;
};

// The avatar every player-made body shares; bone objects are named as the enum.
std::shared_ptr<const Avatar> PlayerAvatar();
const char* BoneName(HumanBodyBones bone);

// Builds the body under `parent`, feet at the parent's origin, facing its +z, every bone at
// rest (arms down) so the animator takes that as its rest pose.
PlayerBody BuildPlayerBody(Transform* parent, int layer);

}  // namespace us::content
