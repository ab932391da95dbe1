#pragma once
// The shape of a stored record, as the binary object-graph format (MS-NRBF) writes it: a
// class with typed members, one kind of which is a fixed-length array of value-type
// records. The reader accepts only streams of exactly this shape; the writer writes them.
#include <cstdint>
#include <string>
#include <variant>
#include <vector>

namespace us {

enum class NrbfKind { Int32, Boolean, String, StructArray };

struct NrbfClassSchema;

struct NrbfMemberSchema {
    std::string name;
    NrbfKind kind;
    // StructArray only: the element class (whose members are Int32, Boolean or String)
    // and the exact number of elements.
    const NrbfClassSchema* element = nullptr;
    int32_t length = 0;
};

struct NrbfClassSchema {
    // The full type name, nested classes joined with "+" ("Constants+WeaponsClass").
    std::string name;
    std::vector<NrbfMemberSchema> members;
};

struct NrbfObject;
// One member value, of the alternative its NrbfKind names (in that order).
using NrbfValue = std::variant<int32_t, bool, std::string, std::vector<NrbfObject>>;

struct NrbfObject {
    std::vector<NrbfValue> members;  // in schema order
    friend bool operator==(const NrbfObject&, const NrbfObject&) = default;
};

}  // namespace us
