#pragma once
// The rig's perks: the charge ring with its READY mark on the HUD, the panel of six perk
// buttons, the glow around the player's body, the perk sounds, and the redeemer's missile
// and blast templates.
namespace us {
class GameObject;
class PlayerMovement;
class Transform;
}  // namespace us

namespace us::content {

inline constexpr const char* kRedeemerRocket = "RedeemerRocket";
inline constexpr const char* kRedeemerBlast = "RedeemerBlast";

// `canvas` is the HUD's; `body` the player's walking body, which the glow surrounds.
void BuildPerks(GameObject& rig, Transform* canvas, GameObject* body, PlayerMovement& pm);
// The missile and blast templates; once per process.
void RegisterPerkTemplates();

}  // namespace us::content
