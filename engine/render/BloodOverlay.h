#pragma once
// The red screen overlay of a hurt player, driven by two global values: `amount` (how much
// is shown now) and `minimumAmount` (where it settles). Each frame the amount fades towards
// the minimum at `fadePerSecond` (scaled time); it never drops below the minimum and is
// held within [0, 1].
namespace us {

class BloodOverlay {
public:
    static float amount;
    static float minimumAmount;
    static float fadePerSecond;
    // False keeps the overlay off screen whatever the amount (a player's choice; it survives
    // Reset).
    static bool shown;
    static void Advance(float deltaTime);
    static void Reset();
};

}  // namespace us
