#pragma once
// Names of the messages the engine itself sends. Use these constants, never the spelled-out
// string, so a misspelt name fails to compile instead of silently finding no receiver. The
// game's full list, with these re-exported, is game/MessageNames.h.
namespace us::msg {

// Sender: the window system, broadcast to every object, receiver optional.
// Argument: bool, true when the window gained the input focus.
// Timing: while the window's events are pumped, before the frame that follows them.
inline constexpr const char* kOnApplicationFocus = "OnApplicationFocus";

// Sender: physics, to the object of a joint that broke, receiver optional.
// Argument: float, the force that broke it. Timing: in the physics step; the joint is
// destroyed after it.
inline constexpr const char* kOnJointBreak = "OnJointBreak";

}  // namespace us::msg
