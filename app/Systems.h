#pragma once
// What a game run needs besides the frame loop: the platform services opened in the data
// folder, and the engine systems of a run without a window.
#include <string>

namespace us {
class Engine;
}

namespace us::app {

// Which advert services a run uses: the desktop's (in `configDir` for the remote tuning
// file), offline, or scripted ones.
struct ServiceChoice {
    std::string configDir;
    bool offline = false;
    std::string ads;      // "", "fill", "nofill", "never", "offline"
    std::string consent;  // "", "accept", "refuse", "required"
};

// Opens the preferences store, the analytics log, the local games platform and the advert
// services in `dataDir`.
void OpenServices(const std::string& dataDir, bool signInSucceeds = true, const ServiceChoice& services = {});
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
