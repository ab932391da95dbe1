/*
 * Counts frames and real time in Update and writes their quotient to a label once a window has
 * filled. Ensure builds the canvas, label and component, or finds them again, and ends in Refresh,
 * which reads the setting.
 */
#include "game/menus/FPSCounter.h"

#include <cmath>

#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIFactory.h"
#include "game/data/PrefKeys.h"

namespace us {

FPSCounter* FPSCounter::Ensure() {
    if (auto* existing = FindObjectOfType<FPSCounter>(true)) {
        existing->Refresh();
        return existing;
    }
    FPSCounter* counter = nullptr;
    {
        BuildScope scope;
        // Above every other canvas, so no panel hides it.
        Canvas* canvas = ui::CreateCanvas("FPSCounter", RenderMode::ScreenSpaceOverlay, 1000);
        Text* label = ui::CreateText("FPS", canvas->transform(), {{0, 1}, {0, 1}, {0, 1}, {8, -6}, {160, 24}}, "",
                                     16, {0.4f, 1, 0.4f, 1}, TextAnchor::MiddleLeft);
        counter = canvas->gameObject()->AddComponent<FPSCounter>();
        counter->label = label;
        DontDestroyOnLoad(canvas->gameObject());
    }
    counter->Refresh();
    return counter;
}

// Hides only the label, a child object, and clears the counts so that a window never spans a
// change of setting.
void FPSCounter::Refresh() {
    on_ = prefs::kShowFPS.Get() > 0;
    if (label) label->gameObject()->SetActive(on_);
    frames_ = 0;
    elapsed_ = 0;
}

void FPSCounter::Update() {
    if (!on_) return;
    ++frames_;
    elapsed_ += Time::unscaledDeltaTime();
    if (elapsed_ < kWindow) return;
    // Divides by the time really elapsed, which may overshoot the window: 31 frames in 0.51 s give
    // 60.8, shown as "61 FPS".
    fps = float(frames_) / elapsed_;
    if (label) label->text = std::to_string(int(std::lround(fps))) + " FPS";
    frames_ = 0;
    elapsed_ = 0;
}

}  // namespace us
