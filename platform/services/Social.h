#pragma once
// Achievements and leaderboards: the local user's sign-in, progress and score reports, and
// the service's own screens. The game talks to the active platform through `Social`; which
// platform that is (the desktop's local one, a test double) is chosen by the app or test.
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace us::platform {

using Completion = std::function<void(bool success)>;

class SocialPlatform {
public:
    virtual ~SocialPlatform() = default;
    virtual void Authenticate(Completion done) = 0;
    virtual bool IsAuthenticated() const = 0;
    virtual void ReportProgress(const std::string& achievementId, double progress, Completion done) = 0;
    virtual void ReportScore(int64_t score, const std::string& boardId, Completion done) = 0;
    virtual void ShowAchievementsUI() = 0;
    virtual void ShowLeaderboardUI() = 0;
    // Writes what the reports since the last flush left pending; the game calls it once a
    // frame, after the frame's reports, and before the platform goes.
    virtual void Flush() {}
};

class Social {
public:
    // The platform that ActivateConfigured makes active; set once by the app or a test.
    static void Configure(std::shared_ptr<SocialPlatform> platform);
    // Makes the configured platform active (a platform that never signs in when none is).
    static void ActivateConfigured();
    static void Activate(std::shared_ptr<SocialPlatform> platform);
    static SocialPlatform& Active();
    // Flushes the active platform, and the configured one should it be another.
    static void Flush();
    static void Reset();
};

// Screens of the desktop platform: a title and rows of (name, value); content shows them.
using SocialScreen = std::function<void(const std::string& title,
                                        const std::vector<std::pair<std::string, std::string>>& rows)>;

// The desktop platform: signs in (or fails, when told to), keeps achievement progress and
// each board's best score in a JSON file, and hands its screens to `screen`. A burst of
// reports (a blast's kills) costs one write: reports only mark the records, and a flush
// writes them and then answers the reports with how the write went.
class LocalGamesPlatform final : public SocialPlatform {
public:
    LocalGamesPlatform(std::string file, bool signInSucceeds = true);
    ~LocalGamesPlatform() override;
    LocalGamesPlatform(const LocalGamesPlatform&) = delete;
    LocalGamesPlatform& operator=(const LocalGamesPlatform&) = delete;
    void Authenticate(Completion done) override;
    bool IsAuthenticated() const override { return signedIn_; }
    void ReportProgress(const std::string& achievementId, double progress, Completion done) override;
    void ReportScore(int64_t score, const std::string& boardId, Completion done) override;
    void ShowAchievementsUI() override;
    void ShowLeaderboardUI() override;
    void Flush() override;

    void SetScreen(SocialScreen screen) { screen_ = std::move(screen); }
    double Progress(const std::string& achievementId) const;
    int64_t BestScore(const std::string& boardId) const;
    // How many times the file was written, for the one-write-a-frame budget.
    int Writes() const { return writes_; }

private:
    void Load();
    bool Save();
    std::string file_;
    bool signInSucceeds_;
    bool signedIn_ = false;
    bool dirty_ = false;
    int writes_ = 0;
    std::vector<Completion> unanswered_;
    std::map<std::string, double> progress_;
    std::map<std::string, int64_t> best_;
    SocialScreen screen_;
};

// A test double: sign-in answers come from a script (true when it runs out); callbacks run
// at once or, when deferred, on Deliver().
class ScriptedSocialPlatform final : public SocialPlatform {
public:
    std::vector<bool> signInAnswers;
    bool deferred = false;
    bool reportsSucceed = true;

    void Authenticate(Completion done) override;
    bool IsAuthenticated() const override { return signedIn; }
    void ReportProgress(const std::string& achievementId, double progress, Completion done) override;
    void ReportScore(int64_t score, const std::string& boardId, Completion done) override;
    void ShowAchievementsUI() override { ++achievementScreens; }
    void ShowLeaderboardUI() override { ++leaderboardScreens; }
    // Runs the callbacks held back while deferred, in order.
    void Deliver();

    bool signedIn = false;
    int signIns = 0;
    int achievementScreens = 0, leaderboardScreens = 0;
    std::vector<std::string> reports;  // "progress id 1.0" or "score board 12"

private:
    void Complete(Completion done, bool ok);
    std::vector<std::function<void()>> pending_;
};

}  // namespace us::platform
