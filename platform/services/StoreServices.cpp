/*
 * Answers update and review requests by posting to ServiceQueue rather than calling back directly,
 * and keeps the one active ServiceSet. Requests that report an error go through Reply or
 * ReplyInfo, where a null error pointer means success. Configure swaps in a whole new set, Get
 * hands out a reference to it, and Reset clears the queue before going back to the offline set.
 */
#include "platform/services/StoreServices.h"

namespace us::platform {
namespace {

void Reply(ServiceDone done, const char* error = nullptr) {
    if (!done) return;
    // The message is copied into the closure, so the pointer passed to `done` is only sure to be
    // valid during that call; keep a copy of the text if it is needed later.
    std::string text = error ? error : "";
    bool failed = error != nullptr;
    ServiceQueue::Post([done, text, failed] { done(failed ? &text : nullptr); });
}

void ReplyInfo(std::function<void(const std::string*, bool)> done, const char* error, bool available) {
    if (!done) return;
    std::string text = error ? error : "";
    bool failed = error != nullptr;
    ServiceQueue::Post([done, text, failed, available] { done(failed ? &text : nullptr, available); });
}

ServiceSet& Current() {
    // Built on first use. References from Get stay bound to this one object, whose members change
    // on Configure or Reset.
    static ServiceSet set = Services::Offline();
    return set;
}

}  // namespace

void LocalUpdates::RequestUpdateInfo(std::function<void(const std::string*, bool)> done) {
    ReplyInfo(std::move(done), offline_ ? kNoNetwork : nullptr, false);
}

void LocalUpdates::StartImmediateUpdate(ServiceDone done) {
    Reply(std::move(done), "no update to install");
}

void LocalReview::RequestReviewFlow(ServiceDone done) {
    Reply(std::move(done), offline_ ? kNoNetwork : (screen_ ? nullptr : "no review screen"));
}

void LocalReview::LaunchReviewFlow(std::function<void()> done) {
    if (!screen_) {
        ServiceQueue::Post(std::move(done));
        return;
    }
    // The screen receives a closure to call on closing, and `done` is posted only then.
    screen_([done] { ServiceQueue::Post(done); });
}

void ScriptedUpdates::RequestUpdateInfo(std::function<void(const std::string*, bool)> done) {
    ++checks;
    ReplyInfo(std::move(done), fails ? kNoNetwork : nullptr, available);
}

void ScriptedUpdates::StartImmediateUpdate(ServiceDone done) {
    ++updates;
    Reply(std::move(done), updateFails ? "update failed" : nullptr);
}

void ScriptedReview::RequestReviewFlow(ServiceDone done) {
    ++requests;
    Reply(std::move(done), requestFails ? kNoNetwork : nullptr);
}

void ScriptedReview::LaunchReviewFlow(std::function<void()> done) {
    ++launches;
    ServiceQueue::Post(std::move(done));
}

ServiceSet Services::Offline() {
    return {std::make_shared<LocalAdverts>(nullptr, true),
            std::make_shared<LocalConsent>("", nullptr, true, true),
            std::make_shared<FileRemoteConfig>("", true), std::make_shared<LocalUpdates>(true),
            std::make_shared<LocalReview>(nullptr, true)};
}

void Services::Configure(ServiceSet set) {
    // Gaps are filled from a fresh offline set, not from the active one: configuring only `review`
    // puts the other four offline.
    ServiceSet offline = Offline();
    if (!set.adverts) set.adverts = offline.adverts;
    if (!set.consent) set.consent = offline.consent;
    if (!set.remote) set.remote = offline.remote;
    if (!set.updates) set.updates = offline.updates;
    if (!set.review) set.review = offline.review;
    Current() = std::move(set);
}

const ServiceSet& Services::Get() {
    return Current();
}

void Services::Reset() {
    ServiceQueue::Clear();
    Current() = Offline();
}

}  // namespace us::platform
