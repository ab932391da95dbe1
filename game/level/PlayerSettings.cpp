/*
 * Holds one static table that describes every setting, with small functions to show, read, store
 * and apply each. Windows get the table through All or Find and send changes through Apply, which
 * picks either the player's handler or the store. Values travel in the control's terms, and each
 * entry's own functions convert them to and from what is stored.
 */
#include "game/level/PlayerSettings.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "game/data/PrefKeys.h"
#include "game/level/AudioSettings.h"
#include "game/level/HUDProcessing.h"
#include "game/player/AttackHandler.h"
#include "game/player/PlayerMovement.h"
#include "game/zombies/BloodAndGore.h"
#include "platform/prefs/PreferencesStore.h"

namespace us {

namespace {

using Kind = PlayerSettings::Kind;
using Group = PlayerSettings::Group;
using Player = PlayerSettings::Player;

// Rounds rather than cuts, so 0.29 shows as 29% even if the float product falls just below 29.
std::string Percent(float v) {
    return std::to_string(int(std::lround(v * 100))) + "%";
}

std::string Decimal(float v) {
    char buf[16];
    std::snprintf(buf, sizeof buf, "%.1f", double(v));
    return buf;
}

std::string Whole(float v) {
    return std::to_string(int(std::lround(v)));
}

// Rounds the control's value to a level first; any level other than Reduced or Off reads as Full.
std::string GoreLabel(float v) {
    const auto level = BloodAndGore::Level(int(std::lround(v)));
    return level == BloodAndGore::Reduced ? "Reduced" : level == BloodAndGore::Off ? "Off" : "Full";
}

float Same(float v) {
    return v;
}

// Toggle values arrive as floats, so the halfway point splits them: 0 is off, 1 is on.
bool On(float v) {
    return v > 0.5f;
}

float Volume(AudioGroup g) {
    return AudioSettings::Stored(g);
}

// A setting with no player-side effect of its own in a level.
constexpr void (*kStoreOnly)(const Player&, float) = nullptr;

// The functions in each entry are lambdas without captures, as they must be to fit the plain
// function pointers of Setting. Entries are filled by position, so a new field in Setting has to
// be matched in every row here.
const std::vector<PlayerSettings::Setting>& Table() {
    using S = PlayerSettings::Setting;
    // Built on the first call and never changed afterwards, so references and pointers into it
    // stay valid while the program runs.
    static const std::vector<S> all = {
        {"sensX", "Look speed, across", Group::LookAndAim, Kind::Slider, prefs::kSensX.name, 0.2f, 8,
         prefs::kSensX.def, false, Decimal, [] { return prefs::kSensX.Get(); }, Same,
         [](float v) { prefs::kSensX.Set(v); },
         [](const Player& p, float v) {
             // The movement reference may be empty, so it is tested before use. Apply has already
             // chosen this path by then and does not turn to the store instead.
             if (p.movement) p.movement->SensitivityXChanged(v);
         },
         true},
        {"sensY", "Look speed, up and down", Group::LookAndAim, Kind::Slider, prefs::kSensY.name, 0.2f, 8,
         prefs::kSensY.def, false, Decimal, [] { return prefs::kSensY.Get(); }, Same,
         [](float v) { prefs::kSensY.Set(v); },
         [](const Player& p, float v) {
             if (p.movement) p.movement->SensitivityYChanged(v);
         },
         true},
        // Stored as 1 when inverted and -1 when not.
        {"invertY", "Invert up and down", Group::LookAndAim, Kind::Toggle, prefs::kInvertY.name, 0, 1,
         prefs::kInvertY.def > 0 ? 1.0f : 0.0f, false, nullptr,
         [] { return prefs::kInvertY.Get() > 0 ? 1.0f : 0.0f; }, [](float v) { return On(v) ? 1.0f : -1.0f; },
         [](float v) { prefs::kInvertY.Set(On(v) ? 1.0f : -1.0f); },
         [](const Player& p, float v) {
             // The player is handed a bool, not the 1 or -1 that the store keeps.
             if (p.movement) p.movement->InvertYChanged(On(v));
         },
         true},
        {"padLookSens", "Pad look speed", Group::LookAndAim, Kind::Slider, prefs::kPadLookSens.name, 0.25f, 3,
         prefs::kPadLookSens.def, false, Decimal, [] { return prefs::kPadLookSens.Get(); }, Same,
         [](float v) { prefs::kPadLookSens.Set(v); },
         [](const Player& p, float v) {
             if (p.movement) p.movement->PadLookSensitivityChanged(v);
         },
         true},
        {"fieldOfView", "Field of view", Group::LookAndAim, Kind::Slider, prefs::kThirdPersonFov.name,
         PlayerMovement::kMinFov, PlayerMovement::kMaxFov, prefs::kThirdPersonFov.def, true, Whole,
         [] { return prefs::kThirdPersonFov.Get(); }, Same,
         [](float v) {
             // Clamped here because Apply passes on whatever value it is given; the slider's
             // limits come from the same two constants.
             prefs::kThirdPersonFov.Set(std::clamp(v, PlayerMovement::kMinFov, PlayerMovement::kMaxFov));
         },
         [](const Player& p, float v) {
             if (p.movement) p.movement->FieldOfViewChanged(v);
         },
         true},
        {"aimToggle", "Aim button toggles", Group::LookAndAim, Kind::Toggle, prefs::kAimToggle.name, 0, 1,
         float(prefs::kAimToggle.def), false, nullptr, [] { return prefs::kAimToggle.Get() != 0 ? 1.0f : 0.0f; },
         Same, [](float v) { prefs::kAimToggle.Set(On(v) ? 1 : 0); },
         [](const Player& p, float v) {
             if (p.movement) p.movement->AimToggleChanged(On(v));
         },
         true},
        {"vibration", "Pad vibration", Group::LookAndAim, Kind::Toggle, prefs::kVibration.name, 0, 1,
         float(prefs::kVibration.def), false, nullptr, [] { return prefs::kVibration.Get() != 0 ? 1.0f : 0.0f; },
         Same, [](float v) { prefs::kVibration.Set(On(v) ? 1 : 0); },
         [](const Player& p, float v) {
             // Vibration goes to the AttackHandler, held as `health`, and not to the movement like
             // the other look and aim settings.
             if (p.health) p.health->VibrationChanged(On(v));
         },
         true},
        {"cameraDistance", "Camera distance", Group::LookAndAim, Kind::Slider, prefs::kCameraDistance.name,
         PlayerMovement::kMinCameraDistance, PlayerMovement::kMaxCameraDistance, prefs::kCameraDistance.def,
         false, Decimal, [] { return prefs::kCameraDistance.Get(); }, Same,
         [](float v) {
             // Same limits as the slider's, so a value from elsewhere cannot put a distance
             // outside them in the store.
             prefs::kCameraDistance.Set(
                 std::clamp(v, PlayerMovement::kMinCameraDistance, PlayerMovement::kMaxCameraDistance));
         },
         [](const Player& p, float v) {
             if (p.movement) p.movement->CameraDistanceChanged(v);
         },
         true},
        // The volumes are the mixer's wherever they change.
        {"masterVolume", "Master volume", Group::Sound, Kind::Slider, prefs::kMasterVolume.name, 0, 1,
         prefs::kMasterVolume.def, false, Percent, [] { return std::clamp(prefs::kMasterVolume.Get(), 0.0f, 1.0f); },
         Same, [](float v) { AudioSettings::SetMaster(v); }, kStoreOnly, true},
        {"musicVolume", "Music", Group::Sound, Kind::Slider, prefs::kMusicVolume.name, 0, 1, prefs::kMusicVolume.def,
         false, Percent, [] { return Volume(AudioGroup::Music); }, Same,
         [](float v) { AudioSettings::SetGroup(AudioGroup::Music, v); }, kStoreOnly, true},
        {"effectsVolume", "Effects", Group::Sound, Kind::Slider, prefs::kEffectsVolume.name, 0, 1,
         prefs::kEffectsVolume.def, false, Percent, [] { return Volume(AudioGroup::Effects); }, Same,
         [](float v) { AudioSettings::SetGroup(AudioGroup::Effects, v); }, kStoreOnly, true},
        {"voicesVolume", "Voices", Group::Sound, Kind::Slider, prefs::kVoicesVolume.name, 0, 1,
         prefs::kVoicesVolume.def, false, Percent, [] { return Volume(AudioGroup::Voices); }, Same,
         [](float v) { AudioSettings::SetGroup(AudioGroup::Voices, v); }, kStoreOnly, true},
        {"captions", "Captions", Group::Sound, Kind::Toggle, prefs::kCaptions.name, 0, 1, float(prefs::kCaptions.def),
         false, nullptr, [] { return prefs::kCaptions.Get() != 0 ? 1.0f : 0.0f; }, Same,
         [](float v) { prefs::kCaptions.Set(On(v) ? 1 : 0); }, kStoreOnly, true},
        // A choice made for whoever plays, which the defaults button leaves alone.
        {"bloodAndGore", "Blood and gore", Group::Sound, Kind::Choice, prefs::kBloodAndGore.name, 0, 2,
         float(prefs::kBloodAndGore.def), true, GoreLabel, [] { return float(BloodAndGore::Current()); }, Same,
         [](float v) { BloodAndGore::Set(BloodAndGore::Level(std::clamp(int(std::lround(v)), 0, 2))); }, kStoreOnly,
         false},
        {"hudScale", "HUD size", Group::Sound, Kind::Slider, prefs::kHudScale.name, HUDProcessing::kMinHudScale,
         HUDProcessing::kMaxHudScale, prefs::kHudScale.def, false, Percent, [] { return prefs::kHudScale.Get(); },
         Same,
         [](float v) {
             // The scale is kept as a factor and only shown as a percentage: 1.25 is stored as it
             // is and reads 125%.
             prefs::kHudScale.Set(std::clamp(v, HUDProcessing::kMinHudScale, HUDProcessing::kMaxHudScale));
         },
         [](const Player& p, float v) {
             if (p.hud) p.hud->HudScaleChanged(v);
         },
         true},
    };
    return all;
}

}  // namespace

void PlayerSettings::Setting::Apply(const Player* player, float value) const {
    // Both are needed for the player's path. The volumes, captions and gore have a null toPlayer,
    // so even in a level they fall through to their own store function.
    if (player && toPlayer) {
        toPlayer(*player, value);
        // Neither store nor Save runs on this path; keeping the value is left to the player's
        // handler.
        return;
    }
    store(value);
    // Saved on every call, so each change made through the store is written out separately.
    PreferencesStore::Save();
}

const std::vector<PlayerSettings::Setting>& PlayerSettings::All() {
    return Table();
}

// Matches the control's name exactly, case included, and not its label or stored key. An unknown
// name gives null, so callers have to check.
const PlayerSettings::Setting* PlayerSettings::Find(std::string_view name) {
    for (const Setting& s : Table())
        if (name == s.name) return &s;
    return nullptr;
}

const char* PlayerSettings::Title(Group group) {
    return group == Group::Sound ? "SOUND" : "LOOK AND AIM";
}

// Goes through each entry's store function, so defaults are converted like any other value: an
// invertY default of 0 is stored as -1. toPlayer is not called, so a player in a running level is
// not told from here. Entries with `reset` false, such as bloodAndGore, are passed over.
void PlayerSettings::StoreDefaults() {
    for (const Setting& s : Table())
        if (s.reset) s.store(s.def);
    // One save after the loop covers all the entries written above.
    PreferencesStore::Save();
}

}  // namespace us
