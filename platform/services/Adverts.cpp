/*
 * Provides two advert sources that need no real network: one shows adverts through a screen
 * callback, the other follows a script and logs the calls it gets. Load results and advert events
 * go through ServiceQueue::Post instead of being called directly. An advert shares a flag with its
 * queued events; Destroy clears it, and an event that runs later finds it false and does nothing.
 */
#include "platform/services/Adverts.h"

#include <algorithm>

namespace us::platform {

// These names also end the entries in ScriptedAdverts::calls, such as "load app_open", so changing
// one changes what Count has to be asked for.
const char* AdKindName(AdKind kind) {
    switch (kind) {
        case AdKind::AppOpen:
            return "app_open";
        case AdKind::Interstitial:
            return "interstitial";
        case AdKind::Rewarded:
            return "rewarded";
        case AdKind::Banner:
            break;
    }
    return "banner";
}

namespace {

// Posts an advert event unless the advert was destroyed first.
template <class F>
void PostEvent(const std::shared_ptr<bool>& alive, F event) {
    ServiceQueue::Post([alive, event = std::move(event)] {
        if (*alive) event();
    });
}

class LocalAdvert final : public Advert, public std::enable_shared_from_this<LocalAdvert> {
public:
    LocalAdvert(AdKind kind, AdScreen screen, bool nonPersonalised)
        : Advert(kind), screen_(std::move(screen)), nonPersonalised_(nonPersonalised) {}
    bool CanShow() const override { return *alive_ && !shown_; }
    void Show() override {
        // Only a second show reports a failure. After Destroy the event is still posted, but the
        // cleared flag drops it.
        if (!CanShow()) {
            auto self = shared_from_this();
            PostEvent(alive_, [self] {
                if (self->OnFailedToShow) self->OnFailedToShow("advert already shown");
            });
            return;
        }
        shown_ = true;
        // Counts as shown, yet raises neither OnOpened nor OnClosed.
        if (kind() == AdKind::Banner || !screen_) return;  // a banner needs no screen of its own
        // The screen may keep these callbacks for a long time, so they hold the advert weakly and
        // do not extend its life. If it has gone by then, the event is skipped.
        std::weak_ptr<LocalAdvert> weak = shared_from_this();
        auto alive = alive_;
        AdScreenEvents events;
        events.opened = [weak, alive] {
            PostEvent(alive, [weak] {
                if (auto self = weak.lock(); self && self->OnOpened) self->OnOpened();
            });
        };
        events.closed = [weak, alive](bool completed) {
            PostEvent(alive, [weak, completed] {
                auto self = weak.lock();
                if (!self) return;
                // The reward comes before the close, so a handler for OnClosed already knows
                // whether it was earned. An advert that was not completed only closes.
                if (completed && self->kind() == AdKind::Rewarded && self->OnReward) self->OnReward(1.0);
                if (self->OnClosed) self->OnClosed();
            });
        };
        screen_(kind(), nonPersonalised_, std::move(events));
    }
    void Destroy() override { *alive_ = false; }

private:
    AdScreen screen_;
    bool nonPersonalised_;
    bool shown_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

}  // namespace

void LocalAdverts::Initialize(std::function<void()> done) {
    ServiceQueue::Post(std::move(done));
}

void LocalAdverts::Load(AdKind kind, const std::string&, AdLoaded done, BannerPlace) {
    if (!done) return;
    if (offline_) {
        // Failure is a null advert with a reason; success below is an advert with an empty reason.
        ServiceQueue::Post([done] { done(nullptr, kNoNetwork); });
        return;
    }
    auto advert = std::make_shared<LocalAdvert>(kind, screen_, NonPersonalised());
    ServiceQueue::Post([done, advert] { done(advert, ""); });
}

// ---- scripted ----

class ScriptedAdvert final : public Advert, public std::enable_shared_from_this<ScriptedAdvert> {
public:
    ScriptedAdvert(AdKind kind, ScriptedAdverts& network, bool showFails)
        : Advert(kind), network_(network), showFails_(showFails) {}
    bool CanShow() const override { return *alive_ && !shown_; }
    void Show() override {
        // Logged before the checks, so failed attempts count as well.
        network_.calls.push_back(std::string("show ") + AdKindName(kind()));
        auto self = shared_from_this();
        // A failing advert never becomes shown, so CanShow stays true and each further Show fails
        // again.
        if (showFails_ || shown_) {
            PostEvent(alive_, [self] {
                if (self->OnFailedToShow) self->OnFailedToShow("show failed");
            });
            return;
        }
        shown_ = true;
        if (kind() == AdKind::Banner) return;
        network_.showing_ = self;
        PostEvent(alive_, [self] {
            if (self->OnOpened) self->OnOpened();
        });
        // The opened event is posted above, ahead of the reward and close events. With holdOpen
        // set, the advert stays open until CloseShowing.
        if (!network_.holdOpen) Close(true);
    }
    void Destroy() override {
        // Logged only the first time, since the flag is false afterwards.
        if (*alive_) network_.calls.push_back(std::string("destroy ") + AdKindName(kind()));
        *alive_ = false;
    }
    void Close(bool watched) {
        auto self = shared_from_this();
        // Read now, so a later change to rewardAmount does not affect a close already queued.
        double amount = network_.rewardAmount;
        PostEvent(alive_, [self, watched, amount] {
            if (watched && self->kind() == AdKind::Rewarded && self->OnReward) self->OnReward(amount);
            if (self->OnClosed) self->OnClosed();
        });
    }

private:
    ScriptedAdverts& network_;
    bool showFails_;
    bool shown_ = false;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);
};

// Uses up the script from the front, then keeps giving the standing answer. With a script of
// NoFill and Delay, the first load fails, the second comes late and the third gets answer.
ScriptedAdverts::Answer ScriptedAdverts::Next() {
    if (script.empty()) return answer;
    Answer a = script.front();
    script.erase(script.begin());
    return a;
}

void ScriptedAdverts::Initialize(std::function<void()> done) {
    calls.push_back("init");
    ServiceQueue::Post(std::move(done));
}

// Looks at the standing answer only. An Offline step in the script fails its own load without
// making the network unreachable.
bool ScriptedAdverts::NetworkReachable() const {
    return answer != Answer::Offline;
}

void ScriptedAdverts::Load(AdKind kind, const std::string&, AdLoaded done, BannerPlace) {
    calls.push_back(std::string("load ") + AdKindName(kind));
    // Taken before done is checked, so a load without a callback still uses up a step of the
    // script.
    Answer a = Next();
    if (!done || a == Answer::Never) return;
    if (a == Answer::NoFill || a == Answer::Offline) {
        std::string why = a == Answer::NoFill ? "No fill" : kNoNetwork;
        ServiceQueue::Post([done, why] { done(nullptr, why); });
        return;
    }
    auto advert = std::make_shared<ScriptedAdvert>(kind, *this, a == Answer::ShowFails);
    ServiceQueue::Post([done, advert] { done(advert, ""); }, a == Answer::Delay ? delay : 0);
}

void ScriptedAdverts::CloseShowing(bool watched) {
    // The cast holds because only ScriptedAdvert::Show sets showing_. If the advert has already
    // gone, nothing is posted.
    if (auto ad = std::static_pointer_cast<ScriptedAdvert>(showing_.lock())) ad->Close(watched);
    // A second call does nothing until another advert is shown.
    showing_.reset();
}

// Matches whole entries, so "show" alone does not count "show rewarded".
int ScriptedAdverts::Count(const std::string& call) const {
    return int(std::count(calls.begin(), calls.end(), call));
}

}  // namespace us::platform
