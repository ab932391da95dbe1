#pragma once
// What a layer is playing: the state's name hashes, its normalised time (whole loops in the
// integer part; past 1 for a clip that does not loop) and its length.
#include <string_view>

#include "engine/animation/NameHash.h"

namespace us {

struct AnimatorStateInfo {
    int shortNameHash = 0;  // hash of "Name"
    int fullPathHash = 0;   // hash of "Layer.Name"
    int tagHash = 0;
    float normalizedTime = 0;
    float length = 0;  // seconds at speed 1
    float speed = 1;   // the state's own speed times its multiplier parameter
    bool loop = false;

    bool IsName(std::string_view name) const {
        int h = NameHash(name);
        return h == shortNameHash || h == fullPathHash;
    }
    bool IsTag(std::string_view tag) const { return NameHash(tag) == tagHash; }
};

}  // namespace us
