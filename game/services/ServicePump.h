#pragma once
// Hands the outside services' answers to the game once a frame, before the components'
// updates, on the frame's real time.
#include "engine/core/Engine.h"

namespace us {

class ServicePump final : public EngineSystem {
public:
    static ServicePump& Install(Engine& engine);
    void BeginFrame() override;
};

}  // namespace us
