#include "game/level/HUDProcessing.h"

#include "engine/audio/AudioSource.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/render/Camera.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIPanel.h"
#include "game/MessageNames.h"
#include "game/data/Constants.h"
#include "game/data/PrefKeys.h"
#include "game/level/AudioSettings.h"
#include "game/level/FocusMute.h"
#include "game/level/GameEvents.h"
#include "game/level/MusicPlayer.h"
#include "game/player/ZPlayerInput.h"
#include "game/services/AdsManagerAdmob.h"
#include "game/services/GPGSIds.h"
#include "game/services/PlayGamesController.h"
#include "game/weapons/GunShootingBase.h"
#include "game/zombies/ZSpawner.h"
#include "platform/services/Analytics.h"

namespace us {

using platform::Analytics;

int HUDProcessing::i_frags_zombies = 0;
int HUDProcessing::i_frags_players = 0;

namespace {
const char* const kStatKeys[] = {"frags",         "frags_556",  "frags_127",     "frags_sniper",
                                 "frags_pistols", "frags_fire", "frags_grenade", "frags_shotgun",
                                 "headshots",     "redeemer",   "airstrikes",    "undead"};
}  // namespace

std::map<std::string, int>& HUDProcessing::fragStat() {
    // Built on the first call with each key at 0, so readers find every key before anything is
    // counted.
    static std::map<std::string, int> stats = [] {
        std::map<std::string, int> m;
        for (const char* k : kStatKeys)
            m[k] = 0;
        return m;
    }();
    return stats;
}

void HUDProcessing::UpdateStat(const std::string& key) {
    auto it = fragStat().find(key);
    // A misspelt key is logged and dropped; operator[] would have added it to the map unnoticed.
    if (it == fragStat().end()) {
        Log::Error("UpdateStat: unknown statistic '" + key + "'");
        return;
    }
    ++it->second;
}

// Clears "undead" too, which the reset in Start leaves standing.
void HUDProcessing::ResetStatics() {
    i_frags_zombies = 0;
    i_frags_players = 0;
    for (auto& [k, v] : fragStat())
        v = 0;
}

void HUDProcessing::Messages(MessageTable& m) {
    m.On(msg::kShowObjective, &HUDProcessing::ShowObjective);
    m.On(msg::kCloseStartMenu, &HUDProcessing::CloseStartMenu);
    m.On(msg::kOnApplicationFocus, &HUDProcessing::OnApplicationFocus);
}

namespace {

bool IsModal(const GameObject& panel) {
    const UIPanel* p = panel.GetComponent<UIPanel>();
    return p && p->modal;
}

}  // namespace

bool HUDProcessing::ModalOpen(const GameObject* except) const {
    return panels_.AnyOpen(IsModal, except);
}

void HUDProcessing::Show(const Ref<GameObject>& panel, bool on) {
    // The help or the objective opened over a modal panel (the help from the pause panel) is
    // modal while it covers it: the game under them is stopped still.
    if (on && panel && (panel == helpMenu || panel == startMenu))
        if (auto* owner = panel->GetComponent<UIPanel>()) owner->modal = ModalOpen(panel.get());
    if (on)
        panels_.Open(panel.get());
    else
        panels_.Close(panel.get());
}

// True only for the panel on top: one that is open but covered counts as not shown, unlike with
// IsOpen.
bool HUDProcessing::Shown(const Ref<GameObject>& panel) const {
    return panels_.OnTop(panel.get());
}

void HUDProcessing::ApplyCursor() const {
    // With the touch controls on screen the pointer is a finger, never captured; any panel on
    // screen, the HUD's or another's (the review prompt, an advert), frees it.
    const bool free = !panels_.Empty() || UIPanel::Top() || ZPlayerInput::TouchControlsShown();
    Cursor::lockState = free ? CursorLockMode::None : CursorLockMode::Locked;
    Cursor::visible = free;
}

// Pause is tested first, so a level paused after its end reads as "paused" until the pause is
// lifted, then as "won" or "failed" again.
const char* HUDProcessing::StateName() const {
    if (pause) return "paused";
    switch (outcome) {
        case Outcome::Won:
            return "won";
        case Outcome::Failed:
            return "failed";
        case Outcome::Playing:
            break;
    }
    return "playing";
}

void HUDProcessing::NoteState() {
    const char* now = StateName();
    if (state_ == now) return;
    state_ = now;
    GameEvents::Emit("state", {{"state", state_}});
}

void HUDProcessing::OnApplicationFocus(bool focused) {
    FocusMute::OnFocus(focused);
    // Pauses on a loss of focus and leaves resuming to the player. The test of pause matters
    // because TogglePause flips: without it, losing the focus in a paused level would set it
    // running.
    if (!focused && !pause) TogglePause();
}

void HUDProcessing::Awake() {
    panels_.SetListener([this](GameObject& panel, bool opened) {
        GameEvents::Emit("panel", {{"name", panel.name}, {"action", opened ? "opened" : "closed"}});
        ApplyCursor();
        // A modal panel stops the game: the gun behind it is held. The help and the objective
        // let the player fight on.
        GunShootingBase::SetModalHold(GunShootingBase::kPanelHold, ModalOpen());
    });
}

void HUDProcessing::OwnPanels() {
    // Who takes the input while each panel is up, and what Back (Esc, the pad's B) does there:
    // the objective and the help leave the player fighting; the rest stop the game. On the
    // pause and the end panels Back is the Esc key's pause toggle, as it always has been.
    using Action = void (HUDProcessing::*)();
    struct Owned {
        Ref<GameObject>* panel;
        bool modal;
        Action back;
    };
    const Owned owned[] = {{&startMenu, false, &HUDProcessing::CloseObjectives},
                           {&helpMenu, false, &HUDProcessing::CloseHelp},
                           {&settingsMenu, true, &HUDProcessing::CloseSettings},
                           {&controlsPage, true, &HUDProcessing::CloseControlsPage},
                           {&pauseMenu, true, &HUDProcessing::Paused},
                           {&finishMenu, true, &HUDProcessing::Paused},
                           {&failMenu, true, &HUDProcessing::Paused}};
    Ref<HUDProcessing> self(this);
    for (const Owned& o : owned) {
        GameObject* panel = o.panel->get();
        if (!panel) continue;
        UIPanel* owner = panel->GetComponent<UIPanel>();
        if (!owner) owner = panel->AddComponent<UIPanel>();
        owner->modal = o.modal;
        owner->onBack = [self, back = o.back] {
            if (self) (self.get()->*back)();
        };
    }
}

void HUDProcessing::Start() {
    OwnPanels();
    if (auto* canvas = GetComponent<Canvas>()) {
        canvas->renderMode = RenderMode::ScreenSpaceOverlay;
        canvas->worldCamera = Camera::main();
    }
    mainCam = Camera::main();
    if (!pi) pi = transform()->root()->gameObject()->GetComponent<ZPlayerInput>();
    if (GameObject* center = GameObject::FindWithTag("LocationCenter")) {
        targetPosition = center->transform()->position();
        targetPosition.y = 0;
    }
    Analytics::LogEvent(Analytics::kLevelStart);
    GameEvents::LevelStarted(prefs::kLocationName.Get(), prefs::kLocationNum.Get());
    NoteState();
    if (proximityAlarm) proximityAlarm->SetActive(false);
    if (deadzoneAlarm) deadzoneAlarm->SetActive(false);
    ApplyCursor();

    AudioSource* source = gameObject()->AddComponent<AudioSource>();
    source->spatialBlend = 0;
    source->playOnAwake = false;
    source->loop = false;
    audio = source;

    i_frags = 0;
    i_currentCartridges = 0;
    i_currentAmmo = 0;
    i_frags_players = 0;
    i_frags_zombies = 0;
    MusicPlayer::stopTrigger = false;

    if (prefs::kFirstTimeLaunch.Get() == 0) {
        Show(helpMenu, true);
        Analytics::LogEvent("First_time__Enterence");
        prefs::kFirstTimeLaunch.Set(1);
        PreferencesStore::Save();
    }
    for (auto& [k, v] : fragStat())
        if (k != "undead") v = 0;
    SubscribeSettings();
    AudioSettings::Apply();

    Invoke(msg::kCloseStartMenu, 10.0f);
    Invoke(msg::kShowObjective, 1.0f);
}

void HUDProcessing::Update() {
    if (UIPanel* top = UIPanel::Top(); top != topPanel_.get()) {
        topPanel_ = Ref<UIPanel>(top);
        ApplyCursor();
    }
    Display();
    KeyboardShortcuts();
    EndChecks();
    NoteState();
}

void HUDProcessing::KeyboardShortcuts() {
    // A key that toggles a panel brings it up when another panel covers it, as the player sees
    // it closed; the pointer follows the panels (ApplyCursor).
    if (Input::GetKeyDown(KeyCode::F1)) ToggleHelp();
    if (Input::GetKeyDown(KeyCode::F2)) ToggleSettings();
    // Esc reaches here only when no modal panel took it to back out of itself: it pauses.
    if (Input::GetKeyDown(KeyCode::Escape)) TogglePause();
    if (Input::GetKeyDown(KeyCode::Backspace)) ExitToMainMenu();
    // The pad's Start pauses and resumes, but never resumes from under another modal panel.
    const UIPanel* top = UIPanel::TopModal();
    if (!top || (pauseMenu && top->gameObject() == pauseMenu.get()))
        if (InputSystem* in = InputSystem::Current(); in && in->TakeDown({KeyCode::JoystickButton6})) TogglePause();
}

void HUDProcessing::ToggleHelp() {
    const bool settingsOpen = panels_.IsOpen(settingsMenu.get());
    Show(helpMenu, !Shown(helpMenu));
    ShowControlsPage(false);
    Show(settingsMenu, false);
    // The settings held the guns; closing them any way must give the guns back.
    if (settingsOpen) GunShootingBase::SetModalHold(GunShootingBase::kSettingsHold, false);
}

void HUDProcessing::ToggleSettings() {
    CloseStartMenu();
    Show(helpMenu, false);
    ShowControlsPage(false);  // the window opens on its rows
    Show(settingsMenu, !Shown(settingsMenu));
    refreshSettingsWindow();
    GunShootingBase::SetModalHold(GunShootingBase::kSettingsHold, Shown(settingsMenu));
}

void HUDProcessing::OpenHelp() {
    if (!Shown(helpMenu)) ToggleHelp();
}

void HUDProcessing::OpenSettings() {
    if (!Shown(settingsMenu)) ToggleSettings();
}

// finishOnce lets only one ending through. Death is tested first and clears it, so dying in the
// frame that reaches the goal is a loss. The result is stored as -1 for a loss and as the frag
// count for a win, and saved at once: with a goal of 50, reaching it with 50 frags stores 50.
void HUDProcessing::EndChecks() {
    if (f_health <= 0 && finishOnce) {
        Log::Info("Died!");
        prefs::kCurrentLocationResult.Set(-1);
        PreferencesStore::Save();
        finishOnce = false;
        outcome = Outcome::Failed;
        Show(finishMenu, false);
        Show(failMenu, true);
        Analytics::LogEvent("Game_fail", "Zone", prefs::kLocationNum.Get());
        Analytics::LogEvent(Analytics::kLevelUp);
        StartRoutine(FinishSound(false));
    }
    if (i_frags >= ZSpawner::zombiesGoal && finishOnce) {
        prefs::kCurrentLocationResult.Set(i_frags);
        PreferencesStore::Save();
        Analytics::LogEvent("Game_Won", "Zone", prefs::kLocationNum.Get());
        Analytics::LogEvent(Analytics::kLevelEnd);
        finishOnce = false;
        outcome = Outcome::Won;
        const char* ruler = nullptr;
        // Maps 0 to 2 have an achievement; for another map ruler stays null and nothing is
        // incremented.
        switch (prefs::kLastMap.Get()) {
            case 0:
                ruler = GPGSIds::achievement_zombie_zone_ruler_1;
                break;
            case 1:
                ruler = GPGSIds::achievement_zombie_zone_ruler_2;
                break;
            case 2:
                ruler = GPGSIds::achievement_zombie_zone_ruler_3;
                break;
            default:
                break;
        }
        if (ruler && PlayGamesController::instance)
            PlayGamesController::instance->IncrementAchievement(ruler, 1.0);
        Show(finishMenu, true);
        StartRoutine(FinishSound(true));
    }
}

Routine HUDProcessing::FinishSound(bool winOrfail) {
    MusicPlayer::stopTrigger = true;
    co_await WaitForSeconds(2);
    int index = Random::Range(0, 2);
    auto& clips = winOrfail ? winSounds : failSounds;
    // The range check covers short lists: with a single clip, an index of 1 plays nothing.
    if (audio && index < int(clips.size()) && clips[size_t(index)]) {
        audio->clip = clips[size_t(index)];
        audio->Play();
    }
}

void HUDProcessing::ShowObjective() {
    // The key joins name and zone: a location X with zone 3 looks up X_3.
    std::string key = prefs::kLocationName.Get() + "_" + std::to_string(prefs::kLocationNum.Get());
    auto it = Constants::objectives.find(key);
    if (it == Constants::objectives.end()) return;  // no objective: the panel stays hidden
    if (missionObjectives)
        missionObjectives->text =
            it->second + "\n\nExpected number of zombies: ~ " + std::to_string(ZSpawner::zombiesGoal);
    Show(startMenu, true);
    Time::timeScale = 1.0f;
}

void HUDProcessing::CloseObjectives() {
    Time::timeScale = 1.0f;
    Show(startMenu, false);
}

// Unlike CloseObjectives, leaves the time scale alone, so the timed call from Start cannot end a
// pause or a slow motion.
void HUDProcessing::CloseStartMenu() {
    Show(startMenu, false);
}

void HUDProcessing::CloseHelp() {
    Show(helpMenu, false);
}

void HUDProcessing::TogglePause() {
    pause = !pause;
    Show(pauseMenu, pause);
    // Back at the time scale the pause interrupted, the perk panel's slow motion included.
    if (pause) scaleBeforePause_ = Time::timeScale;
    // Relies on the scale having been saved just above: pausing at 0.3 stores 0.3, runs at 0.00001
    // and goes back to 0.3.
    Time::timeScale = pause ? 0.00001f : scaleBeforePause_;
    NoteState();
}

void HUDProcessing::Paused() {
    TogglePause();
}

void HUDProcessing::HideBanner(GameObject* panel, const std::function<void()>& callback,
                               bool /*ShortDuration*/) {
    if (panel && panel->activeSelf() && callback) callback();
}

// With none of the three panels open the callback does not run, which is why Replay and
// ExitToMainMenu do nothing during play.
void HUDProcessing::ForEachOpenPanel(const std::function<void()>& callback) {
    // HideBanner asks whether a panel is active, which a covered panel is not; the stack knows
    // it is still open.
    for (const Ref<GameObject>* panel : {&pauseMenu, &failMenu, &finishMenu})
        if (panels_.IsOpen(panel->get()) && callback) callback();
}

void HUDProcessing::Resume() {
    auto cb = [this] { TogglePause(); };
    ForEachOpenPanel(cb);
}

void HUDProcessing::Replay() {
    auto cb = [] {
        // The pause may have left 0.00001 here, and the reloaded level should not start at it.
        Time::timeScale = 1.0f;
        SceneManager::LoadSceneAsync(SceneManager::GetActiveScene().buildIndex());
    };
    ForEachOpenPanel(cb);
}

void HUDProcessing::ExitToMainMenu() {
    // The ad may finish after this HUD is gone, so the callbacks hold a Ref and test it before
    // use.
    Ref<HUDProcessing> self = this;
    auto cb = [self] {
        if (AdsManagerAdmob::Instance)
            AdsManagerAdmob::Instance->ShowInterstitial(
                [self] {
                    if (self) self->loadMainMenu();
                },
                1.0f);
        else if (self)
            self->loadMainMenu();  // a level started without the menu has no ads manager
    };
    ForEachOpenPanel(cb);
}

void HUDProcessing::loadMainMenu() {
    if (AdsManagerAdmob::Instance) Destroy(AdsManagerAdmob::Instance->gameObject());
    SceneManager::LoadSceneAsync(0);
}

void HUDProcessing::SetDeadzoneAlarm(bool state, int secondsToDie) {
    if (!state && audio) audio->Stop();
    // Alarms are texts over the play, not panels: they neither stack nor free the pointer.
    bool shown = deadzoneAlarm && deadzoneAlarm->activeSelf();
    if (state && !shown) {
        if (audio && deadzoneSound) {
            audio->clip = deadzoneSound;
            audio->Play();
        }
        if (proximityAlarm) proximityAlarm->SetActive(false);
    }
    if (deadzoneAlarm) deadzoneAlarm->SetActive(state);
    if (deadzoneAlarm)
        if (auto* text = deadzoneAlarm->GetComponentInChildren<Text>(true))
            text->text = "RESTRICTED AREA!\n" + std::to_string(secondsToDie);
}

}  // namespace us
