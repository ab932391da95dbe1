/*
 * Checks that a JSON parse knows the line and column of the values it read and refuses text nested
 * too deeply at the exact bracket.
 */
#include <gtest/gtest.h>

#include <string>

#include "engine/input/LocatedJson.h"

namespace us::test {
namespace {

using Pointer = nlohmann::json::json_pointer;

TEST(LocatedJson, NestingBeyondTheLimitIsRefusedAtItsBracketWhateverTheLength) {
    for (size_t brackets : {size_t(65), size_t(20'000), size_t(1'000'000)}) {
        SCOPED_TRACE(brackets);
        std::string text = "\n  " + std::string(brackets, '[');
        try {
            LocatedJson::Parse(text);
            ADD_FAILURE() << "parsed";
        } catch (const JsonSyntaxError& e) {
            EXPECT_EQ(e.where.line, 2);
            // The first bracket is in column 3, after two spaces, so the 65th, the first past the
            // limit, is in column 3 + 64 = 67.
            EXPECT_EQ(e.where.column, 3 + LocatedJson::kMaxDepth);
            EXPECT_STREQ(e.what(), "arrays and objects nested deeper than 64 levels");
        }
    }
    std::string deepest = std::string(64, '[') + "7" + std::string(64, ']');
    EXPECT_EQ(LocatedJson::Parse(deepest).Where(Pointer("/0/0")).column, 3);
}

TEST(LocatedJson, ValuesAreFoundWhereTheParserTookThem) {
    const std::string text = "{\"a\": [1, {\"b\": \"x\"}],\n \"c\": 2, \"c\": [3]}";
    LocatedJson doc = LocatedJson::Parse(text);
    struct Case {
        const char* pointer;
        int line, column;
    } cases[] = {
        {"", 1, 1},      {"/a", 1, 7},   {"/a/0", 1, 8}, {"/a/1/b", 1, 17},
        {"/c", 2, 15},  // the last of two members with one key is the one parsed
        {"/c/0", 2, 16}, {"/a/2", 1, 1}, {"/z", 1, 1},   {"/a/x", 1, 1},
    };
    for (const Case& c : cases) {
        TextPosition p = doc.Where(Pointer(c.pointer));
        EXPECT_EQ(p.line, c.line) << c.pointer;
        EXPECT_EQ(p.column, c.column) << c.pointer;
    }
    EXPECT_EQ(doc.root()["c"], nlohmann::json::array({3}));
}

}  // namespace
}  // namespace us::test
