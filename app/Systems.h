#pragma once
// What a game run needs besides the frame loop: the platform services opened in the data
// folder, and the world's systems.
#include <memory>
#include <string>

#include "engine/audio/AudioSystem.h"
#include "engine/render/RenderBackend.h"

namespace us {
class Engine;
class RenderSystem;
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
// Saves the store and the games records and lets the background writers finish.
void CloseServices();

// What the world draws and plays through: null ones for a run without a window (the renderer
// still answers visibility and screen queries), the window's for a windowed run.
struct WorldBackends {
    std::unique_ptr<RenderBackend> render;
    AudioOutput audio = AudioOutput::Null;
};
// The world's systems, in their one order, for every run of the game, headless or windowed,
// the game's test fixture and the benchmarks: input, audio, physics with the layer matrix,
// animation, navigation (its cache in the data folder), rendering, the particles' collision
// query (rendering resets it), UI, then the game's own systems.
RenderSystem& InstallWorld(Engine& engine, WorldBackends backends = {});
// The game's own systems (the event watcher, the service pump), after the engine's.
void InstallGameSystems(Engine& engine);

}  // namespace us::app
