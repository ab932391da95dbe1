#pragma once
// The store-side services around adverts: the app update check and the in-app review; and
// the one place the game finds the active set of outside services (adverts, consent, remote
// tuning, updates, review), chosen once by the app or a test.
#include <functional>
#include <memory>
#include <string>

#include "platform/services/Adverts.h"
#include "platform/services/Consent.h"
#include "platform/services/RemoteConfig.h"
#include "platform/services/ServiceQueue.h"

namespace us::platform {

class UpdateService {
public:
    virtual ~UpdateService() = default;
    // `done(error, available)`.
    virtual void RequestUpdateInfo(std::function<void(const std::string* error, bool available)> done) = 0;
    virtual void StartImmediateUpdate(ServiceDone done) = 0;
};

class ReviewService {
public:
    virtual ~ReviewService() = default;
    virtual void RequestReviewFlow(ServiceDone done) = 0;
    // `done` runs when the prompt is gone, whatever the user chose.
    virtual void LaunchReviewFlow(std::function<void()> done) = 0;
};

// The desktop is updated by its package manager: never an update; offline the check fails.
class LocalUpdates final : public UpdateService {
public:
    explicit LocalUpdates(bool offline) : offline_(offline) {}
    void RequestUpdateInfo(std::function<void(const std::string*, bool)> done) override;
    void StartImmediateUpdate(ServiceDone done) override;

private:
    bool offline_;
};

// The desktop's review prompt is an in-game panel; `screen` shows it and calls `closed`.
using ReviewScreen = std::function<void(std::function<void()> closed)>;
class LocalReview final : public ReviewService {
public:
    LocalReview(ReviewScreen screen, bool offline) : screen_(std::move(screen)), offline_(offline) {}
    void RequestReviewFlow(ServiceDone done) override;
    void LaunchReviewFlow(std::function<void()> done) override;

private:
    ReviewScreen screen_;
    bool offline_;
};

class ScriptedUpdates final : public UpdateService {
public:
    bool fails = false, available = false, updateFails = false;
    int checks = 0, updates = 0;
    void RequestUpdateInfo(std::function<void(const std::string*, bool)> done) override;
    void StartImmediateUpdate(ServiceDone done) override;
};

class ScriptedReview final : public ReviewService {
public:
    bool requestFails = false;
    int requests = 0, launches = 0;
    void RequestReviewFlow(ServiceDone done) override;
    void LaunchReviewFlow(std::function<void()> done) override;
};

struct ServiceSet {
    std::shared_ptr<AdvertService> adverts;
    std::shared_ptr<ConsentService> consent;
    std::shared_ptr<RemoteConfigService> remote;
    std::shared_ptr<UpdateService> updates;
    std::shared_ptr<ReviewService> review;
};

class Services {
public:
    // Members left null are taken from Offline().
    static void Configure(ServiceSet set);
    static const ServiceSet& Get();
    // Back to Offline(), with an empty answer queue.
    static void Reset();
    // What a device without a network has: every request fails at once.
    static ServiceSet Offline();
};

}  // namespace us::platform
