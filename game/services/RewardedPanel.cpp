/*
 * Offers funds for an advert and shows each stage through the same two buttons and text. OnEnable
 * resets the panel and wires the buttons; Watch locks both and hands the adverts manager two
 * callbacks, one for failure and one for the reward. The reward callback pays through PayReward,
 * then leaves the close button as the way out.
 */
#include "game/services/RewardedPanel.h"

#include "engine/ui/Button.h"
#include "engine/ui/Text.h"
#include "game/data/PrefKeys.h"
#include "game/data/Saturating.h"
#include "game/level/GameEvents.h"
#include "game/menus/MainMenu.h"
#include "game/services/AdsManagerAdmob.h"
#include "game/services/GPGSIds.h"
#include "game/services/PlayGamesController.h"
#include "platform/services/Analytics.h"

namespace us {

namespace {
void SetActive(const Ref<GameObject>& o, bool on) {
    if (o) o->SetActive(on);
}
}  // namespace

void RewardedPanel::OnEnable() {
    SetActive(animator, false);
    if (BtnVideo) BtnVideo->gameObject()->SetActive(true);
    if (BtnClosetxt) BtnClosetxt->text = "Cancel";
    if (BtnVideo) BtnVideo->SetInteractable(true);
    if (BtnClose) BtnClose->SetInteractable(true);
    if (text) text->text = kOffer;
    Ref<RewardedPanel> self = this;
    if (BtnClose) {
        // OnEnable runs at each showing, so the old listeners go first; otherwise a second showing
        // would make one click call Watch twice.
        BtnClose->onClick.RemoveAllListeners();
        BtnClose->onClick.AddListener([self] {
            if (self) self->Close();
        });
    }
    if (BtnVideo) {
        BtnVideo->onClick.RemoveAllListeners();
        BtnVideo->onClick.AddListener([self] {
            if (self) self->Watch();
        });
    }
}

void RewardedPanel::Close() {
    SetActive(animator, false);
    if (text) text->text = kOffer;
    gameObject()->SetActive(false);
}

// Touches no panel member, so it works after the panel is gone.
void RewardedPanel::PayReward() {
    if (MainMenu::instance) {
        MainMenu::instance->AddFunds(kReward);
    } else {
        // The menu went while the advert ran; the funds are the player's all the same.
        prefs::kTotalFunds.Set(SaturatingAdd(prefs::kTotalFunds.Get(), kReward));
        PreferencesStore::Save();
    }
    GameEvents::Emit("reward", {{"amount", kReward}});
    platform::Analytics::LogEvent("Got_Reward");
    if (PlayGamesController::instance)
        PlayGamesController::instance->IncrementAchievement(GPGSIds::achievement_points_grabber, 1.0);
}

void RewardedPanel::Watch() {
    if (BtnVideo) BtnVideo->SetInteractable(false);
    if (BtnClose) BtnClose->SetInteractable(false);
    SetActive(animator, true);
    if (text) text->text = "Wait while Loading offers...";
    Ref<RewardedPanel> self = this;
    // Only the close button is unlocked: the video button stays locked until OnEnable runs again.
    auto failed = [self] {
        if (!self) return;
        SetActive(self->animator, false);
        if (self->BtnClose) self->BtnClose->SetInteractable(true);
        if (self->text) self->text->text = "No offer available right now, Try later.";
    };
    // Payment comes before the check on the panel, so a panel destroyed during the advert does not
    // cost the player the reward.
    auto rewarded = [self] {
        PayReward();
        if (!self) return;
        SetActive(self->animator, false);
        if (self->BtnVideo) self->BtnVideo->gameObject()->SetActive(false);
        if (self->BtnClose) self->BtnClose->SetInteractable(true);
        if (self->BtnClosetxt) self->BtnClosetxt->text = "Done";
        if (self->text) self->text->text = "Congratulations on getting 500 Battle coins.";
    };
    // Without a manager the failure path runs at once, so the close button is not left locked.
    if (AdsManagerAdmob::Instance)
        AdsManagerAdmob::Instance->ShowRewarded(failed, rewarded);
    else
        failed();
}

}  // namespace us
