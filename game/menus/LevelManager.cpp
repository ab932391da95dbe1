/*
 * Hides the zones before showing the one whose index LevelStart::HandOver stored, then applies the
 * night flag and shadow setting.
 */
#include "game/menus/LevelManager.h"

#include "engine/render/Light.h"
#include "game/data/PrefKeys.h"
#include "game/level/LighterEnable.h"
#include "platform/services/Analytics.h"

namespace us {

void LevelManager::Awake() {
    Cursor::visible = true;
    for (auto& z : zones)
        if (z) z->SetActive(false);
    // With no zone stored, the default of -1 skips this block and the zones stay off.
    int zone = prefs::kLocationNum.Get(-1);
    if (zone >= 0) {
        if (zone < int(zones.size()) && zones[size_t(zone)]) zones[size_t(zone)]->SetActive(true);
        platform::Analytics::LogEvent("Gameplay_Zones");
    }
    LighterEnable::isEnabled = isNight;
    if (theSun) theSun->shadows = prefs::kRTShadows.Get() > 0 ? LightShadows::Hard : LightShadows::None;
}

}  // namespace us
