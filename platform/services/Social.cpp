/*
 * Passes sign-in, progress and score reports to the active platform, which starts as an offline
 * one and is never null, so callers need no check. The desktop platform loads its records on
 * construction, takes reports only after a successful Authenticate, changes its maps in memory and
 * keeps the completions; Flush then saves once and answers them, so until a flush they stay
 * unanswered. The scripted platform logs reports as text and answers at once or when Deliver runs
 * its queue.
 */
#include "platform/services/Social.h"

#include <cstdint>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/core/Files.h"
#include "engine/core/Log.h"

namespace us::platform {
namespace {

// What is active before anything is configured: every sign-in fails.
class OfflinePlatform final : public SocialPlatform {
public:
    void Authenticate(Completion done) override {
        if (done) done(false);
    }
    bool IsAuthenticated() const override { return false; }
    void ReportProgress(const std::string&, double, Completion done) override {
        if (done) done(false);
    }
    void ReportScore(int64_t, const std::string&, Completion done) override {
        if (done) done(false);
    }
    void ShowAchievementsUI() override {}
    void ShowLeaderboardUI() override {}
};

struct State {
    std::shared_ptr<SocialPlatform> configured;
    std::shared_ptr<SocialPlatform> active = std::make_shared<OfflinePlatform>();
};

State& S() {
    static State s;
    return s;
}

}  // namespace

// Takes effect only at the next ActivateConfigured; the active platform stays as it is.
void Social::Configure(std::shared_ptr<SocialPlatform> platform) {
    S().configured = std::move(platform);
}

void Social::ActivateConfigured() {
    if (S().configured)
        S().active = S().configured;
    else
        S().active = std::make_shared<OfflinePlatform>();
}

void Social::Activate(std::shared_ptr<SocialPlatform> platform) {
    S().active = platform ? std::move(platform) : std::make_shared<OfflinePlatform>();
}

// The reference lasts only while the platform is held: Activate, ActivateConfigured or Reset may
// destroy it, so fetch it again rather than keep it.
SocialPlatform& Social::Active() {
    return *S().active;
}

void Social::Flush() {
    // Held, as a completion may reconfigure or reset the service.
    std::shared_ptr<SocialPlatform> active = S().active, configured = S().configured;
    active->Flush();
    // After Activate has switched platforms, the configured one may still hold reports. The
    // pointer check keeps a platform that is both from being flushed twice.
    if (configured && configured != active) configured->Flush();
}

void Social::Reset() {
    S().configured.reset();
    S().active = std::make_shared<OfflinePlatform>();
}

// ---- desktop ----

LocalGamesPlatform::LocalGamesPlatform(std::string file, bool signInSucceeds)
    : file_(std::move(file)), signInSucceeds_(signInSucceeds) {
    Load();
}

LocalGamesPlatform::~LocalGamesPlatform() {
    // Nobody is left to hear the answers; the records still reach the file.
    if (dirty_) Save();
}

void LocalGamesPlatform::Load() {
    std::string text, why;
    Files::ReadResult read = Files::Read(file_, text, &why);
    if (read == Files::ReadResult::Missing) return;
    if (read != Files::ReadResult::Read) {
        Log::Error("Games records in " + file_ + " cannot be read (" + why + "); starting afresh");
        return;
    }
    try {
        nlohmann::json j = nlohmann::json::parse(text);
        for (auto& [k, v] : j.at("achievements").items())
            progress_[k] = v.get<double>();
        for (auto& [k, v] : j.at("leaderboards").items()) {
            // Only a whole number a score can be: converting 1e300 to one is undefined.
            bool whole =
                v.is_number_integer() && !(v.is_number_unsigned() && v.get<uint64_t>() > uint64_t(INT64_MAX));
            // 12 is kept. 12.0 parses as floating point and 9223372036854775808 as an unsigned
            // number above INT64_MAX, so each is skipped without losing the other boards.
            if (whole)
                best_[k] = v.get<int64_t>();
            else
                Log::Error("Games records in " + file_ + ": the best score " + v.dump() + " of \"" + k +
                           "\" is not a whole number a 64-bit score holds; it is left out");
        }
    } catch (const std::exception& e) {
        // A broken file loses only these local records, never the game's progress.
        Log::Error("Games records in " + file_ + " are unreadable (" + e.what() + "); starting afresh");
        // The throw may come after some entries were stored, for instance when "leaderboards" is
        // missing, so both maps are emptied rather than left half loaded.
        progress_.clear();
        best_.clear();
    }
}

bool LocalGamesPlatform::Save() {
    nlohmann::json j;
    j["achievements"] = progress_;
    j["leaderboards"] = best_;
    dirty_ = false;
    ++writes_;
    // Replaced whole, so a crash never leaves half a file.
    return Files::WriteAside(file_, j.dump(2));
}

void LocalGamesPlatform::Flush() {
    if (!dirty_ && unanswered_.empty()) return;
    // Three reports in one frame cost one Save and share its result. A score that beat nothing
    // leaves dirty_ unset, so it is answered with true and no write.
    bool ok = !dirty_ || Save();
    // An answer may report again: that report waits for the next flush.
    std::vector<Completion> answers = std::move(unanswered_);
    unanswered_.clear();
    for (Completion& done : answers)
        done(ok);
}

void LocalGamesPlatform::Authenticate(Completion done) {
    signedIn_ = signInSucceeds_;
    if (done) done(signedIn_);
}

void LocalGamesPlatform::ReportProgress(const std::string& id, double progress, Completion done) {
    if (!signedIn_) {
        if (done) done(false);
        return;
    }
    // Reports are increments, not totals: a new id starts at 0.0, so 0.5 and then 0.25 give 0.75.
    progress_[id] += progress;
    dirty_ = true;
    if (done) unanswered_.push_back(std::move(done));
}

void LocalGamesPlatform::ReportScore(int64_t score, const std::string& board, Completion done) {
    if (!signedIn_) {
        if (done) done(false);
        return;
    }
    // Looked up with find, as operator[] would insert a 0 and a first score of -5 would then never
    // be recorded. An equal score changes nothing.
    auto it = best_.find(board);
    if (it == best_.end() || score > it->second) {
        best_[board] = score;
        dirty_ = true;
    }
    if (done) unanswered_.push_back(std::move(done));
}

void LocalGamesPlatform::ShowAchievementsUI() {
    std::vector<std::pair<std::string, std::string>> rows;
    for (auto& [id, p] : progress_) {
        std::ostringstream v;
        v << p;
        rows.emplace_back(id, v.str());
    }
    if (screen_) screen_("Achievements", rows);
}

void LocalGamesPlatform::ShowLeaderboardUI() {
    std::vector<std::pair<std::string, std::string>> rows;
    for (auto& [id, s] : best_)
        rows.emplace_back(id, std::to_string(s));
    if (screen_) screen_("Leaderboard", rows);
}

double LocalGamesPlatform::Progress(const std::string& id) const {
    auto it = progress_.find(id);
    return it == progress_.end() ? 0.0 : it->second;
}

int64_t LocalGamesPlatform::BestScore(const std::string& board) const {
    auto it = best_.find(board);
    return it == best_.end() ? 0 : it->second;
}

// ---- test double ----

void ScriptedSocialPlatform::Complete(Completion done, bool ok) {
    if (!done) return;
    if (deferred)
        pending_.push_back([done = std::move(done), ok] { done(ok); });
    else
        done(ok);
}

void ScriptedSocialPlatform::Authenticate(Completion done) {
    bool ok = true;
    // signIns still counts the earlier attempts here, so it indexes the script: with {false}, the
    // first sign-in fails and the second succeeds.
    if (size_t(signIns) < signInAnswers.size()) ok = signInAnswers[size_t(signIns)];
    ++signIns;
    if (deferred) {
        // Does not go through Complete, which drops an empty completion: signedIn must change on
        // delivery even when nobody listens.
        pending_.push_back([this, done = std::move(done), ok] {
            signedIn = ok;
            if (done) done(ok);
        });
        return;
    }
    signedIn = ok;
    if (done) done(ok);
}

void ScriptedSocialPlatform::ReportProgress(const std::string& id, double progress, Completion done) {
    std::ostringstream s;
    // Default stream formatting drops trailing zeros, so a progress of 1.0 is logged as 1.
    s << "progress " << id << " " << progress;
    reports.push_back(s.str());
    Complete(std::move(done), reportsSucceed);
}

void ScriptedSocialPlatform::ReportScore(int64_t score, const std::string& board, Completion done) {
    reports.push_back("score " + board + " " + std::to_string(score));
    Complete(std::move(done), reportsSucceed);
}

void ScriptedSocialPlatform::Deliver() {
    // The queue is taken out first, so a callback that reports again while deferred adds to the
    // next delivery and does not disturb this loop.
    auto batch = std::move(pending_);
    pending_.clear();
    for (auto& f : batch)
        f();
}

}  // namespace us::platform
