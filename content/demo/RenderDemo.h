#pragma once
// The render demonstration: every primitive, two rigs of 16 pieces walking in a circle (one
// drawn as a whole skinned body, one as separate pieces with a blob shadow), a sun with
// shadows, a point light, fire and fountain particles, fog, the sky, and a few UI widgets.
namespace us::content::demo {

// Builds the demo into the active scene (an engine with its render and UI systems).
void BuildRenderDemo();

}  // namespace us::content::demo
