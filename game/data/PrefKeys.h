#pragma once
// Every key of the preferences store, with its type and default: the one place that
// defines them. Game code reads and writes through these, e.g.
//   prefs::kTotalFunds.Set(prefs::kTotalFunds.Get() + 500);
//   prefs::kResult.Get("map1");  prefs::kWeaponOwned.Get(3);
// Booleans are 0/1 ints. A reader that needs another default passes it: kLocationNum.Get(-1).
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <string_view>

#include "engine/core/Application.h"
#include "platform/prefs/PrefValue.h"
#include "platform/prefs/PreferencesStore.h"

namespace us::prefs {

struct IntKey {
    std::string_view name;
    int32_t def;
    int32_t Get() const { return PreferencesStore::GetInt(name, def); }
    int32_t Get(int32_t otherDefault) const { return PreferencesStore::GetInt(name, otherDefault); }
    void Set(int32_t v) const { PreferencesStore::SetInt(name, v); }
};

// A float setting and the range the game uses it in. A stored value beyond the range reads
// as its nearest end; one that is no number (a NaN, which the store keeps as NULL, or an
// infinity) reads as the default, as it would turn every sum it enters into NaN.
struct FloatKey {
    std::string_view name;
    float def;
    float lo = -std::numeric_limits<float>::max();
    float hi = std::numeric_limits<float>::max();
    float Get() const { return Usable(PreferencesStore::GetFloat(name, def), def); }
    float Get(float otherDefault) const {
        return Usable(PreferencesStore::GetFloat(name, otherDefault), otherDefault);
    }
    float Usable(float stored, float fallback) const {
        return std::isfinite(stored) ? std::clamp(stored, lo, hi) : fallback;
    }
    void Set(float v) const { PreferencesStore::SetFloat(name, v); }
};

struct StringKey {
    std::string_view name;
    std::string_view def;
    std::string Get() const { return PreferencesStore::GetString(name, def); }
    std::string Get(std::string_view otherDefault) const {
        return PreferencesStore::GetString(name, otherDefault);
    }
    void Set(std::string_view v) const { PreferencesStore::SetString(name, v); }
};

// An int whose default is a side of the screen's current resolution.
struct ScreenSizeKey {
    std::string_view name;
    bool width;
    int32_t Get() const {
        return PreferencesStore::GetInt(
            name, width ? Screen::currentResolution.width : Screen::currentResolution.height);
    }
    void Set(int32_t v) const { PreferencesStore::SetInt(name, v); }
};

// Strings keyed by a prefix and a suffix: a map name, or a catalogue index in decimal.
struct StringKeyFamily {
    std::string_view prefix;
    std::string_view def;
    std::string Name(std::string_view suffix) const { return std::string(prefix) + std::string(suffix); }
    std::string Name(int index) const { return Name(std::to_string(index)); }
    std::string Get(std::string_view suffix) const { return PreferencesStore::GetString(Name(suffix), def); }
    std::string Get(int index) const { return PreferencesStore::GetString(Name(index), def); }
    void Set(std::string_view suffix, std::string_view v) const {
        PreferencesStore::SetString(Name(suffix), v);
    }
    void Set(int index, std::string_view v) const { PreferencesStore::SetString(Name(index), v); }
};

// Settings and first-run values.
inline constexpr IntKey kVersion{"Version", 0};
inline constexpr ScreenSizeKey kNativeWidth{"nativeWidth", true};
inline constexpr ScreenSizeKey kNativeHeight{"nativeHeight", false};
inline constexpr FloatKey kResolGain{"resolGain", 1.0f, 0.25f, 1.0f};
inline constexpr IntKey kRTShadows{"RTShadows", 0};
inline constexpr IntKey kShowFPS{"showFPS", 0};
// Frames a second a window draws at most: 0 the display's rate, 30, 60 or 120, -1 no cap.
inline constexpr IntKey kFrameRateCap{"frameRateCap", 0};
inline constexpr IntKey kGodmode{"godmode", 0};
// The desktop window: 1 full screen, 0 a window; 1 waits for the display's refresh.
inline constexpr IntKey kFullScreen{"fullScreen", 0};
inline constexpr IntKey kVsync{"vsync", 1};
// The settings window's look speeds run from 0.2 to 8.
inline constexpr FloatKey kSensX{"SensX", 2.0f, 0.2f, 8.0f};
inline constexpr FloatKey kSensY{"SensY", 2.0f, 0.2f, 8.0f};
// Inverted vertical look when > 0: 1.0 when inverted, -1.0 when not.
inline constexpr FloatKey kInvertY{"InvertY", -1.0f, -1.0f, 1.0f};
// 1: the aim button toggles aiming on and off; 0: aiming lasts while it is held.
inline constexpr IntKey kAimToggle{"aimToggle", 0};
// The third-person camera's field of view when not aiming, degrees.
inline constexpr FloatKey kThirdPersonFov{"thirdPersonFov", 60.0f, 50.0f, 90.0f};
// How far behind the player the third-person camera sits when not aiming, metres.
inline constexpr FloatKey kCameraDistance{"cameraDistance", 3.5f, 2.0f, 6.0f};
// Look speed of the gamepad's right stick, a factor on the stick's response.
inline constexpr FloatKey kPadLookSens{"padLookSens", 1.0f, 0.25f, 3.0f};
// 1: the pad rumbles when the player is hurt.
inline constexpr IntKey kVibration{"vibration", 1};
// 1: the touch controls are mirrored, the stick on the right and the look pad on the left.
inline constexpr IntKey kLeftHanded{"leftHanded", 0};
// 1: notice sounds are also written on the screen.
inline constexpr IntKey kCaptions{"captions", 0};
// How much of a zombie's damage is shown: 0 everything, 1 a tenth of the blood and no
// severed pieces, 2 no blood at all. The rules are the same at every level.
inline constexpr IntKey kBloodAndGore{"bloodAndGore", 0};
// Size of the level HUD's gauges, dials and counters, a factor on their laid-out size.
inline constexpr FloatKey kHudScale{"hudScale", 1.0f, 0.75f, 1.5f};
// Volumes in [0, 1]: of everything, and of the music, the effects and the voices within it.
inline constexpr FloatKey kMasterVolume{"masterVolume", 1.0f, 0.0f, 1.0f};
inline constexpr FloatKey kMusicVolume{"musicVolume", 1.0f, 0.0f, 1.0f};
inline constexpr FloatKey kEffectsVolume{"effectsVolume", 1.0f, 0.0f, 1.0f};
inline constexpr FloatKey kVoicesVolume{"voicesVolume", 1.0f, 0.0f, 1.0f};
inline constexpr IntKey kFirstTimeLaunch{"FirstTimeLaunch", 0};
inline constexpr IntKey kUserAge{"USERAGE", -1};
inline constexpr IntKey kReview{"REVIEW", 0};

// Progress.
inline constexpr IntKey kTotalFunds{"totalFunds", 0};
inline constexpr IntKey kTotalFrags{"totalFrags", 0};
// The last level's kill count on victory, -1 on defeat, 0 once booked.
inline constexpr IntKey kCurrentLocationResult{"currentLocationResult", 0};
// "result_" + map name: the zones' results joined by ";" ("0;37;0").
inline constexpr StringKeyFamily kResult{"result_", ""};
inline constexpr IntKey kLastMap{"lastMap", 0};
// "WeaponOwned" + catalogue index: "Purchased" once bought.
inline constexpr StringKeyFamily kWeaponOwned{"WeaponOwned", "Unpurchased"};
inline constexpr std::string_view kPurchased = "Purchased";
// The weapons record, Base64 text; the editor keeps its own.
inline constexpr StringKey kWeaponsClass{"weaponsClass", ""};
inline constexpr StringKey kWeaponsClassEditor{"weaponsClassEditor", ""};
inline constexpr IntKey kLastWeapon{"lastWeapon", 5};
inline constexpr IntKey kPlayerSkin{"playerSkin", 0};

// Hand-over to the level scene.
inline constexpr StringKey kLocationName{"locationName", "null"};
inline constexpr IntKey kLocationNum{"locationNum", 0};
inline constexpr IntKey kAllPerks{"allPerks", 0};

// Read by the game, written by nothing in it.
inline constexpr IntKey kGrenade{"GRENADE", 0};
inline constexpr IntKey kGrenadesBought{"grenadesBought", 0};
inline constexpr IntKey kPistolClip{"PISTOL_CLIP", 0};
inline constexpr IntKey kHmgClip{"HMG_CLIP", 0};
inline constexpr IntKey kSmgClip{"SMG_CLIP", 0};
inline constexpr IntKey kSniperClip{"SNIPER_CLIP", 0};
inline constexpr IntKey kAdsPassed{"adsPassed", 0};
// The bought quantity of a shop item, keyed by the item's key.
inline IntKey ShopItem(std::string_view itemKey) {
    return IntKey{itemKey, 0};
}

// The type every fixed key and key family is stored with, for checks of a stored store.
struct KeyType {
    std::string_view name;  // a whole key, or a family's prefix when `prefix`
    PrefType type;
    bool prefix = false;
    const FloatKey* setting = nullptr;  // a float's default and range
};
constexpr KeyType Typed(const IntKey& k) {
    return {k.name, PrefType::Int};
}
constexpr KeyType Typed(const ScreenSizeKey& k) {
    return {k.name, PrefType::Int};
}
constexpr KeyType Typed(const FloatKey& k) {
    return {k.name, PrefType::Float, false, &k};
}
constexpr KeyType Typed(const StringKey& k) {
    return {k.name, PrefType::String};
}
constexpr KeyType Typed(const StringKeyFamily& k) {
    return {k.prefix, PrefType::String, true};
}
inline constexpr KeyType kKeyTypes[] = {
    Typed(kVersion),
    Typed(kNativeWidth),
    Typed(kNativeHeight),
    Typed(kResolGain),
    Typed(kRTShadows),
    Typed(kShowFPS),
    Typed(kFrameRateCap),
    Typed(kGodmode),
    Typed(kFullScreen),
    Typed(kVsync),
    Typed(kSensX),
    Typed(kSensY),
    Typed(kInvertY),
    Typed(kAimToggle),
    Typed(kThirdPersonFov),
    Typed(kCameraDistance),
    Typed(kPadLookSens),
    Typed(kLeftHanded),
    Typed(kVibration),
    Typed(kCaptions),
    Typed(kBloodAndGore),
    Typed(kHudScale),
    Typed(kMasterVolume),
    Typed(kMusicVolume),
    Typed(kEffectsVolume),
    Typed(kVoicesVolume),
    Typed(kFirstTimeLaunch),
    Typed(kUserAge),
    Typed(kReview),
    Typed(kTotalFunds),
    Typed(kTotalFrags),
    Typed(kCurrentLocationResult),
    Typed(kResult),
    Typed(kLastMap),
    Typed(kWeaponOwned),
    Typed(kWeaponsClass),
    Typed(kWeaponsClassEditor),
    Typed(kLastWeapon),
    Typed(kPlayerSkin),
    Typed(kLocationName),
    Typed(kLocationNum),
    Typed(kAllPerks),
    Typed(kGrenade),
    Typed(kGrenadesBought),
    Typed(kPistolClip),
    Typed(kHmgClip),
    Typed(kSmgClip),
    Typed(kSniperClip),
    Typed(kAdsPassed),
};

}  // namespace us::prefs
