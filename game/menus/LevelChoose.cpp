/*
 * Shows one map entry at a time and remembers the choice between runs. Start checks the stored
 * index against the list, then goes through SelectMap, so opening the menu also saves the
 * preference and emits the event.
 */
#include "game/menus/LevelChoose.h"

#include <algorithm>

#include "game/data/PrefKeys.h"
#include "game/level/GameEvents.h"
#include "game/menus/LevelStart.h"
#include "platform/services/Analytics.h"

namespace us {

void LevelChoose::Start() {
    int last = prefs::kLastMap.Get();
    if (last < 0 || last >= int(maps.size())) {
        // Used as an index it would show no map at all.
        Log::Warning("Stored lastMap " + std::to_string(last) + " is no map of this menu; showing map 0");
        last = 0;
    }
    SelectMap(last);
    platform::Analytics::LogEvent("LevelSelection_Enterence");
}

void LevelChoose::SelectMap(int num) {
    // All entries are hidden first, so the one shown before needs no tracking.
    for (auto& m : maps)
        if (m) m->SetActive(false);
    if (num >= 0 && num < int(maps.size()) && maps[size_t(num)]) {
        maps[size_t(num)]->SetActive(true);
        current = num;
    }
    // The stored value is kept within 0 and kMaxStoredMap: -1 is saved as 0.
    prefs::kLastMap.Set(std::clamp(num, 0, kMaxStoredMap));
    PreferencesStore::Save();
    std::string name;
    if (current == num && maps[size_t(num)])
        if (LevelStart* s = maps[size_t(num)]->GetComponent<LevelStart>()) name = s->mapName;
    GameEvents::Emit("map_selected", {{"index", num}, {"map", name}});
}

}  // namespace us
