#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/save/SaveTool.h"
#include "game/data/Constants.h"
#include "platform/prefs/Preferences.h"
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
    Output Run(std::vector<std::string> args, const std::string& input = "") {
        args.insert(args.begin(), {"--data-dir", dir_});
        std::istringstream in(input);
        std::ostringstream out, err;
        int code = SaveTool::Run(args, in, out, err);
        return {code, out.str(), err.str()};
    }
    TempStoreFolder folder_{"undead-sweep-tool"};
    const std::string& dir_ = folder_.path();
};

TEST_F(SaveToolTest, SetGetAndDumpShowEachTypeAndTheStoreKeepsThem) {
    EXPECT_EQ(Run({"set", "totalFunds", "int", "1250"}).code, 0);
    EXPECT_EQ(Run({"set", "SensX", "float", "0.1"}).code, 0);
    EXPECT_EQ(Run({"set", "locationName", "string", "map \"2\""}).code, 0);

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
    }

    Output dump = Run({"dump"});
    ASSERT_EQ(dump.code, 0);
    auto j = nlohmann::json::parse(dump.out);
    EXPECT_EQ(j.size(), 3u);
    EXPECT_EQ(j["totalFunds"], nlohmann::json({{"type", "int"}, {"value", 1250}}));
    EXPECT_EQ(j["SensX"]["type"], "float");
    EXPECT_EQ(j["SensX"]["value"].get<float>(), 0.1f);
    EXPECT_EQ(j["locationName"], nlohmann::json({{"type", "string"}, {"value", "map \"2\""}}));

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

    EXPECT_EQ(Run({"delete-all"}).code, 0);
    EXPECT_EQ(Run({"dump"}).out, "{}\n");
}

TEST_F(SaveToolTest, WeaponsRecordsDecodeToJsonAndEncodeBackToTheSameText) {
    const std::string text = Constants::Encode(WeaponsClass());
    Output decoded = Run({"decode-weapons", text});
    ASSERT_EQ(decoded.code, 0) << decoded.err;
    auto j = nlohmann::json::parse(decoded.out);
    EXPECT_EQ(j["version"], 3);
    ASSERT_EQ(j["wConf"].size(), 10u);
    EXPECT_EQ(
        j["wConf"][0],
        nlohmann::json({{"slot", 2}, {"avail", false}, {"en", false}, {"price", 2000}, {"name", "sniper"}}));
    EXPECT_EQ(j["wConf"][7]["en"], true);

    Output fromStdin = Run({"encode-weapons"}, decoded.out);
    EXPECT_EQ(fromStdin.code, 0) << fromStdin.err;
    EXPECT_EQ(fromStdin.out, text + "\n");
    std::string file = dir_ + "/weapons.json";
    std::ofstream(file) << decoded.out;
    EXPECT_EQ(Run({"encode-weapons", file}).out, text + "\n");

    // Without text it decodes the stored record.
    EXPECT_EQ(Run({"decode-weapons"}).code, 1);
    ASSERT_EQ(Run({"set", "weaponsClass", "string", text}).code, 0);
    EXPECT_EQ(Run({"decode-weapons"}).out, decoded.out);

    Output broken = Run({"decode-weapons", text.substr(0, 400)});
    EXPECT_EQ(broken.code, 1);
    EXPECT_NE(broken.err.find("truncated"), std::string::npos) << broken.err;
    EXPECT_NE(Run({"decode-weapons", "not base64 at all"}).err.find("not Base64"), std::string::npos);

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
    EXPECT_FALSE(fs::exists(file));
    ASSERT_EQ(Run({"set", "totalFunds", "int", "5"}).code, 0);
    Output sound = Run({"check"});
    EXPECT_EQ(sound.code, 0) << sound.out;
    EXPECT_EQ(sound.out, "store is sound\n");

    WeaponsClass old;
    old.version = 2;
    ASSERT_EQ(Run({"set", "weaponsClass", "string", Constants::Encode(old)}).code, 0);
    ASSERT_EQ(Run({"set", "totalFunds", "string", "lots"}).code, 0);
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

}  // namespace
}  // namespace us
