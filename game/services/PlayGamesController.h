#pragma once
// The game's one link to achievements and the leaderboard: signs the player in at start and
// reports progress and scores, signing in first whenever the player is signed out.
// Lives from the first scene to the end of the program; reach it as `instance`.
#include <cstdint>
#include <string>

#include "engine/core/Core.h"

namespace us {

class PlayGamesController : public Component {
public:
    static Ref<PlayGamesController> instance;

    void Awake() override;

    void IncrementAchievement(const std::string& achId, double progress);
    void ReportLeaderboard(const std::string& lbId, int64_t score);
    void ShowAchivements();
    void ShowLeaderboard();

    // For tests: forget the instance of an earlier world.
    static void ResetStatics() { instance.Reset(); }
};

}  // namespace us
