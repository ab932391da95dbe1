/*
 * Keeps the gore level in the preferences and derives the effects from it. Set stores and saves
 * the level before calling Apply, which reads it back through Current, so the overlay follows the
 * stored value.
 */
#include "game/zombies/BloodAndGore.h"

#include "engine/render/BloodOverlay.h"
#include "game/data/PrefKeys.h"
#include "platform/prefs/PreferencesStore.h"

namespace us {

BloodAndGore::Level BloodAndGore::Current() {
    int v = prefs::kBloodAndGore.Get();
    return v == Reduced ? Reduced : v == Off ? Off : Full;
}

void BloodAndGore::Set(Level level) {
    prefs::kBloodAndGore.Set(int(level));
    PreferencesStore::Save();
    Apply();
}

void BloodAndGore::Apply() {
    // Reduced hides the overlay just as Off does.
    BloodOverlay::shown = Current() == Full;
}

const char* BloodAndGore::Name(Level level) {
    switch (level) {
        case Reduced:
            return "reduced";
        case Off:
            return "off";
        case Full:
            break;
    }
    return "full";
}

float BloodAndGore::BloodShare(Level level) {
    return level == Full ? 1.0f : level == Reduced ? 0.1f : 0.0f;
}

}  // namespace us
