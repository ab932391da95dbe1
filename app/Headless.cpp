#include "app/Headless.h"

#include <cstdio>

#include "content/Content.h"
#include "engine/core/Core.h"

namespace us::app {

int RunHeadless(const Options& o) {
    content::RegisterAll();
    EngineOptions eo;
    if (o.seed) eo.seed = *o.seed;
    Engine engine(std::move(eo));
    SceneManager::LoadScene(0);
    if (o.seconds)
        engine.RunSeconds(*o.seconds);
    else
        engine.RunFrames(o.frames.value_or(600));
    std::printf("{\"scene\": \"%s\", \"frames\": %d, \"time\": %.3f}\n",
                SceneManager::GetActiveScene().name().c_str(), Time::frameCount(), Time::time());
    return 0;
}

}  // namespace us::app
