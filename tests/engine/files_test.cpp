/*
 * Drives the file helpers against real folders on disk that hold plain files, links, fifos and
 * folders, and checks both what they return and what is left behind. The fixture makes a fresh
 * pair of folders for a test: one to work in and one that dangling links point into. A write that
 * followed such a link would show up as a new file in the second folder.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/core/Files.h"

namespace us::test {
namespace {

namespace fs = std::filesystem;
using R = Files::ReadResult;

std::string Slurp(const fs::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A folder of its own, with another beside it that links may point into.
class FilesTest : public ::testing::Test {
protected:
    // Both sit under one base folder, so removing the parent of dir clears the pair.
    fs::path dir, elsewhere;
    std::string At(const char* name) const { return (dir / name).string(); }
    void SetUp() override {
        // The process id keeps parallel test processes apart, and the counter keeps fixtures
        // within one process apart.
        static std::atomic<int> n{0};
        fs::path base = fs::temp_directory_path() /
                        ("us-files-" + std::to_string(::getpid()) + "-" + std::to_string(n++));
        dir = base / "here";
        elsewhere = base / "elsewhere";
        fs::create_directories(dir);
        fs::create_directories(elsewhere);
    }
    void TearDown() override { fs::remove_all(dir.parent_path()); }
    // A link in `dir` to a file in `elsewhere` that does not exist.
    void Dangle(const char* name) { fs::create_symlink(elsewhere / name, dir / name); }
};

TEST_F(FilesTest, OnlyRegularFilesAreReadAndNothingWaitsForAWriter) {
    std::ofstream(dir / "plain") << "text";
    fs::create_symlink(dir / "plain", dir / "link");
    // Nobody opens the other end, so a blocking open for reading would hang the test here instead
    // of failing it.
    ASSERT_EQ(::mkfifo(At("fifo").c_str(), 0600), 0);
    fs::create_directories(dir / "folder");
    Dangle("dangling");
    struct Case {
        const char* name;
        R result;
        const char* text;
    } cases[] = {
        {"plain", R::Read, "text"},  {"link", R::Read, "text"},   {"fifo", R::NotAFile, ""},
        {"folder", R::NotAFile, ""}, {"missing", R::Missing, ""}, {"dangling", R::Missing, ""},
    };
    for (const Case& c : cases) {
        std::string text, why;
        EXPECT_EQ(Files::Read(At(c.name), text, &why), c.result) << c.name;
        EXPECT_EQ(text, c.text) << c.name;
        if (c.result == R::NotAFile) {
            EXPECT_EQ(why, "not a regular file") << c.name;
        }
    }
    // Reading this device has no end, so the refusal must come from its kind and not from its
    // content.
    std::string zeros;
    EXPECT_EQ(Files::Read("/dev/zero", zeros), R::NotAFile) << "a device is never opened";
}

TEST_F(FilesTest, AppendingTakesAFileOrADeviceButNeverAFifoOrAFolder) {
    ASSERT_EQ(::mkfifo(At("fifo").c_str(), 0600), 0);
    fs::create_directories(dir / "folder");
    for (const char* name : {"fifo", "folder"}) {
        std::string why;
        EXPECT_EQ(Files::OpenAppend(At(name), &why), -1) << name;
        EXPECT_EQ(why, "not a regular file") << name;
    }
    int null = Files::OpenAppend("/dev/null");
    EXPECT_GE(null, 0) << "a log may be sent to /dev/null";
    ::close(null);

    // The old line must survive and the new bytes must land after it, neither truncating the file
    // nor overwriting its start.
    std::ofstream(dir / "log") << "old\n";
    int fd = Files::OpenAppend(At("log"));
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::write(fd, "new\n", 4), 4);
    ::close(fd);
    EXPECT_EQ(Slurp(dir / "log"), "old\nnew\n");
}

TEST_F(FilesTest, AWriteReplacesALinkInsteadOfWritingThroughIt) {
    Dangle("replaced");
    ASSERT_TRUE(Files::WriteAside(At("replaced"), "whole"));
    // A link left at the name the write goes through first is not followed either.
    Dangle("aside.part");
    ASSERT_TRUE(Files::WriteAside(At("aside"), "whole"));
    Dangle("created");
    ASSERT_TRUE(Files::CreateIfMissing(At("created")));
    Dangle("appended");
    int fd = Files::OpenAppend(At("appended"));
    ASSERT_GE(fd, 0);
    ::close(fd);

    EXPECT_TRUE(fs::is_empty(elsewhere)) << "nothing was made where the links pointed";
    // symlink_status looks at the name itself where status would follow a link, so a link that
    // survived fails the check.
    for (const char* name : {"replaced", "aside", "created", "appended"})
        EXPECT_TRUE(fs::is_regular_file(fs::symlink_status(dir / name))) << name;
    EXPECT_EQ(Slurp(dir / "replaced"), "whole");
    EXPECT_EQ(Slurp(dir / "aside"), "whole");
    EXPECT_FALSE(fs::exists(fs::symlink_status(dir / "aside.part")));
}

TEST_F(FilesTest, AFileThereIsKeptWhenItCannotBeReplacedAndCreatingLeavesItAlone) {
    std::ofstream(dir / "kept") << "old";
    ASSERT_TRUE(Files::CreateIfMissing(At("kept")));
    EXPECT_EQ(Slurp(dir / "kept"), "old");

    // A file cannot be renamed over a folder, so the write has to fail at its last step, when a
    // side file may already exist.
    fs::create_directories(dir / "folder");
    std::string why;
    EXPECT_FALSE(Files::WriteAside(At("folder"), "new", &why));
    EXPECT_FALSE(why.empty());
    EXPECT_TRUE(fs::is_directory(dir / "folder"));
    EXPECT_FALSE(fs::exists(dir / "folder.part")) << "no half-made file is left beside it";
}

}  // namespace
}  // namespace us::test
