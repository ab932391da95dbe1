/*
 * Reads, checks and changes the game's preferences store from a command line. Run picks out the
 * flags and the command, then builds one Session, whose methods each carry out a command and
 * return the exit code. Commands that look go through Look, which fills the snapshot and opens
 * nothing for writing. Commands that change the store take the data folder's lock first, open the
 * store, alter it and save it. Results go to `out` and failures mostly to `err`, so the output can
 * be piped. The free functions above Session turn values and weapons records into text and back.
 */
#include "app/save/SaveTool.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <sstream>

#include "game/data/Constants.h"
#include "game/data/PrefKeys.h"
#include "platform/paths/DataFolderLock.h"
#include "platform/paths/Paths.h"
#include "platform/prefs/Preferences.h"
#include "platform/prefs/PreferencesBackups.h"

namespace us::app {
namespace {

using Json = nlohmann::ordered_json;

// The replace handler swaps invalid UTF-8 for the replacement character. With the default handler
// dump would throw, and one badly encoded string would end the whole command.
std::string JsonString(const std::string& s) {
    return Json(s).dump(-1, ' ', false, Json::error_handler_t::replace);
}

// Shortest text that reads back as the same float.
std::string FloatText(float f) {
    char buf[64];
    // to_chars writes no terminating zero, so the string is built from the range up to r.ptr. The
    // shortest form of a float fits easily in 64 characters: 0.1f gives "0.1", not its longer
    // double expansion.
    auto r = std::to_chars(buf, buf + sizeof buf, f);
    return std::string(buf, r.ptr);
}

// JSON has no NaN or infinity, so a float that is not finite becomes null here, while PlainValue
// prints it as "nan" or "inf".
std::string JsonValue(const PrefValue& v) {
    if (auto* i = std::get_if<int32_t>(&v)) return std::to_string(*i);
    if (auto* f = std::get_if<float>(&v)) return std::isfinite(*f) ? FloatText(*f) : "null";
    return JsonString(std::get<std::string>(v));
}

std::string PlainValue(const PrefValue& v) {
    if (auto* i = std::get_if<int32_t>(&v)) return std::to_string(*i);
    if (auto* f = std::get_if<float>(&v)) return FloatText(*f);
    return std::get<std::string>(v);
}

// Written by hand rather than with dump so that each weapon stands on its own line. The member
// names must stay those WeaponsFromJson asks for, or the output of decode-weapons could no longer
// be edited and given to encode-weapons.
std::string WeaponsJson(const WeaponsClass& w) {
    std::string out = "{\"version\": " + std::to_string(w.version) + ", \"wConf\": [\n";
    for (size_t i = 0; i < w.wConf.size(); ++i) {
        const auto& e = w.wConf[i];
        out += "  {\"slot\": " + std::to_string(e.slot) + ", \"avail\": " + (e.avail ? "true" : "false") +
               ", \"en\": " + (e.en ? "true" : "false") + ", \"price\": " + std::to_string(e.price) +
               ", \"name\": " + JsonString(e.name) + "}" + (i + 1 < w.wConf.size() ? ",\n" : "\n");
    }
    return out + "]}";
}

// Reads into 64 bits first so that the range test sees the number before it is narrowed:
// 2147483648 is refused instead of wrapping to a negative. A number written as 1.0 is a float to
// the parser and is refused too. `out` is left alone on failure.
bool Int32Of(const Json& j, int32_t& out) {
    if (!j.is_number_integer()) return false;
    auto v = j.get<int64_t>();
    if (v < INT32_MIN || v > INT32_MAX) return false;
    out = int32_t(v);
    return true;
}

// The record a JSON text describes, or why it does not.
bool WeaponsFromJson(const std::string& text, WeaponsClass& w, std::string& error) {
    // With exceptions turned off, bad text gives a discarded value instead of a throw, and the
    // caller gets its message through `error`. The returns below use the comma operator: the
    // message is assigned, then false is returned.
    Json j = Json::parse(text, nullptr, false);
    if (j.is_discarded()) return error = "not JSON", false;
    if (!j.is_object() || !j.contains("version") || !Int32Of(j["version"], w.version))
        return error = "\"version\" must be a 32-bit integer", false;
    // The number of weapons is set by a default WeaponsClass, not by the text, so a shorter or
    // longer array is refused before the loop indexes it.
    if (!j.contains("wConf") || !j["wConf"].is_array() || j["wConf"].size() != w.wConf.size())
        return error = "\"wConf\" must be an array of " + std::to_string(w.wConf.size()) + " weapons", false;
    for (size_t i = 0; i < w.wConf.size(); ++i) {
        const Json& e = j["wConf"][i];
        auto& out = w.wConf[i];
        std::string at = "wConf[" + std::to_string(i) + "]";
        if (!e.is_object()) return error = at + " must be an object", false;
        // These checks must come before the reads below: `e` is const, and operator[] on a const
        // object with a missing key is undefined. Members beyond these five are ignored.
        for (const char* key : {"slot", "avail", "en", "price", "name"})
            if (!e.contains(key)) return error = at + " has no \"" + key + "\"", false;
        if (!Int32Of(e["slot"], out.slot) || !Int32Of(e["price"], out.price))
            return error = at + ": \"slot\" and \"price\" must be 32-bit integers", false;
        if (!e["avail"].is_boolean() || !e["en"].is_boolean() || !e["name"].is_string())
            return error = at + ": \"avail\" and \"en\" must be true or false, \"name\" a string", false;
        // The record is filled as the loop goes, so an error at wConf[3] leaves entries 0 to 2
        // already overwritten. The caller must drop `w` when false is returned.
        out.avail = e["avail"].get<bool>();
        out.en = e["en"].get<bool>();
        out.name = e["name"].get<std::string>();
    }
    return true;
}

bool ParseValue(const std::string& type, const std::string& text, PrefValue& out) {
    const char* end = text.data() + text.size();
    if (type == "int") {
        int32_t v = 0;
        auto r = std::from_chars(text.data(), end, v);
        // Requiring r.ptr to reach the end refuses trailing text: for "1.5" as an int, from_chars
        // reads 1 and stops at the dot. Empty text, a leading space or plus sign, and 2147483648
        // fail as well.
        if (r.ec != std::errc() || r.ptr != end) return false;
        out = v;
    } else if (type == "float") {
        float v = 0;
        auto r = std::from_chars(text.data(), end, v);
        // from_chars accepts "inf" and "nan", so finiteness needs its own test. A float too large
        // for the type, such as 1e39, is already refused through r.ec.
        if (r.ec != std::errc() || r.ptr != end || !std::isfinite(v)) return false;
        out = v;
    } else if (type == "string") {
        out = text;
    } else {
        return false;
    }
    return true;
}

// The type the game reads `key` with: a fixed key, "result_" + a map of the catalogue, or
// "WeaponOwned" + a catalogue index. Null for a key the game does not know.
const prefs::KeyType* KnownKey(const std::string& key) {
    // The pointer returned refers to an entry of kKeyTypes itself, so the caller does not own it.
    for (const auto& k : prefs::kKeyTypes) {
        if (!k.prefix) {
            if (key == k.name) return &k;
            continue;
        }
        // A prefix alone is not enough: the rest of the key must also name something that exists,
        // and if it does not the search goes on with the next entry.
        if (!key.starts_with(k.name)) continue;
        std::string suffix = key.substr(k.name.size());
        if (k.name == prefs::kResult.prefix) {
            // Objective keys are a map and a zone joined by an underscore, and the cut is made at
            // the last one. A key "a_b_2" therefore stands for map "a_b", and the suffix "a_b"
            // matches it while "a" does not. Keys without an underscore are skipped.
            for (const auto& [zoneKey, text] : Constants::objectives)
                if (zoneKey.rfind('_') != std::string::npos &&
                    zoneKey.substr(0, zoneKey.rfind('_')) == suffix)
                    return &k;
        } else if (k.name == prefs::kWeaponOwned.prefix) {
            // The index is compared as text, so "3" matches but "03" does not, nor does an index
            // at or past the number of weapons.
            for (size_t i = 0; i < WeaponsClass().wConf.size(); ++i)
                if (suffix == std::to_string(i)) return &k;
        }
    }
    return nullptr;
}

// The state of one command. Run fills it by position, so the order of the fields matters, and it
// holds references to the streams, which must outlive it.
struct Session {
    std::string dataDir;
    std::istream& in;
    std::ostream& out;
    std::ostream& err;
    // Filled by Look; the commands that read the store's values must call it first.
    Preferences::Snapshot snapshot;
    // Set by InUse and kept until the Session ends, so the folder stays locked through opening,
    // changing and saving. The stores are locals of the methods and are gone before the lock is
    // released.
    std::unique_ptr<platform::DataFolderLock> lock;

    // Writes the reason and gives the exit code in one step, so a command can end with return
    // Fail(...).
    int Fail(const std::string& what) {
        err << "undead-sweep-save: " << what << "\n";
        return SaveTool::kFailed;
    }
    // Why the store cannot be shown, or empty: the commands that only look never change it.
    std::string Look(bool thorough) {
        // A store that does not exist yet falls to the default case and counts as no problem, so
        // callers that care, such as Check, must test for Absent themselves.
        snapshot = Preferences::Read(dataDir, thorough);
        std::string file = (std::filesystem::path(dataDir) / Preferences::kFileName).string();
        switch (snapshot.state) {
            case Preferences::Snapshot::State::Damaged:
                return "store " + file + " is not a valid store: it is damaged (" + snapshot.reason +
                       "); the game will move it aside at its next start and begin an empty store. "
                       "It was left as it is.";
            case Preferences::Snapshot::State::Unreadable:
                return "store " + file + " cannot be opened: " + snapshot.reason;
            default:
                return "";
        }
    }
    // True, with the reason written, while a game runs on the folder: it keeps the store in
    // memory and its next saves would undo or mix with a change made under it.
    bool InUse() {
        // The folder is made first so that a fresh install has a place for the lock. The error
        // code is ignored here, as the outcome that counts is whether Acquire returns a lock.
        std::error_code ec;
        std::filesystem::create_directories(dataDir, ec);
        std::string why;
        lock = platform::DataFolderLock::Acquire(dataDir, why);
        if (lock) return false;
        Fail(why + "; close the game before changing its store");
        return true;
    }
    // The store opened as the game opens it (a damaged one is moved aside), changed by
    // `change`, and saved.
    template <typename Change>
    int Write(Change change) {
        // The lock has to come before Open, since opening may already move a damaged store aside.
        // `change` runs once, and its effect counts as done only when Save returns true.
        if (InUse()) return SaveTool::kFailed;
        auto store = Preferences::Open(dataDir);
        change(*store);
        if (store->Save()) return 0;
        return Fail("the store could not be saved: " +
                    (store->SaveProblem().empty() ? std::string("unknown error") : store->SaveProblem()));
    }

    int Dump() {
        if (std::string why = Look(false); !why.empty()) return Fail(why);
        out << "{";
        // `first` places the commas: each entry writes the separator before itself, so no comma
        // trails the last. With no values the output is "{}".
        bool first = true;
        for (auto& [key, value] : snapshot.values) {
            out << (first ? "\n  " : ",\n  ") << JsonString(key) << ": {\"type\": \""
                << TypeName(TypeOf(value)) << "\", \"value\": " << JsonValue(value) << "}";
            first = false;
        }
        out << (first ? "}\n" : "\n}\n");
        return 0;
    }

    int Get(const std::string& key) {
        if (std::string why = Look(false); !why.empty()) return Fail(why);
        auto it = snapshot.values.find(key);
        if (it == snapshot.values.end()) {
            // A missing key has its own exit code, so a script can tell it from a store that
            // cannot be read.
            err << "undead-sweep-save: no key " << JsonString(key) << " in the store\n";
            return SaveTool::kAbsent;
        }
        out << PlainValue(it->second) << "\n";
        return 0;
    }

    int Set(const std::string& key, const std::string& type, const std::string& text, bool force) {
        PrefValue v;
        // The value is parsed before the key is looked up, and --force does not skip this step: it
        // lifts the tests of the key's name and type, not the need for a value that fits the given
        // type.
        if (!ParseValue(type, text, v)) {
            err << "undead-sweep-save: set needs int, float or string and a value of that type\n";
            return SaveTool::kUsage;
        }
        if (!force) {
            const prefs::KeyType* known = KnownKey(key);
            if (!known) {
                err << "undead-sweep-save: the game does not know the key " << JsonString(key)
                    << "; --force sets it anyway\n";
                return SaveTool::kUsage;
            }
            if (known->type != TypeOf(v)) {
                err << "undead-sweep-save: " << JsonString(key) << " has type " << TypeName(known->type)
                    << "; --force stores it as " << type << " anyway\n";
                return SaveTool::kUsage;
            }
        }
        return Write([&](Preferences& store) { store.Set(key, v); });
    }

    int DeleteAll(bool yes, bool terminal) {
        if (!yes) {
            if (!terminal) {
                err << "undead-sweep-save: delete-all deletes every saved value; without a terminal it needs "
                       "--yes\n";
                return SaveTool::kUsage;
            }
            // The question goes to `err`, which keeps it out of redirected output, and is flushed
            // so that it shows before getline waits. At end of input the answer stays empty, which
            // counts as no. The lock is taken only after the answer, in Write.
            err << "Delete every saved value in " << dataDir << "? [y/N] " << std::flush;
            std::string answer;
            std::getline(in, answer);
            if (answer != "y" && answer != "Y" && answer != "yes") return Fail("nothing deleted");
        }
        return Write([](Preferences& store) { store.DeleteAll(); });
    }

    int Backups() {
        std::string error;
        // Prints the names that Restore takes. An empty list prints nothing and still succeeds.
        std::vector<std::string> names = PreferencesBackups::List(dataDir, &error);
        if (!error.empty()) return Fail(error);
        for (const std::string& name : names)
            out << name << "\n";
        return 0;
    }

    int Restore(const std::string& name) {
        // Follows the same order as Write, lock, open, change, save, but apart from it because the
        // change itself can fail: then the command ends before Save is called.
        if (InUse()) return SaveTool::kFailed;
        auto store = Preferences::Open(dataDir);
        std::string error;
        if (!PreferencesBackups::Restore(*store, dataDir, name, error)) return Fail(error);
        if (store->Save()) return 0;
        return Fail("the store could not be saved: " +
                    (store->SaveProblem().empty() ? std::string("unknown error") : store->SaveProblem()));
    }

    // A null `text` means the stored record. When text is given the store is not read at all, so a
    // record can be decoded whatever state the store is in.
    int DecodeWeapons(const std::string* text) {
        std::string raw;
        if (text) {
            raw = *text;
        } else {
            if (std::string why = Look(false); !why.empty()) return Fail(why);
            auto it = snapshot.values.find(prefs::kWeaponsClass.name);
            if (it == snapshot.values.end() || !std::holds_alternative<std::string>(it->second))
                return Fail("no weapons record is stored");
            raw = std::get<std::string>(it->second);
        }
        std::string error;
        auto record = Constants::Decode(raw, WeaponsClass(), error);
        if (!record) return Fail("not a weapons record: " + error);
        // static_cast checks nothing at run time, so the prototype handed to Decode and the type
        // named here must stay the same.
        out << WeaponsJson(static_cast<const WeaponsClass&>(*record)) << "\n";
        return 0;
    }

    // Only converts: the Base64 text is printed and the store is not touched, so putting it there
    // takes a separate set. No file name, or "-", reads `in` to its end.
    int EncodeWeapons(const std::string* file) {
        std::string text;
        if (!file || *file == "-") {
            text.assign(std::istreambuf_iterator<char>(in), {});
        } else {
            std::ifstream f(*file, std::ios::binary);
            if (!f) return Fail("cannot read " + *file);
            text.assign(std::istreambuf_iterator<char>(f), {});
        }
        WeaponsClass w;
        std::string error;
        if (!WeaponsFromJson(text, w, error)) return Fail("not a weapons record: " + error);
        out << Constants::Encode(w) << "\n";
        return 0;
    }

    int Check() {
        // The thorough read is asked for here alone. What Check finds goes to `out`, even when it
        // fails, because the findings are the result of this command.
        if (std::string why = Look(true); !why.empty()) {
            out << why << "\n";
            return SaveTool::kFailed;
        }
        if (snapshot.state == Preferences::Snapshot::State::Absent) {
            out << "no store in " << dataDir << " yet: a fresh install\n";
            return 0;
        }
        std::vector<std::string> problems;
        for (auto& [key, value] : snapshot.values) {
            const prefs::FloatKey* setting = nullptr;
            for (const auto& k : prefs::kKeyTypes) {
                // A prefix is enough here, unlike in KnownKey, so a result for a map outside the
                // catalogue still has its type checked. A key matching no entry is not reported
                // for that; it is only tested for a float that is not finite.
                bool match = k.prefix ? key.starts_with(k.name) : key == k.name;
                if (!match) continue;
                if (TypeOf(value) != k.type)
                    problems.push_back("\"" + key + "\" is stored as " +
                                       std::string(TypeName(TypeOf(value))) + ", the game reads it as " +
                                       std::string(TypeName(k.type)));
                if (k.setting) setting = k.setting;
            }
            const float* f = std::get_if<float>(&value);
            // The range test needs a float, so an int stored under a float setting is reported for
            // its type above and goes no further.
            if (!f) continue;
            // The store keeps a NaN (as NULL) and the infinities; no setting may be one.
            if (!std::isfinite(*f))
                problems.push_back(
                    "\"" + key + "\" holds " + FloatText(*f) + ", which is no number" +
                    (setting ? "; the game reads the default " + FloatText(setting->def) : ""));
            else if (setting && (*f < setting->lo || *f > setting->hi))
                problems.push_back("\"" + key + "\" is " + FloatText(*f) + ", outside " +
                                   FloatText(setting->lo) + " to " + FloatText(setting->hi) +
                                   "; the game reads it as " + FloatText(setting->Usable(*f, setting->def)));
        }
        for (std::string_view key : {prefs::kWeaponsClass.name, prefs::kWeaponsClassEditor.name}) {
            auto it = snapshot.values.find(key);
            // A record that is missing or not a string is passed over, so a store without one can
            // still pass.
            if (it == snapshot.values.end() || !std::holds_alternative<std::string>(it->second)) continue;
            std::string error;
            auto record = Constants::Decode(std::get<std::string>(it->second), WeaponsClass(), error);
            if (!record)
                problems.push_back("\"" + std::string(key) + "\" is not a weapons record: " + error);
            else if (record->ver() != WeaponsClass::kVersion)
                problems.push_back("\"" + std::string(key) + "\" is of version " +
                                   std::to_string(record->ver()) + ", the game loads version " +
                                   std::to_string(WeaponsClass::kVersion));
        }
        for (auto& p : problems)
            out << p << "\n";
        // All problems are gathered and printed before this point, so one run shows the whole list
        // rather than the first finding.
        if (!problems.empty()) return SaveTool::kFailed;
        out << "store is sound\n";
        return 0;
    }
};

}  // namespace

std::string SaveTool::Usage() {
    return "Usage: undead-sweep-save [--data-dir DIR] COMMAND\n"
           "  dump                          every key with its type and value, as JSON\n"
           "  get KEY                       the stored value (exit 3 when absent)\n"
           "  set [--force] KEY int|float|string VALUE\n"
           "                                store a value of a key the game knows, with its type, and save\n"
           "  delete-all [--yes]            delete every key and save (asks on a terminal)\n"
           "  decode-weapons [BASE64]       the given or the stored weapons record, as JSON\n"
           "  encode-weapons [FILE|-]       the Base64 record of a weapons JSON (stdin by default)\n"
           "  check                         store integrity, record validity and settings that are no\n"
           "                                number or out of range (exit 1 when unsound)\n"
           "  backups                       the copies the menu's reset made, oldest first\n"
           "  restore NAME                  replace every value by those of backup NAME, and save\n"
           "dump, get, check and decode-weapons only read the store; set and delete-all move a\n"
           "damaged store aside, as the game does, before they write. set, delete-all and\n"
           "restore refuse while the game runs on the data folder.\n";
}

int SaveTool::Run(const std::vector<std::string>& argsIn, std::istream& in, std::ostream& out,
                  std::ostream& err, bool terminal) {
    std::vector<std::string> args = argsIn;
    std::string dataDirFlag;
    if (args.size() >= 1 && (args[0] == "--help" || args[0] == "-h")) {
        out << Usage();
        return 0;
    }
    // Recognised only in front of the command. Without a directory after it, "--data-dir" is taken
    // as the command and ends in the usage text.
    if (args.size() >= 2 && args[0] == "--data-dir") {
        dataDirFlag = args[1];
        args.erase(args.begin(), args.begin() + 2);
    }
    auto usage = [&](const std::string& why) {
        err << "undead-sweep-save: " << why << "\n" << Usage();
        return kUsage;
    };
    if (args.empty()) return usage("no command");
    // A copy, because the erase on the next line would leave a reference pointing at the first
    // argument instead.
    const std::string cmd = args[0];
    args.erase(args.begin());
    // Removes the first match wherever it stands, so "set --force K int 5" and "set K int 5
    // --force" both leave three arguments for the counts below.
    auto option = [&](const char* name) {
        auto it = std::find(args.begin(), args.end(), name);
        if (it == args.end()) return false;
        args.erase(it);
        return true;
    };
    // The command is tested first, so the flag is taken out only for its own command: in "get
    // --force" it stays and is looked up as a key.
    bool force = cmd == "set" && option("--force");
    bool yes = cmd == "delete-all" && option("--yes");
    Session s{platform::ResolvePaths(dataDirFlag).data, in, out, err, {}, {}};
    size_t n = args.size();
    // Points into `args`, so nothing may be added to or removed from `args` after this line.
    const std::string* arg1 = n >= 1 ? &args[0] : nullptr;
    if (cmd == "dump" && n == 0) return s.Dump();
    if (cmd == "get" && n == 1) return s.Get(args[0]);
    if (cmd == "set" && n == 3) return s.Set(args[0], args[1], args[2], force);
    if (cmd == "delete-all" && n == 0) return s.DeleteAll(yes, terminal);
    if (cmd == "decode-weapons" && n <= 1) return s.DecodeWeapons(arg1);
    if (cmd == "encode-weapons" && n <= 1) return s.EncodeWeapons(arg1);
    if (cmd == "check" && n == 0) return s.Check();
    if (cmd == "backups" && n == 0) return s.Backups();
    if (cmd == "restore" && n == 1) return s.Restore(args[0]);
    // A known command with the wrong number of arguments also falls through to here, since each
    // line above tests the name and the count together.
    return usage("unknown command or wrong arguments: " + cmd);
}

}  // namespace us::app
