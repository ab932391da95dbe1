#include "app/save/SaveTool.h"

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
#include "platform/paths/Paths.h"
#include "platform/prefs/Preferences.h"

namespace us::app {
namespace {

using Json = nlohmann::ordered_json;

std::string JsonString(const std::string& s) {
    return Json(s).dump(-1, ' ', false, Json::error_handler_t::replace);
}

// Shortest text that reads back as the same float.
std::string FloatText(float f) {
    char buf[64];
    auto r = std::to_chars(buf, buf + sizeof buf, f);
    return std::string(buf, r.ptr);
}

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

bool Int32Of(const Json& j, int32_t& out) {
    if (!j.is_number_integer()) return false;
    auto v = j.get<int64_t>();
    if (v < INT32_MIN || v > INT32_MAX) return false;
    out = int32_t(v);
    return true;
}

// The record a JSON text describes, or why it does not.
bool WeaponsFromJson(const std::string& text, WeaponsClass& w, std::string& error) {
    Json j = Json::parse(text, nullptr, false);
    if (j.is_discarded()) return error = "not JSON", false;
    if (!j.is_object() || !j.contains("version") || !Int32Of(j["version"], w.version))
        return error = "\"version\" must be a 32-bit integer", false;
    if (!j.contains("wConf") || !j["wConf"].is_array() || j["wConf"].size() != w.wConf.size())
        return error = "\"wConf\" must be an array of " + std::to_string(w.wConf.size()) + " weapons", false;
    for (size_t i = 0; i < w.wConf.size(); ++i) {
        const Json& e = j["wConf"][i];
        auto& out = w.wConf[i];
        std::string at = "wConf[" + std::to_string(i) + "]";
        if (!e.is_object()) return error = at + " must be an object", false;
        for (const char* key : {"slot", "avail", "en", "price", "name"})
            if (!e.contains(key)) return error = at + " has no \"" + key + "\"", false;
        if (!Int32Of(e["slot"], out.slot) || !Int32Of(e["price"], out.price))
            return error = at + ": \"slot\" and \"price\" must be 32-bit integers", false;
        if (!e["avail"].is_boolean() || !e["en"].is_boolean() || !e["name"].is_string())
            return error = at + ": \"avail\" and \"en\" must be true or false, \"name\" a string", false;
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
        if (r.ec != std::errc() || r.ptr != end) return false;
        out = v;
    } else if (type == "float") {
        float v = 0;
        auto r = std::from_chars(text.data(), end, v);
        if (r.ec != std::errc() || r.ptr != end || !std::isfinite(v)) return false;
        out = v;
    } else if (type == "string") {
        out = text;
    } else {
        return false;
    }
    return true;
}

struct Session {
    std::string dataDir;
    std::istream& in;
    std::ostream& out;
    std::ostream& err;
    std::unique_ptr<Preferences> store;

    Preferences& Store() {
        if (!store) store = Preferences::Open(dataDir);
        return *store;
    }
    int Fail(const std::string& what) {
        err << "undead-sweep-save: " << what << "\n";
        return SaveTool::kFailed;
    }
    int Saved() { return Store().Save() ? 0 : Fail("the store could not be saved"); }

    int Dump() {
        out << "{";
        bool first = true;
        for (auto& [key, value] : Store().Entries()) {
            out << (first ? "\n  " : ",\n  ") << JsonString(key) << ": {\"type\": \""
                << TypeName(TypeOf(value)) << "\", \"value\": " << JsonValue(value) << "}";
            first = false;
        }
        out << (first ? "}\n" : "\n}\n");
        return 0;
    }

    int Get(const std::string& key) {
        const PrefValue* v = Store().Find(key);
        if (!v) return SaveTool::kAbsent;
        out << PlainValue(*v) << "\n";
        return 0;
    }

    int DecodeWeapons(const std::string* text) {
        std::string raw;
        if (text) {
            raw = *text;
        } else {
            const PrefValue* v = Store().Find(prefs::kWeaponsClass.name);
            if (!v || !std::holds_alternative<std::string>(*v)) return Fail("no weapons record is stored");
            raw = std::get<std::string>(*v);
        }
        std::string error;
        auto record = Constants::Decode(raw, WeaponsClass(), error);
        if (!record) return Fail("not a weapons record: " + error);
        out << WeaponsJson(static_cast<const WeaponsClass&>(*record)) << "\n";
        return 0;
    }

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
        std::error_code ec;
        if (!std::filesystem::exists(std::filesystem::path(dataDir) / Preferences::kFileName, ec)) {
            // Opening would make one; a check leaves the folder as it found it.
            out << "no store in " << dataDir << " yet: a fresh install\n";
            return 0;
        }
        std::vector<std::string> problems;
        if (Preferences::Inspect(dataDir, problems)) {
            Preferences& s = Store();
            s.Check(problems);
            for (auto& [key, value] : s.Entries()) {
                for (const auto& k : prefs::kKeyTypes) {
                    bool match = k.prefix ? key.starts_with(k.name) : key == k.name;
                    if (match && TypeOf(value) != k.type)
                        problems.push_back("\"" + key + "\" is stored as " +
                                           std::string(TypeName(TypeOf(value))) + ", the game reads it as " +
                                           std::string(TypeName(k.type)));
                }
            }
            for (std::string_view key : {prefs::kWeaponsClass.name, prefs::kWeaponsClassEditor.name}) {
                const PrefValue* v = s.Find(key);
                if (!v || !std::holds_alternative<std::string>(*v)) continue;
                std::string error;
                auto record = Constants::Decode(std::get<std::string>(*v), WeaponsClass(), error);
                if (!record)
                    problems.push_back("\"" + std::string(key) + "\" is not a weapons record: " + error);
                else if (record->ver() != WeaponsClass::kVersion)
                    problems.push_back("\"" + std::string(key) + "\" is of version " +
                                       std::to_string(record->ver()) + ", the game loads version " +
                                       std::to_string(WeaponsClass::kVersion));
            }
        }
        for (auto& p : problems)
            out << p << "\n";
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
           "  set KEY int|float|string VALUE  store a value and save\n"
           "  delete-all                    delete every key and save\n"
           "  decode-weapons [BASE64]       the given or the stored weapons record, as JSON\n"
           "  encode-weapons [FILE|-]       the Base64 record of a weapons JSON (stdin by default)\n"
           "  check                         store integrity and record validity (exit 1 when unsound)\n";
}

int SaveTool::Run(const std::vector<std::string>& argsIn, std::istream& in, std::ostream& out,
                  std::ostream& err) {
    std::vector<std::string> args = argsIn;
    std::string dataDirFlag;
    if (args.size() >= 1 && (args[0] == "--help" || args[0] == "-h")) {
        out << Usage();
        return 0;
    }
    if (args.size() >= 2 && args[0] == "--data-dir") {
        dataDirFlag = args[1];
        args.erase(args.begin(), args.begin() + 2);
    }
    auto usage = [&](const std::string& why) {
        err << "undead-sweep-save: " << why << "\n" << Usage();
        return kUsage;
    };
    if (args.empty()) return usage("no command");
    Session s{platform::ResolvePaths(dataDirFlag).data, in, out, err, nullptr};
    const std::string& cmd = args[0];
    size_t n = args.size() - 1;
    const std::string* arg1 = n >= 1 ? &args[1] : nullptr;
    if (cmd == "dump" && n == 0) return s.Dump();
    if (cmd == "get" && n == 1) return s.Get(args[1]);
    if (cmd == "set" && n == 3) {
        PrefValue v;
        if (!ParseValue(args[2], args[3], v))
            return usage("set needs int, float or string and a value of that type");
        s.Store().Set(args[1], v);
        return s.Saved();
    }
    if (cmd == "delete-all" && n == 0) {
        s.Store().DeleteAll();
        return s.Saved();
    }
    if (cmd == "decode-weapons" && n <= 1) return s.DecodeWeapons(arg1);
    if (cmd == "encode-weapons" && n <= 1) return s.EncodeWeapons(arg1);
    if (cmd == "check" && n == 0) return s.Check();
    return usage("unknown command or wrong arguments: " + cmd);
}

}  // namespace us::app
