/*
 * Runs a coroutine that flips the text's alpha between 0.3 and 0.92, keeping the colour it had
 * when enabled.
 */
#include "game/menus/BlinkText.h"

#include "engine/ui/Text.h"

namespace us {

void BlinkText::OnEnable() {
    txt = GetComponent<Text>();
    if (!txt) return;
    c = txt->color;
    StartRoutine(Blink());
}

Routine BlinkText::Blink() {
    for (;;) {
        co_await WaitForSeconds(period);
        if (!txt) co_return;
        c.a = c.a >= 0.9f ? 0.3f : 0.92f;
        txt->color = c;
    }
}

}  // namespace us
