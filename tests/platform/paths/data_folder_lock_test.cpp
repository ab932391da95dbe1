/*
 * Exercises the lock on a data folder within one process, then across two. First the same process
 * asks for the lock twice and lets it go by leaving the scope. Then a forked child takes it,
 * reports through a pipe and is killed, after which the parent must get it.
 */
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "platform/paths/DataFolderLock.h"

namespace us::platform {
namespace {

TEST(DataFolderLock, OneHolderAtATimeAndAKilledHolderLetsGo) {
    auto dir = std::filesystem::temp_directory_path() / ("us-lock-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    std::string error;
    {
        auto held = DataFolderLock::Acquire(dir.string(), error);
        ASSERT_TRUE(held && held->Held()) << error;
        // The refusal holds within one process too, and the error names the holder's pid, here the
        // test's own.
        auto second = DataFolderLock::Acquire(dir.string(), error);
        EXPECT_FALSE(second);
        EXPECT_EQ(error,
                  "the data folder " + dir.string() + " is in use by process " + std::to_string(::getpid()));
    }
    EXPECT_TRUE(DataFolderLock::Acquire(dir.string(), error)) << "let go with its holder";

    // Held by another process, which is then killed.
    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        std::string childError;
        auto lock = DataFolderLock::Acquire(dir.string(), childError);
        char ok = lock ? 1 : 0;
        if (write(ready[1], &ok, 1) != 1) _exit(1);
        pause();
        _exit(0);
    }
    char ok = 0;
    // Blocks until the child has tried for the lock, so the parent's attempt below cannot come
    // first.
    ASSERT_EQ(read(ready[0], &ok, 1), 1);
    ASSERT_EQ(ok, 1);
    error.clear();
    EXPECT_FALSE(DataFolderLock::Acquire(dir.string(), error));
    EXPECT_NE(error.find("in use by process " + std::to_string(child)), std::string::npos) << error;
    kill(child, SIGKILL);
    // kill returns before the child is gone, so wait for its end before asking for the lock again.
    waitpid(child, nullptr, 0);
    close(ready[0]);
    close(ready[1]);
    EXPECT_TRUE(DataFolderLock::Acquire(dir.string(), error)) << "a kill leaves no stale lock";
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace us::platform
