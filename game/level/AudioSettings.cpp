/*
 * Moves the volumes between the preferences store and the mixer, holding them to 0..1 both when
 * written and when read. The master goes through FocusMute rather than straight to the listener,
 * so a change made while the window is muted does not break the silence.
 */
#include "game/level/AudioSettings.h"

#include <algorithm>

#include "game/data/PrefKeys.h"
#include "game/level/FocusMute.h"

namespace us {

namespace {

const prefs::FloatKey& KeyOf(AudioGroup group) {
    switch (group) {
        case AudioGroup::Music:
            return prefs::kMusicVolume;
        case AudioGroup::Voices:
            return prefs::kVoicesVolume;
        case AudioGroup::Effects:
            break;
    }
    // Effects leaves the switch and ends here, and so would a value outside the enumeration.
    return prefs::kEffectsVolume;
}

float Unit(float v) {
    return std::clamp(v, 0.0f, 1.0f);
}

}  // namespace

void AudioSettings::Apply() {
    FocusMute::SetVolume(Unit(prefs::kMasterVolume.Get()));
    for (AudioGroup g : {AudioGroup::Effects, AudioGroup::Music, AudioGroup::Voices})
        AudioSource::SetGroupVolume(g, Stored(g));
}

void AudioSettings::SetMaster(float volume) {
    prefs::kMasterVolume.Set(Unit(volume));
    PreferencesStore::Save();
    FocusMute::SetVolume(Unit(volume));
}

void AudioSettings::SetGroup(AudioGroup group, float volume) {
    KeyOf(group).Set(Unit(volume));
    PreferencesStore::Save();
    AudioSource::SetGroupVolume(group, Unit(volume));
}

float AudioSettings::Stored(AudioGroup group) {
    return Unit(KeyOf(group).Get());
}

}  // namespace us
