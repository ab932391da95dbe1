#pragma once
// Makes the text on its object blink by switching its transparency, for warnings that must
// catch the eye (the HUD's out-of-ammunition text).
#include "engine/core/Core.h"

namespace us {

class Text;

class BlinkText : public Component {
public:
    float period = 0.5f;  // seconds between switches

    void OnEnable() override;

private:
    Routine Blink();
    Ref<Text> txt;
    Color c;
};

}  // namespace us
