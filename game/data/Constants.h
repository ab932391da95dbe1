#pragma once
// The game's fixed data: per-zone tables keyed by zone key (map name + "_" + zone index)
// and the storage of versioned records in the preferences store, each kept as Base64 text
// of its MS-NRBF stream under one string key and replaced by the default when it is
// missing, unreadable, of the wrong kind or of another version.
#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "game/data/ParentClass.h"
#include "game/data/WeaponsClass.h"

namespace us {

class Constants {
public:
    using WeaponsClass = us::WeaponsClass;
    using Table = std::map<std::string, std::string, std::less<>>;

    // Objective text shown at a level's start.
    static const Table objectives;
    // Six ";"-separated flags, one per perk button; "all_perks" is the mask while the
    // preference "allPerks" is 1.
    static const Table perksAvail;
    // Share in [0, 1] of the spawned zombies that are fast.
    static const std::map<std::string, float, std::less<>> fastZombies;

    // The library name the stream records for every class of a record. Never change it:
    // stored records would stop loading and be replaced by the default.
    static constexpr std::string_view kLibrary =
        "UndeadSweep, Version=1.0.0.0, Culture=neutral, PublicKeyToken=null";

    // Serialises `obj` and sets the string key `name` (without saving the store).
    static void SaveClass(std::string_view name, const ParentClass& obj);
    // LoadClassFromString of the text stored under `name`.
    static std::unique_ptr<ParentClass> LoadClass(std::string_view name, const ParentClass& defClassInstance,
                                                  int flush);
    // The record `raw` holds when it is of the default's kind and version; otherwise the
    // default, after storing it under `name`. Never fails.
    static std::unique_ptr<ParentClass> LoadClassFromString(std::string_view raw, std::string_view name,
                                                            const ParentClass& defClassInstance, int flush);

    // "weaponsClass", or "weaponsClassEditor" inside the editor.
    static std::string_view WeaponsKey();
    static void SaveWeaponsClass(const WeaponsClass& weapons);
    static WeaponsClass LoadWeaponsClass(const WeaponsClass& defInstance);

    // The record in `raw` (Base64 of a stream) or why it is not one; no store access.
    static std::unique_ptr<ParentClass> Decode(std::string_view raw, const ParentClass& kind,
                                               std::string& error);
    static std::string Encode(const ParentClass& obj);
};

}  // namespace us
