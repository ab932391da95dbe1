#pragma once
// Every named message that crosses from one subsystem, object or content file to another: the
// one list to look in before sending or receiving by name. Send and receive through these
// constants, never a spelled-out string, so a misspelt name fails to compile. Each entry gives
// sender, receiver, argument and timing; "optional" means the sender does not require a
// receiver. A message a component sends only to itself (a delayed call of its own method) may
// keep its name beside its class; one that another class or content sends belongs here.
#include "engine/core/MessageNames.h"

namespace us::msg {

// ---- sent by the engine, declared in engine/core/MessageNames.h and included above ----
// kOnApplicationFocus: window system > every object (HUDProcessing pauses the level and
//   opens its pause panel, MainMenu mutes); bool focused; optional; while the window's
//   events are pumped, before the next frame.
// kOnJointBreak: physics > the broken joint's object; float force; optional; in the step.

// ---- weapons and explosives ----

// Sender: a grenade or air-strike bomblet, to the root object of every collider in its
// blast (several times to a zombie with several colliders in it); optional.
// Receivers: ZombieManager (a hit of weapon type 99), AttackHandler (the rig's blast hit,
// counted once in the rig's life).
// Argument: Vec3, the blast centre. Timing: when the charge explodes (its fuse routine, or
// its first contact for a bomblet).
inline constexpr const char* kGrenadeExplosion = "GrenadeExplosion";

// Sender: a pickup (LutPickup), broadcast from the rig's pickup object to its descendants;
// optional. Receivers: the gun components (GunShootingBase types, the flamethrower), each
// crediting one pickup. Argument: none. Timing: in the pickup's trigger callback; a gun
// not held then also runs it for each pending pickup when next enabled.
inline constexpr const char* kMsgAmmoPicked = "MSG_AmmoPicked";

// Sender: the all-ammo perk (PerksProcessor) to the held gun and the held flamethrower;
// optional. Receivers: the gun components (GunShootingBase types, the flamethrower), each
// writing its clips in reserve to the HUD. Argument: none. Timing: when the perk fires.
inline constexpr const char* kMsgRefreshHUD = "MSG_RefreshHUD";

// Receiver: WeaponManager on the rig root, putting a catalogue entry into its slot.
// Called directly, not by name (it takes two arguments, a weapon name and a catalogue
// index, and a message carries one), by the pickup and by the bot's random weapon at
// start; the name is listed so logs and any by-name use agree.
inline constexpr const char* kMsgWeaponPicked = "MSG_WeaponPicked";

// ---- player ----

// Sender: a pickup (LutPickup) to the AttackHandler on its rig's root, receiver optional.
// Receiver: AttackHandler, adding to health (kLutMedical) or armour (kLutArmor).
// Argument: float, the loot's amount. Timing: in the pickup's trigger callback.
inline constexpr const char* kLutMedical = "LutMedical";
inline constexpr const char* kLutArmor = "LutArmor";

// ---- zombies ----

// Sender: a zombie body part's flame trigger (particle contact), upwards from the body
// part, receiver required; also called directly by BulletImpact under fire bullets.
// Receiver: ZombieManager on the zombie's root, which catches fire once.
// Argument: none. Timing: in the particle collision callback (after the frame's animation).
inline constexpr const char* kMsgAttackedByFire = "MSG_AttackedByFire";

// Sender: ZombieManager to itself, as a delayed call by name (Invoke) after a fatal body
// or head hit; also called directly. Receiver: ZombieManager, whose death happens once
// however many calls arrive. Argument: none. Timing: the scaled delay after the hit.
inline constexpr const char* kSetDead = "SetDead";

// Sender: the rig's kick animation (a clip event, content, to the body and below it).
// Receiver: ZKickHandler: kActiveKick switches the kick trigger on; kDeActiveKick switches
// it off 1 s later by calling kDeActivated by name on itself.
// Argument: none. Timing: during the frame's animation.
inline constexpr const char* kActiveKick = "ActiveKick";
inline constexpr const char* kDeActiveKick = "DeActiveKick";
inline constexpr const char* kDeActivated = "DeActivated";

// ---- level ----

// Sender: HUDProcessing to itself, delayed by name, 1 s after the level starts.
// Receiver: HUDProcessing, opening the objective panel.
// Argument: none. Timing: scaled seconds after Start.
inline constexpr const char* kShowObjective = "ShowObjective";

// Sender: HUDProcessing to itself, delayed by name, 10 s after the level starts.
// Receiver: HUDProcessing, closing the start panel. Argument: none. Timing: scaled seconds.
inline constexpr const char* kCloseStartMenu = "CloseStartMenu";

}  // namespace us::msg
