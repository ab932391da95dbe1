#include "game/data/SavedState.h"

#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "game/data/PrefKeys.h"
#include "game/data/Saturating.h"

namespace us {
namespace {

std::string Join(const std::vector<std::string>& parts) {
    std::string out;
    for (size_t i = 0; i < parts.size(); ++i) {
        if (i) out += ';';
        out += parts[i];
    }
    return out;
}

}  // namespace

bool SavedState::FirstRunSetup() {
    if (prefs::kVersion.Get() == kGameVersion) return false;
    // An unread store answers version 0 for any store: the screen's size and the default gain
    // would replace the saved ones once it can be read. A later start runs the set-up.
    if (!PreferencesStore::Loaded()) {
        Log::Warning("First-run set-up put off: the saved settings cannot be read yet");
        return false;
    }
    prefs::kVersion.Set(kGameVersion);
    int32_t width = Screen::currentResolution.width;
    int32_t height = Screen::currentResolution.height;
    prefs::kNativeWidth.Set(width);
    prefs::kNativeHeight.Set(height);
    prefs::kResolGain.Set(Application::platform == RuntimePlatform::IPhonePlayer ? 1.0f : 0.5f);
    Log::Info("Settings flushed. Native res: " + std::to_string(width) + "x" + std::to_string(height));
    PreferencesStore::Save();
    return true;
}

// Empty elements are kept so positions still match zone indices: "5;" gives "5" and "". Empty text
// gives no elements, not one empty one.
std::vector<std::string> SavedState::SplitList(const std::string& text) {
    std::vector<std::string> out;
    if (text.empty()) return out;
    size_t start = 0;
    for (;;) {
        size_t end = text.find(';', start);
        out.push_back(text.substr(start, end == std::string::npos ? std::string::npos : end - start));
        if (end == std::string::npos) return out;
        start = end + 1;
    }
}

void SavedState::BookResult() {
    int32_t result = prefs::kCurrentLocationResult.Get();
    if (result > 0) {
        prefs::kTotalFrags.Set(SaturatingAdd(prefs::kTotalFrags.Get(), result));
        prefs::kTotalFunds.Set(SaturatingAdd(prefs::kTotalFunds.Get(), result));
        std::string map = prefs::kLocationName.Get();
        int32_t zone = prefs::kLocationNum.Get();
        std::vector<std::string> list = SplitList(prefs::kResult.Get(map));
        std::string key = prefs::kResult.Name(map);
        if (zone < 0 || zone >= kMaxZones) {
            Log::Warning("Result of zone " + std::to_string(zone) + " not booked into " + key +
                         ": no such zone; funds and kills are booked");
        } else {
            if (size_t(zone) >= list.size()) {
                // A list written by a build with fewer zone buttons: keep every element.
                Log::Warning(key + " has " + std::to_string(list.size()) + " zones, fewer than zone index " +
                             std::to_string(zone) + " needs; extended with 0");
                list.resize(size_t(zone) + 1, "0");
            }
            list[size_t(zone)] = std::to_string(result);
        }
        std::string joined = Join(list);
        prefs::kResult.Set(map, joined);
        Log::Info("Level passed: " + joined + " mapName: " + key);
    }
    // In the same save as the booking: a kill between two saves would book it again next start.
    prefs::kCurrentLocationResult.Set(0);
    PreferencesStore::Save();
}

}  // namespace us
