#pragma once
// The player rig's perks: a ring that charges to READY, the panel of six perk buttons, and the
// perks themselves, each fired at most once a level: the redeemer missile, all ammunition,
// fear, the air strike, fire bullets and undead. Firing one closes the panel, starts a new
// charge and plays a short slow motion that eases back to normal speed.
#include <array>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Core.h"

namespace us {

class AudioClip;
using AudioClipPtr = std::shared_ptr<AudioClip>;
class AudioSource;
class HUDProcessing;
class Image;
class Renderer;
class Text;
class ZPlayerInput;

class PerksProcessor : public Component {
public:
    // Button order, also the order of a zone's availability string.
    enum Perk { kRedeemer = 0, kAllAmmo, kFear, kAirstrike, kFireBullets, kUndead, kPerkCount };
    // The perks' names in events and the run's summary, by button index.
    static constexpr std::array<const char*, kPerkCount> kPerkNames = {
        "redeemer", "all_ammo", "fear", "air_strike", "fire_bullets", "undead"};

    static constexpr float kChargeStep = 0.02f;     // of the ring's fill
    static constexpr float kChargeWait = 0.1f;      // scaled seconds between steps
    static constexpr float kSlowMotion = 0.05f;     // the time scale as the panel closes
    static constexpr float kEaseWait = 0.01f;       // real seconds between ease steps
    static constexpr float kGlowHold = 20;          // scaled seconds a glow perk holds

    // Designer values.
    Ref<GameObject> aimObject;  // the redeemer's target
    Ref<GameObject> player;     // the air strike's centre
    std::string airStrikePrefab, redeemerRocketPrefab, redeemerExplosionPrefab;
    AudioClipPtr redeemerSound, redeemerPre, undeadClip, fearClip, allAmmoClip, fireAmmoClip;
    Ref<GameObject> perksPanel;
    Ref<GameObject> perkReady;
    Ref<Image> perkCircle;  // fill 0..1, with a text child
    Ref<Renderer> ggRenderer;
    std::vector<Ref<GameObject>> perkButtons;  // six, in button order
    Ref<GameObject> crosshair;

    // Run-time state.
    Ref<AudioSource> sfxSource;
    Ref<ZPlayerInput> zInput;
    bool perkArmed = false;
    bool state = false;  // the panel is open
    // The button a pad or the keyboard fires (A or Enter) while the panel is open, moved by
    // the left stick or the movement keys; -1 while it is closed.
    int selected = -1;

    // The point the camera's fly-by watches, and the redeemer's blast centre.
    static Vec3 redeemerPos;
    static void ResetStatics();

    void Start() override;
    void Update() override;

    void ChangeState();
    void PerkButtonPress();
    void InitiateRedeemer();
    void InitiateAllAmmo();
    void InitiateFear();
    void InitiateAirstrike();
    void InitiateFireBullets();
    void InitiateUndead();
    // The operation bound to button `index`.
    void Initiate(int index);

    float charge() const;
    // The perks fired this level, in firing order, by name.
    const std::vector<std::string>& used() const { return used_; }

private:
    Routine PerkCharger();
    Routine StopTime();
    Routine StartTime();
    Routine redemption();
    Routine airstrike(Vec3 dropPoint);
    Routine Glow(int perk);

    // The level's pause overrides the panel and its slow motion.
    bool Paused() const;
    // The first of the steps every perk shares: false when nothing may fire.
    bool Arm(int perk);
    // The rest of them: the panel closes, the button goes, a new charge starts.
    void Finish(int perk);
    // Plays a perk's cue and has it written when captions are on.
    void Play(const AudioClipPtr& clip, const char* caption);
    void SetFill(float fill, const std::string& text);
    void ShowPanel(bool on);
    // The selection is open and on top of the screen.
    bool PanelOnTop() const;
    // Writes beside the ready ring what opens the panel, for the device in use.
    void SayHowToOpen();
    // The level's music follows the slow motion's pitch.
    static void SetMusicPitch(float pitch);
    static void SetGlowFlags(int perk, bool on);
    void SetGlow(Color c);
    // A running glow's colour; the material shows the latest-fired glow still running, so
    // one glow ending leaves another's on.
    void SetGlow(int perk, Color c);
    void EndGlow(int perk);
    void NavigatePanel();
    // Moves the selection `dx` columns and `dy` rows over the shown buttons (-1 picks the
    // first shown), and lights the selected one.
    void Select(int dx, int dy);
    bool Shown(int button) const;

    Ref<HUDProcessing> hud_;
    Ref<Text> circleText_;
    int howView_ = -1;  // the device view the ready label was last written for
    RoutineHandle charger_, stopTime_, startTime_;
    std::vector<std::string> used_;
    Vec2 lastStick_{0, 0};
    std::vector<Color> buttonColours_;
    std::vector<std::pair<int, Color>> glows_;  // running glows, in firing order
};

}  // namespace us
