/*
 * Runs the game's adverts from launch to the end of the session. The launch is a chain of
 * callbacks: remote config, update check, age gate, consent, advert initialisation and the
 * app-open advert, with FinishLaunch as the common way out. Interstitial and rewarded requests
 * follow one pattern: take a number from a shared counter, load, show through ShowAfterFrame and
 * hand the result to the caller's callback, while a watchdog gives up on slow loads. Load
 * callbacks compare their number with the current one, so the answer to a replaced request is
 * dropped. One loading panel serves as loader and as black cover behind adverts.
 */
#include "game/services/AdsManagerAdmob.h"

#include <cmath>
#include <utility>

#include "engine/render/Texture2D.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/LayoutRebuilder.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "game/data/PrefKeys.h"
#include "game/level/GameEvents.h"
#include "game/services/AgePopup.h"

namespace us {

using platform::AdKind;
using platform::AdKindName;
using platform::AdvertPtr;
using platform::RemoteValue;
using platform::Services;

// Set by the first Awake; cleared by ResetStatics or when that same object is destroyed.
Ref<AdsManagerAdmob> AdsManagerAdmob::Instance;
// Receives the rest of the launch as a function. The gate must call it, or AskConsent is not
// reached; left empty, AskAge goes straight on to consent.
std::function<void(std::function<void()>)> AdsManagerAdmob::ageGate;

namespace {

constexpr const char* kPleaseWait = "Please Wait";
constexpr const char* kLoadingAds = "Loading ADs";

// ad_failed can arrive without an ad_request before it: LoadOpenAppAd reports a missing network
// before it asks for an advert.
void Requested(AdKind kind) {
    GameEvents::Emit("ad_request", {{"kind", AdKindName(kind)}});
}

// The reason is either a fixed word from this class, such as "limit" or "timeout", or the error
// text handed over by the advert service.
void Failed(AdKind kind, const std::string& reason) {
    GameEvents::Emit("ad_failed", {{"kind", AdKindName(kind)}, {"reason", reason}});
}

void Shown(AdKind kind) {
    GameEvents::Emit("ad_shown", {{"kind", AdKindName(kind)}});
}

void Closed(AdKind kind) {
    GameEvents::Emit("ad_closed", {{"kind", AdKindName(kind)}});
}

}  // namespace

void AdsManagerAdmob::ResetStatics() {
    Instance.Reset();
    ageGate = nullptr;
    Services::Reset();
}

// Truncates and clamps to 0..INT32_MAX: 3.9 gives 3, -5 gives 0, 1e12 gives 2147483647. A missing,
// NaN or infinite number gives nullopt, which makes ApplyRemoteConfig keep the current value.
std::optional<int32_t> AdsManagerAdmob::RemoteInt(const RemoteValue& v) {
    if (!v.number || !std::isfinite(*v.number)) return std::nullopt;
    // Converting a double beyond the int range is undefined, so it is held within range first.
    double d = std::trunc(*v.number);
    if (d <= 0) return 0;
    // The limit is exact as a double, so whatever passes this line fits the cast below.
    if (d >= 2147483647.0) return INT32_MAX;
    return int32_t(d);
}

// Compares without truncating, so 0.5 is true here although RemoteInt would make it 0; zero and
// negative numbers are false.
std::optional<bool> AdsManagerAdmob::RemoteFlag(const RemoteValue& v) {
    if (!v.number || !std::isfinite(*v.number)) return std::nullopt;
    return *v.number > 0;
}

// ---- launch flow ----

void AdsManagerAdmob::Awake() {
    Application::runInBackground = true;
    if (LoaderText) {
        LoaderText->text = kPleaseWait;
        LoaderText->gameObject()->SetActive(false);
    }
    // Taken before BlackOut can clear the sprite; ShowLoadingPanel restores the panel from this
    // copy.
    if (LoadingPanel) loaderSprite = LoadingPanel->sprite;
    // FinishLaunch calls this. The flag it sets stops LoadOpenAppAd from asking for another
    // app-open advert.
    OnOpenAppDone = [this] { OpenAppShownInSession = true; };
    if (Instance && Instance.get() != this) {
        // The menu makes one at every start; the first survives, later ones step aside.
        HideLoadingPanel();
        Destroy(gameObject());
        // A duplicate leaves before it takes the services or starts the launch, so the chain runs
        // only on the survivor.
        return;
    }
    Instance = this;
    // Routines and service callbacks of this object run across level changes, so it must outlive
    // the scene that made it.
    DontDestroyOnLoad(gameObject());
    Screen::sleepTimeout = SleepTimeout::NeverSleep;
    services_ = Services::Get();
    ShowLoadingPanel();
    FetchRemoteConfig();
}

// The comparison matters for duplicates: one that steps aside must not clear the survivor's
// Instance.
void AdsManagerAdmob::OnDestroy() {
    if (Instance.get() == this) Instance.Reset();
    for (auto* ad : {&appOpenAd_, &interstitialAd_, &rewardedAd_, &bannerAd_})
        if (*ad) (*ad)->Destroy();
}

// Keeps the steps in the order they were reached. A skipped step leaves no entry: without an age
// gate the list goes from update_check to consent.
void AdsManagerAdmob::Step(const char* name) {
    launchSteps.emplace_back(name);
    Log::Info(std::string("Launch: ") + name);
}

void AdsManagerAdmob::FetchRemoteConfig() {
    Step("remote_config");
    auto& remote = *services_.remote;
    remote.SetDefaults({{"BanPerSession", 100},
                        {"IntPerSession", 100},
                        {"RewPerSession", 100},
                        {"InterstitialSkip", 0},
                        {"OpenAppSkip", 0}});
    // The answer may come after this object is destroyed, so callbacks hold a Ref and test it
    // instead of using a bare this.
    Ref<AdsManagerAdmob> self = this;
    remote.FetchAndActivate([self](bool ok) {
        if (!self) return;
        if (ok)
            self->ApplyRemoteConfig();
        else
            Log::Warning("Remote config fetch failed; the current values hold");
        // Runs after success and failure alike: a failed fetch must not stop the launch.
        self->CheckForUpdate();
    });
}

void AdsManagerAdmob::ApplyRemoteConfig() {
    auto values = services_.remote->All();
    // Serves both counts and flags, since `read` returns an optional of the field's own type. Keys
    // are handled one by one, so an unusable value leaves the others unaffected. For example,
    // IntPerSession at 2.7 sets a limit of 2, while a missing key leaves its field alone without a
    // log line.
    auto apply = [&](const char* key, auto& field, auto read) {
        auto it = values.find(key);
        if (it == values.end()) return;
        auto v = read(it->second);
        if (!v) {
            Log::Warning(std::string("Remote config ") + key + ": \"" + it->second.text +
                         "\" is not a usable number; keeps " + std::to_string(field));
            return;
        }
        field = *v;
        Log::Info(std::string("Remote config ") + key + " = " + std::to_string(field));
        GameEvents::Emit("remote_config", {{"key", key}, {"value", field}});
    };
    apply("BanPerSession", BannerPerSession, RemoteInt);
    apply("IntPerSession", InterstitialPerSession, RemoteInt);
    apply("RewPerSession", RewardedPerSession, RemoteInt);
    apply("InterstitialSkip", InterstitialSkip, RemoteFlag);
    apply("OpenAppSkip", OpenAppSkip, RemoteFlag);
}

// An update error is logged and the launch goes on to the age step; the editor skips the check
// altogether.
void AdsManagerAdmob::CheckForUpdate() {
    Step("update_check");
    if (Application::isEditor) return AskAge();
    Ref<AdsManagerAdmob> self = this;
    StartGuardedRoutine(UpdateRoutine(), [self](const std::optional<std::string>& error) {
        if (!self) return;
        if (error) Log::Error("Update check: " + *error);
        self->AskAge();
    });
}

// Turns callbacks into waiting: each callback fills a shared Answer, and the loop looks at `done`
// once a frame. Errors are thrown from the routine, not from the callback, so that they reach the
// handler in CheckForUpdate.
Routine AdsManagerAdmob::UpdateRoutine() {
    // Shared with the answers, which may come after this routine has ended.
    struct Answer {
        bool done = false, available = false;
        std::string error;
    };
    auto info = std::make_shared<Answer>();
    services_.updates->RequestUpdateInfo([info](const std::string* error, bool available) {
        if (error) info->error = *error;
        info->available = available && !error;
        info->done = true;
    });
    while (!info->done)
        co_await NextFrame();
    if (!info->error.empty()) throw std::runtime_error(info->error);
    if (!info->available) co_return;
    auto update = std::make_shared<Answer>();
    services_.updates->StartImmediateUpdate([update](const std::string* error) {
        if (error) update->error = *error;
        update->done = true;
    });
    while (!update->done)
        co_await NextFrame();
    // Reached once the update flow has ended, with or without an error. The flag makes
    // LoadOpenAppAd pass over the app-open advert, and it is set before the throw so that it holds
    // in both cases.
    HideLoadingPanel();
    OpenAppShownInSession = true;
    if (!update->error.empty()) throw std::runtime_error(update->error);
}

void AdsManagerAdmob::AskAge() {
    // An age already given is not asked for again.
    if (AgePopup::Succeeded() || !ageGate) return AskConsent();
    Step("age_gate");
    // The gate is a panel of its own; the player must see it, not the loading panel.
    HideLoadingPanel();
    Ref<AdsManagerAdmob> self = this;
    ageGate([self] {
        if (self) self->AskConsent();
    });
}

// Needs the age step to have run, because the request carries its under-age answer. Each branch
// below leads to InitialiseAll or FinishLaunch; a new branch must do the same, or the launch stays
// unfinished.
void AdsManagerAdmob::AskConsent() {
    Step("consent");
    platform::ConsentRequest request;
    request.tagForUnderAgeOfConsent = AgePopup::UnderAgeOfConsent();
    if (TestModeEnabled) {
        request.debugGeographyEea = true;
        request.testDeviceHash = ConsentDeviceHash;
    }
    Ref<AdsManagerAdmob> self = this;
    auto consent = services_.consent;
    consent->RequestInfoUpdate(request, [self, consent](const std::string* error) {
        if (!self) return;
        if (error) {
            Log::Error("Consent information: " + *error);
            GameEvents::Emit("consent", {{"status", "error"}});
            return self->FinishLaunch();
        }
        GameEvents::Emit("consent", {{"status", consent->Status()}});
        // Must come before InitialiseAll, whose callback goes on to request the app-open advert,
        // so that this first request already follows the player's choice.
        self->services_.adverts->SetNonPersonalised(!consent->Personalised());
        // Adverts wait for the form's answer unless an earlier answer already allows them.
        if (consent->CanRequestAds()) self->InitialiseAll();
        if (!consent->FormRequired()) {
            // With no form to show, either InitialiseAll above carries the launch on, or it ends
            // here without adverts.
            if (!consent->CanRequestAds()) self->FinishLaunch();
            return;
        }
        self->HideLoadingPanel();
        consent->LoadAndShowFormIfRequired([self, consent](const std::string* formError) {
            if (!self) return;
            if (formError) {
                Log::Error("Consent form: " + *formError);
                return self->FinishLaunch();
            }
            GameEvents::Emit("consent", {{"status", consent->Status()}});
            self->services_.adverts->SetNonPersonalised(!consent->Personalised());
            // InitialiseAll may have been started before the form; its guard then makes this
            // second call harmless. If the answer forbids adverts, FinishLaunch sets launchDone_,
            // and an app-open advert still loading is destroyed on arrival.
            if (consent->CanRequestAds())
                self->InitialiseAll();
            else
                self->FinishLaunch();
        });
    });
}

void AdsManagerAdmob::InitialiseAll() {
    Log::Info("InitialiseAll");
    // initialising_ covers the time between the call and its answer, IsInitialized the time after
    // it, so the service is initialised once.
    if (IsInitialized || initialising_) return;
    initialising_ = true;
    Step("initialise");
    Ref<AdsManagerAdmob> self = this;
    services_.adverts->Initialize([self] {
        if (!self) return;
        self->initialising_ = false;
        self->IsInitialized = true;
        self->OpenAppLoaded();
    });
}

void AdsManagerAdmob::OpenAppLoaded() {
    if (OpenAppSkip) return FinishLaunch();
    ShowLoadingPanel();
    // Must follow ShowLoadingPanel, which switches on the panel's children.
    if (LoaderText) LoaderText->gameObject()->SetActive(false);
    // An exception gets one second try. If that throws too, the launch ends without the advert
    // instead of stopping behind the loading panel.
    try {
        LoadOpenAppAd();
    } catch (const std::exception& e) {
        Log::Error(e.what());
        Log::Info("LoadOpenAppAd Again");
        try {
            LoadOpenAppAd();
        } catch (const std::exception& again) {
            Log::Error(again.what());
            FinishLaunch();
        }
    }
}

void AdsManagerAdmob::LoadOpenAppAd() {
    if (OpenAppShownInSession || !IsInitialized || RemoveAds || !services_.adverts->NetworkReachable()) {
        // Only the missing network is reported; an advert already shown, removed adverts or a
        // missing initialisation end the launch without an event.
        if (!services_.adverts->NetworkReachable()) Failed(AdKind::AppOpen, platform::kNoNetwork);
        return FinishLaunch();
    }
    Step("app_open");
    if (appOpenAd_) appOpenAd_->Destroy();
    appOpenAd_.reset();
    // The counter is shared by the full-screen kinds, so a number is not used twice. A retry takes
    // a new one, which makes an answer to the first try stale.
    const uint64_t request = appOpenRequest_ = ++requests_;
    Requested(AdKind::AppOpen);
    Ref<AdsManagerAdmob> self = this;
    services_.adverts->Load(
        AdKind::AppOpen, AppOpenUnitId, [self, request](AdvertPtr ad, const std::string& error) {
            // launchDone_ is tested as well because a timeout leaves the number unchanged; without
            // it a late advert could cover the game after the launch has ended.
            if (!self || request != self->appOpenRequest_ || self->launchDone_) {
                if (ad) ad->Destroy();
                return;
            }
            if (!ad) {
                Failed(AdKind::AppOpen, error);
                return self->FinishLaunch();
            }
            self->appOpenAd_ = ad;
            ad->OnOpened = [self] {
                if (!self) return;
                if (self->LoaderText) self->LoaderText->gameObject()->SetActive(false);
                self->isOpenAppShowingAd = true;
                Shown(AdKind::AppOpen);
            };
            // The common end of closing and failing to show. An empty text means a normal close,
            // which is why an empty error is replaced by "show failed" before it gets here.
            auto over = [self](const std::string& failure) {
                if (!self) return;
                if (self->appOpenAd_) self->appOpenAd_->Destroy();
                self->appOpenAd_.reset();
                self->isOpenAppShowingAd = false;
                if (failure.empty())
                    Closed(AdKind::AppOpen);
                else
                    Failed(AdKind::AppOpen, failure);
                self->FinishLaunch();
            };
            ad->OnClosed = [over] { over(""); };
            ad->OnFailedToShow = [over](const std::string& e) { over(e.empty() ? "show failed" : e); };
            self->StartRoutine(self->ShowAfterFrame(ad, request));
        });
    StartRoutine(OpenAppWatchdog(request));
}

// Waits in real time, then ends the launch if the advert has not arrived. An advert that is on
// screen or ready to show is left to its own callbacks.
Routine AdsManagerAdmob::OpenAppWatchdog(uint64_t request) {
    co_await WaitForSecondsRealtime(FaileToLoadTimeout);
    if (request != appOpenRequest_ || launchDone_ || isOpenAppShowingAd) co_return;
    if (appOpenAd_ && appOpenAd_->CanShow()) co_return;
    if (appOpenAd_) appOpenAd_->Destroy();
    appOpenAd_.reset();
    Failed(AdKind::AppOpen, "timeout");
    FinishLaunch();
}

// Several branches can reach this more than once. The panel is hidden each time, but the "done"
// step and OnOpenAppDone run only on the first call.
void AdsManagerAdmob::FinishLaunch() {
    HideLoadingPanel();
    if (launchDone_) return;
    launchDone_ = true;
    Step("done");
    if (OnOpenAppDone) OnOpenAppDone();
}

// ---- showing ----

void AdsManagerAdmob::BlackOut() {
    // Makes the panel a plain black cover. It does not activate the panel: ShowLoadingPanel must
    // have done so before, and its next call undoes the changes made here.
    if (!LoadingPanel) return;
    LoadingPanel->sprite = nullptr;
    LoadingPanel->color = {0, 0, 0, 1};
    for (Transform* child : LoadingPanel->transform()->children())
        child->gameObject()->SetActive(false);
}

bool AdsManagerAdmob::MayShow(const AdvertPtr& ad) const {
    if (!IsInitialized || RemoveAds || !services_.adverts->NetworkReachable() || !ad || !ad->CanShow())
        return false;
    // A second app-open advert is refused while one is on screen; the other kinds have no such
    // test here.
    return ad->kind() != AdKind::AppOpen || !isOpenAppShowingAd;
}

// The advert and its number are taken by value because the routine goes on after its caller has
// returned.
Routine AdsManagerAdmob::ShowAfterFrame(AdvertPtr ad, uint64_t request) {
    const AdKind kind = ad->kind();
    // Ends the request in the way its kind needs. The number and state tests keep a replaced or
    // finished request from failing the one that came after it.
    auto cannotShow = [this, kind, request] {
        if (kind == AdKind::AppOpen) {
            FinishLaunch();
        } else if (kind == AdKind::Interstitial) {
            if (request == interstitialRequest_ && interstitialState_ == Pending::Waiting)
                InterstitialFailed("cannot show");
        } else if (request == rewardedRequest_ && rewardedState_ == Pending::Waiting) {
            RewardedOutcome(false, "cannot show");
        }
    };
    if (!MayShow(ad)) {
        cannotShow();
        co_return;
    }
    BlackOut();
    // Lets the black panel be drawn before the advert opens. The conditions are tested again
    // afterwards, since the network or the advert may have changed meanwhile.
    co_await WaitForEndOfFrame();
    if (!MayShow(ad)) {
        cannotShow();
        co_return;
    }
    if (kind == AdKind::Interstitial) {
        // A newer request may have come in during the wait; the old one must not be counted or
        // change its state.
        if (request != interstitialRequest_) co_return;
        // Counted before Show, so an advert that then fails to show still uses up one of the
        // session's limit.
        ++interstitialShown;
        // Leaving Waiting tells the watchdog to stand down, however long the advert stays open.
        interstitialState_ = Pending::Showing;
    } else if (kind == AdKind::Rewarded) {
        if (request != rewardedRequest_) co_return;
        ++rewardedShownCount;
        rewardedState_ = Pending::Showing;
    }
    ad->Show();
}

// ---- interstitials ----

void AdsManagerAdmob::ShowInterstitial(std::function<void()> OnClosed, float delay) {
    // A caller still waiting on an earlier request is let go first.
    if (_OnInterstitialClosed) {
        if (interstitialAd_) interstitialAd_->Destroy();
        interstitialAd_.reset();
        Failed(AdKind::Interstitial, "replaced");
        // Runs the old callback, so it must come before the new one is stored below; otherwise the
        // earlier caller would never be answered.
        CloseInterstitial();
    }
    _OnInterstitialClosed = std::move(OnClosed);
    DelayAfterInterstitial = delay;
    // From here on, callbacks and watchdogs of earlier interstitials find a number that is not
    // theirs.
    interstitialRequest_ = ++requests_;
    interstitialState_ = Pending::Waiting;
    Requested(AdKind::Interstitial);
    // The first match gives the reason: with 3 shown and a limit of 3 it is "limit", even when the
    // network is also gone. A limit of 0 refuses each request.
    const char* refusal = interstitialShown >= InterstitialPerSession ? "limit"
                          : InterstitialSkip                          ? "skipped"
                          : RemoveAds                                 ? "removed"
                          : !services_.adverts->NetworkReachable()    ? platform::kNoNetwork
                                                                      : nullptr;
    if (refusal) {
        HideLoadingPanel();
        Failed(AdKind::Interstitial, refusal);
        // A refusal still runs the callback, so a caller can put the next step of the game in it
        // without knowing whether an advert was shown.
        return CloseInterstitial();
    }
    if (!LoadingPanel) {
        // The panel is what keeps the player from playing under an advert; without it there is
        // no advert, but the caller must still go on.
        Log::Warning("Interstitial requested without a loading panel; going on without an advert");
        Failed(AdKind::Interstitial, "no loading panel");
        return CloseInterstitial();
    }
    ShowLoadingPanel();
    // Late enough in the session, and if not asked before, the request is spent on the review
    // prompt; the caller is answered when that ends.
    if (Time::realtimeSinceStartup() > kReviewAfter && prefs::kReview.Get() != 1) return RunReview();
    LoadInterstitial();
}

void AdsManagerAdmob::CloseInterstitial() {
    interstitialState_ = Pending::None;
    // The member is emptied before the call, so a callback that asks for another interstitial is
    // not mistaken for a caller still waiting, and its new callback is not wiped afterwards.
    auto callback = std::exchange(_OnInterstitialClosed, nullptr);
    if (callback) callback();
}

// Releases the advert and hides the panel before the callback runs, so that a callback may start a
// new request and show the panel again.
void AdsManagerAdmob::InterstitialFailed(const std::string& reason) {
    if (interstitialAd_) interstitialAd_->Destroy();
    interstitialAd_.reset();
    HideLoadingPanel();
    Failed(AdKind::Interstitial, reason);
    CloseInterstitial();
}

void AdsManagerAdmob::LoadInterstitial() {
    // ShowInterstitial does not test for initialisation, so a request made too early during the
    // launch is turned away here.
    if (!IsInitialized || RemoveAds || !services_.adverts->NetworkReachable())
        return InterstitialFailed(IsInitialized ? platform::kNoNetwork : "not initialised");
    if (interstitialAd_) interstitialAd_->Destroy();
    interstitialAd_.reset();
    ShowLoadingPanel();
    const uint64_t request = interstitialRequest_;
    Ref<AdsManagerAdmob> self = this;
    services_.adverts->Load(AdKind::Interstitial, InterstitialUnitId,
                            [self, request](AdvertPtr ad, const std::string& error) {
                                // The number alone is not enough: after a timeout it is still the
                                // current one, but the state has gone back to None.
                                if (!self || request != self->interstitialRequest_ ||
                                    self->interstitialState_ != Pending::Waiting) {
                                    if (ad) ad->Destroy();
                                    return;
                                }
                                if (!ad || !ad->CanShow()) {
                                    // Stored even when it is empty or cannot show, so that
                                    // InterstitialFailed destroys it along with the rest.
                                    self->interstitialAd_ = ad;
                                    return self->InterstitialFailed(ad ? "cannot show" : error);
                                }
                                self->interstitialAd_ = ad;
                                ad->OnOpened = [] { Shown(AdKind::Interstitial); };
                                ad->OnClosed = [self, request] {
                                    if (!self || request != self->interstitialRequest_) return;
                                    Closed(AdKind::Interstitial);
                                    // The black panel stays for the caller's delay while the
                                    // callback runs at once below, so what the callback changes
                                    // starts under cover.
                                    self->StartRoutine(self->HidePanelAfter(self->DelayAfterInterstitial));
                                    if (self->interstitialAd_) self->interstitialAd_->Destroy();
                                    self->interstitialAd_.reset();
                                    self->CloseInterstitial();
                                };
                                ad->OnFailedToShow = [self, request](const std::string& e) {
                                    if (self && request == self->interstitialRequest_)
                                        self->InterstitialFailed(e);
                                };
                                self->StartRoutine(self->ShowAfterFrame(ad, request));
                            });
    StartRoutine(InterstitialWatchdog(request));
}

Routine AdsManagerAdmob::HidePanelAfter(float seconds) {
    // Real seconds: the pause's time scale must not keep the black panel up for days.
    co_await WaitForSecondsRealtime(seconds);
    HideLoadingPanel();
}

Routine AdsManagerAdmob::InterstitialWatchdog(uint64_t request) {
    co_await WaitForSecondsRealtime(FaileToLoadTimeout);
    // A request that is showing, closed or replaced is no longer this watchdog's concern.
    if (request != interstitialRequest_ || interstitialState_ != Pending::Waiting) co_return;
    if (interstitialAd_ && interstitialAd_->CanShow()) co_return;
    if (!LoadingPanel || !LoadingPanel->gameObject()->activeSelf()) co_return;
    InterstitialFailed("timeout");
}

void AdsManagerAdmob::RunReview() {
    // Saved before the prompt opens, so the player is not asked again even if the game is closed
    // during it or the request fails.
    prefs::kReview.Set(1);
    PreferencesStore::Save();
    GameEvents::Emit("review");
    Ref<AdsManagerAdmob> self = this;
    // The handler runs after a normal end and after an exception, so the caller of
    // ShowInterstitial is released in both cases.
    StartGuardedRoutine(ReviewRoutine(), [self](const std::optional<std::string>& error) {
        if (!self) return;
        if (error) Log::Error("Review: " + *error);
        self->HideLoadingPanel();
        self->CloseInterstitial();
    });
}

Routine AdsManagerAdmob::ReviewRoutine() {
    struct Flow {
        bool requested = false, over = false;
        std::string error;
    };
    // Shared with the callbacks, which may outlive the routine.
    auto flow = std::make_shared<Flow>();
    auto review = services_.review;
    review->RequestReviewFlow([flow](const std::string* e) {
        if (e) flow->error = *e;
        flow->requested = true;
    });
    while (!flow->requested)
        co_await NextFrame();
    // Ends without throwing, so RunReview answers the waiting caller just as it does after a
    // finished prompt.
    if (!flow->error.empty()) co_return;
    HideLoadingPanel();  // the prompt is a panel of its own
    review->LaunchReviewFlow([flow] { flow->over = true; });
    while (!flow->over)
        co_await NextFrame();
}

// ---- rewarded ----

void AdsManagerAdmob::ShowRewarded(std::function<void()> OnFailed, std::function<void()> OnRewarded) {
    // Either callback marks a caller still waiting. RewardedOutcome tells it of the failure before
    // the new callbacks take its place.
    if (_OnRewarded || _OnRewardedFailed) {
        if (rewardedAd_) rewardedAd_->Destroy();
        rewardedAd_.reset();
        RewardedOutcome(false, "replaced");
    }
    _OnRewardedFailed = std::move(OnFailed);
    _OnRewarded = std::move(OnRewarded);
    // A reward left over from the previous advert would hide that this one was closed early.
    rewardEarned_ = false;
    const uint64_t request = rewardedRequest_ = ++requests_;
    rewardedState_ = Pending::Waiting;
    Requested(AdKind::Rewarded);
    // Unlike an interstitial, a request before initialisation is refused here. A refusal runs
    // OnFailed before this method returns.
    if (rewardedShownCount >= RewardedPerSession || RemoveAds || !services_.adverts->NetworkReachable() ||
        !IsInitialized) {
        const char* why = rewardedShownCount >= RewardedPerSession ? "limit"
                          : RemoveAds                              ? "removed"
                          : !services_.adverts->NetworkReachable() ? platform::kNoNetwork
                                                                   : "not initialised";
        return RewardedOutcome(false, why);
    }
    if (rewardedAd_) rewardedAd_->Destroy();
    rewardedAd_.reset();
    ShowLoadingPanel();
    Ref<AdsManagerAdmob> self = this;
    services_.adverts->Load(
        AdKind::Rewarded, RewardedUnitId, [self, request](AdvertPtr ad, const std::string& error) {
            if (!self || request != self->rewardedRequest_ || self->rewardedState_ != Pending::Waiting) {
                if (ad) ad->Destroy();
                return;
            }
            if (!ad) return self->RewardedOutcome(false, error);
            self->rewardedAd_ = ad;
            ad->OnOpened = [self] {
                if (self && self->LoaderText) self->LoaderText->gameObject()->SetActive(false);
                Shown(AdKind::Rewarded);
            };
            ad->OnReward = [self, request](double amount) {
                if (!self || request != self->rewardedRequest_) return;
                self->rewardEarned_ = true;
                // The reward is given while the advert is still open, not on closing. An amount of
                // 0 counts as a failure, yet rewardEarned_ is set, so OnClosed does not report
                // "closed early" on top of it.
                self->RewardedOutcome(amount > 0, amount > 0 ? "" : "no reward");
            };
            ad->OnClosed = [self, request] {
                if (!self || request != self->rewardedRequest_) return;
                Closed(AdKind::Rewarded);
                if (self->rewardedAd_) self->rewardedAd_->Destroy();
                self->rewardedAd_.reset();
                // Closed before the reward: the caller hears of it, and the panel goes.
                if (!self->rewardEarned_) self->RewardedOutcome(false, "closed early");
            };
            ad->OnFailedToShow = [self, request](const std::string& e) {
                if (!self || request != self->rewardedRequest_) return;
                if (self->rewardedAd_) self->rewardedAd_->Destroy();
                self->rewardedAd_.reset();
                self->RewardedOutcome(false, e.empty() ? "show failed" : e);
            };
            self->StartRoutine(self->ShowAfterFrame(ad, request));
        });
    StartRoutine(RewardedWatchdog(request));
}

// Runs at most one of the two callbacks. Both are emptied first, so a second outcome for the same
// request finds none, and a callback may ask for a new advert. With an empty reason no event is
// sent, but OnFailed still runs.
void AdsManagerAdmob::RewardedOutcome(bool rewarded, const std::string& reason) {
    HideLoadingPanel();
    rewardedState_ = Pending::None;
    auto onRewarded = std::exchange(_OnRewarded, nullptr);
    auto onFailed = std::exchange(_OnRewardedFailed, nullptr);
    if (!rewarded) {
        if (!reason.empty()) Failed(AdKind::Rewarded, reason);
        // Only a failure releases the advert here; after a reward it is still on screen, and
        // OnClosed releases it.
        if (rewardedAd_) {
            rewardedAd_->Destroy();
            rewardedAd_.reset();
        }
    }
    if (rewarded && onRewarded) onRewarded();
    if (!rewarded && onFailed) onFailed();
}

// Works like the interstitial watchdog, but acts whether or not the loading panel is up.
Routine AdsManagerAdmob::RewardedWatchdog(uint64_t request) {
    co_await WaitForSecondsRealtime(FaileToLoadTimeout);
    if (request != rewardedRequest_ || rewardedState_ != Pending::Waiting) co_return;
    if (rewardedAd_ && rewardedAd_->CanShow()) co_return;
    RewardedOutcome(false, "timeout");
}

// ---- banner and privacy options (offered; the game calls neither) ----

void AdsManagerAdmob::ShowAdaptiveBanner(RectTransform* container, std::function<void(bool)> done) {
    // Captures by reference, so it is good only until this method returns; the load callback below
    // keeps its own copy of `done`.
    auto answer = [&](bool ok) {
        if (done) done(ok);
    };
    if (bannerShown >= BannerPerSession || !IsInitialized || RemoveAds ||
        !services_.adverts->NetworkReachable() || !container ||
        Application::platform != RuntimePlatform::Android)
        return answer(false);
    UIRect box = container->WorldBox();
    float density = Screen::dpi / 160.0f;
    // Keeps the division from enlarging the box on a low or zero dpi.
    if (density < 1) density = 1;
    // Converts pixels to density units and measures y from the opposite edge. At 480 dpi the
    // density is 3; on a screen 2400 high, a box at x 90, y 60, 960 wide and 150 high becomes x
    // 30, y 730, width 320, height 50.
    platform::BannerPlace place{box.x / density, (float(Screen::height) - box.y - box.height) / density,
                                box.width / density, box.height / density};
    // One banner at a time: the old one goes before the new one is requested, even if the new load
    // then fails.
    HideAdaptiveBanner();
    Requested(AdKind::Banner);
    Ref<AdsManagerAdmob> self = this;
    services_.adverts->Load(
        AdKind::Banner, BannerUnitId,
        [self, done](AdvertPtr ad, const std::string& error) {
            if (!self || !ad) {
                if (!error.empty()) Failed(AdKind::Banner, error);
                if (done) done(false);
                return;
            }
            self->bannerAd_ = ad;
            ad->Show();
            // Only banners that were shown count towards the session limit; failed loads do not.
            ++self->bannerShown;
            Shown(AdKind::Banner);
            if (done) done(true);
        },
        place);
}

void AdsManagerAdmob::HideAdaptiveBanner() {
    if (!bannerAd_) return;
    bannerAd_->Hide();
    bannerAd_->Destroy();
    bannerAd_.reset();
}

void AdsManagerAdmob::ShowPrivacyOptions(std::function<void()> done) {
    Log::Info("Showing privacy options form.");
    auto consent = services_.consent;
    Ref<AdsManagerAdmob> self = this;
    consent->ShowPrivacyOptionsForm([self, consent, done](const std::string* error) {
        if (error) Log::Error(std::string("Error showing privacy options form with error: ") + *error);
        GameEvents::Emit("consent", {{"status", consent->Status()}});
        // The choice may have changed in the form, so it is passed on for later requests. This and
        // `done` also run after an error, when the status may simply be the old one.
        if (self) self->services_.adverts->SetNonPersonalised(!consent->Personalised());
        if (done) done();
    });
}

void AdsManagerAdmob::SetupConsentPrivacyButton(Button* button) {
    if (!button) return;
    const bool offered = services_.consent->PrivacyOptionsRequired();
    button->SetInteractable(offered);
    button->gameObject()->SetActive(offered);
    // This method runs again after each visit to the form. Without the removal, listeners would
    // pile up and one click would open the form twice, then three times.
    button->onClick.RemoveAllListeners();
    Ref<Button> b = button;
    Ref<AdsManagerAdmob> self = this;
    button->onClick.AddListener([b, self] {
        if (!self) return;
        // Wired again afterwards rather than left dead: the player may change the answer again.
        self->ShowPrivacyOptions([b, self] {
            if (self && b) self->SetupConsentPrivacyButton(b.get());
        });
    });
}

// ---- loading panel ----

void AdsManagerAdmob::ShowLoadingPanel() {
    // Undoes BlackOut: sprite, colour and children come back. That includes the loader text if it
    // is a child, so a caller who wants it hidden must do so afterwards.
    if (!LoadingPanel) return;
    LoadingPanel->sprite = loaderSprite;
    LoadingPanel->color = {1, 1, 1, 1};
    GameObject* panel = LoadingPanel->gameObject();
    for (Transform* child : panel->transform()->children())
        child->gameObject()->SetActive(true);
    panel->SetActive(true);
    if (LoaderText) LoaderText->text = kLoadingAds;
    panel->transform()->SetLocalScale({1, 1, 1});
    // Comes after the text and children have changed, so the layout is computed from their final
    // state.
    if (auto* rect = panel->GetComponent<RectTransform>()) LayoutRebuilder::ForceRebuildLayoutImmediate(rect);
}

void AdsManagerAdmob::HideLoadingPanel() {
    // Only deactivates the panel; a black look left by BlackOut stays until the next
    // ShowLoadingPanel.
    if (LoadingPanel) LoadingPanel->gameObject()->SetActive(false);
}

}  // namespace us
