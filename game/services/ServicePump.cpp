/*
 * Registers itself as an engine system, whose frame start drives the service queue and whose frame
 * end flushes the social service.
 */
#include "game/services/ServicePump.h"

#include "engine/core/Time.h"
#include "platform/services/ServiceQueue.h"
#include "platform/services/Social.h"

namespace us {

ServicePump& ServicePump::Install(Engine& engine) {
    return *engine.AddSystem<ServicePump>(SystemSlot::kOther);
}

void ServicePump::BeginFrame() {
    platform::ServiceQueue::Pump(Time::realtimeSinceStartup());
}

void ServicePump::EndFrame() {
    platform::Social::Flush();
}

}  // namespace us
