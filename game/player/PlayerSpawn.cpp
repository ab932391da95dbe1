/*
 * Puts one player rig into the level and later takes the game back to scene 0. Enabling rebuilds
 * the marker list from the child objects, starts the rig at one of them, and gives it the level's
 * forward vector and its HUD a pointer to this spawner. Leaving saves the result before a delayed
 * routine loads the scene.
 */
#include "game/player/PlayerSpawn.h"

#include "engine/render/MeshRenderer.h"
#include "game/data/PrefKeys.h"
#include "game/level/HUDProcessing.h"
#include "game/player/PlayerMovement.h"
#include "game/services/AdsManagerAdmob.h"
#include "platform/prefs/PreferencesStore.h"

namespace us {

void PlayerSpawn::OnEnable() {
    spawnersList.clear();
    for (Transform* child : transform()->children()) {
        spawnersList.emplace_back(child->gameObject());
        // Markers are for the level's designer only.
        if (auto* mr = child->gameObject()->GetComponent<MeshRenderer>()) mr->SetEnabled(false);
    }
    if (spawnersList.empty()) return;  // nowhere to start: no player
    int index = Random::Range(0, int(spawnersList.size()));
    Transform* point = spawnersList[size_t(index)]->transform();

    std::string templateName = std::string(kRigTemplate) + kRigSkin;
    GameObject* rig = Resources::Instantiate(templateName, point->position(), point->rotation());
    if (!rig) return;
    rig->name = "Test player";
    rig->SetActive(true);
    if (auto* pm = rig->GetComponent<PlayerMovement>()) pm->lookForwardVector = fwdVector;
    if (auto* hud = rig->GetComponentInChildren<HUDProcessing>(true)) hud->playerSpawner = this;
}

void PlayerSpawn::ExitToMainMenu(int result) {
    Log::Info("ExitToMainMenu");
    prefs::kCurrentLocationResult.Set(result);
    PreferencesStore::Save();
    // Reset first, so a time scale left by a pause is not carried into the menu.
    Time::timeScale = 1.0f;
    StartRoutine(Exit());
}

Routine PlayerSpawn::Exit() {
    // With the loop below this makes 3 seconds in all: 0.5 + 5 * 0.5.
    co_await WaitForSeconds(0.5);
    for (int i = 0; i < 5; ++i)
        co_await WaitForSeconds(0.5);
    if (AdsManagerAdmob::Instance) Destroy(AdsManagerAdmob::Instance->gameObject());
    SceneManager::LoadSceneAsync(0);
}

}  // namespace us
