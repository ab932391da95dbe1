/*
 * Charges the perk ring, opens the perk panel and carries out the perk chosen there. PerkCharger
 * arms one choice; ChangeState opens the panel, Select moves the highlight and Initiate sends the
 * choice to the perk's own method. Each of those passes Arm first, which spends the charge, and
 * then Finish, which closes the panel and starts charging again. Perks act on the rest of the game
 * largely through static flags of other classes, which routines here raise and lower. Closing the
 * panel leaves the game in slow motion, which StartTime eases back to normal speed.
 */
#include "game/perks/PerksProcessor.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <sstream>

#include "engine/audio/AudioSource.h"
#include "engine/input/Input.h"
#include "engine/input/InputSystem.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Image.h"
#include "engine/ui/Text.h"
#include "engine/ui/UIPanel.h"
#include "game/data/Constants.h"
#include "game/data/PrefKeys.h"
#include "game/data/Saturating.h"
#include "game/level/CameraSFXProcessor.h"
#include "game/level/GameEvents.h"
#include "game/level/HUDProcessing.h"
#include "game/level/MusicPlayer.h"
#include "game/level/NoticeSounds.h"
#include "game/player/AttackHandler.h"
#include "game/player/ControlNames.h"
#include "game/player/PlayerMovement.h"
#include "game/player/ZPlayerInput.h"
#include "game/services/GPGSIds.h"
#include "game/services/PlayGamesController.h"
#include "game/weapons/FirethrowerShooting.h"
#include "game/weapons/GunShootingBase.h"
#include "game/weapons/ImpactHandler.h"
#include "game/zombies/ZombieManager.h"
#include "game/zombies/ZombiePlayMakerAction.h"

namespace us {

// Shared by the redeemer and the airstrike: both write the place of their strike here before they
// set CameraSFXProcessor::sfxTrig.
Vec3 PerksProcessor::redeemerPos{0, 0, 0};

namespace {

constexpr Color kBlack{0, 0, 0, 1};

// The glow of fear, fire bullets and undead: rise to the peak, settle to the hold, hold, fade.
struct GlowCurve {
    Color peak, hold;
    int channel;  // 0 red, 2 blue: the channel the ramps test
    // Lies 0.1 above the hold's tested channel, 3.1 for fear's 3, because Toward closes in on its
    // target without reaching it.
    float holdThreshold;
};

const GlowCurve* CurveOf(int perk) {
    static const GlowCurve fear{{5, 2.5f, 2.5f, 1}, {3, 1.5f, 1.5f, 1}, 0, 3.1f};
    static const GlowCurve fire{{5, 3.7f, 2.6f, 1}, {2, 1.5f, 1, 1}, 0, 2.1f};
    static const GlowCurve undead{{1, 1.5f, 5, 1}, {0, 0.6f, 2.5f, 1}, 2, 2.6f};
    switch (perk) {
        case PerksProcessor::kFear:
            return &fear;
        case PerksProcessor::kFireBullets:
            return &fire;
        case PerksProcessor::kUndead:
            return &undead;
        default:
            return nullptr;
    }
}

float Channel(const Color& c, int channel) {
    return channel == 0 ? c.r : channel == 1 ? c.g : c.b;
}

Color Toward(const Color& c, const Color& target, float t) {
    return {c.r + (target.r - c.r) * t, c.g + (target.g - c.g) * t, c.b + (target.b - c.b) * t,
            c.a + (target.a - c.a) * t};
}

void Achieve(const char* id) {
    if (PlayGamesController::instance) PlayGamesController::instance->IncrementAchievement(id, 1.0);
}

}  // namespace

void PerksProcessor::ResetStatics() {
    redeemerPos = {0, 0, 0};
}

bool PerksProcessor::Paused() const {
    return hud_ && hud_->pause;
}

float PerksProcessor::charge() const {
    return perkCircle ? perkCircle->fillAmount() : 0.0f;
}

void PerksProcessor::Start() {
    GameObject* root = transform()->root()->gameObject();
    zInput = root->GetComponentInChildren<ZPlayerInput>(true);
    hud_ = root->GetComponentInChildren<HUDProcessing>(true);
    if (perkCircle) circleText_ = perkCircle->GetComponentInChildren<Text>(true);
    prefs::kAllPerks.Set(1);
    // These flags are static and outlive the scene; a glow cut short by a scene change would
    // otherwise leave its effect on.
    ZombiePlayMakerAction::isFear = false;
    ZombieManager::redeemed = false;
    ZombieManager::fireBullets = false;
    AttackHandler::undead = false;
    ImpactHandler::fireBullets = false;
    SetGlow(kBlack);

    AudioSource* source = gameObject()->AddComponent<AudioSource>();
    source->spatialBlend = 0;
    source->loop = false;
    source->playOnAwake = false;
    sfxSource = source;

    std::string key = "all_perks";
    if (prefs::kAllPerks.Get() != 1)
        key = prefs::kLocationName.Get() + "_" + std::to_string(prefs::kLocationNum.Get());
    auto entry = Constants::perksAvail.find(key);
    std::vector<int> flags;
    if (entry != Constants::perksAvail.end()) {
        // A mask such as "1;0;1" shows buttons 0 and 2; buttons past its end stay hidden.
        std::stringstream in(entry->second);
        for (std::string item; std::getline(in, item, ';');)
            flags.push_back(std::atoi(item.c_str()));
    }
    if (flags.size() < size_t(kPerkCount))
        Log::Error("PerksProcessor: the perk mask of '" + key + "' has fewer than six values");
    for (size_t i = 0; i < perkButtons.size(); ++i)
        if (perkButtons[i]) perkButtons[i]->SetActive(i < flags.size() && flags[i] > 0);

    if (perkReady) perkReady->SetActive(false);
    SetFill(0, "0%");
    perkArmed = false;
    charger_ = StartRoutine(PerkCharger());
}

bool PerksProcessor::PanelOnTop() const {
    const UIPanel* top = UIPanel::TopModal();
    return state && perksPanel && top && top->gameObject() == perksPanel.get();
}

void PerksProcessor::SayHowToOpen() {
    auto* text = perkReady ? perkReady->GetComponent<Text>() : nullptr;
    InputSystem* in = InputSystem::Current();
    if (!text || !in) return;
    const ControlsView view = ControlNames::ViewFor(in->lastDevice(), ZPlayerInput::TouchControlsShown());
    // Update calls this each frame while the prompt shows, so the text is rebuilt only when the
    // kind of control view changes.
    if (int(view) == howView_) return;
    howView_ = int(view);
    // What opens the panel with the device in hand and the bindings in force.
    std::string how;
    if (view == ControlsView::Touch) {
        how = "TAP THE RING";
    } else {
        for (const std::string& name : ControlNames::Names(in->bindings(), "Perks", BindingPart::Keys, view))
            how += (how.empty() ? "" : " or ") + name;
    }
    text->text = how;
}

void PerksProcessor::Update() {
    if (perkReady && perkReady->activeSelf()) SayHowToOpen();
    // While the panel is on top the devices are its own, no longer the rig's: the perk button
    // there closes it.
    const bool own = PanelOnTop() && zInput && zInput->isLocal && !zInput->isAI;
    if ((zInput && zInput->GetButtonDown("Perks")) || (own && Input::GetButtonDown("Perks")))
        ChangeState();
    else if (state && !Paused() && perksPanel && perksPanel->activeInHierarchy())
        NavigatePanel();  // only while on screen: Enter is another panel's when one covers it
}

// Looks at the button's own active flag, not its parents', because ChangeState selects a button
// before the panel is shown.
bool PerksProcessor::Shown(int button) const {
    return button >= 0 && size_t(button) < perkButtons.size() && perkButtons[size_t(button)] &&
           perkButtons[size_t(button)]->activeSelf();
}

// Treats the buttons as rows of three. With no valid selection it takes the first shown button
// whatever the direction, which is how Select(0, 0) sets the start after ChangeState clears
// selected.
void PerksProcessor::Select(int dx, int dy) {
    constexpr int kColumns = 3;
    const int count = int(perkButtons.size());
    int next = selected;
    if (next < 0 || !Shown(next)) {
        next = -1;
        for (int i = 0; i < count && next < 0; ++i)
            if (Shown(i)) next = i;
    } else {
        const int rows = (count + kColumns - 1) / kColumns;
        // Steps in the pressed direction, wrapping round, until a shown button.
        for (int tries = 0; tries < count; ++tries) {
            // Adding kColumns keeps the remainder from going negative. From button 2, a step right
            // gives column 0 and so button 0; if that is hidden, the next try reaches button 1.
            int col = (next % kColumns + dx + kColumns) % kColumns;
            int row = (next / kColumns + dy + rows) % rows;
            next = row * kColumns + col;
            if (Shown(next) || next == selected) break;
        }
        if (!Shown(next)) next = selected;
    }
    // Taken once, before the first tint: reading the colours later would take a highlighted one
    // for the base and brighten it further.
    if (buttonColours_.size() != perkButtons.size()) {
        buttonColours_.clear();
        for (const Ref<GameObject>& b : perkButtons) {
            Image* img = b ? b->GetComponent<Image>() : nullptr;
            buttonColours_.push_back(img ? img->color : Color{1, 1, 1, 1});
        }
    }
    selected = next;
    for (int i = 0; i < count; ++i) {
        Image* img = perkButtons[size_t(i)] ? perkButtons[size_t(i)]->GetComponent<Image>() : nullptr;
        if (!img) continue;
        const Color base = buttonColours_[size_t(i)];
        // A base of 0.4 red and 0.4 green turns into 0.87 and 0.76, blue unchanged, so the choice
        // shifts towards yellow.
        img->color = i == selected ? Color{std::min(1.0f, base.r * 1.8f + 0.15f), std::min(1.0f, base.g * 1.6f + 0.12f),
                                           base.b, base.a}
                                   : base;
    }
}

void PerksProcessor::NavigatePanel() {
    if (!zInput) return;
    Vec2 stick{zInput->GetAxis("Horizontal"), zInput->GetAxis("Vertical")};
    // The keys and the pad reach the panel on top, not the rig.
    if (PanelOnTop()) stick += Vec2(Input::GetAxis("Horizontal"), Input::GetAxis("Vertical"));
    // Counts only the crossing of half travel: 0.2 to 0.7 is one step, and holding at 0.7 adds
    // none until the stick has come back to 0.5 or less.
    auto pushed = [](float now, float before) { return std::abs(now) > 0.5f && std::abs(before) <= 0.5f; };
    const int dx = pushed(stick.x, lastStick_.x) ? (stick.x > 0 ? 1 : -1) : 0;
    const int dy = pushed(stick.y, lastStick_.y) ? (stick.y > 0 ? -1 : 1) : 0;  // up: the row above
    lastStick_ = stick;
    if (dx || dy) Select(dx, dy);
    // The d-pad steps too, while the panel is the pad's.
    if (PanelOnTop()) {
        struct Step {
            KeyCode key;
            int dx, dy;
        };
        for (Step s : {Step{KeyCode::JoystickButton11, 0, -1}, Step{KeyCode::JoystickButton12, 0, 1},
                       Step{KeyCode::JoystickButton13, -1, 0}, Step{KeyCode::JoystickButton14, 1, 0}})
            if (Input::GetKeyDown(s.key)) Select(s.dx, s.dy);
    }
    // The choosing press is the panel's: it does not also fire once the panel is gone.
    InputSystem* in = InputSystem::Current();
    // Taken before selected is tested, so the press is used up even when nothing is selected.
    const bool chosen = in && in->TakeDown({KeyCode::JoystickButton0, KeyCode::Return, KeyCode::KeypadEnter});
    if (selected >= 0 && chosen) Initiate(selected);
}

void PerksProcessor::SetFill(float fill, const std::string& text) {
    if (perkCircle) perkCircle->SetFillAmount(fill);
    if (circleText_) circleText_->text = text;
}

// Runs from empty to ready and sets perkArmed only once the ring is full. Finish stops the old run
// before it starts another, so that two do not fill the ring at once.
Routine PerksProcessor::PerkCharger() {
    perkArmed = false;
    if (perkCircle) perkCircle->SetFillAmount(0);
    if (perkReady) perkReady->SetActive(false);
    // Kept within [0, 1] as the ring keeps its fill, so neither ring nor text passes 100 %.
    float fill = 0;
    while (fill < 1) {
        fill = std::min(1.0f, fill + kChargeStep);
        char text[16];
        std::snprintf(text, sizeof text, "%.0f%%", double(fill * 100));
        SetFill(fill, text);
        co_await WaitForSeconds(kChargeWait);
    }
    SetFill(1, "READY");
    perkArmed = true;
    if (perkReady) perkReady->SetActive(true);
    SayHowToOpen();
    GameEvents::Emit("perk_ready");
}

void PerksProcessor::PerkButtonPress() {
    ChangeState();
}

// Toggles the panel. Opening sets full speed, whatever ease was running; closing drops to
// kSlowMotion and lets StartTime bring the speed back.
void PerksProcessor::ChangeState() {
    // The pause overrides the panel: no opening or closing under it.
    if (Paused()) return;
    state = !state;
    GunShootingBase::forbidShoot = state;
    GunShootingBase::SetModalHold(GunShootingBase::kPerkPanelHold, state);
    if (state) {
        selected = -1;
        Select(0, 0);
        if (crosshair) crosshair->SetActive(false);
        Time::timeScale = 1;
        SetMusicPitch(1);
        // An ease left running would see full speed at its next wake, end, and clear forbidShoot
        // under the open panel.
        StopRoutine(startTime_);
        stopTime_ = StartRoutine(StopTime());
    } else {
        selected = -1;
        if (crosshair) crosshair->SetActive(true);
        Time::timeScale = kSlowMotion;
        SetMusicPitch(kSlowMotion);
        StopRoutine(stopTime_);
        startTime_ = StartRoutine(StartTime());
    }
}

void PerksProcessor::ShowPanel(bool on) {
    if (hud_) {
        // On the level's stack it takes turns with the HUD's panels, which free the pointer.
        hud_->ShowPanel(perksPanel.get(), on);
        return;
    }
    if (perksPanel) perksPanel->SetActive(on);
    // Without a HUD the pointer has to be freed and locked here.
    Cursor::lockState = on ? CursorLockMode::None : CursorLockMode::Locked;
    Cursor::visible = on;
}

Routine PerksProcessor::StopTime() {
    ShowPanel(true);
    co_await WaitForSecondsRealtime(kEaseWait);
}

Routine PerksProcessor::StartTime() {
    ShowPanel(false);
    for (;;) {
        // A pause during the ease owns the time scale; the ease goes on from where the pause
        // leaves it.
        if (Paused()) {
            SetMusicPitch(1);
            co_await WaitForSecondsRealtime(kEaseWait);
            continue;
        }
        if (Time::timeScale >= 1) break;
        // Aims at 1.1 so that the speed passes 1 instead of creeping up to it: 0.5 goes to 0.62,
        // then to 0.716. The overshoot is set back to exactly 1 after the loop.
        Time::timeScale = Time::timeScale + (1.1f - Time::timeScale) * 0.2f;
        SetMusicPitch(Time::timeScale);
        // Real seconds, so the ease keeps its pace while game time is slowed.
        co_await WaitForSecondsRealtime(kEaseWait);
    }
    Time::timeScale = 1;
    SetMusicPitch(1);
    GunShootingBase::forbidShoot = false;
}

void PerksProcessor::SetMusicPitch(float pitch) {
    for (MusicPlayer* music : FindObjectsOfType<MusicPlayer>())
        music->SetPitch(std::min(pitch, 1.0f));
}

void PerksProcessor::Play(const AudioClipPtr& clip, const char* caption) {
    if (!sfxSource || !clip) return;
    sfxSource->PlayOneShot(clip);
    NoticeSounds::captionRequest = caption;
}

// The gate in front of a perk: false, with nothing changed, unless a charge is ready and the game
// is not paused. Clearing perkArmed here stops a second press from firing another perk on the same
// charge.
bool PerksProcessor::Arm(int perk) {
    if (!perkArmed || Paused()) return false;
    perkArmed = false;
    used_.emplace_back(kPerkNames[size_t(perk)]);
    GameEvents::Emit("perk", {{"index", perk}, {"name", kPerkNames[size_t(perk)]}});
    return true;
}

// Expects the panel to be open, since ChangeState toggles. Hiding the button takes the perk out of
// the choice, as Select passes over hidden buttons.
void PerksProcessor::Finish(int perk) {
    ChangeState();
    if (size_t(perk) < perkButtons.size() && perkButtons[size_t(perk)])
        perkButtons[size_t(perk)]->SetActive(false);
    StopRoutine(charger_);
    charger_ = StartRoutine(PerkCharger());
}

// The button's index is the perk's number, so perkButtons must be kept in the order of the perk
// constants.
void PerksProcessor::Initiate(int index) {
    switch (index) {
        case kRedeemer:
            return InitiateRedeemer();
        case kAllAmmo:
            return InitiateAllAmmo();
        case kFear:
            return InitiateFear();
        case kAirstrike:
            return InitiateAirstrike();
        case kFireBullets:
            return InitiateFireBullets();
        case kUndead:
            return InitiateUndead();
        default:
            return;
    }
}

void PerksProcessor::InitiateRedeemer() {
    if (!Arm(kRedeemer)) return;
    HUDProcessing::UpdateStat("redeemer");
    Play(redeemerPre, "REDEEMER INBOUND");
    Finish(kRedeemer);
    if (!aimObject) return;
    Vec3 target = aimObject->transform()->position();
    Vec2 r = Random::insideUnitCircle();
    // The rocket starts 30 units above the target and up to 40 to the side, facing it: r = (0.5,
    // 0) gives an offset of (20, 30, 0).
    Vec3 launch = target + Vec3(0, 30, 0) + Vec3(40 * r.x, 0, 40 * r.y);
    if (!redeemerRocketPrefab.empty())
        if (GameObject* rocket = Resources::Instantiate(redeemerRocketPrefab, launch,
                                                        math::LookRotation(target - launch, math::kUp)))
            Destroy(rocket, 3);
    StartRoutine(redemption());
}

Routine PerksProcessor::redemption() {
    // The aim point is read once, with the blast one unit above it; moving the aim during the wait
    // does not move the blast.
    Vec3 blast = (aimObject ? aimObject->transform()->position() : Vec3(0)) + Vec3(0, 1, 0);
    redeemerPos = blast;
    CameraSFXProcessor::sfxTrig = true;
    co_await WaitForSeconds(1.5);
    GunShootingBase::forbidShoot = false;
    if (!redeemerExplosionPrefab.empty())
        if (GameObject* fx = Resources::Instantiate(redeemerExplosionPrefab, blast, math::Identity())) {
            auto* sound = fx->AddComponent<AudioSource>();
            sound->spatialBlend = 0;
            sound->playOnAwake = false;
            sound->clip = redeemerSound;
            if (redeemerSound) sound->Play();
            Destroy(fx, 6);
        }
    // Stays up through a fixed update and the end of frame after it, so that code polling it in a
    // frame or in a physics step has a chance to see it.
    ZombieManager::redeemed = true;
    co_await WaitForEndOfFrame();
    co_await WaitForFixedUpdate();
    co_await WaitForEndOfFrame();
    ZombieManager::redeemed = false;
}

void PerksProcessor::InitiateAllAmmo() {
    if (!Arm(kAllAmmo)) return;
    Play(allAmmoClip, "AMMO REFILLED");
    GameObject* root = transform()->root()->gameObject();
    // The true takes in inactive guns, so those not in hand are refilled too. Only an active one
    // refreshes the HUD, which would otherwise be asked to show a gun not in use.
    for (GunShootingBase* gun : root->GetComponentsInChildren<GunShootingBase>(true)) {
        gun->cartridges = gun->defaultCartdidges;
        if (gun->isActiveAndEnabled()) gun->MSG_RefreshHUD();
    }
    for (FirethrowerShooting* flamer : root->GetComponentsInChildren<FirethrowerShooting>(true)) {
        flamer->cartridges = flamer->defaultCartdidges;
        if (flamer->isActiveAndEnabled()) flamer->MSG_RefreshHUD();
    }
    if (auto* pm = root->GetComponent<PlayerMovement>()) {
        // Sets the count, not adds to it: 1250 frags give 1250 / 500 + 3 = 5 grenades, as the
        // division drops the rest.
        pm->grenadeCount = SaturatingAdd(prefs::kTotalFrags.Get() / 500, 3);
        if (hud_) hud_->i_currentGrenades = pm->grenadeCount;
    }
    Finish(kAllAmmo);
}

void PerksProcessor::InitiateFear() {
    if (!Arm(kFear)) return;
    Play(fearClip, "FEAR");
    Finish(kFear);
    // Not tracked like charger_, so the glow runs on while the next perk charges and can overlap
    // with another.
    StartRoutine(Glow(kFear));
}

void PerksProcessor::InitiateAirstrike() {
    if (!Arm(kAirstrike)) return;
    HUDProcessing::UpdateStat("airstrikes");
    Achieve(GPGSIds::achievement_air_support);
    Finish(kAirstrike);
    Vec3 at = player ? player->transform()->position() : transform()->position();
    StartRoutine(airstrike(at + Vec3(0, 10, 0)));
}

Routine PerksProcessor::airstrike(Vec3 dropPoint) {
    // With no player, the 10 that InitiateAirstrike added is taken off again, to mark the strike
    // and not the drop point.
    redeemerPos = player ? player->transform()->position() : dropPoint - Vec3(0, 10, 0);
    CameraSFXProcessor::sfxTrig = true;
    co_await WaitForSeconds(1.5);
    GunShootingBase::forbidShoot = false;
    if (!airStrikePrefab.empty()) Resources::Instantiate(airStrikePrefab, dropPoint, math::Identity());
    co_await WaitForEndOfFrame();
}

void PerksProcessor::InitiateFireBullets() {
    if (!Arm(kFireBullets)) return;
    Play(fireAmmoClip, "FIRE ROUNDS");
    Finish(kFireBullets);
    StartRoutine(Glow(kFireBullets));
}

void PerksProcessor::InitiateUndead() {
    if (!Arm(kUndead)) return;
    Play(undeadClip, "UNDEAD");
    HUDProcessing::UpdateStat("undead");
    Achieve(GPGSIds::achievement_invinsible_king);
    Finish(kUndead);
    StartRoutine(Glow(kUndead));
}

void PerksProcessor::SetGlowFlags(int perk, bool on) {
    switch (perk) {
        case kFear:
            ZombiePlayMakerAction::isFear = on;
            break;
        case kFireBullets:
            ZombieManager::fireBullets = on;
            ImpactHandler::fireBullets = on;
            break;
        case kUndead:
            AttackHandler::undead = on;
            break;
        default:
            break;
    }
}

// Writes the shared material, so the colour can stay after the scene's objects are gone; Start
// therefore begins with black.
void PerksProcessor::SetGlow(Color c) {
    if (ggRenderer && ggRenderer->sharedMaterial()) ggRenderer->sharedMaterial()->SetColor("_EmissionColor", c);
}

// glows_ keeps the running glows in the order they were fired, and the last entry is the one
// shown. With undead fired during fear, fear goes on updating its own entry unseen, and its colour
// returns if undead ends first.
void PerksProcessor::SetGlow(int perk, Color c) {
    auto running =
        std::find_if(glows_.begin(), glows_.end(), [perk](const auto& g) { return g.first == perk; });
    if (running == glows_.end()) running = glows_.insert(glows_.end(), {perk, c});
    running->second = c;
    SetGlow(glows_.back().second);
}

void PerksProcessor::EndGlow(int perk) {
    std::erase_if(glows_, [perk](const auto& g) { return g.first == perk; });
    SetGlow(glows_.empty() ? kBlack : glows_.back().second);
}

// The perk's flags stand from the first ramp to the end of the fade, so the glow is also the
// effect's timer.
Routine PerksProcessor::Glow(int perk) {
    const GlowCurve* curve = CurveOf(perk);
    if (!curve) co_return;
    SetGlowFlags(perk, true);
    // The ramps count frames, not seconds.
    Color c = kBlack;
    // From black, a tenth of the remaining way a frame passes 4.9 on the way to 5 after 38 frames.
    while (Channel(c, curve->channel) < 4.9f) {
        c = Toward(c, curve->peak, 0.1f);
        SetGlow(perk, c);
        co_await WaitForEndOfFrame();
    }
    GunShootingBase::forbidShoot = false;
    // Fear settles from about 4.91 to just under 3.1 in 58 frames.
    while (Channel(c, curve->channel) > curve->holdThreshold) {
        c = Toward(c, curve->hold, 0.05f);
        SetGlow(perk, c);
        co_await WaitForEndOfFrame();
    }
    co_await WaitForSeconds(kGlowHold);
    // The fade only nears black, so it stops at 0.1, for fear after 16 frames, and EndGlow takes
    // away the rest.
    while (Channel(c, curve->channel) > 0.1f) {
        c = Toward(c, kBlack, 0.2f);
        SetGlow(perk, c);
        co_await WaitForEndOfFrame();
    }
    // Black only when no other glow runs: the one fired later still holds its own.
    EndGlow(perk);
    SetGlowFlags(perk, false);
}

}  // namespace us
