/*
 * Supplies the schemas, the default contents and the builder shared by the record tests.
 * WeaponsSchema points at EntrySchema, and MakeRecord turns Entry values into the nested
 * NrbfObject that this pair of schemas describes.
 */
#pragma once
// The weapons record as the reference streams in vectors/ hold it, and helpers to read them.
#include <cstdint>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "platform/records/NrbfSchema.h"

namespace us::testing {

inline const std::string kLibrary = "UndeadSweep, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null";

inline const NrbfClassSchema& EntrySchema() {
    // A static gives the schema a fixed address for the rest of the run, which WeaponsSchema
    // relies on when it stores a pointer to it.
    static const NrbfClassSchema s{"Constants+WeaponsClass+WPStruct",
                                   {{"slot", NrbfKind::Int32},
                                    {"avail", NrbfKind::Boolean},
                                    {"en", NrbfKind::Boolean},
                                    {"price", NrbfKind::Int32},
                                    {"name", NrbfKind::String}}};
    return s;
}

inline const NrbfClassSchema& WeaponsSchema() {
    static const NrbfClassSchema s{
        "Constants+WeaponsClass",
        {{"version", NrbfKind::Int32}, {"wConf", NrbfKind::StructArray, &EntrySchema(), 10}}};
    return s;
}

struct Entry {
    int32_t slot;
    bool avail, en;
    int32_t price;
    std::string name;
};

// Tests change entries by index, so the order matters as much as the values.
inline std::vector<Entry> DefaultEntries() {
    return {{2, false, false, 2000, "sniper"},  {1, false, false, 1400, "minigun"},
            {2, false, false, 1000, "flamer"},  {2, false, false, 700, "shotgun"},
            {1, false, false, 400, "rifle"},    {1, false, false, 550, "pp90"},
            {0, false, false, 500, "revolver"}, {0, true, true, 0, "pistole"},
            {0, false, false, 300, "desert"},   {0, false, false, 500, "trusty44"}};
}

// An NrbfObject holds values without names, so they have to be listed in the order of the schema's
// members: slot, avail, en, price, name.
inline NrbfObject MakeRecord(int32_t version, const std::vector<Entry>& entries) {
    std::vector<NrbfObject> wConf;
    for (const Entry& e : entries)
        wConf.push_back({{e.slot, e.avail, e.en, e.price, e.name}});
    return NrbfObject{{version, std::move(wConf)}};
}

#ifdef US_RECORD_VECTORS
// A file that cannot be opened gives an empty vector and no error.
inline std::vector<uint8_t> ReadVector(const std::string& name) {
    std::ifstream f(std::string(US_RECORD_VECTORS) + "/" + name + ".bin", std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(f), {});
}
#endif

}  // namespace us::testing
