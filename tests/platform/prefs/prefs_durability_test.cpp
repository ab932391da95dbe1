#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <random>
#include <thread>

#include "engine/core/Log.h"
#include "platform/prefs/Preferences.h"
#include "platform/prefs/TempStoreFolder.h"
#include "tests/platform/prefs/faults/FaultVfs.h"

namespace us {
namespace {

constexpr int kKeys = 60;

// Everything save number `n` writes: each key follows `n`, so a mix of two saves shows.
void WriteState(Preferences& store, int32_t n) {
    store.SetInt("n", n);
    for (int k = 0; k < kKeys; ++k) {
        store.SetInt("i" + std::to_string(k), n * 100 + k);
        // Lengths that change with n move rows between pages.
        store.SetString("s" + std::to_string(k),
                        std::string(size_t((n * 37 + k * 11) % 300), char('a' + n % 26)));
    }
    if (n % 3 == 0)
        store.DeleteKey("odd");
    else
        store.SetFloat("odd", float(n) / 4);
}

// Empty when the store holds exactly the state of save `n`.
std::string Mismatch(const Preferences& store, int32_t n) {
    for (int k = 0; k < kKeys; ++k) {
        if (store.GetInt("i" + std::to_string(k), -1) != n * 100 + k) return "i" + std::to_string(k);
        std::string want(size_t((n * 37 + k * 11) % 300), char('a' + n % 26));
        if (store.GetString("s" + std::to_string(k), "?") != want) return "s" + std::to_string(k);
    }
    if (n % 3 == 0 ? store.HasKey("odd") : store.GetFloat("odd", -1) != float(n) / 4) return "odd";
    return "";
}

[[noreturn]] void SaveForever(const std::string& dir, int reportFd) {
    Log::SetStderr(false);
    auto store = Preferences::Open(dir);
    for (int32_t n = store->GetInt("n", 0) + 1;; ++n) {
        WriteState(*store, n);
        if (!store->Save()) _exit(3);
        if (write(reportFd, &n, sizeof n) != sizeof n) _exit(4);
    }
}

TEST(PreferencesDurabilityTest, AKillAtAnyMomentLeavesExactlyOneCompletedSave) {
    TempStoreFolder folder("undead-sweep-kill");
    const std::string& dir = folder.path();
    std::mt19937 rng(12345);
    std::uniform_int_distribution<int> delayUs(0, 4000);
    int32_t lastReported = 0;
    int kills = 0;
    for (int round = 0; round < 200; ++round) {
        int fds[2];
        ASSERT_EQ(pipe(fds), 0);
        pid_t pid = fork();
        ASSERT_GE(pid, 0);
        if (pid == 0) {
            close(fds[0]);
            SaveForever(dir, fds[1]);
        }
        close(fds[1]);
        // Most kills wait for the child's first save so that they land in the save loop;
        // every fifth may land anywhere, opening and recovering the store included.
        int32_t n = 0;
        if (round % 5 != 0 && read(fds[0], &n, sizeof n) == sizeof n) lastReported = n;
        std::this_thread::sleep_for(std::chrono::microseconds(delayUs(rng)));
        kill(pid, SIGKILL);
        int status = 0;
        waitpid(pid, &status, 0);
        ASSERT_TRUE(WIFSIGNALED(status)) << "the saving child failed with " << WEXITSTATUS(status);
        kills += WTERMSIG(status) == SIGKILL;
        while (read(fds[0], &n, sizeof n) == sizeof n)
            lastReported = n;
        close(fds[0]);

        auto store = Preferences::Open(dir);
        ASSERT_TRUE(store->IsOpen());
        std::vector<std::string> problems;
        ASSERT_TRUE(store->Check(problems)) << problems[0];
        int32_t found = store->GetInt("n", 0);
        // The save after the last report may have completed before the kill.
        ASSERT_TRUE(found == lastReported || found == lastReported + 1)
            << "round " << round << ": holds save " << found << ", last completed " << lastReported;
        if (found > 0) {
            ASSERT_EQ(Mismatch(*store, found), "") << "round " << round << ", save " << found;
        }
        lastReported = found;
    }
    EXPECT_EQ(kills, 200);
    // The kills landed while saves were running, not only before the first.
    EXPECT_GT(lastReported, 100);
}

// On a slow disk a passive checkpoint, which syncs, never finishes between saves that do
// not; the WAL must still be reset now and then instead of growing with every save.
TEST(PreferencesDurabilityTest, SavesFasterThanTheDiskSyncsKeepTheWalBounded) {
    TempStoreFolder folder("undead-sweep-wal");
    const std::string& dir = folder.path();
    std::string wal = folder.StoreFile() + "-wal";
    testing::FaultVfs vfs;
    constexpr int kSaves = 1500;
    uintmax_t largest = 0;
    {
        auto store = Preferences::Open(dir);
        testing::FaultVfs::syncDelayMs = 10;
        for (int32_t n = 1; n <= kSaves; ++n) {
            WriteState(*store, n);
            ASSERT_TRUE(store->Save());
            std::error_code ec;
            largest = std::max(largest, std::filesystem::file_size(wal, ec));
        }
        ASSERT_EQ(Mismatch(*store, kSaves), "");
        testing::FaultVfs::syncDelayMs = 0;
    }
    // Each save writes several pages: a WAL that is never reset passes 20 MB here.
    EXPECT_LT(largest, 10u << 20);
    EXPECT_EQ(Mismatch(*Preferences::Open(dir), kSaves), "");
}

}  // namespace
}  // namespace us
