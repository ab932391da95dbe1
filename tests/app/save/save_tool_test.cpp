/*
 * Drives the save tool in-process against a temporary data folder and checks its exit codes, its
 * printed text and what is left on disk. The fixture prepends the folder to the arguments, feeds
 * standard input from a string and captures both output streams, so a value written by one call is
 * seen by the next only through the store. Some tests go round the tool and prepare the folder
 * directly, with odd values, junk bytes, a backup or a held lock. Such stores and locks are
 * released before the tool needs them, except where the lock itself is under test.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <limits>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/save/SaveTool.h"
#include "game/data/Constants.h"
#include "platform/paths/DataFolderLock.h"
#include "platform/prefs/Preferences.h"
#include "platform/prefs/PreferencesBackups.h"
#include "platform/prefs/TempStoreFolder.h"

namespace us {
namespace {

namespace fs = std::filesystem;
using app::SaveTool;

class SaveToolTest : public ::testing::Test {
protected:
    struct Output {
        int code;
        std::string out, err;
    };
    // The terminal flag defaults to false, so a command that would ask a question behaves as in a
    // script unless a test says otherwise.
    Output Run(std::vector<std::string> args, const std::string& input = "", bool terminal = false) {
        return RunIn(dir_, std::move(args), input, terminal);
    }
    // Static and given its folder, so that tests can also point the tool at paths that are files
    // or do not exist.
    static Output RunIn(const std::string& dir, std::vector<std::string> args, const std::string& input = "",
                        bool terminal = false) {
        args.insert(args.begin(), {"--data-dir", dir});
        std::istringstream in(input);
        std::ostringstream out, err;
        int code = SaveTool::Run(args, in, out, err, terminal);
        return {code, out.str(), err.str()};
    }
    TempStoreFolder folder_{"undead-sweep-tool"};
    // Must stay below folder_: members are initialised in order of declaration, and this one is
    // taken from folder_.path().
    const std::string& dir_ = folder_.path();
};

TEST_F(SaveToolTest, SetGetAndDumpShowEachTypeAndTheStoreKeepsThem) {
    EXPECT_EQ(Run({"set", "totalFunds", "int", "1250"}).code, 0);
    EXPECT_EQ(Run({"set", "SensX", "float", "0.1"}).code, 0);
    EXPECT_EQ(Run({"set", "locationName", "string", "map \"2\""}).code, 0);

    // A missing key has its own exit code, 3, so a script can tell it from a failure, which is 1.
    struct Case {
        const char* key;
        int code;
        const char* out;
    } gets[] = {{"totalFunds", 0, "1250\n"},
                {"SensX", 0, "0.1\n"},
                {"locationName", 0, "map \"2\"\n"},
                {"nope", 3, ""}};
    for (const Case& c : gets) {
        SCOPED_TRACE(c.key);
        Output o = Run({"get", c.key});
        EXPECT_EQ(o.code, c.code);
        EXPECT_EQ(o.out, c.out);
        // Holds both ways: success leaves stderr empty, and a failure has to write something
        // there.
        EXPECT_EQ(o.err.empty(), c.code == 0) << "a missing key is said on stderr";
    }

    Output dump = Run({"dump"});
    ASSERT_EQ(dump.code, 0);
    auto j = nlohmann::json::parse(dump.out);
    EXPECT_EQ(j.size(), 3u);
    EXPECT_EQ(j["totalFunds"], nlohmann::json({{"type", "int"}, {"value", 1250}}));
    EXPECT_EQ(j["SensX"]["type"], "float");
    // Read back as float because JSON numbers parse as double, and the double 0.1 differs from
    // 0.1f until it is narrowed.
    EXPECT_EQ(j["SensX"]["value"].get<float>(), 0.1f);
    EXPECT_EQ(j["locationName"], nlohmann::json({{"type", "string"}, {"value", "map \"2\""}}));

    // In the last row the tool receives nothing but --data-dir and the folder, so a call without a
    // command counts as misuse too.
    struct Bad {
        std::vector<std::string> args;
    } bad[] = {{{"set", "k", "int", "12x"}},
               {{"set", "k", "int", "99999999999"}},
               {{"set", "k", "double", "1"}},
               {{"set", "k", "float", "inf"}},
               {{"frobnicate"}},
               {{}}};
    for (const Bad& b : bad)
        EXPECT_EQ(Run(b.args).code, SaveTool::kUsage);

    EXPECT_EQ(Run({"delete-all", "--yes"}).code, 0);
    EXPECT_EQ(Run({"dump"}).out, "{}\n");
}

TEST_F(SaveToolTest, WeaponsRecordsDecodeToJsonAndEncodeBackToTheSameText) {
    // A default record serves as the reference text; every later step must lead back to exactly
    // these characters.
    const std::string text = Constants::Encode(WeaponsClass());
    Output decoded = Run({"decode-weapons", text});
    ASSERT_EQ(decoded.code, 0) << decoded.err;
    auto j = nlohmann::json::parse(decoded.out);
    EXPECT_EQ(j["version"], 3);
    ASSERT_EQ(j["wConf"].size(), 10u);
    // The position in the array is not the slot: entry 0 is the sniper, whose slot field is 2.
    EXPECT_EQ(
        j["wConf"][0],
        nlohmann::json({{"slot", 2}, {"avail", false}, {"en", false}, {"price", 2000}, {"name", "sniper"}}));
    EXPECT_EQ(j["wConf"][7]["en"], true);

    // With no file argument the JSON comes from standard input; a path reads that file, and "-"
    // further down names standard input explicitly.
    Output fromStdin = Run({"encode-weapons"}, decoded.out);
    EXPECT_EQ(fromStdin.code, 0) << fromStdin.err;
    EXPECT_EQ(fromStdin.out, text + "\n");
    std::string file = dir_ + "/weapons.json";
    std::ofstream(file) << decoded.out;
    EXPECT_EQ(Run({"encode-weapons", file}).out, text + "\n");

    // Without text it decodes the stored record.
    EXPECT_EQ(Run({"decode-weapons"}).code, 1);
    // Before this the store holds no record, and decoding without text fails with 1, not with the
    // 3 that get uses for a missing key.
    ASSERT_EQ(Run({"set", "weaponsClass", "string", text}).code, 0);
    EXPECT_EQ(Run({"decode-weapons"}).out, decoded.out);

    // 400 is a multiple of 4, so the cut falls between Base64 groups and the text still decodes;
    // the error must come from the record ending too soon.
    Output broken = Run({"decode-weapons", text.substr(0, 400)});
    EXPECT_EQ(broken.code, 1);
    EXPECT_NE(broken.err.find("truncated"), std::string::npos) << broken.err;
    EXPECT_NE(Run({"decode-weapons", "not base64 at all"}).err.find("not Base64"), std::string::npos);

    // Works on a copy and drops the last of the ten entries, so only the count is wrong.
    auto nine = j;
    nine["wConf"].erase(9);
    Output wrong = Run({"encode-weapons", "-"}, nine.dump());
    EXPECT_EQ(wrong.code, 1);
    EXPECT_NE(wrong.err.find("array of 10 weapons"), std::string::npos);
}

TEST_F(SaveToolTest, CheckSaysWhatIsWrong) {
    std::string file = folder_.StoreFile();
    Output fresh = Run({"check"});
    EXPECT_EQ(fresh.code, 0) << fresh.out;
    // Checking a folder without a store must not create one as a side effect.
    EXPECT_FALSE(fs::exists(file));
    ASSERT_EQ(Run({"set", "totalFunds", "int", "5"}).code, 0);
    Output sound = Run({"check"});
    EXPECT_EQ(sound.code, 0) << sound.out;
    EXPECT_EQ(sound.out, "store is sound\n");

    // Plants three separate faults, an old version, a wrong type and an unreadable record, to show
    // that one check reports them all and does not stop at the first.
    WeaponsClass old;
    old.version = 2;
    ASSERT_EQ(Run({"set", "weaponsClass", "string", Constants::Encode(old)}).code, 0);
    // --force is needed here, since set refuses a string for a key the game reads as int.
    ASSERT_EQ(Run({"set", "--force", "totalFunds", "string", "lots"}).code, 0);
    ASSERT_EQ(Run({"set", "weaponsClassEditor", "string", "AAAAAAAAAAAA"}).code, 0);
    Output unsound = Run({"check"});
    EXPECT_EQ(unsound.code, 1);
    EXPECT_NE(unsound.out.find("\"totalFunds\" is stored as string, the game reads it as int"),
              std::string::npos);
    EXPECT_NE(unsound.out.find("\"weaponsClass\" is of version 2"), std::string::npos);
    EXPECT_NE(unsound.out.find("\"weaponsClassEditor\" is not a weapons record"), std::string::npos);

    fs::remove(file);
    std::ofstream(file) << "garbage garbage garbage";
    Output garbage = Run({"check"});
    EXPECT_EQ(garbage.code, 1);
    EXPECT_NE(garbage.out.find("not a valid store"), std::string::npos);
    // Checking repairs nothing.
    EXPECT_EQ(fs::file_size(file), 23u);
}

TEST_F(SaveToolTest, CheckNamesSettingsThatAreNoNumberOrBeyondTheirRange) {
    {
        // Written through Preferences directly, and in a block of its own so that the store is
        // closed before the tool opens it.
        auto store = Preferences::Open(dir_);
        store->SetFloat("SensX", std::numeric_limits<float>::quiet_NaN());  // kept as NULL
        store->SetFloat("masterVolume", std::numeric_limits<float>::infinity());
        store->SetFloat("thirdPersonFov", 500);
        // A value within its range, here to prove that check stays silent about good settings.
        store->SetFloat("SensY", 3);
        // A key the game does not know has no default to fall back on, so its message ends after
        // "which is no number".
        store->SetFloat("someoneElses", -std::numeric_limits<float>::infinity());
        ASSERT_TRUE(store->Save());
    }
    Output o = Run({"check"});
    EXPECT_EQ(o.code, 1);
    for (const char* line : {"\"SensX\" holds nan, which is no number; the game reads the default 2\n",
                             "\"masterVolume\" holds inf, which is no number; the game reads the default 1\n",
                             "\"thirdPersonFov\" is 500, outside 50 to 90; the game reads it as 90\n",
                             "\"someoneElses\" holds -inf, which is no number\n"})
        EXPECT_NE(o.out.find(line), std::string::npos) << line << o.out;
    EXPECT_EQ(o.out.find("SensY"), std::string::npos) << o.out;
}

// Lists each entry as name:size, sorted because directory iteration has no fixed order. Comparing
// two such lists shows files added, removed, renamed or resized.
std::vector<std::string> Files(const std::string& dir) {
    std::vector<std::string> out;
    for (auto& e : fs::directory_iterator(dir))
        out.push_back(e.path().filename().string() + ":" + std::to_string(fs::file_size(e.path())));
    std::sort(out.begin(), out.end());
    return out;
}

TEST_F(SaveToolTest, LookingAtADamagedStoreLeavesItAsItIsAndWritingMovesItAsideFirst) {
    std::string junk(8192, '\x5a');
    std::ofstream(folder_.StoreFile(), std::ios::binary) << junk;
    const auto before = Files(dir_);
    // These commands only look. Each must fail, say that the store is damaged and leave the folder
    // listing as it was, since moving the file aside is left to the game's next start or to a
    // write.
    for (std::vector<std::string> args :
         {std::vector<std::string>{"dump"}, {"get", "totalFunds"}, {"check"}, {"decode-weapons"}}) {
        SCOPED_TRACE(args[0]);
        Output o = Run(args);
        EXPECT_EQ(o.code, 1);
        // Joined because the commands need not all report on the same stream.
        std::string said = o.out + o.err;
        EXPECT_NE(said.find("damaged"), std::string::npos) << said;
        EXPECT_NE(said.find("move it aside at its next start"), std::string::npos) << said;
        EXPECT_EQ(Files(dir_), before);
    }

    struct Write {
        std::vector<std::string> args;
        const char* key;  // present after the write, or empty
    } writes[] = {{{"set", "totalFunds", "int", "40"}, "totalFunds"}, {{"delete-all", "--yes"}, ""}};
    for (const Write& w : writes) {
        SCOPED_TRACE(w.args[0]);
        // Starts each round from an empty folder; otherwise the file moved aside in the first
        // round would be counted in the second.
        fs::remove_all(dir_);
        fs::create_directories(dir_);
        std::ofstream(folder_.StoreFile(), std::ios::binary) << junk;
        Output o = Run(w.args);
        EXPECT_EQ(o.code, 0) << o.err;
        int aside = 0;
        // Each comparison adds 0 or 1, so this counts the files whose name carries the marker of a
        // store moved aside.
        for (auto& e : fs::directory_iterator(dir_))
            aside += e.path().filename().string().find(".not-a-store-") != std::string::npos;
        EXPECT_GE(aside, 1);
        EXPECT_EQ(Run({"check"}).code, 0);
        // An empty key makes *w.key the terminating zero, so after delete-all the lookup must end
        // in 3, while after set it must end in 0.
        EXPECT_EQ(Run({"get", "totalFunds"}).code, *w.key ? 0 : 3);
    }
}

TEST_F(SaveToolTest, AStoreThatCannotBeOpenedIsNeitherEmptyNorAFreshInstall) {
    std::string file = dir_ + "/file";
    std::ofstream(file) << "x";
    // The first path is a plain file and the second lies beneath it, so neither can be opened or
    // created as a folder.
    for (const std::string& dir : {file, file + "/data"}) {
        for (std::vector<std::string> args : {std::vector<std::string>{"dump"},
                                              {"get", "totalFunds"},
                                              {"check"},
                                              {"set", "totalFunds", "int", "1"},
                                              {"delete-all", "--yes"}}) {
            SCOPED_TRACE(dir + " " + args[0]);
            Output o = RunIn(dir, args);
            EXPECT_EQ(o.code, 1) << o.out;
            // "{}" is what an empty store dumps; printing it here would pass off an unreadable
            // store as one without values.
            EXPECT_EQ(o.out.find("{}"), std::string::npos);
            EXPECT_EQ(o.out.find("fresh install"), std::string::npos);
            EXPECT_NE((o.out + o.err).find("file"), std::string::npos) << "says why: " << o.out << o.err;
        }
    }
    // Still the single byte written above, so the writing commands did not replace the file
    // either.
    EXPECT_EQ(fs::file_size(file), 1u);
}

// Walks through keys with the right type, the wrong type and unknown names. Names are
// case-sensitive, and numbered or map keys are checked in full: WeaponOwned9 is known but
// WeaponOwned10 is not, and result_map1 is known but result_nowhere is not. --force lifts both
// checks and may stand before the key or at the end.
TEST_F(SaveToolTest, SetTakesOnlyKeysTheGameKnowsWithTheirOwnTypeUnlessForced) {
    struct Case {
        std::vector<std::string> args;
        int code;
        const char* said;  // on stderr when refused
    } cases[] = {
        {{"set", "totalFunds", "int", "5"}, 0, ""},
        {{"set", "SensX", "float", "1.5"}, 0, ""},
        {{"set", "thirdPersonFov", "float", "75"}, 0, ""},
        {{"set", "aimToggle", "float", "1"}, 2, "has type int"},
        {{"set", "result_map1", "string", "0;37;0"}, 0, ""},
        {{"set", "WeaponOwned9", "string", "Purchased"}, 0, ""},
        {{"set", "totalFunds", "string", "5"}, 2, "\"totalFunds\" has type int"},
        {{"set", "SensX", "int", "1"}, 2, "has type float"},
        {{"set", "result_map1", "int", "3"}, 2, "has type string"},
        {{"set", "totalfunds", "int", "5"}, 2, "does not know the key"},
        {{"set", "result_nowhere", "string", "0"}, 2, "does not know the key"},
        {{"set", "WeaponOwned10", "string", "Purchased"}, 2, "does not know the key"},
        {{"set", "--force", "totalFunds", "string", "5"}, 0, ""},
        {{"set", "my_key", "int", "5", "--force"}, 0, ""},
    };
    for (const Case& c : cases) {
        std::string name;
        for (const auto& a : c.args)
            name += a + " ";
        SCOPED_TRACE(name);
        Output o = Run(c.args);
        EXPECT_EQ(o.code, c.code);
        // An empty expected text is found in any output, so this line tests only the refused rows.
        EXPECT_NE(o.err.find(c.said), std::string::npos) << o.err;
    }
    EXPECT_EQ(Run({"get", "totalFunds"}).out, "5\n");
    // The later attempt to set SensX as int 1 was refused, so the earlier 1.5 must still be there.
    EXPECT_EQ(Run({"get", "SensX"}).out, "1.5\n");
}

TEST_F(SaveToolTest, DeleteAllAsksOnATerminalAndOtherwiseNeedsYes) {
    struct Case {
        const char* what;
        std::vector<std::string> args;
        bool terminal;
        std::string answer;
        int code;
        bool deleted;
    } cases[] = {
        {"no terminal", {"delete-all"}, false, "y\n", 2, false},
        {"declined", {"delete-all"}, true, "n\n", 1, false},
        {"no answer", {"delete-all"}, true, "", 1, false},
        {"confirmed", {"delete-all"}, true, "y\n", 0, true},
        {"--yes", {"delete-all", "--yes"}, false, "", 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Written anew in each round, as a confirmed round leaves no value for the next one to
        // delete.
        ASSERT_EQ(Run({"set", "totalFunds", "int", "5"}).code, 0);
        Output o = Run(c.args, c.answer, c.terminal);
        EXPECT_EQ(o.code, c.code) << o.err;
        EXPECT_EQ(Run({"get", "totalFunds"}).code, c.deleted ? 3 : 0);
    }
}

TEST_F(SaveToolTest, BackupsAreListedAndOneRestoresEveryValue) {
    EXPECT_EQ(Run({"backups"}).out, "");
    ASSERT_EQ(Run({"set", "totalFunds", "int", "900"}).code, 0);
    ASSERT_EQ(Run({"set", "result_map1", "string", "4;0;0"}).code, 0);
    std::string name;
    {
        auto store = Preferences::Open(dir_);
        name = PreferencesBackups::Make(*store, dir_);
    }
    // An empty name would mean that no backup was made, and the steps below would then test
    // nothing.
    ASSERT_FALSE(name.empty());
    EXPECT_EQ(Run({"backups"}).out, name + "\n");
    ASSERT_EQ(Run({"delete-all", "--yes"}).code, 0);
    // Added after the backup, so it shows whether restore replaces the store or merely merges into
    // it.
    ASSERT_EQ(Run({"set", "totalFrags", "int", "3"}).code, 0);
    Output restored = Run({"restore", name});
    EXPECT_EQ(restored.code, 0) << restored.err;
    EXPECT_EQ(Run({"get", "totalFunds"}).out, "900\n");
    EXPECT_EQ(Run({"get", "result_map1"}).out, "4;0;0\n");
    EXPECT_EQ(Run({"get", "totalFrags"}).code, SaveTool::kAbsent) << "the backup replaces everything";
    // A name that does not exist, a path leading out of the folder and an empty name are all
    // refused in the same way.
    for (const char* bad : {"store-1999-01-01-000000", "../store", ""}) {
        Output o = Run({"restore", bad});
        EXPECT_EQ(o.code, SaveTool::kFailed) << bad;
        EXPECT_NE(o.err.find("no backup named"), std::string::npos) << bad;
    }
}

TEST_F(SaveToolTest, NothingIsChangedWhileTheGameRunsOnTheDataFolder) {
    ASSERT_EQ(Run({"set", "totalFunds", "int", "900"}).code, 0);
    std::string name;
    {
        auto store = Preferences::Open(dir_);
        // The backup is made before the lock is taken, so restore is given a real name and can
        // fail only because the folder is in use.
        name = PreferencesBackups::Make(*store, dir_);
    }
    std::string error;
    // The test plays the running game by holding the lock itself, which is why the message below
    // must carry this process's own id.
    auto game = platform::DataFolderLock::Acquire(dir_, error);
    ASSERT_TRUE(game) << error;
    for (const std::vector<std::string>& change : {std::vector<std::string>{"set", "totalFunds", "int", "5"},
                                                   {"delete-all", "--yes"},
                                                   {"restore", name}}) {
        SCOPED_TRACE(change[0]);
        Output o = Run(change);
        EXPECT_EQ(o.code, SaveTool::kFailed);
        EXPECT_NE(o.err.find("is in use by process " + std::to_string(::getpid()) +
                             "; close the game before changing its store"),
                  std::string::npos)
            << o.err;
    }
    EXPECT_EQ(Run({"get", "totalFunds"}).out, "900\n") << "reading goes on";
    // Releases the lock; the same set that was refused above must now succeed.
    game.reset();
    EXPECT_EQ(Run({"set", "totalFunds", "int", "5"}).code, 0);
}

TEST_F(SaveToolTest, BackupsThatCannotBeListedAreAFailureNotAnEmptyList) {
    const std::string file = dir_ + "/plain";
    std::ofstream(file) << "not a folder";
    fs::create_directories(dir_ + "/other");
    // Here the data folder is sound and only its backups entry is a plain file, so the message
    // must name that deeper path.
    std::ofstream(dir_ + "/other/backups") << "not a folder";
    struct Case {
        std::string dataDir;
        std::vector<std::string> args;
        std::string said;
    } cases[] = {
        {file, {"backups"}, "the data folder " + file + " is a file, not a folder"},
        {file,
         {"restore", "store-2026-01-01-000000"},
         "the data folder " + file + " is a file, not a folder"},
        {dir_ + "/other", {"backups"}, dir_ + "/other/backups is a file, not a folder"},
    };
    for (const Case& c : cases) {
        Output o = RunIn(c.dataDir, c.args);
        EXPECT_EQ(o.code, SaveTool::kFailed) << c.args[0] << " in " << c.dataDir;
        EXPECT_EQ(o.out, "");
        EXPECT_NE(o.err.find(c.said), std::string::npos) << o.err;
    }
    // A missing folder is the one case that rightly means no backups, so it succeeds where a file
    // in its place fails.
    EXPECT_EQ(RunIn(dir_ + "/none", {"backups"}).code, 0) << "no data folder yet: no backups, no fault";
}

}  // namespace
}  // namespace us
