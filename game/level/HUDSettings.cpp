// The in-game settings window of HUDProcessing: its controls show the stored settings, and
// each change goes where it takes effect, which stores it: the look and aim to the player
// controller, the vibration to the player's health, the volumes to the mixer.
#include <string>
#include <string_view>

#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "game/data/PrefKeys.h"
#include "game/level/AudioSettings.h"
#include "game/level/GameEvents.h"
#include "game/level/HUDProcessing.h"
#include "game/player/AttackHandler.h"
#include "game/player/PlayerMovement.h"
#include "game/weapons/GunShootingBase.h"
#include "game/zombies/BloodAndGore.h"

namespace us {

namespace {

void Note(std::string_view key, float value) {
    GameEvents::Emit("setting", {{"key", std::string(key)}, {"value", value}});
}

template <class F>
void OnSlider(const Ref<Slider>& slider, std::string_view key, F apply) {
    if (slider)
        slider->onValueChanged.AddListener([key, apply](float v) {
            apply(v);
            Note(key, v);
        });
}

// `stored` is what the store holds for on and off, as the event reports it.
template <class F>
void OnToggle(const Ref<Toggle>& toggle, std::string_view key, float on, float off, F apply) {
    if (toggle)
        toggle->onValueChanged.AddListener([key, on, off, apply](bool isOn) {
            apply(isOn);
            Note(key, isOn ? on : off);
        });
}

}  // namespace

void HUDProcessing::SubscribeSettings() {
    BloodAndGore::Apply();
    panelScale = math::Clamp(prefs::kHudScale.Get(), kMinHudScale, kMaxHudScale);
    OnSlider(hudScale, prefs::kHudScale.name, [self = Ref<HUDProcessing>(this)](float v) {
        if (self) self->HudScaleChanged(v);
    });
    Ref<PlayerMovement> pm = GetComponentInParent<PlayerMovement>();
    Ref<AttackHandler> hurt = GetComponentInParent<AttackHandler>();
    OnSlider(sensX, prefs::kSensX.name, [pm](float v) {
        if (pm) pm->SensitivityXChanged(v);
    });
    OnSlider(sensY, prefs::kSensY.name, [pm](float v) {
        if (pm) pm->SensitivityYChanged(v);
    });
    OnToggle(invertY, prefs::kInvertY.name, 1, -1, [pm](bool on) {
        if (pm) pm->InvertYChanged(on);
    });
    OnSlider(padLookSens, prefs::kPadLookSens.name, [pm](float v) {
        if (pm) pm->PadLookSensitivityChanged(v);
    });
    OnSlider(fieldOfView, prefs::kThirdPersonFov.name, [pm](float v) {
        if (pm) pm->FieldOfViewChanged(v);
    });
    OnSlider(cameraDistance, prefs::kCameraDistance.name, [pm](float v) {
        if (pm) pm->CameraDistanceChanged(v);
    });
    OnToggle(aimToggle, prefs::kAimToggle.name, 1, 0, [pm](bool on) {
        if (pm) pm->AimToggleChanged(on);
    });
    OnToggle(vibration, prefs::kVibration.name, 1, 0, [hurt](bool on) {
        if (hurt) hurt->VibrationChanged(on);
    });
    OnSlider(masterVolume, prefs::kMasterVolume.name, [](float v) { AudioSettings::SetMaster(v); });
    OnSlider(musicVolume, prefs::kMusicVolume.name,
             [](float v) { AudioSettings::SetGroup(AudioGroup::Music, v); });
    OnSlider(effectsVolume, prefs::kEffectsVolume.name,
             [](float v) { AudioSettings::SetGroup(AudioGroup::Effects, v); });
    OnSlider(voicesVolume, prefs::kVoicesVolume.name,
             [](float v) { AudioSettings::SetGroup(AudioGroup::Voices, v); });
    OnToggle(captions, prefs::kCaptions.name, 1, 0, [](bool on) {
        prefs::kCaptions.Set(on ? 1 : 0);
        PreferencesStore::Save();
    });
}

void HUDProcessing::refreshSettingsWindow() {
    auto slide = [](const Ref<Slider>& s, float v) {
        if (s) s->SetValue(v);
    };
    auto flip = [](const Ref<Toggle>& t, bool on) {
        if (t) t->SetIsOn(on);
    };
    slide(sensX, prefs::kSensX.Get());
    slide(sensY, prefs::kSensY.Get());
    flip(invertY, prefs::kInvertY.Get() > 0);
    slide(padLookSens, prefs::kPadLookSens.Get());
    slide(fieldOfView, prefs::kThirdPersonFov.Get());
    slide(cameraDistance, prefs::kCameraDistance.Get());
    flip(aimToggle, prefs::kAimToggle.Get() != 0);
    flip(vibration, prefs::kVibration.Get() != 0);
    slide(masterVolume, prefs::kMasterVolume.Get());
    slide(musicVolume, AudioSettings::Stored(AudioGroup::Music));
    slide(effectsVolume, AudioSettings::Stored(AudioGroup::Effects));
    slide(voicesVolume, AudioSettings::Stored(AudioGroup::Voices));
    flip(captions, prefs::kCaptions.Get() != 0);
    slide(hudScale, prefs::kHudScale.Get());
}

void HUDProcessing::setDefaultSettings() {
    prefs::kSensX.Set(2.0f);
    prefs::kSensY.Set(2.0f);
    prefs::kInvertY.Set(-1.0f);
    // Every other control of the window goes back to its default too; each change reaches
    // the player through the control, as a change by hand would.
    for (const prefs::FloatKey* k :
         {&prefs::kPadLookSens, &prefs::kThirdPersonFov, &prefs::kCameraDistance, &prefs::kMasterVolume,
          &prefs::kMusicVolume, &prefs::kEffectsVolume, &prefs::kVoicesVolume, &prefs::kHudScale})
        k->Set(k->def);
    for (const prefs::IntKey* k : {&prefs::kAimToggle, &prefs::kVibration, &prefs::kCaptions})
        k->Set(k->def);
    refreshSettingsWindow();
}

void HUDProcessing::HudScaleChanged(float scale) {
    panelScale = math::Clamp(scale, kMinHudScale, kMaxHudScale);
    prefs::kHudScale.Set(panelScale);
    PreferencesStore::Save();
}

void HUDProcessing::CloseSettings() {
    ShowControlsPage(false);  // the window opens on its rows next time
    Show(settingsMenu, false);
    GunShootingBase::SetModalHold(GunShootingBase::kSettingsHold, false);
}

void HUDProcessing::ShowControlsPage(bool on) {
    if (!controlsPage || controlsPage->activeSelf() == on) return;
    controlsPage->SetActive(on);
    GameEvents::Emit("settings_page", {{"page", on ? "controls" : "settings"}});
}

bool HUDProcessing::ControlsPageShown() const {
    return controlsPage && controlsPage->activeInHierarchy();
}

}  // namespace us
