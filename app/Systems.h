#pragma once
// What a game run needs besides the frame loop: the platform services opened in the data
// folder, and the engine systems of a run without a window.
#include <string>

namespace us {
class Engine;
}

namespace us::app {

// Opens the preferences store, the analytics log and the local games platform in `dataDir`.
void OpenServices(const std::string& dataDir, bool signInSucceeds = true);
// Saves the store and lets the background writers finish.
void CloseServices();

// The systems a game run needs with or without a window: physics, animation and navigation
// (its cache in the data folder).
void InstallSimulationSystems(Engine& engine);
// The game's own systems (the event watcher), after the engine's.
void InstallGameSystems(Engine& engine);
// Particles collide with physics colliders (triggers where a system asks for them). Call it
// after physics and rendering are installed: installing rendering resets the query.
void InstallParticleCollisions();
// Input, silent audio, the simulation, rendering with the null backend, particle
// collisions, UI and the game's systems.
void InstallHeadlessSystems(Engine& engine);

}  // namespace us::app
