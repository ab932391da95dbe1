#include "game/menus/MainMenu.h"

#include <cstdio>

#include "engine/ui/Text.h"
#include "game/MessageNames.h"
#include "game/data/PrefKeys.h"
#include "game/data/SavedState.h"
#include "game/level/FocusMute.h"
#include "platform/services/Analytics.h"

namespace us {

using platform::Analytics;

namespace {
std::string FloatText(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%g", double(v));
    return buf;
}
}  // namespace

Ref<MainMenu> MainMenu::instance;
bool MainMenu::godMode = false;

void MainMenu::Messages(MessageTable& m) {
    m.On(msg::kOnApplicationFocus, &MainMenu::OnApplicationFocus);
}

void MainMenu::OnApplicationFocus(bool focused) {
    FocusMute::OnFocus(focused);
}

void MainMenu::Awake() {
    instance = this;
    Time::timeScale = 1.0f;
    if (prefs::kVersion.Get() != SavedState::kGameVersion) SavedState::FirstRunSetup();
    int width = prefs::kNativeWidth.Get(), height = prefs::kNativeHeight.Get();
    float gain = prefs::kResolGain.Get();
    Cursor::visible = true;
    Application::targetFrameRate = 60;
    Screen::sleepTimeout = SleepTimeout::NeverSleep;
    // A desktop window keeps the size the player gave it; phones render at the reduced size.
    if (Application::platform == RuntimePlatform::Android ||
        Application::platform == RuntimePlatform::IPhonePlayer)
        Screen::SetResolution(int(gain * float(width)), int(gain * float(height)), true);
    Log::Info("ResolGain (Menu): " + FloatText(gain));
    godMode = prefs::kGodmode.Get() > 0;
    if (godMode && Version) Version->text = "GOD mode ON";
    Analytics::LogEvent("MainMenu_Enterence");
    Analytics::LogEvent(Analytics::kAppOpen);
}

void MainMenu::Start() {
    SavedState::BookResult();
    if (totalFrags) totalFrags->text = std::to_string(prefs::kTotalFrags.Get());
    RefreshFunds();
    Cursor::visible = true;
    Cursor::lockState = CursorLockMode::None;
    prefs::kCurrentLocationResult.Set(0);
    PreferencesStore::Save();
}

void MainMenu::AddFunds(int amount) {
    prefs::kTotalFunds.Set(prefs::kTotalFunds.Get() + amount);
    PreferencesStore::Save();
    RefreshFunds();
}

void MainMenu::RefreshFunds() {
    if (totalFunds) totalFunds->text = "Available funds:  " + std::to_string(prefs::kTotalFunds.Get()) + " z";
}

}  // namespace us
