/*
 * Runs the main menu: it applies the stored display and sound settings, switches between panels,
 * sells weapons and shop items for funds, and handles god mode, the data reset and quitting. Awake
 * prepares settings and listeners, then Start loads the weapon record that the weapon methods
 * index. The preference store is the shared state: setters write it first and then apply or redraw
 * from it, and purchases save it before the funds text is refreshed. Panel changes and purchases
 * go out as game events, while the GodWatcher routine looks for the hidden inputs at a fixed
 * period.
 */
#include "game/menus/MainMenu.h"

#include <algorithm>
#include <cstdio>
#include <filesystem>

#include "engine/audio/AudioSource.h"
#include "engine/input/Input.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/Toggle.h"
#include "game/MessageNames.h"
#include "game/data/Constants.h"
#include "game/data/PrefKeys.h"
#include "game/data/Saturating.h"
#include "game/level/AudioSettings.h"
#include "game/level/FocusMute.h"
#include "game/level/GameEvents.h"
#include "game/menus/FPSCounter.h"
#include "game/menus/WeaponsManager.h"
#include "game/services/PlayGamesController.h"
#include "platform/prefs/Preferences.h"
#include "platform/prefs/PreferencesBackups.h"
#include "platform/services/Analytics.h"

namespace us {

using platform::Analytics;

namespace {
std::string FloatText(float v) {
    char buf[32];
    // "%g" drops trailing zeros, so 0.75 reads "0.75" and 1 reads "1", where std::to_string would
    // give "1.000000".
    std::snprintf(buf, sizeof buf, "%g", double(v));
    return buf;
}

void Show(const Ref<GameObject>& panel, bool on) {
    if (panel) panel->SetActive(on);
}

bool Active(const Ref<GameObject>& panel) {
    return panel && panel->activeSelf();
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
    // The time scale is global and outlasts a scene, so a level left while paused or slowed must
    // not stall the menu's timed routines.
    Time::timeScale = 1.0f;
    // Runs ahead of the preference reads below, so that they see whatever the setup stores. The
    // test is only that the stored version differs from this build's, so an update triggers it as
    // well as a new install.
    if (prefs::kVersion.Get() != gameVersion) SavedState::FirstRunSetup();
    // On phones a gain of 0.5 turns a native 1920 by 1080 into 960 by 540. The size comes from the
    // stored native values and not from the current screen, so coming back to the menu does not
    // shrink the picture again.
    int width = prefs::kNativeWidth.Get(), height = prefs::kNativeHeight.Get();
    float gain = prefs::kResolGain.Get();
    resolGain = gain;
    Cursor::visible = true;
    Application::targetFrameRate = 60;
    Screen::sleepTimeout = SleepTimeout::NeverSleep;
    // A desktop window keeps the size the player gave it and scales its picture instead;
    // phones render at the reduced size.
    if (Application::platform == RuntimePlatform::Android ||
        Application::platform == RuntimePlatform::IPhonePlayer)
        Screen::SetResolution(int(gain * float(width)), int(gain * float(height)), true);
    Log::Info("ResolGain (Menu): " + FloatText(gain));
    if (Desktop()) ApplyDesktopSettings();
    // The player's volumes hold from the menu on, not from the first level only.
    AudioSettings::Apply();
    FPSCounter::Ensure();
    if (fullScreenToggle) fullScreenToggle->onValueChanged.AddListener([this](bool on) { SetFullScreen(on); });
    if (vsyncToggle) vsyncToggle->onValueChanged.AddListener([this](bool on) { SetVsync(on); });
    if (rtShadows) rtShadows->onValueChanged.AddListener([this](bool on) { SetRTShadows(on); });
    if (showFPS) showFPS->onValueChanged.AddListener([this](bool on) { SetShowFPS(on); });
    playerSettings.Subscribe([](const PlayerSettings::Setting& s, float v) { s.Apply(nullptr, v); });
    godMode = prefs::kGodmode.Get() > 0;
    if (godMode && Version) Version->text = "GOD mode ON";
    Analytics::LogEvent("MainMenu_Enterence");
    Analytics::LogEvent(Analytics::kAppOpen);
}

void MainMenu::Start() {
    StartRoutine(GodWatcher());
    // Comes before the frags and funds are read, so that whatever it books is already in the
    // figures shown. The current location result is set to 0 at the end of Start, after this call
    // has had its chance to use it.
    SavedState::BookResult();
    if (totalFrags) totalFrags->text = std::to_string(prefs::kTotalFrags.Get());
    RefreshFunds();
    Cursor::visible = true;
    Cursor::lockState = CursorLockMode::None;
    wpClass = Constants::LoadWeaponsClass(WeaponsClass());
    int last = prefs::kLastWeapon.Get();
    if (last < 0 || last >= WeaponsClass::kCount) {
        // Used as an index it would reach past the catalogue.
        Log::Warning("Stored lastWeapon " + std::to_string(last) + " is no catalogue weapon; showing " +
                     std::to_string(kDefaultWeapon));
        last = kDefaultWeapon;
    }
    RefreshVisual(last);
    prefs::kCurrentLocationResult.Set(0);
    PreferencesStore::Save();
}

// --- Panels ---------------------------------------------------------------------------------

void MainMenu::EmitPanel(const char* name) {
    GameEvents::Emit("menu_panel", {{"panel", name}});
}

void MainMenu::ShowOnly(GameObject* panel, const char* name) {
    // The list holds the addresses of the handles, not copies. The panel about to be shown is
    // skipped, so one that is already open is not switched off and on again. A null `panel` closes
    // all those listed, which is how the main page is reached.
    for (const Ref<GameObject>* p : {&weaponsContainer, &levelsContainer, &SettingsWindow, &skinsPanel,
                                     &controlsPanel, &shopPanel, &quitConfirm})
        if (*p && p->get() != panel) (*p)->SetActive(false);
    if (panel) panel->SetActive(true);
    col = {1, 1, 1, panel ? 0.1f : 1.0f};
    if (logo) logo->color = col;
    EmitPanel(name);
}

void MainMenu::OpenWeaponsContainer() {
    // The container opens only if one of these four is active. When several are, the later passes
    // just set the same state again.
    for (const Ref<GameObject>* p : {&levelsContainer, &weaponsContainer, &SettingsWindow, &MainmenuPnl}) {
        if (!Active(*p)) continue;
        col = {1, 1, 1, 0.1f};
        if (logo) logo->color = col;
        Show(levelsContainer, false);
        Show(weaponsContainer, true);
        Show(SettingsWindow, false);
    }
    for (const Ref<GameObject>* p : {&skinsPanel, &controlsPanel, &shopPanel, &quitConfirm})
        Show(*p, false);
    EmitPanel("weapons");
}

void MainMenu::OpenLevelsContainer() {
    for (const Ref<GameObject>* p : {&levelsContainer, &weaponsContainer, &SettingsWindow, &MainmenuPnl}) {
        if (!Active(*p)) continue;
        Show(weaponsContainer, false);
        col = {1, 1, 1, 0.1f};
        if (logo) logo->color = col;
        Show(levelsContainer, true);
        Show(weaponsContainer, false);
        Show(SettingsWindow, false);
    }
    for (const Ref<GameObject>* p : {&skinsPanel, &controlsPanel, &shopPanel, &quitConfirm})
        Show(*p, false);
    EmitPanel("levels");
}

void MainMenu::OpenSettings() {
    for (const Ref<GameObject>* p : {&levelsContainer, &weaponsContainer, &SettingsWindow, &MainmenuPnl}) {
        if (!Active(*p)) continue;
        Show(levelsContainer, false);
        Show(SettingsWindow, true);
        Show(weaponsContainer, false);
        for (auto& t : resolSettings)
            if (t) t->SetIsOnWithoutNotify(false);
        // The gain picks one of three toggles: above 0.75 the first, above 0.5 the second,
        // anything else the third. Both tests are strict, so exactly 0.75 gives the second and
        // exactly 0.5 the third.
        int pick = 2;
        if (resolGain > 0.75f) {
            pick = 0;
            Log::Info("resolGain = 1f");
        } else if (resolGain > 0.5f) {
            pick = 1;
            Log::Info("resolGain = 0.75f");
        } else {
            Log::Info("resolGain = 0.5f");
        }
        if (resolSettings[size_t(pick)]) resolSettings[size_t(pick)]->SetIsOnWithoutNotify(true);
        Show(restartButton, false);
        // These toggles are set without notice, since a notice would run their setters, which
        // store, save and emit a "setting" event for a change the player did not make. The player
        // settings below go through Refresh, which does notify.
        if (rtShadows) rtShadows->SetIsOnWithoutNotify(prefs::kRTShadows.Get() > 0);
        if (showFPS) showFPS->SetIsOnWithoutNotify(prefs::kShowFPS.Get() > 0);
        if (fullScreenToggle) fullScreenToggle->SetIsOnWithoutNotify(prefs::kFullScreen.Get() > 0);
        if (vsyncToggle) vsyncToggle->SetIsOnWithoutNotify(prefs::kVsync.Get() > 0);
        playerSettings.Refresh();
    }
    for (const Ref<GameObject>* p : {&skinsPanel, &controlsPanel, &shopPanel, &quitConfirm})
        Show(*p, false);
    EmitPanel("settings");
}

void MainMenu::OpenSkins() {
    ShowOnly(skinsPanel.get(), "skins");
}
void MainMenu::OpenControls() {
    ShowOnly(controlsPanel.get(), "controls");
}
void MainMenu::OpenShop() {
    ShowOnly(shopPanel.get(), "shop");
}
void MainMenu::OpenMainPanel() {
    ShowOnly(nullptr, "main");
}

std::string MainMenu::CurrentPanel() const {
    struct Named {
        const Ref<GameObject>* panel;
        const char* name;
    };
    // The order decides when several panels are active: AskQuit opens the quit dialog without
    // closing the panel beneath, so that dialog is asked first.
    for (Named n : {Named{&quitConfirm, "quit"}, Named{&shopPanel, "shop"}, Named{&controlsPanel, "controls"},
                    Named{&skinsPanel, "skins"}, Named{&SettingsWindow, "settings"},
                    Named{&weaponsContainer, "weapons"}, Named{&levelsContainer, "levels"}})
        if (Active(*n.panel)) return n.name;
    return "main";
}

// --- Weapons ----------------------------------------------------------------------------------

void MainMenu::RefreshVisual(int num) {
    if (num < 0 || num >= WeaponsClass::kCount) return;
    if (wpClass.wConf[size_t(num)].slot == 0) return;
    for (size_t i = 0; i < wpClass.wConf.size() && i < weapons.size(); ++i)
        if (wpClass.wConf[i].slot > 0 && weapons[i].weaponModel) weapons[i].weaponModel->SetActive(false);
    if (size_t(num) < weapons.size() && weapons[size_t(num)].weaponModel)
        weapons[size_t(num)].weaponModel->SetActive(true);
    prefs::kLastWeapon.Set(num);
    // A first run shows a gun of the shop, not of the loadout.
    if (loadoutLabel)
        loadoutLabel->text = !Owned(num) ? "Not owned" : wpClass.wConf[size_t(num)].en ? "Carried" : "Owned";
}

bool MainMenu::Owned(int num) const {
    // Ownership has two sources: the record's `avail`, which buyConfirmed sets, and the stored
    // mark, which OnWeaponPress writes. Either is enough. `num` is used unchecked, so callers test
    // its range first.
    return wpClass.wConf[size_t(num)].avail || prefs::kWeaponOwned.Get(num) == prefs::kPurchased;
}

void MainMenu::ShowStatus(const std::string& text) {
    if (statusString) statusString->text = text;
    Show(purchaseStatusWindow, true);
}

void MainMenu::RefreshBuyButtons() {
    for (WeaponsManager* w : FindObjectsOfType<WeaponsManager>())
        w->CheckStatus();
}

void MainMenu::OnWeaponPress(int num) {
    if (num < 0 || num >= WeaponsClass::kCount) return;
    // A weapon bought here keeps `avail` unset in the record, so the stored ownership is
    // asked too: without it a second press would charge again.
    if (Owned(num)) {
        ShowStatus("purchase Failed you already purchased ");
        return;
    }
    WeaponsClass::WPStruct& w = wpClass.wConf[size_t(num)];
    int funds = prefs::kTotalFunds.Get();
    if (!godMode && funds < w.price) {
        Show(RewardedPanal, true);
        return;
    }
    // God mode passes the check above with any balance, so the result can be negative: 100 less a
    // price of 250 is -150. Subtracting in 64 bits keeps a very low balance from overflowing
    // before it is brought back to an int.
    int after = Saturate(int64_t(funds) - w.price);
    prefs::kTotalFunds.Set(after);
    Show(RewardedPanal, false);
    ShowStatus("Weapon Unlocked for One time");
    prefs::kWeaponOwned.Set(num, prefs::kPurchased);
    Show(weaponsContainer, false);
    if (ShopMainMenu) ShopMainMenu->SetInteractable(true);
    // The stored mark and `en` are both set before RefreshVisual, which then labels the weapon
    // "Carried". `w` refers into `wpClass`, so SaveWeaponsClass below writes the flag out too.
    w.en = true;
    RefreshVisual(num);
    Constants::SaveWeaponsClass(wpClass);
    PreferencesStore::Save();
    RefreshFunds();
    Analytics::LogEvent(Analytics::kPurchase);
    GameEvents::Emit("purchase", {{"weapon", w.name}, {"index", num}, {"price", w.price}, {"funds", after}});
    // The button says "Owned" now, not at its next status check.
    RefreshBuyButtons();
}

// Reports the outcome to its caller instead of opening a window: false means a bad index or too
// little money, with nothing changed. Save comes after both the new balance and the record are
// written.
bool MainMenu::buyConfirmed(int num) {
    if (num < 0 || num >= WeaponsClass::kCount) return false;
    WeaponsClass::WPStruct& w = wpClass.wConf[size_t(num)];
    int funds = prefs::kTotalFunds.Get();
    if (!godMode && funds < w.price) return false;
    funds = Saturate(int64_t(funds) - w.price);
    prefs::kTotalFunds.Set(funds);
    w.avail = true;
    Constants::SaveWeaponsClass(wpClass);
    PreferencesStore::Save();
    RefreshFunds();
    return true;
}

bool MainMenu::BuyShopItem(const shop::ShopItem& item) {
    if (item.CurrencyType != "POINTS") return false;  // store purchases are not the menu's to make
    int held = PreferencesStore::GetInt(item.Key, 0);
    if (held >= item.MaxQTY) {
        ShowStatus("You already hold the most " + item.ItemName + " you can");
        return false;
    }
    int price = int(item.Cost);
    int funds = prefs::kTotalFunds.Get();
    if (!godMode && funds < price) {
        Show(RewardedPanal, true);
        return false;
    }
    int after = Saturate(int64_t(funds) - price);
    prefs::kTotalFunds.Set(after);
    // A purchase adds at least one and stops at the item's maximum: holding 4, with a quantity of
    // 3 and a maximum of 5, stores 5, and a quantity of 0 counts as 1.
    PreferencesStore::SetInt(item.Key,
                             std::min(item.MaxQTY, SaturatingAdd(held, std::max(1, item.ItemQTY()))));
    PreferencesStore::Save();
    RefreshFunds();
    Analytics::LogEvent(Analytics::kPurchase);
    GameEvents::Emit("purchase", {{"item", item.Key}, {"price", price}, {"funds", after}});
    return true;
}

// --- Skins, funds, settings ----------------------------------------------------------------

void MainMenu::skinPlus() {
    // Wraps from the last skin to the first, and the >= also brings an index beyond the end back
    // to 0. The label counts from one, so index 0 reads "Skin 1".
    playerSkin = playerSkin >= kSkins - 1 ? 0 : playerSkin + 1;
    prefs::kPlayerSkin.Set(playerSkin);
    if (skinLabel) skinLabel->text = "Skin " + std::to_string(playerSkin + 1);
}

void MainMenu::skinMinus() {
    playerSkin = playerSkin <= 0 ? kSkins - 1 : playerSkin - 1;
    prefs::kPlayerSkin.Set(playerSkin);
    if (skinLabel) skinLabel->text = "Skin " + std::to_string(playerSkin + 1);
}

void MainMenu::AddFunds(int amount) {
    // A reward on the largest balance keeps it there rather than turning it into a debt.
    prefs::kTotalFunds.Set(SaturatingAdd(prefs::kTotalFunds.Get(), amount));
    PreferencesStore::Save();
    RefreshFunds();
}

void MainMenu::RefreshFunds() {
    if (totalFunds) totalFunds->text = "Available funds:  " + std::to_string(prefs::kTotalFunds.Get()) + " z";
}

void MainMenu::GraphicSetting(float gain) {
    Log::Info("Settings resolGain: " + FloatText(gain));
    // On phones the render size is set in Awake, so a new gain waits in the store and the restart
    // button is offered.
    prefs::kResolGain.Set(gain);
    PreferencesStore::Save();
    Show(restartButton, true);
    // A window can show the new scale at once.
    if (Desktop()) ApplyDesktopSettings();
    GameEvents::Emit("setting", {{"key", "resolGain"}, {"value", gain}});
}

void MainMenu::SetRTShadows(bool state) {
    prefs::kRTShadows.Set(state ? 1 : 0);
    PreferencesStore::Save();
    GameEvents::Emit("setting", {{"key", "RTShadows"}, {"value", state ? 1 : 0}});
}

void MainMenu::SetShowFPS(bool state) {
    prefs::kShowFPS.Set(state ? 1 : 0);
    PreferencesStore::Save();
    if (FPSCounter* counter = FindObjectOfType<FPSCounter>(true)) counter->Refresh();
    GameEvents::Emit("setting", {{"key", "showFPS"}, {"value", state ? 1 : 0}});
}

void MainMenu::SetFullScreen(bool state) {
    // Stored first, because ApplyDesktopSettings takes its values from the store and not from the
    // argument. On phones the value is only stored.
    prefs::kFullScreen.Set(state ? 1 : 0);
    PreferencesStore::Save();
    if (Desktop()) ApplyDesktopSettings();
    GameEvents::Emit("setting", {{"key", "fullScreen"}, {"value", state ? 1 : 0}});
}

void MainMenu::SetVsync(bool state) {
    prefs::kVsync.Set(state ? 1 : 0);
    PreferencesStore::Save();
    if (Desktop()) ApplyDesktopSettings();
    GameEvents::Emit("setting", {{"key", "vsync"}, {"value", state ? 1 : 0}});
}

void MainMenu::SetDefaultPlayerSettings() {
    PlayerSettings::StoreDefaults();
    // Moves the controls to the defaults just stored; those that change tell their listeners, so
    // the new values are applied as if the player had set them.
    playerSettings.Refresh();
}

bool MainMenu::Desktop() {
    return Application::platform != RuntimePlatform::Android && Application::platform != RuntimePlatform::IPhonePlayer;
}

void MainMenu::ApplyDesktopSettings() {
    QualitySettings::renderScale = std::clamp(prefs::kResolGain.Get(), 0.25f, 1.0f);
    QualitySettings::vSyncCount = prefs::kVsync.Get() > 0 ? 1 : 0;
    Screen::fullScreen = prefs::kFullScreen.Get() > 0;
}

// --- God mode and the hidden reset -----------------------------------------------------------

void MainMenu::godModeEnabler() {
    ++godCounter;
    Log::Info("GodCounter: " + std::to_string(godCounter));
}

Routine MainMenu::GodWatcher() {
    for (;;) {
        // Each period starts from zero, so taps spread over two periods do not add up.
        godCounter = 0;
        co_await WaitForSeconds(kGodPeriod);
        // Strictly more than kGodTaps are needed within one period, and the mode switches at the
        // period's end, not at the last tap.
        if (godCounter > kGodTaps) {
            godCounter = 0;
            godMode = !godMode;
            if (!godMode) {
                if (Version) Version->text = "GOD mode off";
            } else {
                if (godClip) AudioSource::PlayClipAtPoint(godClip, transform()->position(), 1.0f);
                if (Version) Version->text = "GOD mode ON";
            }
            prefs::kGodmode.Set(godMode ? 1 : 0);
            PreferencesStore::Save();
        }
        // A chord still held from the last reset is not a new one: each wipe would back up
        // the empty store and push the one real backup out.
        if (!resetHeld_ && ResetChordHeld()) {
            // Raised before the release routine starts, since that routine is what lowers it. The
            // chord is looked at once a period, so it must be down at that moment to count.
            resetHeld_ = true;
            StartRoutine(AwaitResetRelease());
            Log::Error("Flush local stat");
            ResetOutcome reset = ResetStore();
            RefreshFunds();
            if (totalFrags) totalFrags->text = std::to_string(prefs::kTotalFrags.Get());
            // A failed reset gives its reason; a store that was empty or has no file is wiped with
            // no copy to name; otherwise the copy's name is shown.
            ShowStatus(!reset.wiped           ? "Saved data not wiped: " + reset.problem
                       : reset.backup.empty() ? std::string("Saved data wiped")
                                              : "Saved data wiped; a copy was kept as " + reset.backup);
        }
    }
}

bool MainMenu::ResetChordHeld() {
    for (KeyCode k : kResetChord)
        if (!Input::GetKey(k)) return false;
    return true;
}

Routine MainMenu::AwaitResetRelease() {
    while (ResetChordHeld())
        co_await NextFrame();
    resetHeld_ = false;
}

MainMenu::ResetOutcome MainMenu::ResetStore() {
    PreferencesStore::Save();
    Preferences& store = PreferencesStore::Current();
    ResetOutcome out;
    // Unread, the store in memory is not what the file holds: a copy of it would keep nothing.
    if (!store.Loaded()) {
        out.problem = "it cannot be read right now";
        Log::Error("Store not wiped: it has not been read, so no backup of it can be made");
        return out;
    }
    // A wipe can be regretted: it waits for a complete copy beside the store. An empty store
    // or one in memory only has nothing to keep.
    if (!store.FilePath().empty() && !store.Entries().empty()) {
        std::string dir = std::filesystem::path(store.FilePath()).parent_path().string();
        out.backup = PreferencesBackups::Make(store, dir);
        std::vector<std::string> listed = PreferencesBackups::List(dir);
        // A returned name is not taken as proof: the copy must also appear in the folder's
        // listing. On failure the name is cleared, so that the outcome does not point to a copy
        // that was not found.
        if (out.backup.empty() || std::find(listed.begin(), listed.end(), out.backup) == listed.end()) {
            out.backup.clear();
            out.problem = "no copy of it could be kept";
            Log::Error("Store not wiped: no backup of it could be made");
            return out;
        }
        Log::Info("Store backed up as " + out.backup + " before the wipe");
    }
    // Deleting is followed by a save, which writes the emptied store out; without it the old data
    // would still be in the file.
    PreferencesStore::DeleteAll();
    PreferencesStore::Save();
    out.wiped = true;
    return out;
}

// --- Services and leaving -----------------------------------------------------------------

void MainMenu::getAchievements() {
    if (PlayGamesController::instance) PlayGamesController::instance->ShowAchivements();
}

void MainMenu::getLeaderboard() {
    if (PlayGamesController::instance) PlayGamesController::instance->ShowLeaderboard();
}

void MainMenu::Back() {
    // One press closes one dialog, the first active in this order, and stops there; panels are
    // considered only when none of these is open. The quit dialog is among them, so Back on it
    // dismisses the question rather than agreeing to it.
    for (const Ref<GameObject>* dialog : {&leaveADS, &quitConfirm, &RewardedPanal, &purchaseStatusWindow})
        if (Active(*dialog)) {
            (*dialog)->SetActive(false);
            return;
        }
    if (CurrentPanel() != "main")
        OpenMainPanel();
    else
        AskQuit();
}

void MainMenu::AskQuit() {
    if (quitConfirm) {
        quitConfirm->SetActive(true);
        EmitPanel("quit");
    } else {
        LeaveGame();
    }
}

void MainMenu::LeaveGame() {
    // The leave dialog comes up only while kAdsPassed is 0 or less and the menu has such a dialog.
    // It takes the place of the quit dialog, and leaving from it needs QuitGame, since LeaveGame
    // would show it again.
    if (prefs::kAdsPassed.Get() <= 0 && leaveADS) {
        Show(quitConfirm, false);
        leaveADS->SetActive(true);
        EmitPanel("leave");
    } else {
        QuitGame();
    }
}

void MainMenu::QuitGame() {
    Application::Quit();
}

}  // namespace us
