/*
 * Switches the listener's volume to 0 and back around a loss of focus; gVolume holds the volume to
 * restore and counts only while gMuted is true.
 */
#include "game/level/FocusMute.h"

#include "engine/audio/AudioListener.h"

namespace us {

namespace {
bool gMuted = false;
float gVolume = 1.0f;
}  // namespace

void FocusMute::OnFocus(bool focused) {
    if (!focused && !gMuted) {
        gVolume = AudioListener::volume;
        AudioListener::volume = 0;
        gMuted = true;
    } else if (focused && gMuted) {
        AudioListener::volume = gVolume;
        gMuted = false;
    }
}

void FocusMute::SetVolume(float volume) {
    if (gMuted)
        gVolume = volume;
    else
        AudioListener::volume = volume;
}

bool FocusMute::muted() {
    return gMuted;
}

// Regaining the focus is the whole reset: it does nothing when not muted, and gVolume can stay as
// it is because the next loss of focus overwrites it.
void FocusMute::ResetStatics() {
    OnFocus(true);
}

}  // namespace us
