/*
 * Runs the static PreferencesStore calls against a store supplied by a ScopedPreferencesStore,
 * which has to exist before the first call in a test. Values are set, saved and read again after
 * Reopen, so that the later expectations depend on what reached the file and not on what was still
 * in memory. One test also opens a second Preferences on the same folder to see how the saves of
 * two live copies combine.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <limits>

#include "engine/core/Log.h"
#include "platform/prefs/Preferences.h"
#include "platform/prefs/PreferencesStore.h"
#include "platform/prefs/ScopedPreferencesStore.h"

namespace us {
namespace {

class StoreKinds : public ::testing::TestWithParam<ScopedPreferencesStore::Kind> {};

TEST_P(StoreKinds, TypedValuesAnswerTheirDefaultWhenAbsentOrOfAnotherType) {
    ScopedPreferencesStore scope(GetParam());
    EXPECT_EQ(PreferencesStore::GetInt("totalFunds", 7), 7);
    EXPECT_EQ(PreferencesStore::GetFloat("SensX", 2.0f), 2.0f);
    EXPECT_EQ(PreferencesStore::GetString("locationName", "null"), "null");
    EXPECT_FALSE(PreferencesStore::HasKey("totalFunds"));

    PreferencesStore::SetInt("i", -5);
    PreferencesStore::SetFloat("f", 0.75f);
    PreferencesStore::SetString("s", "map1");
    // Each row gives the answers of the three getters for one key. Only the getter of the stored
    // type sees the value: "f" holds 0.75, yet GetInt answers its default 9 and not a truncated 0.
    struct Case {
        const char* key;
        int32_t asInt;
        float asFloat;
        const char* asString;
    } cases[] = {
        {"i", -5, 9.5f, "dflt"},
        {"f", 9, 0.75f, "dflt"},
        {"s", 9, 9.5f, "map1"},
        {"absent", 9, 9.5f, "dflt"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        EXPECT_EQ(PreferencesStore::GetInt(c.key, 9), c.asInt);
        EXPECT_EQ(PreferencesStore::GetFloat(c.key, 9.5f), c.asFloat);
        EXPECT_EQ(PreferencesStore::GetString(c.key, "dflt"), c.asString);
    }
    // Setting with another type replaces the type.
    PreferencesStore::SetString("i", "now text");
    EXPECT_EQ(PreferencesStore::GetInt("i", 9), 9);
    EXPECT_EQ(PreferencesStore::GetString("i"), "now text");

    PreferencesStore::DeleteAll();
    EXPECT_FALSE(PreferencesStore::HasKey("s"));
    EXPECT_TRUE(PreferencesStore::Save());
}

INSTANTIATE_TEST_SUITE_P(
    Prefs, StoreKinds, ::testing::Values(ScopedPreferencesStore::kInMemory, ScopedPreferencesStore::kOnDisk),
    [](const auto& kind) { return kind.param == ScopedPreferencesStore::kInMemory ? "InMemory" : "OnDisk"; });

TEST(PreferencesStoreTest, SavedValuesSurviveARestartAndUnsavedOnesDoNot) {
    ScopedPreferencesStore scope;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    const float inf = std::numeric_limits<float>::infinity();
    // Keys come from content too: quotes, SQL, NULs and non-ASCII must round-trip as data.
    const std::string odd = std::string("it's'); DROP TABLE prefs; --\0x", 31);
    PreferencesStore::SetInt("max", std::numeric_limits<int32_t>::max());
    PreferencesStore::SetInt("min", std::numeric_limits<int32_t>::min());
    // This is the smallest positive float, a denormal, which a lossy text form or a flush to zero
    // would lose.
    PreferencesStore::SetFloat("tiny", 1e-45f);
    PreferencesStore::SetFloat("nan", nan);
    PreferencesStore::SetFloat("inf", -inf);
    PreferencesStore::SetFloat("negzero", -0.0f);
    // The key is 31 bytes long: 28 before the embedded NUL, the NUL itself, the x and the
    // literal's own terminator.
    PreferencesStore::SetString(odd, "\xc3\xa9t\xc3\xa9\n\"x\"");
    PreferencesStore::SetString("", "empty key");
    PreferencesStore::SetString("emptyvalue", "");
    ASSERT_TRUE(PreferencesStore::Save());
    // Both changes come after the save, so Reopen has to lose them: "max" must come back as the
    // largest int32_t and not as 0.
    PreferencesStore::SetInt("unsaved", 1);
    PreferencesStore::SetInt("max", 0);

    scope.Reopen();
    EXPECT_EQ(PreferencesStore::GetInt("max"), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(PreferencesStore::GetInt("min"), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(PreferencesStore::GetFloat("tiny"), 1e-45f);
    // NaN compares unequal to itself and -0.0f compares equal to 0.0f, so these two need isnan and
    // signbit instead of ==.
    EXPECT_TRUE(std::isnan(PreferencesStore::GetFloat("nan")));
    EXPECT_EQ(PreferencesStore::GetFloat("inf"), -inf);
    EXPECT_TRUE(std::signbit(PreferencesStore::GetFloat("negzero")));
    EXPECT_EQ(PreferencesStore::GetString(odd), "\xc3\xa9t\xc3\xa9\n\"x\"");
    EXPECT_EQ(PreferencesStore::GetString(""), "empty key");
    EXPECT_TRUE(PreferencesStore::HasKey("emptyvalue"));
    EXPECT_FALSE(PreferencesStore::HasKey("unsaved"));
    // Nine keys were set before the save, including the empty one; a tenth entry would mean that
    // "unsaved" had slipped in.
    EXPECT_EQ(scope.store().Entries().size(), 9u);
}

TEST(PreferencesStoreTest, DeleteAllAndDeleteKeyReachTheFileWithTheNextSave) {
    ScopedPreferencesStore scope;
    PreferencesStore::SetInt("a", 1);
    PreferencesStore::SetInt("b", 2);
    PreferencesStore::SetInt("c", 3);
    ASSERT_TRUE(PreferencesStore::Save());
    PreferencesStore::DeleteKey("b");
    ASSERT_TRUE(PreferencesStore::Save());
    scope.Reopen();
    EXPECT_FALSE(PreferencesStore::HasKey("b"));
    EXPECT_EQ(PreferencesStore::GetInt("c"), 3);

    // The deletion and the new key share one save, and the clearing must not take "after" with it:
    // one entry remains, neither three nor none.
    PreferencesStore::DeleteAll();
    PreferencesStore::SetInt("after", 4);
    ASSERT_TRUE(PreferencesStore::Save());
    scope.Reopen();
    EXPECT_EQ(scope.store().Entries().size(), 1u);
    EXPECT_EQ(PreferencesStore::GetInt("after"), 4);
}

TEST(PreferencesStoreTest, TwoCopiesOnOneFileEachWriteOnlyWhatTheyChanged) {
    ScopedPreferencesStore scope;
    PreferencesStore::SetInt("shared", 1);
    ASSERT_TRUE(PreferencesStore::Save());
    auto other = Preferences::Open(scope.dir());
    EXPECT_EQ(other->GetInt("shared", 0), 1);

    // Both copies hold shared = 1 here. The other copy saves 2 first, then this one saves while
    // still holding 1; if Save wrote its whole content instead of its own changes, the 2 would be
    // lost.
    PreferencesStore::SetInt("mine", 10);
    other->SetInt("theirs", 20);
    other->SetInt("shared", 2);
    ASSERT_TRUE(other->Save());
    ASSERT_TRUE(PreferencesStore::Save());
    other.reset();

    scope.Reopen();
    EXPECT_EQ(PreferencesStore::GetInt("mine"), 10);
    EXPECT_EQ(PreferencesStore::GetInt("theirs"), 20);
    EXPECT_EQ(PreferencesStore::GetInt("shared"), 2);
    std::vector<std::string> problems;
    EXPECT_TRUE(scope.store().Check(problems)) << (problems.empty() ? "" : problems[0]);
}

}  // namespace
}  // namespace us
