/*
 * Holds the user's advertising-consent answer and derives from it whether a form is due, whether
 * adverts may be requested and whether they may use the profile. In both services a successful
 * RequestInfoUpdate has to come first: until it sets known_, no form counts as required and no
 * adverts may be requested. The form then changes answer_, which the query methods read afresh on
 * each call. Completions go through Reply to the ServiceQueue. The desktop service also keeps the
 * answer in a JSON file, which it reads once, on construction.
 */
#include "platform/services/Consent.h"

#include <nlohmann/json.hpp>

#include "engine/core/Files.h"
#include "engine/core/Log.h"

namespace us::platform {
namespace {

// Copies the error into the posted closure, because the caller's string may be gone when the queue
// runs it. `failed` is kept apart from the text, so an empty message still counts as an error. The
// pointer handed to `done` is valid only during that call.
void Reply(ServiceDone done, const std::string* error = nullptr) {
    if (!done) return;
    std::string text = error ? *error : "";
    bool failed = error != nullptr;
    ServiceQueue::Post([done, text, failed] { done(failed ? &text : nullptr); });
}

void Fail(ServiceDone done, const std::string& why) {
    Reply(std::move(done), &why);
}

}  // namespace

// ---- desktop ----

LocalConsent::LocalConsent(std::string file, ConsentScreen screen, bool offline, bool askAgain)
    : file_(std::move(file)), screen_(std::move(screen)), offline_(offline) {
    // The file itself stays as it is until a new answer overwrites it.
    if (askAgain) return;
    std::string text, why;
    Files::ReadResult read = Files::Read(file_, text, &why);
    if (read == Files::ReadResult::Missing) return;
    if (read != Files::ReadResult::Read) {
        Log::Warning("Consent answer in " + file_ + " cannot be read (" + why + "); asking again");
        return;
    }
    try {
        std::string a = nlohmann::json::parse(text).at("answer").get<std::string>();
        // Any other string leaves answer_ empty without a warning, so the form is due again.
        if (a == "accepted" || a == "refused") answer_ = a;
    } catch (const std::exception& e) {
        // Asking again is the safe answer to a broken file.
        Log::Warning("Consent answer in " + file_ + " is unreadable (" + e.what() + "); asking again");
    }
}

void LocalConsent::RequestInfoUpdate(const ConsentRequest& request, ServiceDone done) {
    // known_ stays false here, so even a stored "accepted" gives the status "unknown" and
    // CanRequestAds() false.
    if (offline_) return Fail(std::move(done), kNoNetwork);
    known_ = true;
    underAge_ = request.tagForUnderAgeOfConsent;
    Reply(std::move(done));
}

bool LocalConsent::FormRequired() const {
    return known_ && !underAge_ && answer_.empty();
}

bool LocalConsent::CanRequestAds() const {
    return known_ && (underAge_ || !answer_.empty());
}

// Does not look at known_: a stored "accepted" makes this true before the refresh, so it does not
// by itself permit a request.
bool LocalConsent::Personalised() const {
    return !underAge_ && answer_ == "accepted";
}

std::string LocalConsent::Status() const {
    if (!known_) return "unknown";
    if (underAge_) return "under_age";
    return answer_.empty() ? "required" : answer_;
}

void LocalConsent::Store(bool personalised) {
    answer_ = personalised ? "accepted" : "refused";
    if (!Files::WriteAside(file_, nlohmann::json{{"answer", answer_}}.dump()))
        Log::Error("Consent answer could not be written to " + file_ + "; it holds for this run only");
}

void LocalConsent::ShowForm(ServiceDone done) {
    if (!screen_) return Fail(std::move(done), "no consent form");
    // The closure keeps `this`, so the service must outlive the open form. The answer is stored
    // before the reply is posted, so `done` already sees the new status.
    screen_([this, done](bool personalised) {
        Store(personalised);
        Reply(done);
    });
}

void LocalConsent::LoadAndShowFormIfRequired(ServiceDone done) {
    if (!FormRequired()) return Reply(std::move(done));
    ShowForm(std::move(done));
}

// Skips the FormRequired() test, since its purpose is to change an answer that already exists.
void LocalConsent::ShowPrivacyOptionsForm(ServiceDone done) {
    if (offline_) return Fail(std::move(done), kNoNetwork);
    ShowForm(std::move(done));
}

// ---- scripted ----

void ScriptedConsent::RequestInfoUpdate(const ConsentRequest& request, ServiceDone done) {
    ++requests;
    lastRequest = request;
    if (mode == Mode::InfoError) return Fail(std::move(done), kNoNetwork);
    known_ = true;
    if (mode == Mode::Obtained) answer_ = "accepted";
    Reply(std::move(done));
}

bool ScriptedConsent::FormRequired() const {
    return known_ && !lastRequest.tagForUnderAgeOfConsent && answer_.empty();
}

bool ScriptedConsent::CanRequestAds() const {
    return known_ && (lastRequest.tagForUnderAgeOfConsent || !answer_.empty());
}

bool ScriptedConsent::Personalised() const {
    return !lastRequest.tagForUnderAgeOfConsent && answer_ == "accepted";
}

std::string ScriptedConsent::Status() const {
    if (!known_) return "unknown";
    if (lastRequest.tagForUnderAgeOfConsent) return "under_age";
    return answer_.empty() ? "required" : answer_;
}

// The other modes leave answer_ alone: under Required `done` reports success, yet the form remains
// due and adverts stay barred.
void ScriptedConsent::Finish(ServiceDone done) {
    if (mode == Mode::Accept) answer_ = "accepted";
    if (mode == Mode::Refuse) answer_ = "refused";
    Reply(std::move(done));
}

void ScriptedConsent::LoadAndShowFormIfRequired(ServiceDone done) {
    if (!FormRequired()) return Reply(std::move(done));
    // Counted before the failure and hold cases, so a form that fails to load is included.
    ++forms;
    if (mode == Mode::FormError) return Fail(std::move(done), "form unavailable");
    if (holdForm) {
        held_ = std::move(done);
        return;
    }
    Finish(std::move(done));
}

void ScriptedConsent::ShowPrivacyOptionsForm(ServiceDone done) {
    ++forms;
    Finish(std::move(done));
}

void ScriptedConsent::Answer(bool personalised) {
    if (!held_) return;
    answer_ = personalised ? "accepted" : "refused";
    Reply(std::move(held_));
    // A moved-from std::function has an unspecified state; the reset makes FormShowing() false and
    // a second Answer() do nothing.
    held_ = nullptr;
}

}  // namespace us::platform
