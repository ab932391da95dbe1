#pragma once
// Shows an interstitial whenever it is opened, and its own buttons only once the advert is
// over.
#include <vector>

#include "engine/core/Core.h"

namespace us {

class InterstitialLoader : public Component {
public:
    std::vector<Ref<GameObject>> ButtonsPanel;
    void OnEnable() override;
};

}  // namespace us
