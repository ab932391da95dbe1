#include "game/services/PlayGamesController.h"

#include "platform/services/Social.h"

namespace us {

using platform::Social;

Ref<PlayGamesController> PlayGamesController::instance;

static const char* Flag(bool b) {
    return b ? "True" : "False";
}

void PlayGamesController::Awake() {
    if (instance) return;
    instance = this;
    DontDestroyOnLoad(gameObject());
    Social::ActivateConfigured();
    Social::Active().Authenticate([](bool ok) { Log::Info(std::string("Authenticate ") + Flag(ok)); });
}

void PlayGamesController::ShowAchivements() {
    auto& social = Social::Active();
    if (social.IsAuthenticated()) {
        social.ShowAchievementsUI();
        return;
    }
    social.Authenticate([](bool ok) {
        Log::Info(std::string("Authenticate ") + Flag(ok));
        if (ok) Social::Active().ShowAchievementsUI();
    });
}

void PlayGamesController::ShowLeaderboard() {
    auto& social = Social::Active();
    if (social.IsAuthenticated()) {
        social.ShowLeaderboardUI();
        return;
    }
    social.Authenticate([](bool ok) {
        Log::Info(std::string("Authenticate ") + Flag(ok));
        if (ok) Social::Active().ShowLeaderboardUI();
    });
}

void PlayGamesController::IncrementAchievement(const std::string& achId, double progress) {
    auto report = [achId, progress] {
        Social::Active().ReportProgress(
            achId, progress, [](bool ok) { Log::Info(std::string("ReportProgress ") + Flag(ok)); });
    };
    auto& social = Social::Active();
    if (social.IsAuthenticated()) {
        report();
        return;
    }
    social.Authenticate([report](bool ok) {
        Log::Info(std::string("Authenticate ") + Flag(ok));
        if (ok) report();
    });
}

void PlayGamesController::ReportLeaderboard(const std::string& lbId, int64_t score) {
    auto report = [lbId, score] {
        Social::Active().ReportScore(score, lbId,
                                     [](bool ok) { Log::Info(std::string("ReportScore ") + Flag(ok)); });
    };
    auto& social = Social::Active();
    if (social.IsAuthenticated()) {
        report();
        return;
    }
    social.Authenticate([report](bool ok) {
        Log::Info(std::string("Authenticate ") + Flag(ok));
        if (ok) report();
    });
}

}  // namespace us
