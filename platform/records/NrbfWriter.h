#pragma once
// Writes a record as .NET's binary formatter does, byte for byte: the same records, order
// and object ids, so that its readers load our streams and ours compare equal to theirs.
#include <cstdint>
#include <string_view>
#include <vector>

#include "platform/records/NrbfSchema.h"

namespace us {

class NrbfWriter {
public:
    // `library` is the assembly name recorded for every class. `value` must match `schema`
    // (member count, kinds, array lengths); a mismatch is a programming error.
    static std::vector<uint8_t> Write(const NrbfClassSchema& schema, const NrbfObject& value,
                                      std::string_view library);
};

}  // namespace us
