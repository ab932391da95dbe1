#pragma once
// Where the game is heard from; content puts it on the main camera's object. When several
// are enabled the most recently enabled one hears; with none, sound is heard from the origin.
#include <vector>

#include "engine/core/Component.h"

namespace us {

class AudioListener final : public Component {
public:
    // Master volume of everything heard, [0, 1].
    static float volume;

    void OnEnable() override;
    void OnDisable() override;

    // Null when no listener is enabled.
    static AudioListener* Current();

private:
    static std::vector<AudioListener*>& Enabled();
};

}  // namespace us
