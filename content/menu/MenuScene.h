#pragma once
// The main menu scene, build index 0: funds and kills, and a row of zone buttons per map.
namespace us::content {
void RegisterMenuScene();
}  // namespace us::content
