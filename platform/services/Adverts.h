#pragma once
// The advert network: initialise it, load app-open, interstitial, rewarded and banner
// adverts, show and destroy them. Every answer and every event of a shown advert arrives
// through the ServiceQueue, on the main loop. The desktop backend shows a local advert as a
// full-screen panel; the scripted double fills, refuses, delays or never answers on command.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/services/ServiceQueue.h"

namespace us::platform {

enum class AdKind { AppOpen, Interstitial, Rewarded, Banner };
// "app_open", "interstitial", "rewarded", "banner".
const char* AdKindName(AdKind kind);

// Where a banner goes, in density-independent units from the top left; width 0 is the
// screen's width.
struct BannerPlace {
    float x = 0, y = 0, width = 0, height = 50;
};

// One loaded advert. The game sets the events it wants before showing it.
class Advert {
public:
    explicit Advert(AdKind kind) : kind_(kind) {}
    virtual ~Advert() = default;
    AdKind kind() const { return kind_; }
    virtual bool CanShow() const = 0;
    virtual void Show() = 0;
    virtual void Hide() {}
    // Forgets the advert: it sends no event after this.
    virtual void Destroy() = 0;

    std::function<void()> OnOpened;
    std::function<void()> OnClosed;
    std::function<void(const std::string& error)> OnFailedToShow;
    // A rewarded advert watched far enough; the amount the network grants.
    std::function<void(double amount)> OnReward;

private:
    AdKind kind_;
};

using AdvertPtr = std::shared_ptr<Advert>;
// The advert, or null and the network's reason.
using AdLoaded = std::function<void(AdvertPtr advert, const std::string& error)>;

class AdvertService {
public:
    virtual ~AdvertService() = default;
    virtual void Initialize(std::function<void()> done) = 0;
    virtual bool NetworkReachable() const = 0;
    // `done` may never run: a network can swallow a request.
    virtual void Load(AdKind kind, const std::string& unitId, AdLoaded done, BannerPlace place = {}) = 0;
    // Adverts chosen without the user's profile (consent refused, or a user under age).
    void SetNonPersonalised(bool on) { nonPersonalised_ = on; }
    bool NonPersonalised() const { return nonPersonalised_; }

private:
    bool nonPersonalised_ = false;
};

// How the desktop shows a full-screen advert: `opened` at once, `closed` when the player
// closes it, with whether it ran to its end.
struct AdScreenEvents {
    std::function<void()> opened;
    std::function<void(bool completed)> closed;
};
using AdScreen = std::function<void(AdKind kind, bool nonPersonalised, AdScreenEvents events)>;

// The desktop network: every request fills (a local advert), unless offline. A full-screen
// advert is handed to `screen`; a rewarded one pays only when it ran to its end.
class LocalAdverts final : public AdvertService {
public:
    LocalAdverts(AdScreen screen, bool offline) : screen_(std::move(screen)), offline_(offline) {}
    void Initialize(std::function<void()> done) override;
    bool NetworkReachable() const override { return !offline_; }
    void Load(AdKind kind, const std::string& unitId, AdLoaded done, BannerPlace place = {}) override;

private:
    AdScreen screen_;
    bool offline_;
};

// A scripted network for tests and headless runs.
class ScriptedAdverts final : public AdvertService {
public:
    enum class Answer {
        Fill,       // loads on the next frame; shows, then closes on the next
        NoFill,     // the load fails with "No fill"
        Delay,      // loads after `delay` real seconds
        Never,      // the load never answers
        Offline,    // the network is unreachable
        ShowFails,  // loads, but showing fails
    };
    Answer answer = Answer::Fill;
    double delay = 2.0;
    // What a watched rewarded advert grants; 0 is a reward that does not count.
    double rewardAmount = 10;
    // A shown advert stays open until CloseShowing.
    bool holdOpen = false;
    // Answers for the next loads, first to last, before `answer` takes over again.
    std::vector<Answer> script;

    void Initialize(std::function<void()> done) override;
    bool NetworkReachable() const override;
    void Load(AdKind kind, const std::string& unitId, AdLoaded done, BannerPlace place = {}) override;
    // Closes the advert held open; `watched`: a rewarded one first grants its reward.
    void CloseShowing(bool watched = true);

    // "init", "load interstitial", "show rewarded", "destroy app_open", ...
    std::vector<std::string> calls;
    int Count(const std::string& call) const;
    bool ShowingNow() const { return bool(showing_.lock()); }

private:
    friend class ScriptedAdvert;
    Answer Next();
    std::weak_ptr<Advert> showing_;
};

}  // namespace us::platform
