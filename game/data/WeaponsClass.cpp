/*
 * Holds the default table of ten weapons and turns the record into its stored form and back. The
 * constructor fills the rows in catalogue order, ToNrbf writes each row as a positional list of
 * five values, and FromNrbf reads the same positions into a fresh record. Schema gives names and
 * kinds to those positions, so the three must change together.
 */
#include "game/data/WeaponsClass.h"

namespace us {

WeaponsClass::WeaponsClass()
    : wConf{{
          {2, false, false, 2000, "sniper"},
          {1, false, false, 1400, "minigun"},
          {2, false, false, 1000, "flamer"},
          {2, false, false, 700, "shotgun"},
          {1, false, false, 400, "rifle"},
          {1, false, false, 550, "pp90"},
          {0, false, false, 500, "revolver"},
          {0, true, true, 0, "pistole"},
          {0, false, false, 300, "desert"},
          {0, false, false, 500, "trusty44"},
      }} {}

int WeaponsClass::LoadoutIndex(int32_t slot) const {
    int carried = -1;
    // The loop runs on after a match, so a later row overwrites an earlier one. In the default
    // record slot 0 gives 7, the row of "pistole", while slots 1 and 2 give -1.
    for (int i = 0; i < kCount; ++i)
        if (wConf[size_t(i)].en && wConf[size_t(i)].slot == slot) carried = i;
    return carried;
}

// The stream names of the classes as the game's code library declares them: WeaponsClass
// nested in Constants, WPStruct nested in WeaponsClass. Never rename: stored records would
// stop loading.
const NrbfClassSchema& WeaponsClass::Schema() const {
    // Static because the record's schema keeps the address of this one and is itself returned by
    // reference.
    static const NrbfClassSchema entry{"Constants+WeaponsClass+WPStruct",
                                       {{"slot", NrbfKind::Int32},
                                        {"avail", NrbfKind::Boolean},
                                        {"en", NrbfKind::Boolean},
                                        {"price", NrbfKind::Int32},
                                        {"name", NrbfKind::String}}};
    static const NrbfClassSchema record{
        "Constants+WeaponsClass",
        {{"version", NrbfKind::Int32}, {"wConf", NrbfKind::StructArray, &entry, kCount}}};
    return record;
}

NrbfObject WeaponsClass::ToNrbf() const {
    std::vector<NrbfObject> entries;
    entries.reserve(kCount);
    for (const WPStruct& w : wConf)
        entries.push_back({{w.slot, w.avail, w.en, w.price, w.name}});
    return NrbfObject{{version, std::move(entries)}};
}

std::unique_ptr<ParentClass> WeaponsClass::FromNrbf(const NrbfObject& value) const {
    auto out = std::make_unique<WeaponsClass>();
    out->version = std::get<int32_t>(value.members[0]);
    const auto& entries = std::get<std::vector<NrbfObject>>(value.members[1]);
    for (size_t i = 0; i < out->wConf.size(); ++i) {
        // at() throws when the stored list has fewer than ten entries; entries past the tenth are
        // ignored.
        const auto& m = entries.at(i).members;
        out->wConf[i] = {std::get<int32_t>(m[0]), std::get<bool>(m[1]), std::get<bool>(m[2]),
                         std::get<int32_t>(m[3]), std::get<std::string>(m[4])};
    }
    return out;
}

}  // namespace us
