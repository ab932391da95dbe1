/*
 * Polls the object's AudioSource on Update and destroys the object once that has stopped or is
 * missing.
 */
#include "engine/audio/OneShotAudio.h"

#include "engine/audio/AudioSource.h"
#include "engine/core/GameObject.h"

namespace us {

void OneShotAudio::Update() {
    auto* source = GetComponent<AudioSource>();
    if (!source || !source->isPlaying()) Destroy(gameObject());
}

}  // namespace us
