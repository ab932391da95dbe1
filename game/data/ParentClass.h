#pragma once
// The base of every record kept in the preferences store as Base64 text of its MS-NRBF
// stream (see Constants::SaveClass). It carries no data; a derived record says how it
// looks in the stream and how it is rebuilt from there.
#include <cstdint>
#include <memory>

#include "platform/records/NrbfSchema.h"

namespace us {

class ParentClass {
public:
    virtual ~ParentClass() = default;
    // The record's version; a stored record of another version is replaced by the default.
    virtual int32_t ver() const { return 0; }

    virtual const NrbfClassSchema& Schema() const;
    virtual NrbfObject ToNrbf() const { return {}; }
    // A new record of this kind from `value`, which the reader checked against Schema().
    virtual std::unique_ptr<ParentClass> FromNrbf(const NrbfObject& value) const;
};

}  // namespace us
