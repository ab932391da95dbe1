#pragma once
// The one component through which the game shows adverts and runs the store-side services
// at launch: remote tuning, the update check, the age gate, consent, the advert network and
// the app-open advert; then interstitials and rewarded adverts on request, each kind within
// its per-session limit, with a full-screen loading panel while an advert loads and, once
// per installation, a review prompt in place of an interstitial. A single instance that
// survives scene loads, reached as `Instance`; its loading panel is a child of its object.
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Core.h"
#include "platform/services/StoreServices.h"

namespace us {

class Button;
class Image;
class RectTransform;
struct Sprite;
class Text;

class AdsManagerAdmob : public Component {
public:
    static Ref<AdsManagerAdmob> Instance;
    // Seconds of real time a load may take before the request gives up.
    static constexpr float FaileToLoadTimeout = 16;
    // Real seconds of app time after which an interstitial request may become the review.
    static constexpr double kReviewAfter = 60;

    // Designer values; remote tuning overrides the five limits and skips.
    int32_t InterstitialPerSession = 100, BannerPerSession = 100, RewardedPerSession = 100;
    bool InterstitialSkip = false, OpenAppSkip = false;
    bool RemoveAds = false;
    bool TestModeEnabled = false;
    std::string AppOpenUnitId = "local-app-open", InterstitialUnitId = "local-interstitial",
                RewardedUnitId = "local-rewarded", BannerUnitId = "local-banner";
    std::string ConsentDeviceHash;
    Ref<Image> LoadingPanel;
    Ref<Text> LoaderText;
    float DelayAfterInterstitial = 0.01f;

    // Run-time state.
    bool IsInitialized = false;
    bool OpenAppShownInSession = false;
    bool isOpenAppShowingAd = false;
    int interstitialShown = 0, bannerShown = 0, rewardedShownCount = 0;
    // Fired once when the launch flow is over.
    std::function<void()> OnOpenAppDone;
    // The launch flow's steps in the order they ran ("remote_config", "update_check",
    // "age_gate", "consent", "initialise", "app_open", "done").
    std::vector<std::string> launchSteps;

    // Shows the age gate and calls back once it is answered; null: no age gate (set by the
    // app, so tests and tools run without one unless they ask).
    static std::function<void(std::function<void()> done)> ageGate;

    void Awake() override;
    void OnDestroy() override;

    // `OnClosed` runs exactly once: when the advert closed, failed, was skipped or was
    // replaced by the review prompt.
    void ShowInterstitial(std::function<void()> OnClosed, float delay);
    // Exactly one of the two runs: `OnRewarded` when the user earned the reward.
    void ShowRewarded(std::function<void()> OnFailed, std::function<void()> OnRewarded);
    // A banner over `container`; the callback says whether it is shown.
    void ShowAdaptiveBanner(RectTransform* container, std::function<void(bool)> BannerShownOrFailed);
    void HideAdaptiveBanner();
    // The button opens the privacy options, and is shown only where they are offered.
    void SetupConsentPrivacyButton(Button* _privacyButton);
    // Shows the privacy options form; `done` runs once it is dismissed.
    void ShowPrivacyOptions(std::function<void()> done = nullptr);

    void ShowLoadingPanel();
    void HideLoadingPanel();
    bool LaunchDone() const { return launchDone_; }

    // The value a remote number gives an integer limit: none for what is not a finite
    // number; otherwise truncated and held within [0, 2^31 - 1].
    static std::optional<int32_t> RemoteInt(const platform::RemoteValue& v);
    // A skip flag: none for what is not a finite number; otherwise whether it is > 0.
    static std::optional<bool> RemoteFlag(const platform::RemoteValue& v);

    static void ResetStatics();

private:
    enum class Pending { None, Waiting, Showing };

    void Step(const char* name);
    void FetchRemoteConfig();
    void ApplyRemoteConfig();
    void CheckForUpdate();
    Routine UpdateRoutine();
    void AskAge();
    void AskConsent();
    void InitialiseAll();
    void OpenAppLoaded();
    void LoadOpenAppAd();
    void FinishLaunch();
    Routine OpenAppWatchdog(uint64_t request);

    // Turns the panel black and hides its children, then shows `ad` after the frame ends.
    Routine ShowAfterFrame(platform::AdvertPtr ad, uint64_t request);
    bool MayShow(const platform::AdvertPtr& ad) const;
    void BlackOut();

    void RunReview();
    Routine ReviewRoutine();
    void LoadInterstitial();
    void InterstitialFailed(const std::string& reason);
    void CloseInterstitial();
    Routine InterstitialWatchdog(uint64_t request);
    Routine HidePanelAfter(float seconds);

    void RewardedOutcome(bool rewarded, const std::string& reason = {});
    Routine RewardedWatchdog(uint64_t request);

    platform::ServiceSet services_;
    std::shared_ptr<Sprite> loaderSprite;
    bool launchDone_ = false;
    bool initialising_ = false;
    bool openAppRetried_ = false;

    platform::AdvertPtr appOpenAd_, interstitialAd_, rewardedAd_, bannerAd_;
    std::function<void()> _OnInterstitialClosed;
    std::function<void()> _OnRewarded, _OnRewardedFailed;
    Pending interstitialState_ = Pending::None, rewardedState_ = Pending::None;
    bool rewardEarned_ = false;
    // Each request has its own number, so a late answer to an earlier one is ignored.
    uint64_t requests_ = 0, appOpenRequest_ = 0, interstitialRequest_ = 0, rewardedRequest_ = 0;
};

}  // namespace us
