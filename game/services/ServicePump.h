#pragma once
// Hands the outside services' answers to the game once a frame, before the components'
// updates, on the frame's real time; and at the frame's end has the games service write
// what the frame reported, once.
#include "engine/core/Engine.h"

namespace us {

class ServicePump final : public EngineSystem {
public:
    static ServicePump& Install(Engine& engine);
    void BeginFrame() override;
    void EndFrame() override;
};

}  // namespace us
