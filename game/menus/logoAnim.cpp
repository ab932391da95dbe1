/*
 * Runs the logo from one routine: hidden at scale 0 for a second, grown along the curve, then
 * scaled by the music's output for as long as the routine lives. The music source is added in
 * Awake but plays only once the logo is in.
 */
#include "game/menus/logoAnim.h"

#include <algorithm>
#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"

namespace us {

float logoAnim::DefaultCurve(float t) {
    t = std::clamp(t, 0.0f, 1.0f);
    // An ease-out with a 10 % overshoot around two thirds of the way.
    const float c1 = 1.70158f, c3 = c1 + 1;
    // Gives 0 at t = 0, about 1.09 at 0.5 and exactly 1 at the end.
    return 1 + c3 * std::pow(t - 1, 3.0f) + c1 * std::pow(t - 1, 2.0f);
}

void logoAnim::Awake() {
    if (!logoRect) logoRect = GetComponent<RectTransform>();
    if (!logoImg) logoImg = GetComponent<Image>();
    if (logoImg) logoImg->SetEnabled(false);
    musicSource = transform()->root()->gameObject()->AddComponent<AudioSource>();
    musicSource->playOnAwake = false;
    musicSource->group = AudioGroup::Music;  // under the player's music volume, as in a level
}

void logoAnim::Start() {
    StartRoutine(Run());
}

void logoAnim::SetScale(float s) {
    scal = {s, s, s};
    transform()->SetLocalScale({s, s, s});
}

Routine logoAnim::Run() {
    SetScale(0);
    co_await WaitForSeconds(1.0f);
    if (logoImg) logoImg->SetEnabled(true);
    // Progress goes by frames, about a hundred, so the pop-in is quicker at a higher frame rate.
    while (step < 1) {
        step += 0.01f;
        SetScale(curve ? curve(step) : 1.0f);
        co_await WaitForEndOfFrame();
    }
    if (musicSource) {
        musicSource->clip = menuMusic;
        musicSource->loop = true;
        musicSource->Play();
    }
    step = 0;
    for (;;) {
        if (musicSource) musicSource->GetOutputData(musicSamples, 0);
        // Samples of 0.4 and 0.6 average 0.5, for a target scale of 1.05; a negative average
        // counts as silence.
        float level = std::clamp((musicSamples[0] + musicSamples[1]) * 0.5f, 0.0f, 1.0f) * 0.1f;
        float target = 1 + level;
        float now = transform()->localScale().x;
        SetScale(now + (target - now) * 0.2f);
        co_await WaitForEndOfFrame();
    }
}

}  // namespace us
