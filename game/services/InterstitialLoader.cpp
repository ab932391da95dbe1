/*
 * Hides the buttons and hands the adverts component a callback that brings them back; without that
 * component, or on an exception, they return at once.
 */
#include "game/services/InterstitialLoader.h"

#include "game/services/AdsManagerAdmob.h"

namespace us {

namespace {
void SetActive(const Ref<GameObject>& o, bool on) {
    if (o) o->SetActive(on);
}
}  // namespace

void InterstitialLoader::OnEnable() {
    for (auto& b : ButtonsPanel)
        SetActive(b, false);
    // The callback owns this copy, so it needs nothing from the loader.
    std::vector<Ref<GameObject>> buttons = ButtonsPanel;
    auto reveal = [buttons] {
        for (auto& b : buttons)
            SetActive(b, true);
    };
    try {
        if (AdsManagerAdmob::Instance)
            AdsManagerAdmob::Instance->ShowInterstitial(reveal, 1.0f);
        else
            reveal();
    } catch (const std::exception& e) {
        Log::Error(e.what());
        reveal();
    }
}

}  // namespace us
