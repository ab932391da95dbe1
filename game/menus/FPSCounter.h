#pragma once
// The frame counter that the "showFPS" setting switches on: frames per second, measured over
// half a second of real time, in a corner of the screen, in the menu and in every level.
#include "engine/core/Core.h"

namespace us {

class Text;

class FPSCounter : public Component {
public:
    static constexpr float kWindow = 0.5f;

    Ref<Text> label;
    // The frames per second last shown; 0 before the first measure.
    float fps = 0;

    // Makes the counter once per process, kept over scene loads; later calls find it.
    static FPSCounter* Ensure();
    // Follows the stored setting at once (the settings toggle calls it).
    void Refresh();

    void Update() override;

private:
    bool on_ = false;
    int frames_ = 0;
    float elapsed_ = 0;
};

}  // namespace us
