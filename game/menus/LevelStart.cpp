/*
 * Decides which zones of a map can be played, from the kill counts stored for it, and hands the
 * chosen one to the level scene. Start fills locResult, sets up the buttons and writes
 * lockReasons_; StateOf, StatusText, LockReason and ExplainLock only read what it left, so they
 * depend on it having run. StartLocation stores the map and zone before it asks for the scene,
 * since LevelManager picks its zone from the store as it wakes.
 */
#include "game/menus/LevelStart.h"

#include <algorithm>
#include <cctype>

#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/data/PrefKeys.h"
#include "game/data/SavedState.h"
#include "game/level/GameEvents.h"
#include "game/menus/MainMenu.h"
#include "game/services/AdsManagerAdmob.h"

namespace us {

namespace {

// "1", "1 and 2", "1, 2 and 3": zone numbers as the buttons show them, counting from 1.
std::string ZoneList(const std::vector<size_t>& zones) {
    std::string out;
    for (size_t i = 0; i < zones.size(); ++i) {
        if (i > 0) out += i + 1 == zones.size() ? " and " : ", ";
        out += std::to_string(zones[i] + 1);
    }
    return out;
}

// Returns exactly `zones` counts whatever the text holds: "12;x" for three zones gives 12, 0, 0,
// and surplus elements are dropped.
std::vector<int> ParseResults(const std::string& text, size_t zones, const std::string& key) {
    std::vector<std::string> parts = SavedState::SplitList(text);
    // Only a map that gained zone buttons has a shorter list: its new zones count as unwon.
    if (parts.size() < zones)
        Log::Warning(key + " has fewer elements than the map has zones; the rest read as 0");
    std::vector<int> out(zones, 0);
    for (size_t i = 0; i < std::min(zones, parts.size()); ++i) {
        // stoi throws for a number too big for int as well as for plain text; both end as 0.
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
    // Three zones give "0;0;0". The check keeps pop_back off an empty string, where it is
    // undefined.
    if (!list.empty()) list.pop_back();
    prefs::kResult.Set(map, list);
}

void LevelStart::Start() {
    EnsureResults(mapName, int(mapsButtons.size()));
    locResult = ParseResults(prefs::kResult.Get(mapName), mapsButtons.size(), prefs::kResult.Name(mapName));
    // The loop below uses maxNext up, while the lock reasons need the count it began with.
    const int openUnwon = maxNext;
    std::vector<size_t> unwon;  // before the zone at hand
    lockReasons_.assign(mapsButtons.size(), {});
    for (size_t i = 0; i < mapsButtons.size(); ++i) {
        Button* b = mapsButtons[i].get();
        // A missing button takes no open place and is not named in a lock reason.
        if (!b) continue;
        if (locResult[i] >= 1) {
            b->SetInteractable(true);
            b->colors.normalColor = passedColor;
            // Hover and press stay shades of the tint: the stock light ones would leave the
            // light label below on a light button.
            b->colors.highlightedColor = {std::min(1.0f, passedColor.r * 1.2f), passedColor.g, passedColor.b,
                                          std::min(1.0f, passedColor.a * 1.2f)};
            b->colors.pressedColor = {passedColor.r * 0.8f, passedColor.g * 0.8f, passedColor.b * 0.8f,
                                      passedColor.a};
            // The label's own colour was chosen for the untinted button; on the dark tint it
            // would all but vanish.
            if (Text* label = b->gameObject()->GetComponentInChildren<Text>()) label->color = passedTextColor;
        } else if (maxNext >= 1) {
            b->SetInteractable(true);
            --maxNext;
        }
        if (MainMenu::godMode) b->SetInteractable(true);
        if (!b->interactable() && locResult[i] < 1) {
            // Each win among the unwon zones before this one frees a place: these wins open it.
            size_t wins = unwon.size() + 1 - size_t(std::max(openUnwon, 0));
            // With two open places, the third unwon zone has two before it, so wins is 2 + 1 - 2 =
            // 1 and only the first is named; the fourth names the first two.
            std::vector<size_t> first(unwon.begin(), unwon.begin() + long(std::min(wins, unwon.size())));
            if (!first.empty())
                lockReasons_[i] =
                    (first.size() == 1 ? "Win zone " : "Win zones ") + ZoneList(first) + " first";
        }
        // Added after the reason is built, so a zone is never told to win itself first.
        if (locResult[i] < 1) unwon.push_back(i);
    }
    for (size_t i = 0; i < statusTexts.size() && i < mapsButtons.size(); ++i)
        if (statusTexts[i]) statusTexts[i]->text = StatusText(int(i));
}

// A win outranks the button's state; a number outside the panel or a missing button counts as
// Locked.
LevelStart::ZoneState LevelStart::StateOf(int num) const {
    if (num < 0 || size_t(num) >= mapsButtons.size()) return ZoneState::Locked;
    if (size_t(num) < locResult.size() && locResult[size_t(num)] >= 1) return ZoneState::Won;
    const Button* b = mapsButtons[size_t(num)].get();
    return b && b->interactable() ? ZoneState::Open : ZoneState::Locked;
}

std::string LevelStart::StatusText(int num) const {
    switch (StateOf(num)) {
        case ZoneState::Won:
            return "Won: " + std::to_string(locResult[size_t(num)]) + " kills";
        case ZoneState::Open:
            return "Open";
        case ZoneState::Locked:
            break;
    }
    const std::string& why = LockReason(num);
    if (why.empty()) return "Locked";
    // The reason follows a colon here, so its capital goes: "Win zone 1 first" becomes "win zone 1
    // first".
    return "Locked: " + std::string(1, char(std::tolower(why[0]))) + why.substr(1);
}

const std::string& LevelStart::LockReason(int num) const {
    // Static, so the reference returned for an unknown zone stays valid after the call.
    static const std::string kNone;
    return num >= 0 && size_t(num) < lockReasons_.size() ? lockReasons_[size_t(num)] : kNone;
}

void LevelStart::ExplainLock(int num) {
    const std::string& why = LockReason(num);
    if (why.empty() || !lockNotice) return;
    lockNotice->text = why;
    lockNotice->gameObject()->SetActive(true);
}

void LevelStart::HandOver(const std::string& map, int zone) {
    prefs::kLocationName.Set(map);
    prefs::kLocationNum.Set(zone);
    PreferencesStore::Save();
}

void LevelStart::StartLocation(int num) {
    HandOver(mapName, num);
    GameEvents::Emit("zone_selected", {{"map", mapName}, {"zone", num}});
    locationNum = num;
    PreferencesStore::Save();
    if (loadingScreen) loadingScreen->SetActive(true);
    std::string scene = mapName;
    // Holds its own copy of the scene name and no pointer to this component, so it can still run
    // later, once the ad is done.
    auto load = [scene] { SceneManager::LoadSceneAsync(scene); };
    if (AdsManagerAdmob::Instance)
        AdsManagerAdmob::Instance->ShowInterstitial(load, 1.0f);
    else
        load();
}

}  // namespace us
