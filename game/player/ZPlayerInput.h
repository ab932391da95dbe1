#pragma once
// The input component of a rig. Everything that reacts to input asks it for named axes and
// buttons. It keeps its own tables, written by the touch controls (movement stick on the
// left, look pad on the right, zoom strip in the middle, gestures, the sprint zone and the
// on-screen buttons) or by the AI bot; on desktop the engine's named inputs are merged in.
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Core.h"
#include "engine/input/Touch.h"

namespace us {

class AudioClip;
class PlayerMovement;
class SprintUIBtn;

class ZPlayerInput : public Component {
public:
    struct Mtouch {
        int fID = -1;
        Vec2 begin{0, 0};
        Vec2 end{0, 0};
        Vec2 delta{0, 0};
        float tStamp = 0;
        float lastEnded = 0;
    };
    struct TouchMovement {
        Mtouch L, R, C;
    };

    // Used when the screen reports no usable dots per inch.
    static constexpr float kDefaultDpi = 96;

    Ref<PlayerMovement> playerMovement;
    Ref<GameObject> leftTP_back, leftTP_thumb, rightTP_back, rightTP_thumb;
    // The bases' resting places as anchored positions in their layout: a world position
    // would go stale as soon as the canvas is scaled for another screen.
    Vec2 leftTP_defpos{0, 0}, rightTP_defpos{0, 0};
    bool isLocal = true;
    bool isAI = false;
    bool isTouch = false;
    bool isDead = false;
    float screenDpi = kDefaultDpi;
    float semiAutoRate = 0.3f;
    std::shared_ptr<AudioClip> fireRateSwitchSound;
    std::map<std::string, float, std::less<>> axes;
    std::map<std::string, bool, std::less<>> buttonsState, buttonTrigDown, buttonTrigUp;
    // Mirrored touch zones: the stick on the right, the look pad on the left.
    bool leftHanded = false;
    // A factor on the right stick's look, beside the look sensitivity of the controller.
    float padLookSensitivity = 1;
    bool bypassLeftTouch = false;
    bool bypassRightTouch = false;
    TouchMovement tm;
    Ref<SprintUIBtn> sprintUIBtn;
    bool firebtnHeld = false;

    void Awake() override;
    void Start() override;
    void Update() override;
    // The pistol's wait between shots flips between 0.3 s and 0.7 s, with a click.
    void ToggleFireRate();

    float GetAxis(std::string_view name);
    bool GetButton(std::string_view name);
    bool GetButtonDown(std::string_view name);
    bool GetButtonUp(std::string_view name);

    void updateAxis(std::string_view name, float value, bool remoteCall = false);
    void updateButton(std::string_view name, bool state, bool remoteCall = false);

    void PrimaryFire(bool state) { updateButton("Fire1", state); }
    void FiringBurst(bool state);
    void GrenadeThrow(bool state) { updateButton("Fire3", state); }
    void MeleeKick(bool state) { updateButton("Melee", state); }
    void BypassLeftTP(bool state);
    void BypassRightTP(bool state);
    void Reload(bool state) { updateButton("Reload", state); }
    void Init(bool state) { isLocal = state; }

    // The layout hands over the bases' resting places whenever it places the controls: a base
    // no finger holds goes there at once, a held one when its finger lifts.
    void SetStickRests(Vec2 left, Vec2 right);

    // Which control a finger landing at `p` drives on a screen of `width` x `height` pixels.
    enum class TouchZone { Stick, Strip, Pad, TopBand };
    TouchZone ZoneAt(Vec2 p, float width, float height) const;

    // One frame of touches on a screen of `width` x `height` pixels at real time `now`.
    void ProcessTouches(const std::vector<Touch>& touches, float width, float height, float now);

    // "resolGain" times the screen's dots per inch; a product that is not a positive number
    // falls back to kDefaultDpi, logged once per process.
    static float ScreenDpi(float resolGain, float dpi);
    static bool dpiWarned;
    // The on-screen controls show on a phone, or when asked for (desktop play).
    static bool touchControlsAsked;
    static bool TouchControlsShown();

    // Whether the devices (keys, mouse, pad) reach this rig now: the player's own rig, alive,
    // at the keyboard or pad, and no modal panel on top. Device-only controls (the number
    // keys, the wheel) ask it.
    bool HearsDevices() const;

private:
    // The engine's keys, pad and mouse reach the rig unless a modal panel holds them.
    bool Merged() const;
    // The engine's value of a merged axis; the look axes take the stick through its curve.
    float EngineAxis(std::string_view name) const;
    float& Axis(std::string_view name);
    bool& Held(std::string_view name);
    void ReleaseLeft();
    void ReleaseRight();
    void LeftEnded(Vec2 p, float now, bool gestures);
    void RightEnded(Vec2 p, float now, bool gestures);
    void MiddleEnded(Vec2 p);
};

}  // namespace us
