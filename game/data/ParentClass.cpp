/*
 * Gives the base record an empty field list and rebuilds it without reading the value.
 */
#include "game/data/ParentClass.h"

namespace us {

const NrbfClassSchema& ParentClass::Schema() const {
    static const NrbfClassSchema schema{"Constants+ParentClass", {}};
    return schema;
}

std::unique_ptr<ParentClass> ParentClass::FromNrbf(const NrbfObject&) const {
    return std::make_unique<ParentClass>();
}

}  // namespace us
