#include "game/menus/LevelStart.h"

#include <algorithm>

#include "engine/ui/Button.h"
#include "game/data/PrefKeys.h"
#include "game/data/SavedState.h"
#include "game/menus/MainMenu.h"
#include "game/services/AdsManagerAdmob.h"

namespace us {

namespace {

std::vector<int> ParseResults(const std::string& text, size_t zones, const std::string& key) {
    std::vector<std::string> parts = SavedState::SplitList(text);
    // Only a map that gained zone buttons has a shorter list: its new zones count as unwon.
    if (parts.size() < zones)
        Log::Warning(key + " has fewer elements than the map has zones; the rest read as 0");
    std::vector<int> out(zones, 0);
    for (size_t i = 0; i < std::min(zones, parts.size()); ++i) {
        try {
            out[i] = std::stoi(parts[i]);
        } catch (const std::exception&) {
            Log::Warning(key + ": element " + std::to_string(i) + " is not a number; read as 0");
        }
    }
    return out;
}

}  // namespace

void LevelStart::EnsureResults(const std::string& map, int zones) {
    if (prefs::kResult.Get(map).size() >= 2) return;
    std::string list;
    for (int i = 0; i < zones; ++i)
        list += "0;";
    if (!list.empty()) list.pop_back();
    prefs::kResult.Set(map, list);
}

void LevelStart::Start() {
    EnsureResults(mapName, int(mapsButtons.size()));
    locResult = ParseResults(prefs::kResult.Get(mapName), mapsButtons.size(), prefs::kResult.Name(mapName));
    for (size_t i = 0; i < mapsButtons.size(); ++i) {
        Button* b = mapsButtons[i].get();
        if (!b) continue;
        if (locResult[i] >= 1) {
            b->SetInteractable(true);
            b->colors.normalColor = passedColor;
        } else if (maxNext >= 1) {
            b->SetInteractable(true);
            --maxNext;
        }
        if (MainMenu::godMode) b->SetInteractable(true);
    }
}

void LevelStart::HandOver(const std::string& map, int zone) {
    prefs::kLocationName.Set(map);
    prefs::kLocationNum.Set(zone);
    PreferencesStore::Save();
}

void LevelStart::StartLocation(int num) {
    HandOver(mapName, num);
    locationNum = num;
    PreferencesStore::Save();
    if (loadingScreen) loadingScreen->SetActive(true);
    std::string scene = mapName;
    auto load = [scene] { SceneManager::LoadSceneAsync(scene); };
    if (AdsManagerAdmob::Instance)
        AdsManagerAdmob::Instance->ShowInterstitial(load, 1.0f);
    else
        load();
}

}  // namespace us
