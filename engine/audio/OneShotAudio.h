#pragma once
// Destroys the temporary object of AudioSource::PlayClipAtPoint once its sound has ended.
#include "engine/core/Component.h"

namespace us {

class OneShotAudio final : public Component {
public:
    void Update() override;
};

}  // namespace us
