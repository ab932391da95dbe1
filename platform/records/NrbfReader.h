#pragma once
// A strict reader of stored records in the binary object-graph format (MS-NRBF). It reads
// one record of a given schema, as .NET and Mono write it, and nothing else: every other
// stream (truncated, unknown record types, other classes or members, wrong counts,
// dangling or cyclic references, oversized lengths) fails with an error that says what
// and where. It loads no types and allocates no more than the stream's size allows.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

#include "platform/records/NrbfSchema.h"

namespace us {

class NrbfReader {
public:
    struct Result {
        bool ok = false;
        NrbfObject value;
        std::string error;
    };
    // A null string member reads as empty.
    static Result Read(std::span<const uint8_t> bytes, const NrbfClassSchema& schema,
                       std::string_view library);
};

}  // namespace us
