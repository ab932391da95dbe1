#pragma once
// Which transform of a rig is which body bone, by object name: used for the hand IK goals,
// the body centre and bone look-ups. Shared by every rig of one make.
#include <array>
#include <string>
#include <string_view>

namespace us {

enum class HumanBodyBones {
    Hips,
    Spine,
    Chest,
    Neck,
    Head,
    LeftShoulder,
    LeftUpperArm,
    LeftLowerArm,
    LeftHand,
    RightShoulder,
    RightUpperArm,
    RightLowerArm,
    RightHand,
    LeftUpperLeg,
    LeftLowerLeg,
    LeftFoot,
    RightUpperLeg,
    RightLowerLeg,
    RightFoot,
    LastBone
};

enum class AvatarIKGoal { LeftHand, RightHand };

class Avatar {
public:
    static constexpr int kBoneCount = int(HumanBodyBones::LastBone);

    Avatar& Map(HumanBodyBones bone, std::string objectName) {
        if (Valid(bone)) names_[size_t(bone)] = std::move(objectName);
        return *this;
    }
    // Empty when the bone is not mapped.
    const std::string& BoneName(HumanBodyBones bone) const {
        static const std::string none;
        return Valid(bone) ? names_[size_t(bone)] : none;
    }
    static bool Valid(HumanBodyBones bone) { return int(bone) >= 0 && int(bone) < kBoneCount; }

private:
    std::array<std::string, kBoneCount> names_;
};

}  // namespace us
