// The in-game settings window of HUDProcessing: its controls show the stored settings, and
// each change goes where the player settings say it takes effect, which stores it: the look
// and aim to the player controller, the vibration to the player's health, the volumes to the
// mixer.
#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "game/data/PrefKeys.h"
#include "game/level/GameEvents.h"
#include "game/level/HUDProcessing.h"
#include "game/level/PlayerSettings.h"
#include "game/player/AttackHandler.h"
#include "game/player/PlayerMovement.h"
#include "game/weapons/GunShootingBase.h"
#include "game/zombies/BloodAndGore.h"

namespace us {

void HUDProcessing::AdoptSettingsRows() {
    const struct {
        const char* name;
        Ref<Slider> HUDProcessing::*slider;
        Ref<Toggle> HUDProcessing::*toggle;
    } named[] = {
        {"sensX", &HUDProcessing::sensX, nullptr},
        {"sensY", &HUDProcessing::sensY, nullptr},
        {"invertY", nullptr, &HUDProcessing::invertY},
        {"padLookSens", &HUDProcessing::padLookSens, nullptr},
        {"fieldOfView", &HUDProcessing::fieldOfView, nullptr},
        {"cameraDistance", &HUDProcessing::cameraDistance, nullptr},
        {"aimToggle", nullptr, &HUDProcessing::aimToggle},
        {"vibration", nullptr, &HUDProcessing::vibration},
        {"masterVolume", &HUDProcessing::masterVolume, nullptr},
        {"musicVolume", &HUDProcessing::musicVolume, nullptr},
        {"effectsVolume", &HUDProcessing::effectsVolume, nullptr},
        {"voicesVolume", &HUDProcessing::voicesVolume, nullptr},
        {"captions", nullptr, &HUDProcessing::captions},
        {"hudScale", &HUDProcessing::hudScale, nullptr},
    };
    for (const auto& n : named) {
        if (n.slider) this->*n.slider = Ref<Slider>(settingsRows.SliderOf(n.name));
        if (n.toggle) this->*n.toggle = Ref<Toggle>(settingsRows.ToggleOf(n.name));
    }
}

void HUDProcessing::SubscribeSettings() {
    BloodAndGore::Apply();
    panelScale = math::Clamp(prefs::kHudScale.Get(), kMinHudScale, kMaxHudScale);
    PlayerSettings::Player player{GetComponentInParent<PlayerMovement>(), GetComponentInParent<AttackHandler>(),
                                  Ref<HUDProcessing>(this)};
    settingsRows.Subscribe(
        [player](const PlayerSettings::Setting& s, float v) { s.Apply(&player, v); });
}

void HUDProcessing::refreshSettingsWindow() {
    settingsRows.Refresh();
}

void HUDProcessing::setDefaultSettings() {
    // Every control goes back to its default; each change reaches the player through the
    // control, as a change by hand would.
    PlayerSettings::StoreDefaults();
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
