#pragma once
// A pool of blood that spreads on the ground under where it was made, lies a while and
// fades out, then ends itself. It leaves the effect it came with, so a short spurt can end
// while its pool stays; with no ground below it ends at once.
#include "engine/core/Core.h"

namespace us {

class MeshRenderer;

class BloodPool : public Component {
public:
    float size = 0.7f;    // across at full spread, m
    float spread = 1.5f;  // s to full size
    float hold = 12;      // s at full colour
    float fade = 4;       // s to nothing
    Color color{0.32f, 0.01f, 0.01f, 0.85f};

    void Start() override;
    void Update() override;

private:
    float age_ = 0;
    Ref<MeshRenderer> renderer_;
};

}  // namespace us
