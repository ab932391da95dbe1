/*
 * Holds the per-zone tables and moves versioned records between objects and preference text.
 * Saving turns an object into a stream, then Base64, then a string under its key; loading runs the
 * same steps backwards and compares versions. The caller's default instance takes part throughout:
 * it supplies the schema, rebuilds the record and is what gets stored when the text is refused. A
 * refused text leads to one more attempt with flush set to 1, which ends in either the reloaded
 * default or a direct copy of it.
 */
#include "game/data/Constants.h"

#include "engine/core/Application.h"
#include "engine/core/Log.h"
#include "game/data/PrefKeys.h"
#include "platform/prefs/PreferencesStore.h"
#include "platform/records/Base64.h"
#include "platform/records/NrbfReader.h"
#include "platform/records/NrbfWriter.h"

namespace us {
namespace {

// The length of `s` in UTF-16 units, as the record storage counts characters.
size_t CharCount(std::string_view s) {
    // Each byte that is not a UTF-8 continuation byte counts one, and a four-byte lead counts one
    // more for its surrogate pair. A one-byte, a two-byte and a four-byte character together are 7
    // bytes and give 1 + 1 + 2 = 4.
    size_t n = 0;
    for (unsigned char c : s) {
        if ((c & 0xc0) != 0x80) ++n;
        if ((c & 0xf8) == 0xf0) ++n;
    }
    return n;
}

// Clones through the record's own conversion pair, since the base class has no clone method.
// Base64 and the store are not involved, so this still works when the stored text cannot be read
// back.
std::unique_ptr<ParentClass> Copy(const ParentClass& obj) {
    return obj.FromNrbf(obj.ToNrbf());
}

}  // namespace

// The map_template zones have entries here but none in the two tables below, so a zone found in
// one table may be absent from another.
const Constants::Table Constants::objectives = {
    {"map_tutor_0", "Learn how to control and shoot. TAP THIS WINDOW TO BEGIN!"},
    {"map_tutor_1", "Learn how to control and shoot. TAP THIS WINDOW TO BEGIN!"},
    {"map_template_0", "Level template 1."},
    {"map_template_1", "Level template 2."},
    {"map_template_2", "Level template 3."},
    {"map1_0",
     "You need to clean up the sector and make your way to the base of survivors. Kill all undead."},
    {"map1_1",
     "Protect the base!\nYou must restrain zombie attacks and defend the base. Do not waste ammunition in "
     "vain."},
    {"map1_2", "Zombies captured the settlement. You need to get them out of there. Kill everyone."},
    {"map2_0", "Zombie came to the village and ate everyone. You need to get revenge."},
    {"map2_1",
     "This village desperately resisted, but was also destroyed. Clean up the village and kill everyone."},
    {"map2_2",
     "The remnants of the survivors were hiding here, but the critters got to them. Clean up the base, reach "
     "the "
     "copter and fly away."},
    {"map3_0", "We are approaching the place where the infection started. Start a sweep of the area."},
    {"map3_1", "It is the old road to the secret lab. Cleanse it from zombies."},
    {"map3_2", "Kill everyone."},
};

// Flags are read by position: "0;0;1;0;1;0" sets the third and fifth. "all_perks" shares the table
// but is not a zone key.
const Constants::Table Constants::perksAvail = {
    {"map_tutor_0", "1;1;1;1;1;1"}, {"map_tutor_1", "1;1;1;1;1;1"}, {"map1_0", "0;0;1;0;1;0"},
    {"map1_1", "0;1;0;0;1;0"},      {"map1_2", "1;0;0;1;0;1"},      {"map2_0", "0;0;1;0;1;0"},
    {"map2_1", "0;1;0;1;0;1"},      {"map2_2", "1;0;1;0;1;0"},      {"map3_0", "0;1;0;1;0;0"},
    {"map3_1", "1;0;1;0;1;0"},      {"map3_2", "0;1;0;1;0;1"},      {"all_perks", "1;1;1;1;1;1"},
};

const std::map<std::string, float, std::less<>> Constants::fastZombies = {
    {"map_tutor_0", 0.0f}, {"map_tutor_1", 0.0f}, {"map1_0", 0.0f}, {"map1_1", 0.4f},
    {"map1_2", 0.2f},      {"map2_0", 0.2f},      {"map2_1", 0.6f}, {"map2_2", 0.4f},
    {"map3_0", 0.3f},      {"map3_1", 1.0f},      {"map3_2", 0.5f},
};

std::string Constants::Encode(const ParentClass& obj) {
    return Base64::Encode(NrbfWriter::Write(obj.Schema(), obj.ToNrbf(), kLibrary));
}

// `kind` acts as a prototype, giving the schema to check against and the factory for the result. A
// null result from a failed step comes with the reason in `error`. The version is not compared
// here; LoadClassFromString does that.
std::unique_ptr<ParentClass> Constants::Decode(std::string_view raw, const ParentClass& kind,
                                               std::string& error) {
    std::vector<uint8_t> bytes;
    if (!Base64::Decode(raw, bytes, error)) {
        error = "not Base64: " + error;
        return nullptr;
    }
    NrbfReader::Result r = NrbfReader::Read(bytes, kind.Schema(), kLibrary);
    if (!r.ok) {
        error = r.error;
        return nullptr;
    }
    return kind.FromNrbf(r.value);
}

void Constants::SaveClass(std::string_view name, const ParentClass& obj) {
    PreferencesStore::SetString(name, Encode(obj));
}

std::unique_ptr<ParentClass> Constants::LoadClass(std::string_view name, const ParentClass& defClassInstance,
                                                  int flush) {
    return LoadClassFromString(PreferencesStore::GetString(name, ""), name, defClassInstance, flush);
}

std::unique_ptr<ParentClass> Constants::LoadClassFromString(std::string_view raw, std::string_view name,
                                                            const ParentClass& defClassInstance, int flush) {
    std::string stored;
    size_t length = CharCount(raw);
    // A missing key reads as "" with length 0 and so lands here too. Text of 9 characters is
    // replaced without a decoding attempt, while 10 are decoded.
    if (flush >= 1 || length < 10) {
        SaveClass(name, defClassInstance);
        Log::Info("Class FLUSHED, name: " + std::string(name) + " flushCMD: " + std::to_string(flush) +
                  " strlen: " + std::to_string(length));
        stored = PreferencesStore::GetString(name, "");
        // `raw` is only a view, so the text it now points at is held in `stored`, declared outside
        // this block to outlive it.
        raw = stored;
    }
    // Text that is not Base64 takes the same recovery as a stream that does not load.
    std::string error;
    std::unique_ptr<ParentClass> loaded = Decode(raw, defClassInstance, error);
    // Versions must be equal: with a default of version 2, stored versions 1 and 3 are both
    // refused.
    if (loaded && loaded->ver() == defClassInstance.ver()) return loaded;
    // This check ends the recovery. Both retries below pass flush 1, so the second pass returns
    // here at the latest.
    if (flush >= 1) {
        // The default itself did not come back: answering it beats recovering forever.
        Log::Error("Class " + std::string(name) + ": the stored default does not load back (" +
                   (loaded ? "version differs" : error) + ")");
        return Copy(defClassInstance);
    }
    if (loaded) {
        Log::Info("Class different version, name: " + std::string(name) + " reloading...");
        return LoadClass(name, defClassInstance, 1);
    }
    Log::Info("Class load ERROR, name: " + std::string(name));
    Log::Warning("Class " + std::string(name) + " rejected: " + error);
    // With flush 1 the old text serves only for the logged length before the default overwrites
    // it. `raw` may view this call's `stored`, which stays alive until the nested call returns.
    return LoadClassFromString(raw, name, defClassInstance, 1);
}

std::string_view Constants::WeaponsKey() {
    return Application::isEditor ? prefs::kWeaponsClassEditor.name : prefs::kWeaponsClass.name;
}

void Constants::SaveWeaponsClass(const WeaponsClass& weapons) {
    SaveClass(WeaponsKey(), weapons);
}

Constants::WeaponsClass Constants::LoadWeaponsClass(const WeaponsClass& defInstance) {
    // The record is copied into the return value before `loaded` frees it, so callers own an
    // independent object.
    std::unique_ptr<ParentClass> loaded = LoadClass(WeaponsKey(), defInstance, 0);
    // The loader reads with the default's schema, so the record is a WeaponsClass.
    return static_cast<const WeaponsClass&>(*loaded);
}

}  // namespace us
