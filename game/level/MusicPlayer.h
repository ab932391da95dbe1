#pragma once
// The level's music. The level flow sets `stopTrigger` at its end, which fades the music out.
#include "engine/core/Core.h"

namespace us {

class MusicPlayer : public Component {
public:
    static bool stopTrigger;
};

}  // namespace us
