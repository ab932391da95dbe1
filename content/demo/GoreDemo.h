#pragma once
// The gore demonstration: ten zombies in two rows before the camera, shot at once in chosen
// parts so that each shows a different loss (an arm, a hand, a lower leg, the guts, the head),
// with their blood and pools, and the renderer's figures on screen.
#include <vector>

namespace us::content::demo {

// A hit on a body part (its index) with a weapon code.
struct Shot {
    int part;
    int code;
};

// The ten zombies' hits, each zombie's showing a different loss.
const std::vector<std::vector<Shot>>& TornZombieShots();

// Builds the demo into the active scene (an engine with its render, UI and game systems).
void BuildGoreDemo();

}  // namespace us::content::demo
