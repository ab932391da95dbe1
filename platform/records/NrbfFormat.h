#pragma once
// Codes of the binary object-graph format (MS-NRBF) that the reader and writer share.
#include <cstdint>

#include "platform/records/NrbfSchema.h"

namespace us::nrbf {

enum Record : uint8_t {
    kHeader = 0,
    kClassWithId = 1,
    kClassWithMembersAndTypes = 5,
    kBinaryObjectString = 6,
    kBinaryArray = 7,
    kMemberReference = 9,
    kObjectNull = 10,
    kMessageEnd = 11,
    kBinaryLibrary = 12,
    kObjectNullMultiple256 = 13,
    kObjectNullMultiple = 14,
};

enum BinaryType : uint8_t { kPrimitive = 0, kString = 1, kClass = 4 };
enum Primitive : uint8_t { kBoolean = 1, kInt32 = 8 };
enum ArrayShape : uint8_t { kSingle = 0 };

// How a class record declares a member of `kind`.
constexpr BinaryType BinaryTypeOf(NrbfKind kind) {
    return kind == NrbfKind::String ? kString : kind == NrbfKind::StructArray ? kClass : kPrimitive;
}
// The primitive type of an Int32 or Boolean member.
constexpr Primitive PrimitiveOf(NrbfKind kind) {
    return kind == NrbfKind::Int32 ? kInt32 : kBoolean;
}

}  // namespace us::nrbf
