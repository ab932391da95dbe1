#include "game/level/CameraSFXProcessor.h"

namespace us {

bool CameraSFXProcessor::sfxTrig = false;

}  // namespace us
