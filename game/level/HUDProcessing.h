#pragma once
// The life of a level, run by the HUD on the player rig: opens it with the objective panel,
// counts its kills, decides victory and defeat once a frame, stores the result for the main
// menu, plays the finish sound, and serves pause, replay, exit and the desktop shortcuts.
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Core.h"
#include "game/level/PanelStack.h"
#include "game/level/SettingsControls.h"
#include "game/player/ControlNames.h"

namespace us {

class AudioClip;
using AudioClipPtr = std::shared_ptr<AudioClip>;
class AudioSource;
class Camera;
class Image;
class Text;
class PlayerSpawn;
class Slider;
class Toggle;
class UIPanel;
class ZPlayerInput;

class HUDProcessing : public Component {
public:
    enum class Outcome { Playing, Won, Failed };

    // Designer values: panels, texts and clips of the HUD canvas.
    Ref<GameObject> startMenu, helpMenu, settingsMenu, pauseMenu, finishMenu, failMenu;
    Ref<Text> missionObjectives;
    Ref<GameObject> proximityAlarm, deadzoneAlarm;
    // The display: texts and bars filled from the pushed values below each frame.
    Ref<Text> health, armor, cartridges, ammo, frags, fragsLeft, grenades, fireRate;
    Ref<Image> healthSld, armorSld;
    Ref<GameObject> decor1, decor2;
    Ref<GameObject> compassScale, compassMarker, compassBack1, compassBack2;
    Ref<GameObject> emptyEffect;                      // the out-of-ammunition warning
    Ref<GameObject> mobControlsContainer, mobGauges;  // the touch controls, the gauge group
    Vec3 nordVector{0, 0, 1};                         // the compass's north
    // The settings window's controls.
    Ref<Slider> sensX, sensY;
    Ref<Toggle> invertY;
    Ref<Slider> padLookSens, fieldOfView, cameraDistance;
    Ref<Toggle> aimToggle, vibration;
    Ref<Slider> masterVolume, musicVolume, effectsVolume, voicesVolume;
    Ref<Toggle> captions;
    // Every control of the settings window, the ones above among them, as the player
    // settings describe them.
    SettingsControls settingsRows;
    // The settings window's page of the bindings, over its rows while shown.
    Ref<GameObject> controlsPage;
    // The HUD scale's slider, and the scale the layout gives the HUD's gauges and counters.
    Ref<Slider> hudScale;
    float panelScale = 1;
    static constexpr float kMinHudScale = 0.75f, kMaxHudScale = 1.5f;
    std::vector<AudioClipPtr> winSounds, failSounds;  // two or more each
    AudioClipPtr deadzoneSound;

    // Level state.
    bool finishOnce = true;
    bool pause = false;
    int i_frags = 0;
    float f_health = 100;  // pushed by the player's health
    float f_armor = 0;
    int i_currentAmmo = 0;
    int i_currentCartridges = 0;
    int i_ammoInCartridge = 0;
    int i_currentGrenades = 0;  // grenades left, written by the player
    Ref<ZPlayerInput> pi;
    float angle1 = 0;
    Vec2 size{0, 0};  // the last bar size
    Ref<AudioSource> audio;
    Ref<Camera> mainCam;
    Vec3 targetPosition{};
    Ref<PlayerSpawn> playerSpawner;
    Outcome outcome = Outcome::Playing;

    static int i_frags_zombies;
    static int i_frags_players;
    static std::map<std::string, int>& fragStat();
    static void UpdateStat(const std::string& key);
    // Back to a fresh process: counters 0 and every statistic, "undead" too, at 0.
    static void ResetStatics();

    static void Messages(MessageTable& m);
    void Awake() override;
    void Start() override;
    void Update() override;
    // A level in the background pauses (the pause panel opens) and goes silent; coming back
    // brings the sound back and leaves the pause panel for the player to close.
    void OnApplicationFocus(bool focused);

    void ShowObjective();
    void CloseObjectives();
    void CloseStartMenu();
    void CloseHelp();
    // F1 and F2: the help, or the settings window, shown or hidden. The pause panel's buttons
    // open them over it, for a pad or a touch player.
    void ToggleHelp();
    void ToggleSettings();
    void OpenHelp();
    void OpenSettings();
    void Paused();
    void Resume();
    void Replay();
    void ExitToMainMenu();
    void loadMainMenu();
    // The restricted-area alarm: shown with the seconds left, or hidden (and its sound
    // stopped) when `state` is false.
    void SetDeadzoneAlarm(bool state, int secondsToDie);
    void SetProximityAlarm(bool state);
    // Names the settings window's controls in the fields above, from its rows.
    void AdoptSettingsRows();
    // Loads the stored settings into the settings window's controls.
    void refreshSettingsWindow();
    // Stores the default settings and shows them.
    void setDefaultSettings();
    // Stores the HUD scale, kept in its range, and hands it to the layout at once.
    void HudScaleChanged(float scale);
    // Closes the settings window (F2, Esc, the pad's B) and gives the guns back.
    void CloseSettings();
    // Shows the bindings page of the settings window over its rows, or the rows again.
    void ShowControlsPage(bool on);
    void CloseControlsPage() { ShowControlsPage(false); }
    bool ControlsPageShown() const;
    // Hides the touch controls for the rest of the level; the gauges stay, moved onto the HUD.
    void HideMobileControls();
    // Whose controls the help and the Controls page name: the touch layout's only while it is
    // on screen, not once hidden.
    ControlsView ControlsInUse() const;
    // Runs `callback` once when `panel` is active; `ShortDuration` has no effect.
    static void HideBanner(GameObject* panel, const std::function<void()>& callback, bool ShortDuration);
    // Which of the panels are open and which one is on screen.
    const PanelStack& panels() const { return panels_; }
    // Another component's panel (the perk panel) opened on the level's stack or closed, so it
    // takes turns on screen with the HUD's own and frees the pointer while open.
    void ShowPanel(GameObject* panel, bool on) { Show(Ref<GameObject>(panel), on); }

private:
    // Marks each of the HUD's panels modal or not and gives it its Back.
    void OwnPanels();
    // The HUD's own frame: the pushed values drawn, the compass turned, the alarms noted.
    void Display();
    void Compass();
    void NoteAlarms();
    // Each settings control passes its changes on to the player controller.
    void SubscribeSettings();
    void KeyboardShortcuts();
    void EndChecks();
    void TogglePause();
    // The pause, defeat and victory panels, in that order: `callback` runs once for each of
    // them that is open, covered or not, as each is reached.
    void ForEachOpenPanel(const std::function<void()>& callback);
    Routine FinishSound(bool winOrfail);
    void Show(const Ref<GameObject>& panel, bool on);
    // On screen, not merely open under another panel.
    bool Shown(const Ref<GameObject>& panel) const;
    // Whether a modal panel other than `except` is open, covered or not.
    bool ModalOpen(const GameObject* except = nullptr) const;
    // The pointer is the player's aim while no panel is open, and a pointer on any panel.
    void ApplyCursor() const;
    const char* StateName() const;
    // Emits "state" when the playing, paused, won or failed state differs from the last one.
    void NoteState();

    PanelStack panels_;
    // The panel on top when the pointer was last set, so that one of another owner frees it.
    Ref<UIPanel> topPanel_;
    std::string state_;
    float scaleBeforePause_ = 1;
    // Alarm visibility as last reported, so "hud_alarm" marks only the changes.
    bool proximityShown_ = false, deadzoneShown_ = false;
};

}  // namespace us
