/*
 * Passes achievement and leaderboard requests to the active social service. Each request goes
 * through one helper, which runs it at once for a signed-in player or after a successful sign-in.
 * Results of sign-ins and reports are only logged, so callers learn nothing of a failure.
 */
#include "game/services/PlayGamesController.h"

#include <functional>

#include "platform/services/Social.h"

namespace us {

using platform::Social;

Ref<PlayGamesController> PlayGamesController::instance;

namespace {

const char* Flag(bool b) {
    return b ? "True" : "False";
}

void LogSignIn(bool ok) {
    Log::Info(std::string("Authenticate ") + Flag(ok));
}

// Runs `action` now when the player is signed in; otherwise signs in first and runs it only
// on success.
void WhenSignedIn(std::function<void()> action) {
    auto& social = Social::Active();
    if (social.IsAuthenticated()) {
        action();
        return;
    }
    // The action moves into the callback because sign-in may finish after this function returns.
    // If sign-in fails the action is dropped, not queued for later.
    social.Authenticate([action = std::move(action)](bool ok) {
        LogSignIn(ok);
        if (ok) action();
    });
}

}  // namespace

void PlayGamesController::Awake() {
    // A later copy leaves the first instance in charge and does not sign in again.
    if (instance) return;
    instance = this;
    DontDestroyOnLoad(gameObject());
    Social::ActivateConfigured();
    Social::Active().Authenticate(LogSignIn);
}

void PlayGamesController::ShowAchivements() {
    WhenSignedIn([] { Social::Active().ShowAchievementsUI(); });
}

void PlayGamesController::ShowLeaderboard() {
    WhenSignedIn([] { Social::Active().ShowLeaderboardUI(); });
}

// The progress is handed on as given; nothing is added up here. The id is captured by value so
// that it outlives a pending sign-in.
void PlayGamesController::IncrementAchievement(const std::string& achId, double progress) {
    WhenSignedIn([achId, progress] {
        Social::Active().ReportProgress(
            achId, progress, [](bool ok) { Log::Info(std::string("ReportProgress ") + Flag(ok)); });
    });
}

void PlayGamesController::ReportLeaderboard(const std::string& lbId, int64_t score) {
    WhenSignedIn([lbId, score] {
        Social::Active().ReportScore(score, lbId,
                                     [](bool ok) { Log::Info(std::string("ReportScore ") + Flag(ok)); });
    });
}

}  // namespace us
