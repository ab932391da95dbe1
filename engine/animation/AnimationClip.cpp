/*
 * Stores keyframes per bone and events for a clip, and samples poses from them. Key times are
 * fractions of the clip, from 0 to 1, not seconds. The adders keep each list sorted by time, which
 * the binary search in sampling depends on. A caller turns running time into a phase with Phase,
 * then passes it to the samplers, which blend the two keys around it and wrap past the ends if the
 * clip loops.
 */
#include "engine/animation/AnimationClip.h"

#include <algorithm>
#include <cmath>

namespace us {
namespace {

template <class Key>
void InsertSorted(std::vector<Key>& keys, Key key) {
    // upper_bound places a new key after those with an equal time, so ties keep the order in which
    // they were added.
    auto at = std::upper_bound(keys.begin(), keys.end(), key.time,
                               [](float t, const Key& k) { return t < k.time; });
    keys.insert(at, std::move(key));
}

// The two keys around `phase` and the blend between them.
template <class Key>
void Bracket(const std::vector<Key>& keys, float phase, bool loop, const Key*& a, const Key*& b, float& t) {
    // Finds the first key later than the phase, so a key exactly at the phase becomes a. The list
    // must not be empty; both samplers check that first.
    auto next =
        std::upper_bound(keys.begin(), keys.end(), phase, [](float p, const Key& k) { return p < k.time; });
    if (next == keys.begin()) {
        if (!loop) {
            a = b = &keys.front();
            t = 0;
            return;
        }
        // Before the first key: between the last one (one loop back) and the first.
        a = &keys.back();
        b = &keys.front();
        // With keys at 0.2 and 0.8 and phase 0.1, the span is 0.4 and t is (0.1 + 1 - 0.8) / 0.4 =
        // 0.75.
        float span = b->time + 1.0f - a->time;
        t = span > 0 ? (phase + 1.0f - a->time) / span : 0;
        return;
    }
    a = &*(next - 1);
    if (next == keys.end()) {
        if (!loop) {
            b = a;
            t = 0;
            return;
        }
        b = &keys.front();
        // The same gap entered from its other end: phase 0.9 gives t = 0.1 / 0.4 = 0.25. The zero
        // test covers keys at exactly 0 and 1.
        float span = b->time + 1.0f - a->time;
        t = span > 0 ? (phase - a->time) / span : 0;
        return;
    }
    b = &*next;
    float span = b->time - a->time;
    t = span > 0 ? (phase - a->time) / span : 0;
}

}  // namespace

AnimationClip::AnimationClip(std::string clipName, float lengthSeconds, bool looping)
    : name(std::move(clipName)), length(lengthSeconds), loop(looping) {}

// Creates an empty track on a miss, so merely asking for a bone adds it.
BoneTrack& AnimationClip::Track(std::string_view bone) {
    for (auto& t : tracks_)
        if (t.bone == bone) return t;
    tracks_.push_back(BoneTrack{std::string(bone), {}, {}});
    return tracks_.back();
}

AnimationClip& AnimationClip::AddRotationKey(std::string_view bone, float time, Quat rotation) {
    InsertSorted(Track(bone).rotations,
                 BoneTrack::RotationKey{math::Clamp01(time), glm::normalize(rotation)});
    return *this;
}

AnimationClip& AnimationClip::AddPositionKey(std::string_view bone, float time, Vec3 position) {
    InsertSorted(Track(bone).positions, BoneTrack::PositionKey{math::Clamp01(time), position});
    return *this;
}

AnimationClip& AnimationClip::AddKey(std::string_view bone, float time, Vec3 position, Quat rotation) {
    AddPositionKey(bone, time, position);
    return AddRotationKey(bone, time, rotation);
}

AnimationClip& AnimationClip::AddEvent(float time, std::string function, MessageArg argument,
                                       SendMessageOptions options, bool broadcast) {
    InsertSorted(events_, AnimationEvent{math::Clamp01(time), std::move(function), std::move(argument), options,
                                         broadcast});
    return *this;
}

float AnimationClip::Phase(float normalizedTime) const {
    if (!loop) return math::Clamp01(normalizedTime);
    // floor also wraps negative times forwards: -0.25 becomes 0.75.
    float f = normalizedTime - std::floor(normalizedTime);
    // A tiny negative time can round up to exactly 1, which would lie outside the loop's range.
    return f >= 1.0f ? 0.0f : f;
}

Quat AnimationClip::SampleRotation(const BoneTrack& track, float phase) const {
    if (track.rotations.empty()) return math::Identity();
    const BoneTrack::RotationKey *a, *b;
    float t;
    Bracket(track.rotations, phase, loop, a, b, t);
    // Equal pointers mean a held end or a lone key, so there is nothing to blend.
    return a == b ? a->value : math::Nlerp(a->value, b->value, t);
}

Vec3 AnimationClip::SamplePosition(const BoneTrack& track, float phase) const {
    if (track.positions.empty()) return Vec3(0);
    const BoneTrack::PositionKey *a, *b;
    float t;
    Bracket(track.positions, phase, loop, a, b, t);
    return a == b ? a->value : glm::mix(a->value, b->value, t);
}

}  // namespace us
