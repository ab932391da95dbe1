/*
 * Turns finger touches into named axes and buttons and answers queries for them, with the engine's
 * devices mixed in when the rig may hear them. Each frame Update filters the touches, and
 * ProcessTouches gives a landing finger to the stick, strip or pad, follows it by its id in tm and
 * writes the outcome into the tables. The getters read those tables first and then ask
 * InputSystem. A button enters the tables when it is first looked up; a state written before that
 * is dropped. Awake sets the scale by which pixel distances are judged, so it belongs before any
 * touch is processed.
 */
#include "game/player/ZPlayerInput.h"

#include <cmath>

#include "engine/audio/AudioSource.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/render/Camera.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UIPanel.h"
#include "engine/ui/UISystem.h"
#include "game/data/PrefKeys.h"
#include "game/player/PadLook.h"
#include "game/player/PlayerMovement.h"
#include "game/player/SprintUIBtn.h"

namespace us {

namespace {

constexpr float kLookGain = 50;  // units per inch of finger travel per frame

// Takes a world position, and touch pixels are passed straight in. PlaceAnchored works in the
// layout's own coordinates, so the two are not interchangeable.
void Place(const Ref<GameObject>& o, Vec3 p) {
    if (o) o->transform()->SetPosition(p);
}
RectTransform* RectOf(const Ref<GameObject>& o) {
    return o ? o->GetComponent<RectTransform>() : nullptr;
}
Vec2 AnchoredAt(const Ref<GameObject>& o) {
    RectTransform* r = RectOf(o);
    return r ? r->anchoredPosition() : Vec2(0, 0);
}
void PlaceAnchored(const Ref<GameObject>& o, Vec2 p) {
    if (RectTransform* r = RectOf(o)) r->SetAnchoredPosition(p);
}
void Rest(const Ref<GameObject>& o) {
    if (o) o->transform()->SetLocalPosition({0, 0, 0});
}

// Turns a drag into one of three strengths and keeps its sign. At 160 dpi, 10 pixels give 0, 20
// give 0.2, 70 give 1 and -70 give -1, so a slight tremor of the finger does not move the rig.
float Step(float pixels, float dpi) {
    float a = std::fabs(pixels);
    float s = pixels < 0 ? -1.0f : 1.0f;
    if (a > 0.4f * dpi) return s;
    if (a > 0.1f * dpi) return 0.2f * s;
    return 0;
}

}  // namespace

bool ZPlayerInput::dpiWarned = false;
bool ZPlayerInput::touchControlsAsked = false;

bool ZPlayerInput::TouchControlsShown() {
    return touchControlsAsked || Application::platform == RuntimePlatform::Android ||
           Application::platform == RuntimePlatform::IPhonePlayer;
}

float ZPlayerInput::ScreenDpi(float resolGain, float dpi) {
    float d = resolGain * dpi;
    // Rejects NaN, infinity, zero and negative products, because ProcessTouches divides by the
    // result.
    if (std::isfinite(d) && d > 0) return d;
    if (!dpiWarned) {
        dpiWarned = true;
        Log::Warning("Touch scale " + std::to_string(d) + " is not usable; using " +
                     std::to_string(int(kDefaultDpi)) + " dpi");
    }
    return kDefaultDpi;
}

void ZPlayerInput::Awake() {
    semiAutoRate = 0.3f;
    axes.clear();
    buttonsState.clear();
    buttonTrigDown.clear();
    buttonTrigUp.clear();
    tm = {};
    // Thresholds are fractions of an inch: a zero or endless scale would make every touch
    // a full deflection, or none.
    screenDpi = ScreenDpi(prefs::kResolGain.Get(), Screen::dpi);
    leftHanded = prefs::kLeftHanded.Get() != 0;
    padLookSensitivity = prefs::kPadLookSens.Get();
    isDead = false;
}

// Records where the bases rest, so that a released stick can return there. SetStickRests may
// replace these places later.
void ZPlayerInput::Start() {
    // Desktop play of the touch controls: the left button is the finger.
    if (isLocal && !isAI && touchControlsAsked) Input::mouseAsTouch = true;
    Rest(leftTP_thumb);
    Rest(rightTP_thumb);
    leftTP_defpos = AnchoredAt(leftTP_back);
    rightTP_defpos = AnchoredAt(rightTP_back);
}

void ZPlayerInput::SetStickRests(Vec2 left, Vec2 right) {
    leftTP_defpos = left;
    rightTP_defpos = right;
    if (tm.L.fID < 0) PlaceAnchored(leftTP_back, left);
    if (tm.R.fID < 0) PlaceAnchored(rightTP_back, right);
}

// Mirrors x for left-handed play, then splits the width 40/20/40. On a screen 1000 wide, x = 300
// is the stick and 500 the strip; with leftHanded set, x = 700 becomes 300 and is the stick. The
// top 0.4 inch of the pad's side is TopBand, which ProcessTouches gives to no control.
ZPlayerInput::TouchZone ZPlayerInput::ZoneAt(Vec2 p, float W, float H) const {
    const float zoneX = leftHanded ? W - p.x : p.x;
    if (zoneX < 0.4f * W) return TouchZone::Stick;
    if (zoneX <= 0.6f * W) return TouchZone::Strip;
    return p.y <= H - 0.4f * screenDpi ? TouchZone::Pad : TouchZone::TopBand;
}

void ZPlayerInput::Update() {
    // A bot's or remote rig's tables must not be touched here: ProcessTouches rewrites the
    // movement axes even when there are no touches.
    if (!isLocal || isAI) return;
    std::vector<Touch> touches;
    touches.reserve(size_t(Input::touchCount()));
    UISystem* ui = UISystem::Current();
    for (int i = 0; i < Input::touchCount(); ++i) {
        Touch t = Input::GetTouch(i);
        // A finger that landed on a panel works the panel, not the sticks under it.
        if (t.phase == TouchPhase::Began && ui && ui->PressTaken(t.fingerId)) continue;
        // Later phases of a finger skipped at landing do get through, but no control took its id,
        // so ProcessTouches ignores them.
        touches.push_back(t);
    }
    ProcessTouches(touches, float(Screen::width), float(Screen::height), float(Time::realtimeSinceStartup()));
    // The keyboard's (and pad's) own way to the touch layout's double tap.
    if (HearsDevices())
        if (InputSystem* in = InputSystem::Current())
            if (in->Button("FireRate", InputSystem::Edge::Down).value_or(false)) ToggleFireRate();
}

// Leaves isDead out on purpose of the callers: the button getters test it themselves, and
// HearsDevices adds it.
bool ZPlayerInput::Merged() const {
    return isLocal && !isAI && !isTouch && !UIPanel::TopModal();
}

bool ZPlayerInput::HearsDevices() const {
    return Merged() && !isDead;
}

float& ZPlayerInput::Axis(std::string_view name) {
    auto it = axes.find(name);
    if (it == axes.end()) it = axes.emplace(std::string(name), 0.0f).first;
    return it->second;
}

// Creates the entry in all three button maps together. GetButtonDown and GetButtonUp rely on this
// when they use the result of find without checking it.
bool& ZPlayerInput::Held(std::string_view name) {
    auto it = buttonsState.find(name);
    if (it == buttonsState.end()) {
        it = buttonsState.emplace(std::string(name), false).first;
        buttonTrigDown.emplace(std::string(name), false);
        buttonTrigUp.emplace(std::string(name), false);
    }
    return it->second;
}

// The two sources are added without a clamp: a stick at 1 and a key at 1 give 2.
float ZPlayerInput::GetAxis(std::string_view name) {
    float v = Axis(name);
    if (Merged()) v += EngineAxis(name);
    return v;
}

float ZPlayerInput::EngineAxis(std::string_view name) const {
    InputSystem* in = InputSystem::Current();
    if (!in) return 0;
    // The pointer is free over a panel, and a mouse that plays a finger is a finger: the
    // mouse neither looks nor zooms then, while keys and the pad still do.
    const bool pointerFree = UIPanel::Top() || Input::mouseAsTouch;
    float v = (pointerFree ? in->AxisWithoutMouse(name) : in->Axis(name, false)).value_or(0.0f);
    if (name != "Mouse X" && name != "Mouse Y") return v;
    const AxisBinding* b = in->bindings().FindAxis(name);
    if (!b || !b->pad) return v;
    float sign = b->invert ? -1.0f : 1.0f;
    // The mouse or a script gave the stronger value: it stands as it is.
    if (v != in->PadTerm(*b) * sign) return v;
    // The asked axis goes into x and its partner into y, so the curve sees the stick's whole
    // deflection while only the asked component is taken from the result.
    Vec2 stick{in->PadAxisValue(*b->pad), 0};
    if (GamepadAxis other = StickPartner(*b->pad); other != *b->pad) stick.y = in->PadAxisValue(other);
    return PadLookResponse(stick).x * b->padSensitivity * padLookSensitivity * sign;
}

bool ZPlayerInput::GetButton(std::string_view name) {
    // Looked up before the isDead test, so the name is registered even when a dead rig is asked.
    bool held = Held(name);
    if (isDead) return false;
    if (held) return true;
    if (Merged())
        if (InputSystem* in = InputSystem::Current())
            return in->Button(name, InputSystem::Edge::Held).value_or(false);
    return false;
}

// Reading consumes the press for every button but "Fire1": a second caller in the same frame no
// longer gets it from the table. A press that was released before the read is not reported from
// the table either, as the button must still be held.
bool ZPlayerInput::GetButtonDown(std::string_view name) {
    bool held = Held(name);
    if (isDead) return false;
    auto down = buttonTrigDown.find(name);
    bool r = held && down->second;
    // "Fire1" keeps its flag while held, so a held trigger fires again after each wait.
    const bool repeats = name == "Fire1";
    if (!repeats) down->second = false;
    if (r || !Merged()) return r;
    InputSystem* in = InputSystem::Current();
    if (!in) return false;
    // From every device alike: a held mouse button, key or trigger repeats as the table does
    // (and a click that went down and up within one frame still counts).
    if (repeats && in->Button(name, InputSystem::Edge::Held).value_or(false)) return true;
    return in->Button(name, InputSystem::Edge::Down).value_or(false);
}

// Reports a release once. If the button was pressed again before the read, the release is dropped,
// since the flag is cleared whatever the result.
bool ZPlayerInput::GetButtonUp(std::string_view name) {
    bool held = Held(name);
    if (isDead) return false;
    auto up = buttonTrigUp.find(name);
    bool r = up->second && !held;
    up->second = false;
    if (r || !Merged()) return r;
    if (InputSystem* in = InputSystem::Current())
        return in->Button(name, InputSystem::Edge::Up).value_or(false);
    return false;
}

void ZPlayerInput::updateAxis(std::string_view name, float value, bool) {
    Axis(name) = value;
}

// Sets the edge flags by comparing the new state with the stored one, so repeating the same state
// makes no new press or release. The stored state must therefore be written last.
void ZPlayerInput::updateButton(std::string_view name, bool state, bool) {
    auto it = buttonsState.find(name);
    if (it == buttonsState.end()) return;  // nobody has asked for it yet
    if (!it->second && state) buttonTrigDown[std::string(name)] = true;
    if (it->second && !state) buttonTrigUp[std::string(name)] = true;
    if (name == "Fire1") buttonTrigDown[std::string(name)] = true;
    it->second = state;
}

// Goes straight to the movement component and leaves the "Fire1" entry of the tables alone.
void ZPlayerInput::FiringBurst(bool state) {
    firebtnHeld = state;
    if (playerMovement) {
        playerMovement->fireHeld = state;
        playerMovement->primaryFire = state;
    }
}

void ZPlayerInput::ToggleFireRate() {
    // Compares with the midpoint, which avoids testing floats for equality: 0.3 becomes 0.7, and
    // 0.7 becomes 0.3.
    semiAutoRate = semiAutoRate > 0.5f ? 0.3f : 0.7f;
    if (fireRateSwitchSound)
        if (Camera* cam = Camera::main()) AudioSource::PlayClipAtPoint(fireRateSwitchSound, cam->transform()->position());
}

// Leaves tm.L.delta as it is, because LeftEnded still needs it to recognise a swipe.
void ZPlayerInput::ReleaseLeft() {
    updateAxis("Vertical", 0);
    updateAxis("Horizontal", 0);
    PlaceAnchored(leftTP_back, leftTP_defpos);
    Rest(leftTP_thumb);
}

void ZPlayerInput::ReleaseRight() {
    tm.R.delta = {0, 0};
    updateAxis("Mouse X", 0);
    updateAxis("Mouse Y", 0);
    PlaceAnchored(rightTP_back, rightTP_defpos);
    Rest(rightTP_thumb);
}

// Forgetting the finger's id means that a finger still down, or one that lands during the bypass,
// stays ignored after the bypass ends; the stick needs a new touch.
void ZPlayerInput::BypassLeftTP(bool state) {
    bypassLeftTouch = state;
    if (!state) return;
    updateButton("Sprint", false);
    ReleaseLeft();
    tm.L.fID = -1;
}

void ZPlayerInput::BypassRightTP(bool state) {
    bypassRightTouch = state;
    if (!state) return;
    tm.R.fID = -1;
    ReleaseRight();
}

// Resets the stick, then reads the gestures from the finished drag. The delta is cleared last: the
// swipe test needs it, and ProcessTouches would otherwise go on walking by it.
void ZPlayerInput::LeftEnded(Vec2 p, float now, bool gestures) {
    ReleaseLeft();
    tm.L.end = p;
    tm.L.fID = -1;
    if (gestures) {
        // A quick downward swipe: at 160 dpi, more than 32 pixels down within 0.8 s of landing.
        // "Weapon" then stays held until the next touch on the stick releases it.
        if (tm.L.delta.y < -0.2f * screenDpi && now - tm.L.tStamp < 0.8f) updateButton("Weapon", true);
        // Measured from lift to lift. As lastEnded moves on each time, three quick taps toggle
        // twice.
        if (now - tm.L.lastEnded < 0.5f) ToggleFireRate();
        tm.L.lastEnded = now;
    }
    tm.L.delta = {0, 0};
}

void ZPlayerInput::RightEnded(Vec2 p, float now, bool gestures) {
    tm.R.end = p;
    tm.R.fID = -1;
    ReleaseRight();
    if (gestures) {
        // "Aim" is a latch: ReleaseRight does not reset it, so it holds until the next double tap.
        if (now - tm.R.lastEnded < 0.5f) updateAxis("Aim", GetAxis("Aim") > 0.5f ? 0.0f : 1.0f);
        tm.R.lastEnded = now;
    }
}

void ZPlayerInput::MiddleEnded(Vec2 p) {
    tm.C.end = p;
    tm.C.fID = -1;
    tm.C.delta = {0, 0};
    updateAxis("Mouse ScrollWheel", 0);
}

// Applies the touches in order and then derives movement from the stick's drag. The stick measures
// from where the finger landed, so a still finger keeps walking; the pad and strip move their
// starting point along, so they yield the travel since the last update.
void ZPlayerInput::ProcessTouches(const std::vector<Touch>& touches, float W, float H, float now) {
    const float D = screenDpi;
    for (const Touch& t : touches) {
        Vec2 p = t.position;
        int id = t.fingerId;
        switch (t.phase) {
            case TouchPhase::Began: {
                const TouchZone zone = ZoneAt(p, W, H);
                if (zone == TouchZone::Stick) {
                    if (bypassLeftTouch) {
                        PlaceAnchored(leftTP_back, leftTP_defpos);
                        Rest(leftTP_thumb);
                        break;
                    }
                    tm.L.begin = p;
                    Place(leftTP_back, Vec3(p, 0));
                    tm.L.delta = {0, 0};
                    // The newest finger in the zone takes the control over. An earlier one no
                    // longer matches, so its moves and its lift have no effect.
                    tm.L.fID = id;
                    tm.L.tStamp = now;
                    // Releasing here lets the next swipe count as a fresh press.
                    updateButton("Weapon", false);
                    if (sprintUIBtn) sprintUIBtn->ResetSprint();
                } else if (zone == TouchZone::Strip) {
                    tm.C.begin = p;
                    tm.C.delta = {0, 0};
                    tm.C.fID = id;
                    tm.C.tStamp = now;
                } else if (zone == TouchZone::Pad) {
                    if (bypassRightTouch) {
                        PlaceAnchored(rightTP_back, rightTP_defpos);
                        Rest(rightTP_thumb);
                        break;
                    }
                    tm.R.begin = p;
                    Place(rightTP_back, Vec3(p, 0));
                    tm.R.delta = {0, 0};
                    tm.R.fID = id;
                    tm.R.tStamp = now;
                }
                break;
            }
            case TouchPhase::Ended:
            case TouchPhase::Canceled: {
                // A cancelled touch (focus lost, a notification) resets like a lift but
                // starts no gesture; otherwise the rig would walk and turn for ever.
                bool gestures = t.phase == TouchPhase::Ended;
                if (id == tm.L.fID && !bypassLeftTouch)
                    LeftEnded(p, now, gestures);
                else if (id == tm.R.fID && !bypassRightTouch)
                    RightEnded(p, now, gestures);
                else if (id == tm.C.fID)
                    MiddleEnded(p);
                break;
            }
            case TouchPhase::Moved:
            case TouchPhase::Stationary:
                if (id == tm.L.fID && !bypassLeftTouch) {
                    if (t.phase == TouchPhase::Moved) {
                        tm.L.delta = p - tm.L.begin;
                        Place(leftTP_thumb, Vec3(p, 0));
                    }
                } else if (id == tm.R.fID && !bypassRightTouch) {
                    if (t.phase == TouchPhase::Moved) Place(rightTP_thumb, Vec3(p, 0));
                    // Also computed for a stationary finger, where it comes to zero and stops the
                    // turn. At 160 dpi, 16 pixels of travel give 16 * 50 / 160 = 5 units.
                    tm.R.delta = p - tm.R.begin;
                    updateAxis("Mouse X", tm.R.delta.x * kLookGain / D);
                    updateAxis("Mouse Y", tm.R.delta.y * kLookGain / D);
                    tm.R.begin = p;
                } else if (id == tm.C.fID && t.phase == TouchPhase::Moved) {
                    // Zooming needs a finger on the stick as well, and ignores the half inch at
                    // the top and bottom of the screen.
                    if (p.y > 0.5f * D && p.y < H - 0.5f * D && tm.L.fID >= 0) {
                        tm.C.delta = p - tm.C.begin;
                        updateAxis("Mouse ScrollWheel", tm.C.delta.y * kLookGain / D);
                        tm.C.begin = p;
                    }
                }
                break;
        }
    }
    updateAxis("Horizontal", Step(tm.L.delta.x, D));
    float v = Step(tm.L.delta.y, D);
    // While "Sprint" is held, a centred stick does not overwrite "Vertical", so a forward value
    // set elsewhere survives. The lookup also registers "Sprint", without which updateButton would
    // ignore it.
    if (v != 0 || !Held("Sprint")) updateAxis("Vertical", v);
}

}  // namespace us
