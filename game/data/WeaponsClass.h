#pragma once
// The weapons record: the ten catalogue weapons with their slot, ownership, loadout flag,
// price and name. The catalogue index (0..9) is a weapon's identity everywhere. A new
// WeaponsClass is the default record (version 3, only "pistole" owned and enabled).
#include <array>
#include <cstdint>
#include <string>

#include "game/data/ParentClass.h"

namespace us {

class WeaponsClass : public ParentClass {
public:
    struct WPStruct {
        int32_t slot = 0;  // 0 pistol, 1 rifle 1, 2 rifle 2
        bool avail = false;
        bool en = false;
        int32_t price = 0;
        std::string name;
        friend bool operator==(const WPStruct&, const WPStruct&) = default;
    };
    static constexpr int kCount = 10;
    static constexpr int32_t kVersion = 3;

    WeaponsClass();

    int32_t version = kVersion;
    std::array<WPStruct, kCount> wConf;

    int32_t ver() const override { return version; }
    // The catalogue index carried in `slot`: of several enabled weapons of one slot the
    // last, as the level walks them in index order; -1 when none is enabled.
    int LoadoutIndex(int32_t slot) const;

    const NrbfClassSchema& Schema() const override;
    NrbfObject ToNrbf() const override;
    std::unique_ptr<ParentClass> FromNrbf(const NrbfObject& value) const override;
};

}  // namespace us
