#include "game/level/MusicPlayer.h"

namespace us {

bool MusicPlayer::stopTrigger = false;

}  // namespace us
