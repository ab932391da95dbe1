#pragma once
// A zombie's voice state and the name hashes of its sixteen body parts, in body order.
#include <array>
#include <cstdint>
#include <string_view>

namespace us {

enum class ZombieState : int32_t { idle = 0, walking = 1, sprint = 2 };

// A body part's name as one 32-bit number (FNV-1a), so a hit is matched by one compare.
constexpr int32_t BodyNameHash(std::string_view name) {
    uint32_t h = 2166136261u;
    for (char c : name)
        h = (h ^ uint8_t(c)) * 16777619u;
    return int32_t(h);
}

struct Body {
    int32_t head = 0, leftArm = 0, leftShoulder = 0, rightArm = 0, rightShoulder = 0, leftLeg = 0,
            leftUpLeg = 0, rightLeg = 0, rightUpLeg = 0, upTorso = 0, lowTorso = 0, hips = 0, leftPalm = 0,
            leftElbow = 0, rightPalm = 0, rightElbow = 0;

    static constexpr int kParts = 16;
    int32_t& operator[](int i) { return this->*kFields[i]; }
    int32_t operator[](int i) const { return this->*kFields[i]; }
    static constexpr int32_t Body::* kFields[kParts] = {
        &Body::head,      &Body::leftArm,  &Body::leftShoulder, &Body::rightArm, &Body::rightShoulder,
        &Body::leftLeg,   &Body::leftUpLeg, &Body::rightLeg,    &Body::rightUpLeg, &Body::upTorso,
        &Body::lowTorso,  &Body::hips,     &Body::leftPalm,     &Body::leftElbow, &Body::rightPalm,
        &Body::rightElbow};
    // Position of the part with this name hash, or -1.
    int Find(int32_t hash) const {
        for (int i = 0; i < kParts; ++i)
            if ((*this)[i] == hash) return i;
        return -1;
    }
};

// Positions in `bodies` (and fields of Body).
enum BodyPart : int {
    kHead,
    kLeftArm,
    kLeftShoulder,
    kRightArm,
    kRightShoulder,
    kLeftLeg,
    kLeftUpLeg,
    kRightLeg,
    kRightUpLeg,
    kUpTorso,
    kLowTorso,
    kHips,
    kLeftPalm,
    kLeftElbow,
    kRightPalm,
    kRightElbow,
};

// The part's field name in Body ("leftShoulder"), for events; "none" outside 0..15.
constexpr const char* BodyPartName(int part) {
    constexpr const char* kNames[Body::kParts] = {
        "head",      "leftArm",  "leftShoulder", "rightArm", "rightShoulder", "leftLeg",
        "leftUpLeg", "rightLeg", "rightUpLeg",   "upTorso",  "lowTorso",      "hips",
        "leftPalm",  "leftElbow", "rightPalm",   "rightElbow"};
    return part >= 0 && part < Body::kParts ? kNames[part] : "none";
}

}  // namespace us
