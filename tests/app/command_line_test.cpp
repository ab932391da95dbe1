/*
 * Checks the command line at two levels: app::Parse called directly on argument lists, and the
 * built executable started through RunGame and judged by its exit code, output and files. The
 * executable tests work in a temporary folder that they create first and remove last. The replay
 * test builds on itself: one run dumps the screen layout, the pause button's position from that
 * dump goes into a recording, and two runs of the recording must then agree exactly.
 */
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <nlohmann/json.hpp>
#include <optional>
#include <sstream>

#include "app/CommandLine.h"
#include "platform/paths/DataFolderLock.h"
#include "platform/prefs/Preferences.h"
#include "tests/app/RunGame.h"

namespace us::test {
namespace {

// The process id keeps test processes running side by side apart. Within one process each call
// gives the same folder, so a test must remove it at its end or the next one sees its files.
std::string TempDir() {
    auto dir = std::filesystem::temp_directory_path() / ("us-cli-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    return dir.string();
}

TEST(CommandLine, ParsesFlagsAndRefusesBadOnes) {
    struct Case {
        std::vector<std::string> args;
        bool ok;
    } cases[] = {
        {{"--headless", "--frames", "10", "--seed", "3"}, true},
        {{"--seconds", "1.5"}, true},
        {{"--data-dir", "/tmp/x"}, true},
        {{"--frames"}, false},
        {{"--frames", "ten"}, false},
        {{"--frames", "-1"}, false},
        {{"--frames", "1", "--seconds", "1"}, false},
        {{"--bogus"}, false},
        {{"--headless", "--level", "map1:2"}, true},
        {{"--headless", "--level", "map1"}, false},
        {{"--headless", "--level", ":1"}, false},
        {{"--headless", "--level", "map1:x"}, false},
    };
    for (auto& c : cases) {
        app::Options o;
        // Parse returns an optional error, so an empty result means the arguments were accepted.
        EXPECT_EQ(!app::Parse(c.args, o).has_value(), c.ok) << c.args[0];
    }
    // Each of these flags stands last with nothing after it, which has to be an error and not an
    // empty file name.
    for (const char* file : {"--input", "--record", "--events", "--dump-ui"}) {
        app::Options o;
        EXPECT_TRUE(app::Parse({file}, o).has_value()) << file << " without its file";
    }
    app::Options o;
    // An assertion rather than an expectation, since the fields below mean nothing if parsing
    // failed.
    ASSERT_FALSE(app::Parse({"--headless", "--frames", "10", "--seed", "3"}, o));
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.frames, 10);
    EXPECT_EQ(o.seed, 3u);
}

// Pins both ends of each range: 0.001 and 86400 seconds pass while 0.0001 and 86400.5 do not, and
// 5184000 frames pass while 5184001 do not. The refused spellings matter as much: inf, nan, 0x10,
// +2, a leading space and exponents are all forms that strtod would accept, so handing the text
// straight to it would fail here.
TEST(CommandLine, RunLengthsArePlainDecimalNumbersInASaneRange) {
    struct Case {
        const char* flag;
        const char* value;
        bool ok;
    } cases[] = {
        {"--seconds", "1.5", true},      {"--seconds", "12", true},      {"--seconds", "0.001", true},
        {"--seconds", "86400", true},    {"--seconds", ".5", true},      {"--seconds", "inf", false},
        {"--seconds", "nan", false},     {"--seconds", "1e20", false},   {"--seconds", "1e-300", false},
        {"--seconds", "0x10", false},    {"--seconds", "0", false},      {"--seconds", "-1", false},
        {"--seconds", "86400.5", false}, {"--seconds", "0.0001", false}, {"--seconds", "1.2.3", false},
        {"--seconds", "+2", false},      {"--seconds", " 2", false},     {"--seconds", ".", false},
        {"--frames", "1", true},         {"--frames", "5184000", true},  {"--frames", "0", false},
        {"--frames", "5184001", false},  {"--frames", "1e3", false},     {"--frames", "1.0", false},
        {"--frames", "0x10", false},     {"--frames", "inf", false},     {"--frames", "99999999999", false},
    };
    for (const Case& c : cases) {
        app::Options o;
        auto error = app::Parse({c.flag, c.value}, o);
        EXPECT_EQ(!error.has_value(), c.ok) << c.flag << " " << c.value;
        if (error) {
            EXPECT_NE(error->find(c.flag), std::string::npos) << "the message names the flag";
        }
    }
    app::Options o;
    ASSERT_FALSE(app::Parse({"--seconds", "2.25"}, o));
    // 2.25 has an exact binary form, so plain equality is enough.
    EXPECT_EQ(o.seconds, 2.25);
}

TEST(CommandLine, ExecutableRunsHeadlessAndAnswersHelpVersionAndBadFlags) {
    std::string dir = TempDir();
    GameRun ok = RunGame("--headless --frames 30 --data-dir " + dir);
    EXPECT_EQ(ok.exitCode, 0) << ok.out;
    EXPECT_NE(ok.out.find("\"frames\":30"), std::string::npos) << ok.out;
    EXPECT_TRUE(std::filesystem::exists(dir + "/undead-sweep.log")) << "every file goes to the data dir";

    GameRun signedOut = RunGame("--headless --frames 2 --games-signed-out --data-dir " + dir);
    EXPECT_NE(signedOut.out.find("Authenticate False"), std::string::npos) << signedOut.out;
    // Looks at the first run, made without --games-signed-out, so the pair shows that the flag
    // alone turns the sign-in answer round.
    EXPECT_NE(ok.out.find("Authenticate True"), std::string::npos) << ok.out;

    GameRun help = RunGame("--help");
    EXPECT_EQ(help.exitCode, 0);
    EXPECT_NE(help.out.find("Usage: undead-sweep"), std::string::npos);
    GameRun version = RunGame("--version");
    EXPECT_EQ(version.exitCode, 0);
    // Compares the whole output, so --version may print nothing else, and a change of either
    // version number has to be made here too.
    EXPECT_EQ(version.out, "undead-sweep 0.1.0 (data v1004)\n") << "the data version is the menu's";
    // The same value is refused by Parse in the table above; this run shows that the refusal
    // reaches the user as exit code 2 and a message. The message is found even if it goes to
    // standard error, which RunGame folds into the output.
    GameRun badSeconds = RunGame("--headless --seconds inf");
    EXPECT_EQ(badSeconds.exitCode, 2);
    EXPECT_NE(badSeconds.out.find("--seconds"), std::string::npos) << badSeconds.out;
    GameRun bad = RunGame("--bogus");
    EXPECT_EQ(bad.exitCode, 2);
    EXPECT_NE(bad.out.find("unknown option: --bogus"), std::string::npos);
    EXPECT_NE(bad.out.find("Usage:"), std::string::npos);
    std::filesystem::remove_all(dir);
}

TEST(CommandLine, ASecondCopyOnTheSameDataFolderIsRefused) {
    const std::string root = TempDir(), dir = root + "/shared";
    std::filesystem::create_directories(dir);
    {
        std::string error;
        // The test process itself takes the lock and plays the first copy, which is why the
        // message below must carry this process's own id. The lock lives in `first` until the
        // inner block ends.
        auto first = platform::DataFolderLock::Acquire(dir, error);
        ASSERT_TRUE(first) << error;
        GameRun second = RunGame("--headless --frames 2 --data-dir " + dir);
        EXPECT_EQ(second.exitCode, app::kExitDataFolderInUse) << second.out;
        EXPECT_NE(second.out.find("another copy of the game is running: the data folder " + dir +
                                  " is in use by process " + std::to_string(::getpid())),
                  std::string::npos)
            << second.out;
        // The refused copy has to stop before it creates a preferences file, as writing one could
        // overwrite what the running copy keeps there.
        EXPECT_FALSE(std::filesystem::exists(dir + "/" + std::string(Preferences::kFileName)))
            << "the store was left alone";
    }
    // Same folder and arguments as the refused run, now that the block has ended and `first` is
    // gone: only a released lock lets this one exit with 0.
    GameRun alone = RunGame("--headless --frames 2 --data-dir " + dir);
    EXPECT_EQ(alone.exitCode, 0) << alone.out;
    std::filesystem::remove_all(root);
}

// The last line of a level run, as scripts read it.
std::string LastLine(const std::string& out) {
    // Skips trailing newlines first. For "a\nbc\n", end is 3 and start is 1, so the result is the
    // 2 characters from index 2, "bc". With no earlier newline it starts at 0, and for empty
    // output the length wraps round to 0, giving an empty string.
    size_t end = out.find_last_not_of('\n');
    size_t start = out.rfind('\n', end);
    return out.substr(start == std::string::npos ? 0 : start + 1,
                      end - (start == std::string::npos ? 0 : start + 1) + 1);
}

TEST(CommandLine, LevelRunPrintsItsSummaryAndRefusesUnknownMapsAndZones) {
    std::string dir = TempDir();
    GameRun run = RunGame("--headless --level map1:2 --frames 90 --data-dir " + dir);
    EXPECT_EQ(run.exitCode, 0) << run.out;
    // Scripts read this line, so it is compared as text: adding, renaming or reordering a field,
    // or printing 100 for 100.0, fails the test. No input is given, so the yaw, pitch and kills
    // stay at zero.
    EXPECT_EQ(LastLine(run.out),
              "{\"map\":\"map1\",\"zone\":2,\"seed\":24301,\"goal\":10,\"kills\":0,\"health\":100.0,"
              "\"state\":\"playing\",\"stored_result\":0,\"time_scale\":1.0,\"player\":{\"position\":"
              "[30.0,0.0,-10.0],\"health\":100.0,\"armour\":100.0,\"grenades\":3,\"camera\":\"tps\","
              "\"yaw\":0.0,\"pitch\":0.0,\"sprinting\":false,\"dead\":false,\"slot\":0,\"weapon\":"
              "\"pistole\",\"ammo\":12,\"clips\":6},\"zombies\":{\"spawned\":2,"
              "\"on_scene\":2,\"on_scene_max\":2,\"alive\":2,\"corpses\":0},\"frag_stat\":{\"airstrikes\":0,"
              "\"frags\":0,\"frags_127\":0,\"frags_556\":0,\"frags_fire\":0,\"frags_grenade\":0,"
              "\"frags_pistols\":0,\"frags_shotgun\":0,\"frags_sniper\":0,\"headshots\":0,\"redeemer\":0,"
              "\"undead\":0},\"perks\":{\"charge\":0.3,\"armed\":false,\"used\":[]},\"frames\":90}");

    // An unknown map, the zone just past the zone 2 that ran above, and a negative zone.
    for (const char* level : {"map9:0", "map1:3", "map_tutor:-1"}) {
        GameRun bad = RunGame(std::string("--headless --level ") + level + " --data-dir " + dir);
        EXPECT_EQ(bad.exitCode, 2) << level;
        EXPECT_NE(bad.out.find("undead-sweep: "), std::string::npos) << bad.out;
    }
    std::filesystem::remove_all(dir);
}

// Binary mode keeps the bytes as they are for the exact comparisons below. A file that cannot be
// opened reads as empty text, which the JSON parser then rejects with an exception.
std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

// The temporary stream closes when the statement ends, so a game started next reads the full text.
void WriteFile(const std::string& path, const std::string& text) {
    std::ofstream(path, std::ios::binary) << text;
}

// The centre of the first shown button with this label, as a recording's mouse position.
std::optional<std::string> ButtonCentre(const std::string& dumpFile, const std::string& label) {
    auto dump = nlohmann::json::parse(ReadFile(dumpFile));
    for (const auto& e : dump["elements"])
        if (e["kind"] == "button" && e["text"] == label) {
            // The rectangle is used as left, top, width and height: [100, 20, 60, 40] gives "130
            // 40".
            const auto& r = e["rect"];
            char at[64];
            std::snprintf(at, sizeof at, "%g %g", r[0].get<double>() + r[2].get<double>() / 2,
                          r[1].get<double>() + r[3].get<double>() / 2);
            return at;
        }
    return std::nullopt;
}

TEST(CommandLine, ScriptedRunsReplayTheirInputAndRepeatByteForByte) {
    std::string dir = TempDir();
    const std::string level = "--headless --level map1:0 --seed 7 --frames 150 --data-dir " + dir;
    // A short run without input, made only to learn the layout. It uses the same map and zone as
    // the replays, so the button is found where they will show it.
    GameRun look = RunGame("--headless --level map1:0 --frames 10 --data-dir " + dir + " --dump-ui " + dir +
                           "/before.json");
    ASSERT_EQ(look.exitCode, 0) << look.out;
    auto pause = ButtonCentre(dir + "/before.json", "Pause");
    ASSERT_TRUE(pause) << ReadFile(dir + "/before.json");

    // Press the pause button where the dump says it is, resume with Escape, walk.
    const std::string input = "# screen 1280 720\n20 MouseMove " + *pause +
                              " 0 0\n21 MouseDown 0\n23 MouseUp 0\n"
                              "70 KeyDown Escape\n71 KeyUp Escape\n80 KeyDown W\n120 KeyUp W\n";
    WriteFile(dir + "/input.txt", input);
    std::string runs[2];
    // Both runs share one data folder, so the second starts with whatever the first left there and
    // must still give the same results. Only the output files carry the run's number, which keeps
    // both sets for comparison.
    for (int i = 0; i < 2; ++i) {
        std::string n = std::to_string(i);
        GameRun run =
            RunGame(level + " --input " + dir + "/input.txt --events " + dir + "/events" + n +
                    ".jsonl --record " + dir + "/record" + n + ".txt --dump-ui " + dir + "/ui" + n + ".json");
        ASSERT_EQ(run.exitCode, 0) << run.out;
        runs[i] = LastLine(run.out);
    }
    EXPECT_EQ(runs[0], runs[1]);
    const std::string events = ReadFile(dir + "/events0.jsonl");
    EXPECT_EQ(events, ReadFile(dir + "/events1.jsonl"));
    EXPECT_EQ(ReadFile(dir + "/ui0.json"), ReadFile(dir + "/ui1.json"));
    // Byte equality includes the screen header and the number format, so the input above has to be
    // spelled just as the recorder writes it.
    EXPECT_EQ(ReadFile(dir + "/record0.txt"), input) << "a replayed run records what it replayed";

    std::vector<std::string> types;
    std::vector<double> scales;
    std::istringstream lines(events);
    for (std::string line; std::getline(lines, line);) {
        auto e = nlohmann::json::parse(line);
        // Every event line has to carry its frame and time, whatever its type.
        ASSERT_TRUE(e.contains("frame") && e.contains("t")) << line;
        types.push_back(e["type"]);
        if (e["type"] == "time_scale") scales.push_back(e["value"]);
    }
    // One event only, although the recording moves from mouse to keys and so could have caused
    // more.
    EXPECT_EQ(std::count(types.begin(), types.end(), "input_mode"), 1) << events;
    // Order counts: the pause scale comes first, then normal speed. The pause is a tiny scale, not
    // zero. Both sides round the same decimal text to a double, so exact comparison works.
    EXPECT_EQ(scales, (std::vector<double>{1e-05, 1})) << "the press paused, Escape resumed:\n" << events;

    // A recording with a screen header and no events is valid, and no flag here sets a size, so
    // 800 by 480 can only come from the file.
    WriteFile(dir + "/small.txt", "# screen 800 480\n");
    GameRun small = RunGame("--headless --frames 2 --data-dir " + dir + " --input " + dir +
                            "/small.txt --dump-ui " + dir + "/small.json");
    ASSERT_EQ(small.exitCode, 0) << small.out;
    EXPECT_EQ(nlohmann::json::parse(ReadFile(dir + "/small.json"))["screen"],
              nlohmann::json({{"width", 800}, {"height", 480}}))
        << "a replay takes the recorded screen, so pointer positions land where they did";

    GameRun missing = RunGame(level + " --input " + dir + "/none.txt");
    EXPECT_EQ(missing.exitCode, 2) << missing.out;
    // The number is a valid frame but Jump is not a known event. The message must count lines from
    // 1, not 0.
    WriteFile(dir + "/bad.txt", "3 Jump\n");
    GameRun bad = RunGame(level + " --input " + dir + "/bad.txt");
    EXPECT_EQ(bad.exitCode, 2);
    EXPECT_NE(bad.out.find("line 1"), std::string::npos) << bad.out;
    std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace us::test
