/*
 * Checks which folders ResolvePaths picks from a flag and the environment, and how EnsureDir
 * creates folders or reports failure. Each row of the table runs under its own ScopedEnv, which
 * fixes all five variables named there, so the machine's own settings cannot leak into the result.
 * The old values return before the next row starts.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <string>

#include "engine/core/Log.h"
#include "platform/paths/Paths.h"

namespace us::platform {
namespace {

// Sets the variables of one case and puts the old values back afterwards.
class ScopedEnv {
public:
    // The old value is copied before Set runs, because a change to the environment may invalidate
    // the pointer from getenv. A variable that was absent is saved as nullopt and is removed again
    // later.
    explicit ScopedEnv(const std::map<std::string, std::optional<std::string>>& vars) {
        for (const auto& [name, value] : vars) {
            const char* old = std::getenv(name.c_str());
            saved_[name] = old ? std::optional<std::string>(old) : std::nullopt;
            Set(name, value);
        }
    }
    ~ScopedEnv() {
        for (const auto& [name, value] : saved_)
            Set(name, value);
    }

private:
    // nullopt removes the variable, while an empty string sets it to an empty value. The table
    // needs both, since an empty data folder variable is refused with a warning and an absent one
    // is not.
    static void Set(const std::string& name, const std::optional<std::string>& value) {
        if (value)
            ::setenv(name.c_str(), value->c_str(), 1);
        else
            ::unsetenv(name.c_str());
    }
    std::map<std::string, std::optional<std::string>> saved_;
};

// The flag or the data folder variable takes over all four folders. Otherwise each falls back by
// itself: in the last row data comes from /x while state, with no XDG value, comes from /h.
// Pictures then stay empty.
TEST(Paths, FlagThenEnvironmentThenXdgThenHome) {
    const std::nullopt_t unset = std::nullopt;
    struct Case {
        const char* what;
        std::string flag;
        std::optional<std::string> dataDirEnv, xdgData, xdgState, home;
        Paths expected;
        bool warned = false;
    } cases[] = {
        {"flag wins", "/f", "/e", "/x", "/s", "/h", {"/f", "/f", "/f", "/f"}},
        {"environment next", "", "/e", "/x", "/s", "/h", {"/e", "/e", "/e", "/e"}},
        {"XDG folders",
         "",
         unset,
         "/x",
         "/s",
         "/h",
         {"/x/undead-sweep", "/s/undead-sweep", "/h/.config/undead-sweep", ""}},
        {"relative XDG values are ignored",
         "",
         unset,
         "rel",
         unset,
         "/h",
         {"/h/.local/share/undead-sweep", "/h/.local/state/undead-sweep", "/h/.config/undead-sweep", ""}},
        {"empty environment value is refused",
         "",
         "",
         unset,
         unset,
         "/h",
         {"/h/.local/share/undead-sweep", "/h/.local/state/undead-sweep", "/h/.config/undead-sweep", ""},
         true},
        {"relative environment value is refused",
         "",
         "saves",
         "/x",
         unset,
         "/h",
         {"/x/undead-sweep", "/h/.local/state/undead-sweep", "/h/.config/undead-sweep", ""},
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ScopedEnv env({{"UNDEAD_SWEEP_DATA_DIR", c.dataDirEnv},
                       {"XDG_DATA_HOME", c.xdgData},
                       {"XDG_STATE_HOME", c.xdgState},
                       {"XDG_CONFIG_HOME", unset},
                       {"HOME", c.home}});
        // A fresh capture for each row keeps an earlier warning from counting here.
        LogCapture logs;
        Paths p = ResolvePaths(c.flag);
        // This also fails when a usable or absent variable causes a warning.
        EXPECT_EQ(logs.Contains("UNDEAD_SWEEP_DATA_DIR", LogLevel::Warning), c.warned);
        EXPECT_EQ(p.data, c.expected.data);
        EXPECT_EQ(p.state, c.expected.state);
        EXPECT_EQ(p.config, c.expected.config);
        EXPECT_EQ(p.pictures, c.expected.pictures);
    }
}

TEST(Paths, EnsureDirCreatesParentsAndReportsWhatItCannotMake) {
    // The process id keeps test runs going on at the same time out of each other's folders.
    auto root = std::filesystem::temp_directory_path() / ("us-paths-" + std::to_string(::getpid()));
    EXPECT_TRUE(EnsureDir((root / "a" / "b").string()));
    EXPECT_TRUE(std::filesystem::is_directory(root / "a" / "b"));
    EXPECT_TRUE(EnsureDir((root / "a").string())) << "an existing folder is fine";
    { std::ofstream((root / "file").string()) << "x"; }
    LogCapture logs;
    // A regular file as parent stops even root, which permission bits would not.
    EXPECT_FALSE(EnsureDir((root / "file" / "sub").string()));
    EXPECT_TRUE(logs.Contains("Cannot create folder", LogLevel::Error));
    std::filesystem::remove_all(root);
}

}  // namespace
}  // namespace us::platform
