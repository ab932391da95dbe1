/*
 * Reads a stream front to back and accepts it only if it matches the given schema. Read creates a
 * Parser, whose Run checks the header, reads the root class, then the arrays the root refers to,
 * then the end record with nothing after it. The root holds only references to its arrays, so
 * pending_ remembers which slot to fill when an array's record arrives. The tables of ids, classes
 * and strings grow as records are read, so a string or class reference can name only something
 * earlier. A mismatch throws Failure, which Read turns into an error text.
 */
#include "platform/records/NrbfReader.h"

#include <map>
#include <set>

#include "platform/records/NrbfFormat.h"

namespace us {
namespace {

using namespace nrbf;

// Far above any name or member count a record of ours has; keeps hostile lengths cheap.
constexpr size_t kMaxStringBytes = 1 << 20;
constexpr int32_t kMaxMembers = 256;

// Thrown by Parser::Fail and caught in NrbfReader::Read. Other exceptions, such as a failed
// allocation, pass through to the caller.
struct Failure {
    std::string what;
};

bool ValidUtf8(std::string_view s) {
    // The smallest code point that needs n continuation bytes, indexed by n. Anything lower is an
    // overlong form: C0 80 decodes to 0 with n = 1 and fails because 0 is below 0x80.
    static constexpr uint32_t kMin[] = {0, 0x80, 0x800, 0x10000};
    for (size_t i = 0; i < s.size();) {
        auto c = uint8_t(s[i]);
        size_t n = 0;
        uint32_t cp = 0;
        if (c < 0x80) {
            ++i;
            continue;
        } else if ((c & 0xe0) == 0xc0) {
            n = 1, cp = c & 0x1f;
        } else if ((c & 0xf0) == 0xe0) {
            n = 2, cp = c & 0x0f;
        } else if ((c & 0xf8) == 0xf0) {
            n = 3, cp = c & 0x07;
        } else {
            return false;
        }
        // The sequence takes n + 1 bytes from i on, so n or fewer left means it is cut off. This
        // keeps s[i + k] in range.
        if (s.size() - i <= n) return false;
        for (size_t k = 1; k <= n; ++k) {
            auto d = uint8_t(s[i + k]);
            if ((d & 0xc0) != 0x80) return false;
            cp = cp << 6 | (d & 0x3f);
        }
        if (cp < kMin[n] || cp > 0x10ffff || (cp >= 0xd800 && cp <= 0xdfff)) return false;
        i += n + 1;
    }
    return true;
}

// Holds the state of one parse, so each stream needs a new Parser. It keeps views of the bytes and
// library name and pointers into the schema, all of which must outlive Run.
class Parser {
public:
    Parser(std::span<const uint8_t> bytes, std::string_view library) : bytes_(bytes), library_(library) {}

    NrbfObject Run(const NrbfClassSchema& schema) {
        if (U8() != kHeader) Fail("not a serialized object stream (no header record)");
        int32_t rootId = I32();
        I32();  // header id: -1 for the formatter, unused
        int32_t major = I32(), minor = I32();
        if (major != 1 || minor != 0)
            Fail("format version " + std::to_string(major) + "." + std::to_string(minor) + ", expected 1.0");
        if (rootId <= 0) Fail("root id " + std::to_string(rootId) + " is not an object id");

        uint8_t type = NextRecord();
        if (type != kClassWithMembersAndTypes)
            Fail("the root is a " + RecordName(type) + ", expected the class " + schema.name);
        int32_t id = I32();
        if (id != rootId)
            Fail("the root record has id " + std::to_string(id) + ", the header says " +
                 std::to_string(rootId));
        NrbfObject root = ReadClassBody(id, schema, true);

        // Arrays are matched by id, so their order is free: with references to 3 and 4, array 4
        // may come first. A repeated or unreferenced array finds no entry and fails.
        while (!pending_.empty()) {
            type = NextRecord();
            if (type != kBinaryArray)
                Fail("expected the array of a pending reference, found a " + RecordName(type));
            int32_t arrayId = I32();
            auto it = pending_.find(arrayId);
            if (it == pending_.end()) {
                Fail("array " + std::to_string(arrayId) + " is not referenced by the record");
            }
            // Copied because the erase destroys the entry. Define still has to check the id, since
            // a string read after the reference may have taken it.
            Pending p = it->second;
            pending_.erase(it);
            Define(arrayId);
            *p.slot = ReadArray(*p.member);
        }
        type = NextRecord();
        if (type != kMessageEnd) Fail("expected the end of the stream, found a " + RecordName(type));
        if (pos_ != bytes_.size())
            Fail(std::to_string(bytes_.size() - pos_) + " bytes after the end of the stream");
        return root;
    }

    // Reports where the current record starts, not the exact byte that failed. Being noreturn, it
    // can end a method that must return a value.
    [[noreturn]] void Fail(const std::string& what) {
        throw Failure{"at byte " + std::to_string(recordStart_) + ": " + what};
    }

private:
    struct Pending {
        const NrbfMemberSchema* member;
        NrbfValue* slot;
    };

    static std::string RecordName(uint8_t type) {
        switch (type) {
            case kHeader:
                return "header record";
            case kClassWithId:
                return "class record";
            case kClassWithMembersAndTypes:
                return "class record";
            case kBinaryObjectString:
                return "string record";
            case kBinaryArray:
                return "array record";
            case kMemberReference:
                return "reference";
            case kObjectNull:
            case kObjectNullMultiple:
            case kObjectNullMultiple256:
                return "null";
            case kMessageEnd:
                return "end of stream";
            case kBinaryLibrary:
                return "library record";
            default:
                return "record of unsupported type " + std::to_string(type);
        }
    }

    // Must come before any direct access to bytes_. pos_ never passes the end, so the subtraction
    // cannot wrap, while pos_ + n could.
    void Need(size_t n) {
        if (bytes_.size() - pos_ < n) Fail("the stream ends early (truncated)");
    }
    uint8_t U8() {
        Need(1);
        return bytes_[pos_++];
    }
    // Low byte first: FE FF FF FF becomes 0xFFFFFFFE, which is -2. The value is built unsigned so
    // that shifting into the top bit is well defined.
    int32_t I32() {
        Need(4);
        uint32_t v = 0;
        for (int i = 0; i < 4; ++i)
            v |= uint32_t(bytes_[pos_ + i]) << (8 * i);
        pos_ += 4;
        return int32_t(v);
    }
    // The length comes first, seven bits to a byte with the low bits first, and a set high bit
    // means another byte follows. AC 02 is 0x2C + (2 << 7) = 300.
    std::string Text() {
        uint32_t n = 0;
        for (int shift = 0;; shift += 7) {
            uint8_t b = U8();
            // The fifth byte may add only bits 28 to 30. The limit also rejects a set high bit
            // there, so the loop ends after five bytes at most.
            if (shift == 28 && b > 0x07) Fail("string length does not fit 31 bits");
            n |= uint32_t(b & 0x7f) << shift;
            if (!(b & 0x80)) break;
        }
        if (n > kMaxStringBytes) Fail("string of " + std::to_string(n) + " bytes is too long");
        // Both length checks come before the copy, so a false length cannot cause a large
        // allocation.
        Need(n);
        std::string s(reinterpret_cast<const char*>(bytes_.data() + pos_), n);
        pos_ += n;
        if (!ValidUtf8(s)) Fail("string is not valid UTF-8");
        return s;
    }

    // The type of the next record, after any library records (which may come before any
    // record that names them).
    uint8_t NextRecord() {
        for (;;) {
            recordStart_ = pos_;
            uint8_t type = U8();
            if (type != kBinaryLibrary) return type;
            int32_t id = I32();
            std::string name = Text();
            if (id <= 0 || !libraries_.emplace(id, std::move(name)).second)
                Fail("library id " + std::to_string(id) + " is invalid or defined twice");
        }
    }

    // The root, strings, arrays and array elements share one set of ids, so no id can stand for
    // two of them. Negative ids are allowed because the writer gives them to array elements.
    void Define(int32_t id) {
        if (id == 0 || !ids_.insert(id).second)
            Fail("object id " + std::to_string(id) + " is invalid or used twice");
    }

    // Compares the name behind the id, so a stream may number its libraries freely. A defined
    // library that nothing names does no harm.
    void ExpectLibrary(int32_t id, const std::string& what) {
        auto it = libraries_.find(id);
        if (it == libraries_.end())
            Fail(what + " names library " + std::to_string(id) + ", which is not defined");
        if (it->second != library_)
            Fail(what + " is from the library \"" + it->second + "\", expected \"" + std::string(library_) +
                 "\"");
    }

    // After the record type and object id of a class record with members and types.
    NrbfObject ReadClassBody(int32_t id, const NrbfClassSchema& schema, bool referenceType) {
        // ReadArray defines an element's id before it calls this, so defining it again here would
        // fail as a duplicate.
        if (referenceType) Define(id);
        std::string name = Text();
        if (name != schema.name) Fail("class \"" + name + "\", expected \"" + schema.name + "\"");
        int32_t count = I32();
        // The sign is tested before the cast to size_t. With the count equal to the schema's, the
        // loops below can run over the schema and stay in step with the stream.
        if (count < 0 || count > kMaxMembers || size_t(count) != schema.members.size())
            Fail(schema.name + " has " + std::to_string(count) + " members, expected " +
                 std::to_string(schema.members.size()));
        // The layout comes in passes over the members: all names, then all binary types, then
        // extra type details, and the values only after that. String members have no extra
        // details.
        for (auto& m : schema.members) {
            std::string member = Text();
            if (member != m.name)
                Fail(schema.name + " member \"" + member + "\", expected \"" + m.name + "\"");
        }
        std::vector<uint8_t> types;
        for (auto& m : schema.members) {
            uint8_t t = U8();
            uint8_t want = BinaryTypeOf(m.kind);
            if (t != want)
                Fail(schema.name + "." + m.name + " has binary type " + std::to_string(t) + ", expected " +
                     std::to_string(want));
        }
        for (auto& m : schema.members) {
            if (m.kind == NrbfKind::Int32 || m.kind == NrbfKind::Boolean) {
                uint8_t p = U8();
                uint8_t want = PrimitiveOf(m.kind);
                if (p != want)
                    Fail(schema.name + "." + m.name + " has primitive type " + std::to_string(p) +
                         ", expected " + std::to_string(want));
            } else if (m.kind == NrbfKind::StructArray) {
                std::string type = Text();
                if (type != m.element->name + "[]")
                    Fail(schema.name + "." + m.name + " is of type \"" + type + "\", expected \"" +
                         m.element->name + "[]\"");
                ExpectLibrary(I32(), schema.name + "." + m.name);
            }
        }
        ExpectLibrary(I32(), schema.name);
        // Lets later class records name this layout by the object's id instead of spelling it out
        // again.
        metadata_[id] = &schema;
        return ReadMembers(schema);
    }

    NrbfObject ReadMembers(const NrbfClassSchema& schema) {
        NrbfObject obj;
        // Sized once, before any slot's address goes into pending_. Moving obj keeps the same heap
        // buffer, so those pointers stay good after the return; growing or copying members would
        // break them.
        obj.members.resize(schema.members.size());
        for (size_t i = 0; i < schema.members.size(); ++i) {
            const NrbfMemberSchema& m = schema.members[i];
            NrbfValue& slot = obj.members[i];
            switch (m.kind) {
                case NrbfKind::Int32:
                    slot = I32();
                    break;
                case NrbfKind::Boolean: {
                    uint8_t b = U8();
                    // Another value would read as true and be written back as 1, so the stream
                    // would not survive a round trip unchanged.
                    if (b > 1)
                        Fail(schema.name + "." + m.name + " is a boolean of value " + std::to_string(b));
                    slot = b == 1;
                    break;
                }
                case NrbfKind::String:
                    slot = ReadStringMember(schema, m);
                    break;
                case NrbfKind::StructArray: {
                    uint8_t type = NextRecord();
                    if (type != kMemberReference)
                        Fail(schema.name + "." + m.name + " is a " + RecordName(type) +
                             ", expected a reference");
                    int32_t ref = I32();
                    // An array's record comes after the object that refers to it, so an id already
                    // defined cannot be the target. A root that names its own id fails here.
                    if (ids_.contains(ref) || metadata_.contains(ref))
                        Fail(schema.name + "." + m.name + " refers back to object " + std::to_string(ref) +
                             " (a cycle or a record of another kind)");
                    // emplace refuses an id that is already pending, so each array fills exactly
                    // one slot.
                    if (ref <= 0 || !pending_.emplace(ref, Pending{&m, &slot}).second)
                        Fail(schema.name + "." + m.name + " refers to object " + std::to_string(ref) +
                             ", which is invalid or referred to twice");
                    // An empty array holds the place until Run reads the real one. Run cannot
                    // succeed while an entry is still pending.
                    slot = std::vector<NrbfObject>();
                    break;
                }
            }
        }
        return obj;
    }

    // Accepts a string record, a reference to an earlier one, or null. Each new text is kept in
    // strings_ by id, so a later member can share it; a reference to a string still to come fails.
    std::string ReadStringMember(const NrbfClassSchema& schema, const NrbfMemberSchema& m) {
        uint8_t type = NextRecord();
        if (type == kBinaryObjectString) {
            int32_t id = I32();
            Define(id);
            std::string s = Text();
            strings_.emplace(id, s);
            return s;
        }
        if (type == kMemberReference) {
            int32_t ref = I32();
            auto it = strings_.find(ref);
            if (it == strings_.end())
                Fail(schema.name + "." + m.name + " refers to object " + std::to_string(ref) +
                     ", not a string seen before");
            return it->second;
        }
        if (type == kObjectNull) return std::string();
        Fail(schema.name + "." + m.name + " is a " + RecordName(type) + ", expected a string");
    }

    // Reads the part after the record type and id, which Run has already taken. An element either
    // spells out its class or names the layout of an earlier one: if element -4 spelled it out,
    // element -6 holds just its own id, -4 and its values.
    std::vector<NrbfObject> ReadArray(const NrbfMemberSchema& m) {
        const NrbfClassSchema& element = *m.element;
        if (U8() != kSingle) Fail(m.name + " is not a single-dimensional array");
        int32_t rank = I32();
        if (rank != 1) Fail(m.name + " has rank " + std::to_string(rank) + ", expected 1");
        int32_t length = I32();
        // Checked before the reserve, so the space set aside follows the schema's length and not a
        // number from the stream.
        if (length != m.length)
            Fail(m.name + " has " + std::to_string(length) + " entries, expected " +
                 std::to_string(m.length));
        if (U8() != kClass) Fail(m.name + " is not an array of " + element.name);
        std::string type = Text();
        if (type != element.name) Fail(m.name + " holds \"" + type + "\", expected \"" + element.name + "\"");
        ExpectLibrary(I32(), m.name);

        std::vector<NrbfObject> out;
        out.reserve(size_t(length));
        for (int32_t i = 0; i < length; ++i) {
            std::string entry = m.name + "[" + std::to_string(i) + "]";
            uint8_t rec = NextRecord();
            if (rec == kClassWithMembersAndTypes) {
                int32_t id = I32();
                Define(id);
                out.push_back(ReadClassBody(id, element, false));
            } else if (rec == kClassWithId) {
                int32_t id = I32();
                Define(id);
                int32_t metadataId = I32();
                auto it = metadata_.find(metadataId);
                if (it == metadata_.end())
                    Fail(entry + " uses the class of object " + std::to_string(metadataId) +
                         ", not seen before");
                // Compared by address, so this must be the very same schema object and not just an
                // equal one. It also stops an element from using the root's layout when their
                // schemas differ.
                if (it->second != &element)
                    Fail(entry + " is a " + it->second->name + ", expected " + element.name);
                out.push_back(ReadMembers(element));
            } else {
                Fail(entry + " is a " + RecordName(rec) + ", expected a " + element.name);
            }
        }
        return out;
    }

    std::span<const uint8_t> bytes_;
    std::string_view library_;
    size_t pos_ = 0;
    size_t recordStart_ = 0;
    std::map<int32_t, std::string> libraries_;
    std::set<int32_t> ids_;
    // The schema of each class spelled out so far, by the id of the object that carried it.
    std::map<int32_t, const NrbfClassSchema*> metadata_;
    std::map<int32_t, std::string> strings_;
    // Array references still waiting for their record, by array id.
    std::map<int32_t, Pending> pending_;
};

}  // namespace

NrbfReader::Result NrbfReader::Read(std::span<const uint8_t> bytes, const NrbfClassSchema& schema,
                                    std::string_view library) {
    Result r;
    try {
        // Assigned only once Run has returned, so after a failure value stays empty and no
        // half-read record gets out.
        r.value = Parser(bytes, library).Run(schema);
        r.ok = true;
    } catch (const Failure& f) {
        r.error = f.what;
    }
    return r;
}

}  // namespace us
