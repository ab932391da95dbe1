#pragma once
// A radar decoration that flips through its pictures every 0.05 s of game time, from
// `minframeNumber` to `maxFrameNumber` and round again, and spins 2 degrees a frame.
#include <memory>
#include <vector>

#include "engine/core/Core.h"

namespace us {

class Image;
struct Sprite;

class radarAnim : public Component {
public:
    static constexpr float kFrameSeconds = 0.05f;

    Ref<Image> img;
    std::vector<std::shared_ptr<Sprite>> sprites;
    int minframeNumber = 0;
    int maxFrameNumber = 3;
    int frameNum = 0;

    void Start() override;
    void Update() override;

private:
    Routine Pictures();
};

}  // namespace us
