// The in-game settings window of HUDProcessing: its controls show the stored look settings,
// and the player controller stores what the player changes.
#include <string>
#include <string_view>

#include "engine/ui/Slider.h"
#include "engine/ui/Toggle.h"
#include "game/data/PrefKeys.h"
#include "game/level/GameEvents.h"
#include "game/level/HUDProcessing.h"
#include "game/player/PlayerMovement.h"

namespace us {

void HUDProcessing::SubscribeSettings() {
    Ref<PlayerMovement> pm = GetComponentInParent<PlayerMovement>();
    auto note = [](std::string_view key, float value) {
        GameEvents::Emit("setting", {{"key", std::string(key)}, {"value", value}});
    };
    if (sensX)
        sensX->onValueChanged.AddListener([pm, note](float v) {
            if (pm) pm->SensitivityXChanged(v);
            note(prefs::kSensX.name, v);
        });
    if (sensY)
        sensY->onValueChanged.AddListener([pm, note](float v) {
            if (pm) pm->SensitivityYChanged(v);
            note(prefs::kSensY.name, v);
        });
    if (invertY)
        invertY->onValueChanged.AddListener([pm, note](bool on) {
            if (pm) pm->InvertYChanged(on);
            note(prefs::kInvertY.name, on ? 1.0f : -1.0f);
        });
}

void HUDProcessing::refreshSettingsWindow() {
    if (sensX) sensX->SetValue(prefs::kSensX.Get());
    if (sensY) sensY->SetValue(prefs::kSensY.Get());
    if (invertY) invertY->SetIsOn(prefs::kInvertY.Get() > 0);
}

void HUDProcessing::setDefaultSettings() {
    prefs::kSensX.Set(2.0f);
    prefs::kSensY.Set(2.0f);
    prefs::kInvertY.Set(-1.0f);
    refreshSettingsWindow();
}

}  // namespace us
