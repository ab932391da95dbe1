/*
 * Compares NrbfReader and NrbfWriter with stored reference streams. For each accepted stream the
 * reader must produce the expected record, and the writer's output for that record must read back
 * as the same value; where the stream uses nothing the writer avoids, the bytes must be equal too.
 * A second table lists streams whose shape has to be refused.
 */
#include <gtest/gtest.h>

#include "RecordFixtures.h"
#include "platform/records/NrbfReader.h"
#include "platform/records/NrbfWriter.h"

namespace us {
namespace {

using namespace us::testing;

struct VectorCase {
    const char* file;
    int32_t version;
    std::vector<Entry> entries;
    // Our writer never shares strings or writes null ones, so those streams only load.
    bool writerMatches;
};

// The edits to the default entries mirror what each stored stream contains, so the two have to be
// changed together.
std::vector<VectorCase> AcceptedVectors() {
    auto loadout = DefaultEntries();
    loadout[3].avail = true;
    loadout[4].avail = loadout[4].en = true;
    loadout[5].avail = loadout[5].en = true;
    auto names = DefaultEntries();
    names[0].name = "";
    // Covers UTF-8 sequences of two, three and four bytes.
    names[1].name = "\xc3\xa9t\xc3\xa9 \xe6\xbc\xa2\xe5\xad\x97 \xf0\x9f\xa7\x9f";
    // A length of 200 exceeds 127 and needs a two-byte length prefix, 0xc8 0x01.
    names[2].name = std::string(200, 'x');
    names[3].name = "quote\" back\\ tab\t nl\n";
    names[4].price = INT32_MIN;
    names[5].price = INT32_MAX;
    names[6].slot = -1;
    auto shared = DefaultEntries();
    shared[1].name = shared[0].name;
    auto nullName = DefaultEntries();
    // The stream has a null here, which the reader is expected to return as an empty string.
    nullName[2].name = "";
    return {
        {"default", 3, DefaultEntries(), true}, {"version2", 2, DefaultEntries(), true},
        {"loadout", 3, loadout, true},          {"names", 3, names, true},
        {"shared_name", 3, shared, false},      {"null_name", 3, nullName, false},
    };
}

TEST(NrbfVectorsTest, ReferenceStreamsLoadAndTheWriterReproducesThemByteForByte) {
    for (const VectorCase& c : AcceptedVectors()) {
        SCOPED_TRACE(c.file);
        std::vector<uint8_t> stream = ReadVector(c.file);
        ASSERT_FALSE(stream.empty());
        NrbfObject expected = MakeRecord(c.version, c.entries);

        NrbfReader::Result r = NrbfReader::Read(stream, WeaponsSchema(), kLibrary);
        ASSERT_TRUE(r.ok) << r.error;
        EXPECT_EQ(r.value, expected);

        std::vector<uint8_t> written = NrbfWriter::Write(WeaponsSchema(), expected, kLibrary);
        if (c.writerMatches) {
            EXPECT_EQ(written, stream);
        }
        // Checked for the streams that the writer does not reproduce as well: their bytes may
        // differ, but the value must survive.
        NrbfReader::Result again = NrbfReader::Read(written, WeaponsSchema(), kLibrary);
        ASSERT_TRUE(again.ok) << again.error;
        EXPECT_EQ(again.value, expected);
    }
}

TEST(NrbfVectorsTest, ReferenceStreamsOfOtherShapesAreRejected) {
    struct Case {
        const char* file;
        const char* error;
    } cases[] = {
        {"nine_entries", "wConf has 9 entries, expected 10"},
        {"null_wconf", "wConf is a null, expected a reference"},
        {"shop_class", "class \"Constants+ShopClass\", expected \"Constants+WeaponsClass\""},
        {"plain_string", "the root is a string record"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        NrbfReader::Result r = NrbfReader::Read(ReadVector(c.file), WeaponsSchema(), kLibrary);
        EXPECT_FALSE(r.ok);
        EXPECT_NE(r.error.find(c.error), std::string::npos) << r.error;
    }
}

}  // namespace
}  // namespace us
