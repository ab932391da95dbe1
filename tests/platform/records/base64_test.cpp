/*
 * Checks Base64 encoding and decoding against known pairs, then which inputs Decode skips over and
 * which it refuses, with the reason it gives.
 */
#include <gtest/gtest.h>

#include "platform/records/Base64.h"

namespace us {
namespace {

using namespace std::string_view_literals;

std::vector<uint8_t> Bytes(std::string_view s) {
    return {s.begin(), s.end()};
}

TEST(Base64Test, EncodesAndDecodesTheStandardVectors) {
    // The last row needs the sv suffix: without it the length would stop at the NUL, after three
    // of the six bytes.
    struct Case {
        std::string_view plain, encoded;
    } cases[] = {
        {"", ""},
        {"f", "Zg=="},
        {"fo", "Zm8="},
        {"foo", "Zm9v"},
        {"foob", "Zm9vYg=="},
        {"fooba", "Zm9vYmE="},
        {"foobar", "Zm9vYmFy"},
        {"\xff\xfe\xfd\x00\x3e\x3f"sv, "//79AD4/"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.encoded);
        EXPECT_EQ(Base64::Encode(Bytes(c.plain)), c.encoded);
        std::vector<uint8_t> out;
        std::string error;
        ASSERT_TRUE(Base64::Decode(c.encoded, out, error)) << error;
        EXPECT_EQ(out, Bytes(c.plain));
    }
    // 256 is 85 groups of three plus one byte, so this also ends in padding.
    std::vector<uint8_t> all(256);
    for (int i = 0; i < 256; ++i)
        all[size_t(i)] = uint8_t(i);
    std::vector<uint8_t> back;
    std::string error;
    ASSERT_TRUE(Base64::Decode(Base64::Encode(all), back, error));
    EXPECT_EQ(back, all);
}

TEST(Base64Test, SkipsWhitespaceAndRejectsEverythingElseThatIsNotCanonical) {
    std::vector<uint8_t> out;
    std::string error;
    ASSERT_TRUE(Base64::Decode(" Zm9v\r\nYmFy\t", out, error)) << error;
    EXPECT_EQ(out, Bytes("foobar"));

    // "Zh==" has stray bits because h is 33, binary 100001, and one byte uses only its top two
    // bits; the remaining 0001 should be zero, as in "Zg==". The sentence in the last row has 19
    // characters without its spaces, which is not a multiple of four.
    struct Case {
        std::string_view text, error;
    } bad[] = {
        {"Zm9", "4-character groups"},
        {"Zm9vY", "4-character groups"},
        {"Zm9v!mFy", "not a Base64 character"},
        {"Zm9v-_Fy", "not a Base64 character"},
        {"Z===", "misplaced '='"},
        {"Zm=v", "misplaced '='"},
        {"Zg==Zm9v", "misplaced '='"},
        {"====", "misplaced '='"},
        {"Zh==", "stray bits"},
        {"Zm9=", "stray bits"},
        {"this is not base64 text", "4-character groups"},
    };
    for (const Case& c : bad) {
        SCOPED_TRACE(c.text);
        EXPECT_FALSE(Base64::Decode(c.text, out, error));
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
    }
}

}  // namespace
}  // namespace us
