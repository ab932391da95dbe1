#pragma once
// The main menu scene, build index 0: the header with funds and kills, the main buttons and
// the panels they open (levels with a panel per map, weapons, shop, skins, settings, controls).
namespace us::content {
void RegisterMenuScene();
// Builds the menu into the scene being loaded.
void BuildMenuScene();
}  // namespace us::content
