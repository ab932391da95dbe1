/*
 * Feeds NrbfReader streams that are cut short, describe another shape or carry damaged bytes, and
 * checks the refusal as well as its message. The bad streams come mainly from two sources:
 * NrbfWriter run with altered schemas, and Patched, which swaps a byte pattern in the stored
 * default stream. They go through Read, which fixes the expected schema and library. Rows without
 * an expected error must load; the unaltered one shows that a refusal comes from the change and
 * not from the way the stream was made.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "RecordFixtures.h"
#include "platform/records/NrbfReader.h"
#include "platform/records/NrbfWriter.h"

namespace us {
namespace {

using namespace us::testing;
using Bytes = std::vector<uint8_t>;

Bytes B(std::initializer_list<int> v) {
    Bytes b;
    for (int x : v)
        b.push_back(uint8_t(x));
    return b;
}
Bytes Ascii(std::string_view s) {
    return Bytes(s.begin(), s.end());
}
Bytes Cat(Bytes a, const Bytes& b) {
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// The default stream with the first occurrence of `from` replaced by `to`.
Bytes Patched(const Bytes& from, const Bytes& to) {
    Bytes s = ReadVector("default");
    auto it = std::search(s.begin(), s.end(), from.begin(), from.end());
    // A pattern that is not found must fail loudly, since an empty stream would be refused too and
    // could look like a passing case.
    EXPECT_NE(it, s.end()) << "pattern not in the stream";
    if (it == s.end()) return {};
    size_t at = size_t(it - s.begin());
    // Erasing and then inserting lets the replacement differ in length from the pattern.
    s.erase(s.begin() + long(at), s.begin() + long(at + from.size()));
    s.insert(s.begin() + long(at), to.begin(), to.end());
    return s;
}

NrbfReader::Result Read(const Bytes& s) {
    return NrbfReader::Read(s, WeaponsSchema(), kLibrary);
}

TEST(NrbfBrokenTest, EveryTruncationOfAValidStreamIsRejected) {
    Bytes s = ReadVector("default");
    ASSERT_TRUE(Read(s).ok);
    // Starts at the empty stream and stops one byte short of the full one. Each cut has to be
    // reported as truncated, so none may surface as some other error.
    for (size_t n = 0; n < s.size(); ++n) {
        NrbfReader::Result r = Read(Bytes(s.begin(), s.begin() + long(n)));
        EXPECT_FALSE(r.ok) << n;
        EXPECT_NE(r.error.find("truncated"), std::string::npos) << n << ": " << r.error;
    }
}

TEST(NrbfBrokenTest, StreamsOfOtherClassesMembersTypesAndCountsAreRejected) {
    NrbfClassSchema entry = EntrySchema();
    NrbfClassSchema root = WeaponsSchema();
    // Writes a stream for a variant of the two schemas. The root is copied because members[1] gets
    // another element schema and length; that slot has to be wConf, so variants may only append
    // members after it.
    auto write = [&](const NrbfClassSchema& r, const NrbfClassSchema& e, int32_t length,
                     std::string_view lib) {
        NrbfClassSchema rs = r;
        rs.members[1].element = &e;
        rs.members[1].length = length;
        std::vector<NrbfObject> wConf;
        for (int32_t i = 0; i < length; ++i) {
            NrbfObject o;
            // Values are chosen by kind and in member order, so that the object fits the altered
            // schema and only the reader has cause to object.
            for (auto& m : e.members) {
                if (m.kind == NrbfKind::Int32) o.members.emplace_back(int32_t(1));
                if (m.kind == NrbfKind::Boolean) o.members.emplace_back(true);
                if (m.kind == NrbfKind::String) o.members.emplace_back(std::string("n"));
            }
            wConf.push_back(o);
        }
        NrbfObject v;
        for (auto& m : rs.members) {
            if (m.kind == NrbfKind::Int32) v.members.emplace_back(int32_t(3));
            if (m.kind == NrbfKind::Boolean) v.members.emplace_back(false);
            if (m.kind == NrbfKind::String) v.members.emplace_back(std::string());
            if (m.kind == NrbfKind::StructArray) v.members.emplace_back(wConf);
        }
        return NrbfWriter::Write(rs, v, lib);
    };
    auto renamedRoot = root;
    renamedRoot.name = "Constants+ShopClass";
    auto renamedMember = root;
    renamedMember.members[0].name = "versions";
    auto extraMember = root;
    extraMember.members.push_back({"extra", NrbfKind::Int32});
    auto boolVersion = root;
    boolVersion.members[0].kind = NrbfKind::Boolean;
    auto renamedEntry = entry;
    renamedEntry.name = "Constants+WeaponsClass+Other";
    auto intName = entry;
    intName.members[4].kind = NrbfKind::Int32;
    auto fewerFields = entry;
    fewerFields.members.pop_back();

    // The numbers in the messages are type codes from the format: a Boolean is primitive type 1
    // and an Int32 is 8, while binary type 0 marks a primitive and 1 a string.
    struct Case {
        const char* what;
        Bytes stream;
        const char* error;
    } cases[] = {
        {"sound", write(root, entry, 10, kLibrary), nullptr},
        {"class name", write(renamedRoot, entry, 10, kLibrary), "class \"Constants+ShopClass\""},
        {"member name", write(renamedMember, entry, 10, kLibrary),
         "member \"versions\", expected \"version\""},
        {"member count", write(extraMember, entry, 10, kLibrary), "has 3 members, expected 2"},
        {"member type", write(boolVersion, entry, 10, kLibrary), "version has primitive type 1, expected 8"},
        {"array type", write(root, renamedEntry, 10, kLibrary), "WPStruct[]\""},
        {"entry type", write(root, intName, 10, kLibrary), "name has binary type 0, expected 1"},
        {"entry members", write(root, fewerFields, 10, kLibrary), "has 4 members, expected 5"},
        {"nine", write(root, entry, 9, kLibrary), "wConf has 9 entries, expected 10"},
        {"eleven", write(root, entry, 11, kLibrary), "wConf has 11 entries, expected 10"},
        {"none", write(root, entry, 0, kLibrary), "wConf has 0 entries, expected 10"},
        {"library",
         write(root, entry, 10, "UndeadSweep, Version=2.0.0.0, Culture=neutral, PublicKeyToken=null"),
         "from the library"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        NrbfReader::Result r = Read(c.stream);
        EXPECT_EQ(r.ok, c.error == nullptr) << r.error;
        if (c.error) {
            EXPECT_NE(r.error.find(c.error), std::string::npos) << r.error;
        }
    }
}

TEST(NrbfBrokenTest, DamagedRecordsReferencesAndLengthsAreRejected) {
    // A reference record, 0x09, to object 3 in little-endian order. Changing the 3 to 1 points
    // wConf at the root itself and makes a cycle; 99 leaves array 3 without anything that refers
    // to it.
    const Bytes wConfRef = B({0x09, 3, 0, 0, 0});
    // After the id 3 come the array type 0, rank 1, length 10 and element type 4. The array rows
    // below each change one of these fields.
    const Bytes arrayHead = B({0x07, 3, 0, 0, 0, 0, 1, 0, 0, 0, 10, 0, 0, 0, 4});
    // An entry names its own id first, 0xfffffffa or -6, and then the object whose class it
    // reuses, -4. Repeating -4 as the id is a duplicate, and -8 as the class has not been seen.
    const Bytes secondEntry = B({0x01, 0xfa, 0xff, 0xff, 0xff, 0xfc, 0xff, 0xff, 0xff});
    // String record 7 with its length and text. It can be swapped for a reference to string 5,
    // which came earlier, and the stream still loads.
    const Bytes minigun = Cat(B({0x06, 7, 0, 0, 0, 7}), Ascii("minigun"));
    // These are the first entry's slot 2, avail 0, en 0 and price 0x07d0 = 2000. The boolean row
    // sets the fifth byte, avail, to 2.
    const Bytes firstValues = B({2, 0, 0, 0, 0, 0, 0xd0, 0x07, 0, 0});
    // The length prefix holds seven bits per byte, lowest group first, and 0x42 is the 66
    // characters of kLibrary. In the rows below ff ff ff ff 0f decodes to 4294967295, beyond 31
    // bits; 80 80 80 7f gives 266338304, which fits but is too long; ff 7f gives 16383, more than
    // the stream holds.
    const Bytes libName = Cat(B({0x0c, 2, 0, 0, 0, 0x42}), Ascii("UndeadSweep"));
    const Bytes lastName = Cat(B({0x06, 0x17, 0, 0, 0, 8}), Ascii("trusty44"));

    struct Case {
        const char* what;
        Bytes stream;
        const char* error;
    } cases[] = {
        {"no header", Patched(B({0, 1, 0, 0, 0}), B({1, 1, 0, 0, 0})), "no header record"},
        {"format version", Patched(B({1, 0, 0, 0, 0, 0, 0, 0, 0x0c}), B({2, 0, 0, 0, 0, 0, 0, 0, 0x0c})),
         "format version 2.0"},
        {"root id", Patched(B({0, 1, 0, 0, 0, 0xff}), B({0, 0, 0, 0, 0, 0xff})), "root id 0"},
        {"unknown record",
         Patched(secondEntry, Cat(B({0x03}), Bytes(secondEntry.begin() + 1, secondEntry.end()))),
         "wConf[1] is a record of unsupported type 3"},
        {"method call record", Patched(lastName, Cat(lastName, B({0x15}))),
         "expected the end of the stream, found a record of unsupported type 21"},
        {"trailing bytes", Cat(ReadVector("default"), B({0})), "1 bytes after the end"},
        {"cycle", Patched(wConfRef, B({0x09, 1, 0, 0, 0})), "refers back to object 1 (a cycle"},
        {"dangling reference", Patched(wConfRef, B({0x09, 99, 0, 0, 0})), "array 3 is not referenced"},
        {"array never written", Patched(Cat(wConfRef, B({0x07})), Cat(wConfRef, B({0x0b, 0x07}))),
         "expected the array of a pending reference, found a end of stream"},
        {"class not seen", Patched(secondEntry, B({0x01, 0xfa, 0xff, 0xff, 0xff, 0xf8, 0xff, 0xff, 0xff})),
         "uses the class of object -8, not seen before"},
        {"class of the root", Patched(secondEntry, B({0x01, 0xfa, 0xff, 0xff, 0xff, 1, 0, 0, 0})),
         "wConf[1] is a Constants+WeaponsClass, expected Constants+WeaponsClass+WPStruct"},
        {"string not seen", Patched(minigun, B({0x09, 99, 0, 0, 0})),
         "refers to object 99, not a string seen"},
        {"string seen", Patched(minigun, B({0x09, 5, 0, 0, 0})), nullptr},
        {"null entry", Patched(secondEntry, B({0x0a})), "wConf[1] is a null"},
        {"duplicate id", Patched(secondEntry, B({0x01, 0xfc, 0xff, 0xff, 0xff, 0xfc, 0xff, 0xff, 0xff})),
         "object id -4 is invalid or used twice"},
        {"boolean", Patched(firstValues, B({2, 0, 0, 0, 2, 0, 0xd0, 0x07, 0, 0})),
         "avail is a boolean of value 2"},
        {"length over 31 bits",
         Patched(libName, Cat(B({0x0c, 2, 0, 0, 0, 0xff, 0xff, 0xff, 0xff, 0x0f}), Ascii("UndeadSweep"))),
         "does not fit 31 bits"},
        {"huge length",
         Patched(libName, Cat(B({0x0c, 2, 0, 0, 0, 0x80, 0x80, 0x80, 0x7f}), Ascii("UndeadSweep"))),
         "is too long"},
        {"length past the end",
         Patched(libName, Cat(B({0x0c, 2, 0, 0, 0, 0xff, 0x7f}), Ascii("UndeadSweep"))), "truncated"},
        {"bad UTF-8", Patched(Ascii("sniper"), Cat(B({0xc0}), Ascii("niper"))), "not valid UTF-8"},
        {"library not defined", Patched(B({0x02, 0, 0, 0, 0x05}), B({0x07, 0, 0, 0, 0x05})),
         "names library 7, which is not defined"},
        {"jagged array", Patched(arrayHead, B({0x07, 3, 0, 0, 0, 1, 1, 0, 0, 0, 10, 0, 0, 0, 4})),
         "not a single-dimensional"},
        {"rank", Patched(arrayHead, B({0x07, 3, 0, 0, 0, 0, 2, 0, 0, 0, 10, 0, 0, 0, 4})), "rank 2"},
        {"negative length",
         Patched(arrayHead, B({0x07, 3, 0, 0, 0, 0, 1, 0, 0, 0, 0xff, 0xff, 0xff, 0xff, 4})), "-1 entries"},
        {"huge array", Patched(arrayHead, B({0x07, 3, 0, 0, 0, 0, 1, 0, 0, 0, 0xff, 0xff, 0xff, 0x7f, 4})),
         "2147483647 entries"},
        {"array of strings", Patched(arrayHead, B({0x07, 3, 0, 0, 0, 0, 1, 0, 0, 0, 10, 0, 0, 0, 1})),
         "not an array of"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_FALSE(c.stream.empty());
        NrbfReader::Result r = Read(c.stream);
        EXPECT_EQ(r.ok, c.error == nullptr) << r.error;
        if (c.error) {
            EXPECT_NE(r.error.find(c.error), std::string::npos) << r.error;
        }
    }
}

}  // namespace
}  // namespace us
