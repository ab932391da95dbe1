#pragma once
// Advertising consent: refresh what the user agreed to, show the consent form when one is
// required, say whether adverts may be requested, and offer the privacy-options form that
// changes the answer. Answers arrive through the ServiceQueue.
#include <functional>
#include <memory>
#include <string>

#include "platform/services/ServiceQueue.h"

namespace us::platform {

struct ConsentRequest {
    // The user is under the age of consent: no form, adverts without the user's profile.
    bool tagForUnderAgeOfConsent = false;
    // Debugging: behave as inside the European Economic Area for this test device.
    bool debugGeographyEea = false;
    std::string testDeviceHash;
};

class ConsentService {
public:
    virtual ~ConsentService() = default;
    virtual void RequestInfoUpdate(const ConsentRequest& request, ServiceDone done) = 0;
    // A form must be answered before adverts may be requested.
    virtual bool FormRequired() const = 0;
    // `done` runs when the form is dismissed (at once when none is required).
    virtual void LoadAndShowFormIfRequired(ServiceDone done) = 0;
    virtual bool CanRequestAds() const = 0;
    // Adverts may use the user's profile.
    virtual bool Personalised() const = 0;
    virtual bool PrivacyOptionsRequired() const = 0;
    virtual void ShowPrivacyOptionsForm(ServiceDone done) = 0;
    // "unknown", "required", "accepted", "refused", "under_age".
    virtual std::string Status() const = 0;
};

// The desktop's form: `answered(true)` for personalised adverts, `answered(false)` for
// adverts without the user's profile.
using ConsentScreen = std::function<void(std::function<void(bool personalised)> answered)>;

// The desktop service: the answer is kept in a JSON file; the first launch asks through
// `screen`. Offline, refreshing the information fails as it does without a network.
class LocalConsent final : public ConsentService {
public:
    // `askAgain`: forget the stored answer, so the form shows.
    LocalConsent(std::string file, ConsentScreen screen, bool offline, bool askAgain = false);
    void RequestInfoUpdate(const ConsentRequest& request, ServiceDone done) override;
    bool FormRequired() const override;
    void LoadAndShowFormIfRequired(ServiceDone done) override;
    bool CanRequestAds() const override;
    bool Personalised() const override;
    bool PrivacyOptionsRequired() const override { return !offline_; }
    void ShowPrivacyOptionsForm(ServiceDone done) override;
    std::string Status() const override;

private:
    void ShowForm(ServiceDone done);
    void Store(bool personalised);
    std::string file_;
    ConsentScreen screen_;
    bool offline_;
    bool known_ = false;  // the information was refreshed
    bool underAge_ = false;
    std::string answer_;  // "", "accepted", "refused"
};

// A scripted service for tests and headless runs.
class ScriptedConsent final : public ConsentService {
public:
    enum class Mode {
        Accept,     // a form is required; it is answered for personalised adverts
        Refuse,     // a form is required; it is answered for adverts without a profile
        Required,   // a form is required; it is dismissed unanswered
        Obtained,   // answered before (personalised); no form
        InfoError,  // refreshing the information fails
        FormError,  // the form fails to load
    };
    Mode mode = Mode::Accept;
    // The form waits for Answer() instead of answering on the next frame.
    bool holdForm = false;

    void RequestInfoUpdate(const ConsentRequest& request, ServiceDone done) override;
    bool FormRequired() const override;
    void LoadAndShowFormIfRequired(ServiceDone done) override;
    bool CanRequestAds() const override;
    bool Personalised() const override;
    bool PrivacyOptionsRequired() const override { return true; }
    void ShowPrivacyOptionsForm(ServiceDone done) override;
    std::string Status() const override;
    // Answers the form held open: true personalised, false refused.
    void Answer(bool personalised);

    ConsentRequest lastRequest;
    int requests = 0, forms = 0;
    bool FormShowing() const { return bool(held_); }

private:
    void Finish(ServiceDone done);
    bool known_ = false;
    std::string answer_;
    ServiceDone held_;
};

}  // namespace us::platform
