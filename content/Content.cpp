/*
 * Registers the menu, levels, player rig, loot and zombie templates through a single call.
 */
#include "content/Content.h"

#include "content/levels/LevelScenes.h"
#include "content/loot/Loot.h"
#include "content/menu/MenuScene.h"
#include "content/rig/PlayerRig.h"
#include "content/zombies/ZombieTemplates.h"

namespace us::content {

void RegisterAll() {
    // Stays ahead of the level scenes, so the menu takes the first index.
    RegisterMenuScene();  // build index 0
    RegisterLevelScenes();
    RegisterPlayerRig();
    RegisterLoot();
    RegisterZombieTemplates();
}

}  // namespace us::content
