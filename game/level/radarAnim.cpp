#include "game/level/radarAnim.h"

#include "engine/ui/Image.h"

namespace us {

void radarAnim::Start() {
    StartRoutine(Pictures());
}

Routine radarAnim::Pictures() {
    for (;;) {
        // A count past the pictures there are shows nothing new rather than reading past them.
        if (img && frameNum >= 0 && frameNum < int(sprites.size())) img->sprite = sprites[size_t(frameNum)];
        frameNum = frameNum >= maxFrameNumber ? minframeNumber : frameNum + 1;
        co_await WaitForSeconds(kFrameSeconds);
    }
}

void radarAnim::Update() {
    transform()->Rotate({0, 0, 2});
}

}  // namespace us
