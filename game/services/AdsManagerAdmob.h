#pragma once
// The advert service's single instance, surviving scene loads. This first version shows no
// advert: an interstitial request calls back at once, as when no advert may be shown.
#include <functional>

#include "engine/core/Core.h"

namespace us {

class AdsManagerAdmob : public Component {
public:
    static Ref<AdsManagerAdmob> Instance;

    void Awake() override;
    void OnDestroy() override;

    // Runs `onClosed` exactly once, when the advert (if any) has closed.
    void ShowInterstitial(std::function<void()> onClosed, float delay);

    static void ResetStatics() { Instance.Reset(); }
};

}  // namespace us
