#include "game/services/AdsManagerAdmob.h"

namespace us {

Ref<AdsManagerAdmob> AdsManagerAdmob::Instance;

void AdsManagerAdmob::Awake() {
    if (Instance && Instance.get() != this) {
        // The menu makes one at every start; the first survives, later ones step aside.
        Destroy(gameObject());
        return;
    }
    Instance = this;
    DontDestroyOnLoad(gameObject());
}

void AdsManagerAdmob::OnDestroy() {
    if (Instance.get() == this) Instance.Reset();
}

void AdsManagerAdmob::ShowInterstitial(std::function<void()> onClosed, float /*delay*/) {
    if (onClosed) onClosed();
}

}  // namespace us
