#pragma once
// A procedural clip: for each bone, keys of local rotation and position over normalised time
// (0 to 1), a root-motion velocity, and events that send a named message to the animated
// object when playback passes their time (once per loop). Built in code by content.
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Messages.h"

namespace us {

struct BonePose {
    Vec3 position{0, 0, 0};
    Quat rotation{1, 0, 0, 0};
};

// One bone's keys. An empty channel leaves that part of the bone alone.
struct BoneTrack {
    struct RotationKey {
        float time;
        Quat value;
    };
    struct PositionKey {
        float time;
        Vec3 value;
    };
    std::string bone;
    std::vector<RotationKey> rotations;  // sorted by time
    std::vector<PositionKey> positions;  // sorted by time
};

struct AnimationEvent {
    float time = 0;  // normalised, in [0, 1]
    std::string function;
    MessageArg argument;
    SendMessageOptions options = SendMessageOptions::RequireReceiver;
    // Also to the animated object's descendants (a trigger on a limb, say).
    bool broadcast = false;
};

class AnimationClip {
public:
    AnimationClip(std::string name, float length, bool loop);

    std::string name;
    float length;  // seconds at speed 1
    bool loop;
    // Root motion, in the animated object's own axes: units per second and degrees per
    // second about its up axis, at speed 1.
    Vec3 rootVelocity{0, 0, 0};
    float rootAngularVelocity = 0;

    // Keys may be added in any order; times are clamped to [0, 1]. A looping clip wraps from
    // its last key back to its first.
    AnimationClip& AddRotationKey(std::string_view bone, float time, Quat rotation);
    AnimationClip& AddPositionKey(std::string_view bone, float time, Vec3 position);
    AnimationClip& AddKey(std::string_view bone, float time, Vec3 position, Quat rotation);
    AnimationClip& AddEvent(float time, std::string function, MessageArg argument = {},
                            SendMessageOptions options = SendMessageOptions::RequireReceiver,
                            bool broadcast = false);

    const std::vector<BoneTrack>& tracks() const { return tracks_; }
    const std::vector<AnimationEvent>& events() const { return events_; }

    // Where in the clip a state's normalised time falls: its fraction when looping, else
    // clamped to [0, 1].
    float Phase(float normalizedTime) const;
    Quat SampleRotation(const BoneTrack& track, float phase) const;
    Vec3 SamplePosition(const BoneTrack& track, float phase) const;

private:
    BoneTrack& Track(std::string_view bone);
    std::vector<BoneTrack> tracks_;
    std::vector<AnimationEvent> events_;
};

}  // namespace us
