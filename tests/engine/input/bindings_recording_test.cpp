/*
 * Checks key bindings and input recordings through their text forms: bindings as JSON, mostly in
 * files of a scratch folder, and recordings as one event per line. The binding tests load or parse
 * a text and compare the result with the built-in defaults, the captured log and the file on disk.
 * A text that cannot be used at all gives the defaults, while a single bad value costs only that
 * value. The recording tests that run an engine queue their events before the first frame, then
 * read the static Input after each frame to see when and in which order the events took effect.
 */
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/input/InputRecording.h"
#include "tests/engine/input/InputFixture.h"

namespace us::test {
namespace {

namespace fs = std::filesystem;

// Names a scratch folder after the running test, so it can only be constructed while a test runs:
// current_test_info() is null outside one. The same name comes back in the next pass of a loop and
// can come back in a later run, hence the removal at both ends. The folder is not created here;
// Write or the code under test has to make it.
class TempDir {
public:
    TempDir() {
        path_ = fs::temp_directory_path() /
                ("us-input-" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(path_);
    }
    ~TempDir() { fs::remove_all(path_); }
    std::string File(const char* name) const { return (path_ / name).string(); }

private:
    fs::path path_;
};

std::string Read(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// The parent folder is made first because an ofstream cannot create one. The stream is a
// temporary, so it is closed and its text flushed to the file before the function returns.
void Write(const std::string& path, const std::string& text) {
    fs::create_directories(fs::path(path).parent_path());
    std::ofstream(path) << text;
}

TEST(InputBindings, DefaultsNameEveryAxisAndButtonTheGameReads) {
    InputBindings b = InputBindings::Defaults();
    for (const char* axis : {"Horizontal", "Vertical", "Mouse X", "Mouse Y", "Mouse ScrollWheel", "Aim"})
        EXPECT_NE(b.FindAxis(axis), nullptr) << axis;
    for (const char* button : {"Fire1", "Fire3", "Melee", "Sprint", "Weapon", "Perks", "Reload", "FireRate"})
        EXPECT_NE(b.FindButton(button), nullptr) << button;
}

TEST(InputBindings, FirstRunWritesDefaultsThatReadBackTheSame) {
    TempDir dir;
    std::string path = dir.File("config/bindings.json");
    // Neither the scratch folder nor config exists yet, so the load has to make both before it can
    // write the file.
    InputBindings first = InputBindings::LoadOrCreate(path);
    ASSERT_TRUE(fs::exists(path));
    EXPECT_EQ(Read(path), InputBindings::Defaults().ToJson());
    InputBindings second = InputBindings::LoadOrCreate(path);
    EXPECT_EQ(second.ToJson(), first.ToJson());
}

TEST(InputBindings, DesktopConfigReadsTheFolder) {
    TempDir dir;
    Write(dir.File("cfg/input-bindings.json"),
          R"({"axes": [], "buttons": [{"name": "Perks", "keys": ["Tab"]}]})");
    Engine engine;
    InputSystem& input = InputSystem::Install(engine);
    input.LoadDesktopConfig(dir.File("cfg"));
    EXPECT_EQ(input.bindings().FindButton("Perks")->keys, std::vector<KeyCode>{KeyCode::Tab});
    EXPECT_NE(input.bindings().FindButton("Fire1"), nullptr);
}

TEST(InputBindings, TheGameWritesItsConfigFolderOnFirstRunAndReadsItOnTheNext) {
    TempDir dir;
    // This is static and outlives each engine, so it has to be set before Install and cleared
    // again below, or later tests in the process would use this folder too.
    InputSystem::configFolder = dir.File("config");
    std::string path = dir.File("config/input-bindings.json");
    {
        Engine engine;
        InputSystem::Install(engine);
        EXPECT_EQ(Read(path), InputBindings::Defaults().ToJson());
    }
    Write(path, R"({"axes": [], "buttons": [{"name": "Perks", "keys": ["Tab"]}]})");
    {
        Engine engine;
        InputSystem& input = InputSystem::Install(engine);
        EXPECT_EQ(input.bindings().FindButton("Perks")->keys, std::vector<KeyCode>{KeyCode::Tab});
    }
    InputSystem::configFolder.clear();
    Engine engine;
    EXPECT_EQ(InputSystem::Install(engine).bindings().ToJson(), InputBindings::Defaults().ToJson())
        << "without a folder: the built-in bindings";
}

TEST(InputBindings, PlayerEditsAreReadAndMissingNamesKeepDefaults) {
    TempDir dir;
    std::string path = dir.File("bindings.json");
    Write(path, R"({"axes": [{"name": "Horizontal", "positive": ["L"], "negative": ["J"], "pad": null}],
                    "buttons": [{"name": "Fire1", "keys": ["Space"]}]})");
    InputBindings b = InputBindings::LoadOrCreate(path);
    ASSERT_NE(b.FindAxis("Horizontal"), nullptr);
    EXPECT_EQ(b.FindAxis("Horizontal")->positive, std::vector<KeyCode>{KeyCode::L});
    // An explicit null removes the pad from the axis. That differs from leaving out a whole entry:
    // Mouse X is absent from the file and still found.
    EXPECT_FALSE(b.FindAxis("Horizontal")->pad.has_value());
    EXPECT_EQ(b.FindButton("Fire1")->keys, std::vector<KeyCode>{KeyCode::Space});
    EXPECT_FALSE(b.FindButton("Fire1")->padAxis.has_value());
    EXPECT_NE(b.FindAxis("Mouse X"), nullptr);
    EXPECT_NE(b.FindButton("Perks"), nullptr);

    Engine engine;
    InputSystem& input = InputSystem::Install(engine);
    input.SetBindings(b);
    // J is now the negative key of Horizontal, so holding it alone gives a raw value of -1.
    input.script().PressKey(KeyCode::Space).PressKey(KeyCode::J);
    engine.Frame();
    EXPECT_TRUE(Input::GetButtonDown("Fire1"));
    EXPECT_EQ(Input::GetAxisRaw("Horizontal"), -1.0f);
}

TEST(InputBindings, BrokenFilesAreLoggedWithTheirPlaceAndTheDefaultsKept) {
    // Columns count from 1. In the nesting case the second line starts with a space and "x": so
    // its first bracket is in column 7. The outer object is level 1, which makes the 64th bracket
    // level 65, in column 7 + 63 = 70. In "{not json" the n could begin null, so the parser
    // objects only at the o in column 3.
    struct Case {
        std::string text;
        const char* logged;  // what the error line says after the file's name
    } cases[] = {
        {"{not json", ", line 1, column 3: syntax error while parsing object key"},
        {"", ", line 1, column 1: syntax error while parsing value - unexpected end of input"},
        {"{\n  \"axes\": [],\n  \"buttons\": [,]\n}",
         ", line 3, column 15: syntax error while parsing value - unexpected ','"},
        {"[]", ", line 1, column 1: the bindings must be an object"},
        {R"({"axes": []})", ", line 1, column 1: there is no \"buttons\" list"},
        {R"({"axes": {}, "buttons": []})", ", line 1, column 10: \"axes\" must be a list"},
        {R"({"axes": [{"name": "Mouse X", "sensitivity": 1e999}], "buttons": []})",
         ", line 1, column 46: number overflow parsing '1e999'"},
        // Valid JSON, but deeper than any bindings file: refused at the bracket too many.
        {"{\"axes\": [], \"buttons\": [],\n \"x\": " + std::string(100, '[') + std::string(100, ']') + "}",
         ", line 2, column 70: arrays and objects nested deeper than 64 levels"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TempDir dir;
        std::string path = dir.File("bindings.json");
        Write(path, c.text);
        LogCapture log;
        InputBindings b = InputBindings::LoadOrCreate(path);
        EXPECT_EQ(b.ToJson(), InputBindings::Defaults().ToJson());
        ASSERT_EQ(log.Count(LogLevel::Error), 1);
        EXPECT_NE(log.Lines()[0].text.find(path + c.logged), std::string::npos) << log.Lines()[0].text;
        EXPECT_NE(log.Lines()[0].text.find("using the defaults"), std::string::npos);
        EXPECT_EQ(Read(path), c.text) << "the player's file is left alone";
    }
}

TEST(InputBindings, ARefusedValueIsLoggedWithItsPlaceAndOnlyItKeepsItsDefault) {
    // Each file also rebinds Perks, which must hold whatever else the file gets wrong.
    const std::string perks = R"({"name": "Perks", "keys": ["Tab"]})";
    // The position is that of the offending value where there is one: in the first text the list
    // of "positive" opens in column 39 and "Hyper" starts in column 40. An entry without a name
    // has no such value, so its own opening brace is given, column 26 in the last text.
    struct Case {
        std::string text;
        const char* logged;
    } cases[] = {
        {R"({"axes": [{"name": "Aim", "positive": ["Hyper", "K"]}], "buttons": [)" + perks + "]}",
         ", line 1, column 40: unknown key \"Hyper\""},
        {R"({"axes": [{"name": "Aim", "pad": "Wheel"}], "buttons": [)" + perks + "]}",
         ", line 1, column 34: unknown value \"Wheel\" for \"pad\" (LeftX, LeftY, RightX, RightY, "
         "TriggerLeft or TriggerRight or null)"},
        {R"({"axes": [{"name": ""}], "buttons": [)" + perks + "]}",
         ", line 1, column 20: \"name\" must be a text"},
        {R"({"axes": [3], "buttons": [)" + perks + "]}", ", line 1, column 11: an axis must be an object"},
        {"{\"axes\": [\n  {\"name\": \"Mouse X\",\n   \"sensitivity\": 1e300}\n], \"buttons\": [" + perks +
             "]}",
         ", line 3, column 19: \"sensitivity\" must be a number from 0 to 10000, not 1e+300"},
        {R"({"axes": [{"name": "Mouse X", "gravity": -1}], "buttons": [)" + perks + "]}",
         ", line 1, column 42: \"gravity\" must be a number from 0 to 10000, not -1"},
        {R"({"axes": [{"name": "Mouse X", "sensitivity": "fast"}], "buttons": [)" + perks + "]}",
         ", line 1, column 46: \"sensitivity\" must be a number from 0 to 10000, not \"fast\""},
        {R"({"axes": [{"name": "Aim", "dead": 1}], "buttons": [)" + perks + "]}",
         ", line 1, column 35: \"dead\" must be a number from 0 to 0.99, not 1"},
        {R"({"axes": [{"name": "Aim", "snap": "yes"}], "buttons": [)" + perks + "]}",
         ", line 1, column 35: \"snap\" must be true or false, not \"yes\""},
        {R"({"axes": [], "buttons": [{"name": "Fire1", "threshold": 2}, )" + perks + "]}",
         ", line 1, column 57: \"threshold\" must be a number from 0 to 1, not 2"},
        {R"({"axes": [], "buttons": [{"keys": ["G"]}, )" + perks + "]}",
         ", line 1, column 26: an entry without a \"name\""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TempDir dir;
        std::string path = dir.File("bindings.json");
        Write(path, c.text);
        LogCapture log;
        InputBindings b = InputBindings::LoadOrCreate(path);
        ASSERT_EQ(log.Count(LogLevel::Error), 1);
        EXPECT_NE(log.Lines()[0].text.find(path + c.logged), std::string::npos) << log.Lines()[0].text;
        // That phrase belongs to the case where the whole file is dropped; here the rest of the
        // file still counts.
        EXPECT_EQ(log.Lines()[0].text.find("using the defaults"), std::string::npos) << log.Lines()[0].text;
        EXPECT_EQ(b.FindButton("Perks")->keys, std::vector<KeyCode>{KeyCode::Tab});
        EXPECT_EQ(Read(path), c.text) << "the player's file is left alone";
    }

    // The refused value takes what the built-in binding has; the entry's other values hold.
    std::string error;
    std::vector<std::string> refused;
    // Single refusals do not make the parse fail: it still gives a value and lists them in
    // refused. Here they are the sensitivity, the key Hyper and the threshold, three in all.
    auto b = InputBindings::Parse(
        R"({"axes": [{"name": "Mouse X", "mouse": "X", "invert": true, "sensitivity": 1e300},
                     {"name": "Aim", "positive": ["Hyper", "K"]}],
            "buttons": [{"name": "Fire1", "keys": ["Space"], "threshold": 2}]})",
        &error, &refused);
    ASSERT_TRUE(b) << error;
    EXPECT_EQ(refused.size(), 3u);
    const InputBindings builtIn = InputBindings::Defaults();
    EXPECT_EQ(b->FindAxis("Mouse X")->sensitivity, builtIn.FindAxis("Mouse X")->sensitivity);
    EXPECT_TRUE(b->FindAxis("Mouse X")->invert);
    EXPECT_EQ(b->FindAxis("Mouse X")->mouse, MouseAxis::X);
    EXPECT_EQ(b->FindAxis("Aim")->positive, std::vector<KeyCode>{KeyCode::K}) << "only the unknown key goes";
    EXPECT_EQ(b->FindButton("Fire1")->threshold, builtIn.FindButton("Fire1")->threshold);
    EXPECT_EQ(b->FindButton("Fire1")->keys, std::vector<KeyCode>{KeyCode::Space});
}

TEST(InputBindings, EveryValueTheGameWritesReadsBackUnrefused) {
    // Limits and fractions whose exact float lies just beyond their decimal text.
    InputBindings b = InputBindings::Defaults();
    AxisBinding aim = *b.FindAxis("Aim");
    // 0.99f is about 0.9900000095, slightly above the limit of 0.99. Written with all its digits
    // it would exceed the limit on reading, so the text must carry the short form 0.99, which
    // rounds back to the same float.
    aim.dead = 0.99f;
    aim.sensitivity = 10000;
    aim.padSensitivity = 0.1f;
    b.SetAxis(aim);
    ButtonBinding fire = *b.FindButton("Fire1");
    fire.threshold = 0.7f;
    b.SetButton(fire);
    const std::string text = b.ToJson();
    EXPECT_NE(text.find("\"dead\": 0.99,"), std::string::npos) << text;

    TempDir dir;
    std::string path = dir.File("bindings.json");
    Write(path, text);
    LogCapture log;
    InputBindings back = InputBindings::LoadOrCreate(path);
    EXPECT_EQ(log.Count(LogLevel::Error), 0) << (log.Lines().empty() ? "" : log.Lines()[0].text);
    EXPECT_EQ(back.FindAxis("Aim")->dead, 0.99f);
    EXPECT_EQ(back.FindAxis("Aim")->padSensitivity, 0.1f);
    EXPECT_EQ(back.FindButton("Fire1")->threshold, 0.7f);
    EXPECT_EQ(back.ToJson(), text);
}

TEST(InputBindings, AFolderInPlaceOfTheFileIsLoggedAndTheDefaultsKept) {
    TempDir dir;
    std::string path = dir.File("bindings.json");
    // The path exists but cannot be read as a file, so this is neither a first run nor a syntax
    // error and has its own message.
    fs::create_directories(path);
    LogCapture log;
    EXPECT_EQ(InputBindings::LoadOrCreate(path).ToJson(), InputBindings::Defaults().ToJson());
    EXPECT_TRUE(log.Contains(path + " cannot be read", LogLevel::Error));
}

TEST(InputBindings, EditedValuesSurviveARoundTrip) {
    InputBindings b = InputBindings::Defaults();
    AxisBinding look = *b.FindAxis("Mouse X");
    // Quarters and halves are exact in binary, so the comparisons after the round trip can be
    // exact too.
    look.sensitivity = 0.25f;
    look.invert = true;
    look.pad.reset();
    look.dead = 0.5f;
    b.SetAxis(look);
    ButtonBinding fire = *b.FindButton("Fire1");
    fire.keys = {KeyCode::Space, KeyCode::JoystickButton5};
    fire.threshold = 0.75f;
    b.SetButton(fire);
    std::string error;
    auto back = InputBindings::Parse(b.ToJson(), &error);
    ASSERT_TRUE(back) << error;
    EXPECT_EQ(back->ToJson(), b.ToJson());
    EXPECT_EQ(back->FindAxis("Mouse X")->sensitivity, 0.25f);
    EXPECT_FALSE(back->FindAxis("Mouse X")->pad.has_value());
    EXPECT_EQ(back->FindButton("Fire1")->keys, fire.keys);
}

TEST(InputRecording, ARecordedRunReplaysTheSameInput) {
    // One body serves both runs: live, it scripts the events and records them; replaying, it takes
    // them only from the recording. The returned trace holds what a game would read in each frame,
    // so equal traces mean that the same input arrived on the same frames.
    auto run = [](bool replay, const InputRecording* from, InputRecording* into) {
        Engine engine;
        Screen::height = 600;
        InputSystem& input = InputSystem::Install(engine);
        ScriptedInput& s = input.script();
        if (replay) {
            s.Play(*from);
        } else {
            input.Record(into);
            s.PressKey(KeyCode::W).TouchDown(3, {10.5f, 20.25f}).SetAxis("Mouse X", 0.125f);
            // The offsets are given before any frame has run, so they equal the frame numbers in
            // the loop below: 2, 4 and 5.
            s.After(2).TouchMove(3, {11, 21}).MoveMouse({400, 300}).Scroll({0, 1}).SetButton("Sprint", true);
            s.After(4)
                .ReleaseKey(KeyCode::W)
                .TouchUp(3, {11, 21})
                .PadAxis(1, GamepadAxis::TriggerLeft, 0.75f);
            s.After(5).PadButton(0, KeyCode::JoystickButton2, true).ClearAxis("Mouse X");
        }
        std::string trace;
        for (int f = 0; f < 7; ++f) {
            engine.Frame();
            trace += std::to_string(Input::GetKey(KeyCode::W)) + std::to_string(Input::touchCount()) +
                     std::to_string(Input::GetAxis("Mouse X")) + std::to_string(Input::GetButton("Sprint")) +
                     std::to_string(Input::GetAxis("Aim")) + std::to_string(Input::GetButton("Perks")) + ";";
        }
        // Screen is not part of the engine, so its height would otherwise carry over into the next
        // run or test.
        Screen::Reset();
        return trace;
    };
    InputRecording recorded;
    std::string live = run(false, nullptr, &recorded);
    std::string error;
    auto parsed = InputRecording::Parse(recorded.ToText(), &error);
    ASSERT_TRUE(parsed) << error;
    EXPECT_EQ(parsed->ToText(), recorded.ToText());
    // The parsed copy is replayed, not the recorded object, so an event lost in the text would
    // change the trace.
    EXPECT_EQ(run(true, &*parsed, nullptr), live);
    // A line holds the frame, the kind, the value and then the name, which comes last and may
    // contain spaces, as Mouse X does.
    EXPECT_NE(recorded.ToText().find("2 SetButton 1 Sprint\n"), std::string::npos) << recorded.ToText();
}

TEST(InputRecording, ActionsComeOnTheirFramesInTheOrderGivenWhateverTheOrderOfTheirFrames) {
    Engine engine;
    InputSystem& input = InputSystem::Install(engine);
    ScriptedInput& s = input.script();
    s.After(2).SetAxis("Vertical", 1.0f);
    s.After(0).SetAxis("Vertical", 0.25f);
    // Merged with what is queued: a frame's actions come in the order they were given, the
    // script's before the recording's.
    std::string error;
    auto recording = InputRecording::Parse(
        "2 SetAxis -1 Vertical\n1 SetAxis 0.5 Horizontal\n2 SetAxis -0.5 Horizontal\n"
        "0 SetAxis 0.75 Horizontal\n2 SetAxis 0.125 Horizontal\n",
        &error);
    ASSERT_TRUE(recording) << error;
    s.Play(*recording);
    s.After(1).SetAxis("Horizontal", 0.375f);
    // Frame 0 gives 0.75 and 0.25. On frame 1 the recording sets Horizontal to 0.5, then the
    // script, called after Play, sets 0.375 and wins; Vertical is not set and keeps 0.25. On frame
    // 2 Vertical goes from the script's 1 to the recording's -1, and Horizontal from -0.5 to
    // 0.125.
    std::vector<std::pair<float, float>> seen;
    for (int f = 0; f < 3; ++f) {
        engine.Frame();
        seen.emplace_back(Input::GetAxis("Horizontal"), Input::GetAxis("Vertical"));
    }
    EXPECT_EQ(seen, (std::vector<std::pair<float, float>>{{0.75f, 0.25f}, {0.375f, 0.25f}, {0.125f, -1.0f}}));
    EXPECT_FALSE(s.Pending());
}

TEST(InputRecording, RejectsMalformedLines) {
    struct Case {
        const char* text;
        const char* error;
    };
    // Each text has one bad line, and the number in the message counts from 1. The limit on size
    // is separate from finiteness: 1e30 and -3e38 fit a float and are still refused.
    for (Case c :
         {Case{"x KeyDown W", "line 1: bad frame number"},
          Case{"0 KeyDown W\n-1 KeyUp W", "line 2: bad frame number"},
          Case{"0 Jump", "line 1: unknown event kind"},
          Case{"0 KeyDown Hyper", "line 1: bad event arguments"},
          Case{"0 TouchDown 1 2", "line 1: bad event arguments"},
          Case{"0 SetAxis 1", "line 1: bad event arguments"},
          Case{"0 FocusLost now", "line 1: extra text after the event"},
          // Numbers no device gives: a NaN or an infinity would stay in the camera's
          // angles for the rest of the run, and so would the sums of huge ones.
          Case{"0 KeyDown W\n1 TouchDown 1 nan 5", "line 2: a number that is not finite or beyond a million"},
          Case{"0 SetAxis inf Mouse X", "line 1: a number that is not finite or beyond a million"},
          Case{"0 MouseMove 1 2 -infinity 0", "line 1: a number that is not finite or beyond a million"},
          Case{"0 PadAxis 0 1 NAN", "line 1: a number that is not finite or beyond a million"},
          Case{"0 Scroll 0 1e30", "line 1: a number that is not finite or beyond a million"},
          Case{"0 TouchMove 2 -3e38 0", "line 1: a number that is not finite or beyond a million"}}) {
        std::string error;
        EXPECT_FALSE(InputRecording::Parse(c.text, &error)) << c.text;
        EXPECT_EQ(error, c.error) << c.text;
    }
    std::string error;
    // The comment line and the empty line give no entry, and the carriage return of a Windows line
    // end must not stay in the name. The name runs to the end of the line, so its space is kept.
    auto ok = InputRecording::Parse("# comment\n\n3 SetAxis -0.5 Mouse ScrollWheel\r\n", &error);
    ASSERT_TRUE(ok) << error;
    ASSERT_EQ(ok->entries().size(), 1u);
    EXPECT_EQ(ok->entries()[0].event.name, "Mouse ScrollWheel");
    EXPECT_EQ(ok->entries()[0].frame, 3);
}

}  // namespace
}  // namespace us::test
