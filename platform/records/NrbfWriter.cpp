/*
 * Writes a record in one pass: header, library, the root class with its values, then the arrays it
 * refers to, then the end record. WriteClass puts only a reference where an array belongs and
 * queues the array, and Run writes the queue once the root is complete. Every id comes from the
 * counter next_, so the order of the writing steps fixes the ids and must not change.
 */
#include "platform/records/NrbfWriter.h"

#include <cassert>
#include <map>
#include <string>

#include "platform/records/NrbfFormat.h"

namespace us {
namespace {

using namespace nrbf;

class Out {
public:
    void U8(uint8_t v) { bytes.push_back(v); }
    void I32(int32_t v) {
        auto u = uint32_t(v);
        for (int i = 0; i < 4; ++i)
            bytes.push_back(uint8_t(u >> (8 * i)));
    }
    // Length in 7-bit groups, low first, then the UTF-8 bytes.
    void Text(std::string_view s) {
        auto n = uint32_t(s.size());
        // Runs at least once, so an empty string still writes its zero length byte. A length of
        // 300 gives AC 02: the low seven bits 0x2C with the high bit set, then 300 >> 7 = 2.
        do {
            uint8_t b = n & 0x7f;
            n >>= 7;
            U8(n ? b | 0x80 : b);
        } while (n);
        bytes.insert(bytes.end(), s.begin(), s.end());
    }
    std::vector<uint8_t> bytes;
};

// Ids as .NET hands them out: one counter for objects, libraries and value-type records,
// the last negative; a reference-type member gets its id when its reference is written and
// its record after the object that refers to it.
class GraphWriter {
public:
    GraphWriter(std::string_view library) : library_(library) {}

    std::vector<uint8_t> Run(const NrbfClassSchema& schema, const NrbfObject& root) {
        // The root always gets id 1 and the library id 2, both taken before anything is written.
        int32_t rootId = next_++;
        libraryId_ = next_++;
        out_.U8(kHeader);
        out_.I32(rootId);
        out_.I32(-1);
        out_.I32(1);
        out_.I32(0);
        out_.U8(kBinaryLibrary);
        out_.I32(libraryId_);
        out_.Text(library_);
        WriteClass(rootId, schema, root);
        for (size_t i = 0; i < queue_.size(); ++i)
            WriteArray(queue_[i]);
        out_.U8(kMessageEnd);
        return std::move(out_.bytes);
    }

private:
    struct Pending {
        int32_t id;
        const NrbfMemberSchema* member;
        // Points into the caller's value, which has to stay alive and unchanged until Run returns.
        const std::vector<NrbfObject>* elements;
    };

    void WriteClass(int32_t id, const NrbfClassSchema& schema, const NrbfObject& value) {
        assert(value.members.size() == schema.members.size());
        // The first object of a class writes the full layout and later ones only name that
        // object's id. Classes are told apart by name alone, so two schemas with one name would
        // share a layout.
        auto known = metadata_.find(schema.name);
        if (known != metadata_.end()) {
            out_.U8(kClassWithId);
            out_.I32(id);
            out_.I32(known->second);
        } else {
            metadata_.emplace(schema.name, id);
            out_.U8(kClassWithMembersAndTypes);
            out_.I32(id);
            out_.Text(schema.name);
            out_.I32(int32_t(schema.members.size()));
            for (auto& m : schema.members)
                out_.Text(m.name);
            for (auto& m : schema.members)
                out_.U8(BinaryTypeOf(m.kind));
            // Follows the member order. A string adds nothing here, because its binary type
            // already says everything.
            for (auto& m : schema.members) {
                if (BinaryTypeOf(m.kind) == kPrimitive) out_.U8(PrimitiveOf(m.kind));
                if (m.kind == NrbfKind::StructArray) {
                    out_.Text(m.element->name + "[]");
                    out_.I32(libraryId_);
                }
            }
            out_.I32(libraryId_);
        }
        for (size_t i = 0; i < schema.members.size(); ++i) {
            const NrbfMemberSchema& m = schema.members[i];
            const NrbfValue& v = value.members[i];
            switch (m.kind) {
                case NrbfKind::Int32:
                    out_.I32(std::get<int32_t>(v));
                    break;
                case NrbfKind::Boolean:
                    out_.U8(std::get<bool>(v) ? 1 : 0);
                    break;
                case NrbfKind::String:
                    out_.U8(kBinaryObjectString);
                    // Each string gets a new id and a record of its own, even if it is empty or
                    // equals an earlier one.
                    out_.I32(next_++);
                    out_.Text(std::get<std::string>(v));
                    break;
                case NrbfKind::StructArray: {
                    int32_t ref = next_++;
                    out_.U8(kMemberReference);
                    out_.I32(ref);
                    queue_.push_back({ref, &m, &std::get<std::vector<NrbfObject>>(v)});
                    break;
                }
            }
        }
    }

    void WriteArray(const Pending& p) {
        assert(int32_t(p.elements->size()) == p.member->length);
        out_.U8(kBinaryArray);
        out_.I32(p.id);
        out_.U8(kSingle);
        out_.I32(1);
        out_.I32(int32_t(p.elements->size()));
        out_.U8(kClass);
        out_.Text(p.member->element->name);
        out_.I32(libraryId_);
        // If the root's one array took id 3, the first element is -4, a string inside it is 5 and
        // the second element is -6. That second one names -4 for its layout.
        for (const NrbfObject& e : *p.elements)
            WriteClass(-(next_++), *p.member->element, e);
    }

    std::string_view library_;
    Out out_;
    int32_t next_ = 1;
    int32_t libraryId_ = 0;
    std::map<std::string, int32_t, std::less<>> metadata_;
    std::vector<Pending> queue_;
};

}  // namespace

std::vector<uint8_t> NrbfWriter::Write(const NrbfClassSchema& schema, const NrbfObject& value,
                                       std::string_view library) {
    return GraphWriter(library).Run(schema, value);
}

}  // namespace us
