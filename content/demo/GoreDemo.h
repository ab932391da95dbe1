#pragma once
// The gore demonstration: ten zombies in two rows before the camera, shot at once in chosen
// parts so that each shows a different loss (an arm, a hand, a lower leg, the guts, the head),
// with their blood and pools, and the renderer's figures on screen.
namespace us::content::demo {

// Builds the demo into the active scene (an engine with its render, UI and game systems).
void BuildGoreDemo();

}  // namespace us::content::demo
