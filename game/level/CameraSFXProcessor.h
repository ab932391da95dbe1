#pragma once
// The camera's fly-by out to a perk's blast and back: a blast sets `sfxTrig` once it has
// stored the point to watch in PerksProcessor::redeemerPos.
#include "engine/core/Core.h"

namespace us {

class CameraSFXProcessor : public Component {
public:
    static bool sfxTrig;
};

}  // namespace us
