/*
 * Builds, writes and reads the table that maps named axes and buttons to keys, mouse and pad.
 * LoadOrCreate is the entry for a file: it writes the defaults when there is none, otherwise
 * parses the text and fills in missing names. While parsing, the Read... helpers check one field
 * at a time and throw a BadValue holding a JSON pointer, which Parse turns into a line and column
 * for the caller. A refused file is dropped as a whole in favour of the defaults.
 */
#include "engine/input/InputBindings.h"

#include <nlohmann/json.hpp>

#include <array>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/input/LocatedJson.h"

namespace us {
namespace {

using json = nlohmann::json;
using KC = KeyCode;

// The order must match MouseAxis, and that of the next table GamepadAxis: ToJson indexes these by
// the enum value and ReadAxis casts the index back. A reordered entry would silently map to
// another axis.
constexpr std::array<std::string_view, 4> kMouseAxes = {"None", "X", "Y", "ScrollWheel"};
constexpr std::array<std::string_view, 6> kPadAxes = {"LeftX",  "LeftY",       "RightX",
                                                      "RightY", "TriggerLeft", "TriggerRight"};

// Fields not set here keep the defaults of AxisBinding, the same ones ReadAxis falls back to.
AxisBinding KeyAxis(std::string name, std::vector<KC> pos, std::vector<KC> neg,
                    std::optional<GamepadAxis> pad) {
    AxisBinding a;
    a.name = std::move(name);
    a.positive = std::move(pos);
    a.negative = std::move(neg);
    a.pad = pad;
    return a;
}

AxisBinding MouseAxisBinding(std::string name, MouseAxis m, float sensitivity, std::optional<GamepadAxis> pad,
                             float padSensitivity) {
    AxisBinding a;
    a.name = std::move(name);
    a.mouse = m;
    a.sensitivity = sensitivity;
    a.pad = pad;
    a.padSensitivity = padSensitivity;
    return a;
}

// Writes keys by name rather than by number; ReadKeys turns the names back through KeyFromName.
json Keys(const std::vector<KC>& keys) {
    json j = json::array();
    for (KC k : keys)
        j.push_back(std::string(KeyName(k)));
    return j;
}

using Pointer = json::json_pointer;

// A value the bindings cannot use, and where it is.
struct BadValue : std::runtime_error {
    // The pointer travels with the message because the readers see only parsed values; the text
    // position is looked up where the error is caught.
    BadValue(Pointer p, const std::string& what) : std::runtime_error(what), at(std::move(p)) {}
    Pointer at;
};

// Being noreturn lets the readers use a value straight after its check, and lets ReadEnum end
// without a return.
[[noreturn]] void Fail(const Pointer& at, const std::string& what) {
    throw BadValue(at, what);
}

std::string Quoted(std::string_view s) {
    return "\"" + std::string(s) + "\"";
}

// The result points into the object and is valid only as long as that is. Null means the field is
// absent; a field holding JSON null is still found.
const json* Field(const json& object, const char* name) {
    auto it = object.find(name);
    return it == object.end() ? nullptr : &*it;
}

const json& List(const json& root, const char* name) {
    const json* j = Field(root, name);
    // A missing list has no position of its own, so the error points at the root; a list of the
    // wrong type is reported where it stands.
    if (!j) Fail(Pointer(), "there is no " + Quoted(name) + " list");
    if (!j->is_array()) Fail(Pointer("/" + std::string(name)), Quoted(name) + " must be a list");
    return *j;
}

std::string Name(const json& entry, const Pointer& at) {
    const json* j = Field(entry, "name");
    if (!j) Fail(at, "an entry without a \"name\"");
    if (!j->is_string() || j->get_ref<const std::string&>().empty())
        Fail(at / "name", "\"name\" must be a text that is not empty");
    return j->get<std::string>();
}

// A missing field means no keys, but one bad name refuses the field. The error names the element,
// as in /axes/0/positive/1 for the second positive key of the first axis.
std::vector<KC> ReadKeys(const json& entry, const Pointer& at, const char* field) {
    std::vector<KC> keys;
    const json* j = Field(entry, field);
    if (!j) return keys;
    if (!j->is_array()) Fail(at / field, Quoted(field) + " must be a list of key names");
    for (size_t i = 0; i < j->size(); ++i) {
        const json& k = (*j)[i];
        std::optional<KC> key = k.is_string() ? KeyFromName(k.get<std::string>()) : std::nullopt;
        if (!key) Fail(at / field / i, "unknown key " + k.dump());
        keys.push_back(*key);
    }
    return keys;
}

// Out-of-range values are refused, not clamped: a typo such as 1e300 would otherwise turn
// into an infinite rate (or undefined behaviour on the way to a float).
float ReadNumber(const json& entry, const Pointer& at, const char* field, float fallback, double lo,
                 double hi) {
    const json* j = Field(entry, field);
    if (!j) return fallback;
    // Anything that is not a number becomes NaN, so a wrong type and a value out of range end in
    // the same message. Both bounds are allowed values.
    double v = j->is_number() ? j->get<double>() : std::nan("");
    if (!std::isfinite(v) || v < lo || v > hi) {
        std::ostringstream what;
        what << Quoted(field) << " must be a number from " << lo << " to " << hi << ", not " << j->dump();
        Fail(at / field, what.str());
    }
    return float(v);
}

bool ReadBool(const json& entry, const Pointer& at, const char* field, bool fallback) {
    const json* j = Field(entry, field);
    if (!j) return fallback;
    if (!j->is_boolean()) Fail(at / field, Quoted(field) + " must be true or false, not " + j->dump());
    return j->get<bool>();
}

// Joins names for an error message: the mouse axes give "None, X, Y or ScrollWheel".
template <size_t N>
std::string Choices(const std::array<std::string_view, N>& names) {
    std::string out;
    for (size_t i = 0; i < N; ++i)
        out += (i == 0 ? "" : i + 1 == N ? " or " : ", ") + std::string(names[i]);
    return out;
}

// One of `names` by its index; a missing field (or null, where `nullable`) is nullopt.
template <size_t N>
std::optional<size_t> ReadEnum(const json& entry, const Pointer& at, const char* field,
                               const std::array<std::string_view, N>& names, bool nullable) {
    const json* j = Field(entry, field);
    if (!j || (nullable && j->is_null())) return std::nullopt;
    // A wrong type and an unmatched name both fall through to the failure below. Matching is
    // exact, including case.
    if (j->is_string())
        for (size_t i = 0; i < N; ++i)
            if (names[i] == j->get_ref<const std::string&>()) return i;
    Fail(at / field, "unknown value " + j->dump() + " for " + Quoted(field) + " (" + Choices(names) +
                         (nullable ? " or null" : "") + ")");
}

// Beyond these a binding is a typo, not a preference.
constexpr double kMaxRate = 10000;  // sensitivity and gravity, per second or per pixel
constexpr double kMaxPadScale = 100;
constexpr double kMaxDeadZone = 0.99;  // a dead zone of 1 would leave nothing to rescale

// Each optional field falls back to the value the fresh AxisBinding already holds, so the defaults
// live in that type alone. Only the name is required.
AxisBinding ReadAxis(const json& j, const Pointer& at) {
    if (!j.is_object()) Fail(at, "an axis must be an object");
    AxisBinding a;
    a.name = Name(j, at);
    a.positive = ReadKeys(j, at, "positive");
    a.negative = ReadKeys(j, at, "negative");
    // A missing "mouse" becomes index 0, "None". Null is refused here but accepted for "pad",
    // matching ToJson, which writes "None" for no mouse axis and null for no pad axis.
    a.mouse = static_cast<MouseAxis>(ReadEnum(j, at, "mouse", kMouseAxes, false).value_or(0));
    if (auto pad = ReadEnum(j, at, "pad", kPadAxes, true)) a.pad = static_cast<GamepadAxis>(*pad);
    a.invert = ReadBool(j, at, "invert", a.invert);
    a.sensitivity = ReadNumber(j, at, "sensitivity", a.sensitivity, 0, kMaxRate);
    a.gravity = ReadNumber(j, at, "gravity", a.gravity, 0, kMaxRate);
    a.padSensitivity = ReadNumber(j, at, "padSensitivity", a.padSensitivity, 0, kMaxPadScale);
    a.dead = ReadNumber(j, at, "dead", a.dead, 0, kMaxDeadZone);
    a.snap = ReadBool(j, at, "snap", a.snap);
    return a;
}

ButtonBinding ReadButton(const json& j, const Pointer& at) {
    if (!j.is_object()) Fail(at, "a button must be an object");
    ButtonBinding b;
    b.name = Name(j, at);
    b.keys = ReadKeys(j, at, "keys");
    if (auto axis = ReadEnum(j, at, "padAxis", kPadAxes, true)) b.padAxis = static_cast<GamepadAxis>(*axis);
    // The limits 0 and 1 are the ends of a trigger's or stick's travel in one direction.
    b.threshold = ReadNumber(j, at, "threshold", b.threshold, 0, 1);
    return b;
}

std::string Located(TextPosition p, const std::string& what) {
    return "line " + std::to_string(p.line) + ", column " + std::to_string(p.column) + ": " + what;
}

}  // namespace

// These names are what LoadOrCreate checks a file against, so an entry added here also reaches
// players whose file was written earlier.
InputBindings InputBindings::Defaults() {
    using GA = GamepadAxis;
    InputBindings b;
    b.axes_.push_back(KeyAxis("Horizontal", {KC::D, KC::RightArrow}, {KC::A, KC::LeftArrow}, GA::LeftX));
    b.axes_.push_back(KeyAxis("Vertical", {KC::W, KC::UpArrow}, {KC::S, KC::DownArrow}, GA::LeftY));
    // Mouse axes are per frame: 0.1 per pixel, 0.1 per wheel click; a full stick gives 1.
    b.axes_.push_back(MouseAxisBinding("Mouse X", MouseAxis::X, 0.1f, GA::RightX, 1.0f));
    b.axes_.push_back(MouseAxisBinding("Mouse Y", MouseAxis::Y, 0.1f, GA::RightY, 1.0f));
    AxisBinding wheel = MouseAxisBinding("Mouse ScrollWheel", MouseAxis::ScrollWheel, 0.1f, {}, 1);
    // The bracket keys stand in for the wheel, so the same axis can be driven without one.
    wheel.positive = {KC::RightBracket};
    wheel.negative = {KC::LeftBracket};
    b.axes_.push_back(wheel);
    // Aiming is a hold: instant on and off.
    AxisBinding aim = KeyAxis("Aim", {KC::Mouse1}, {}, GA::TriggerLeft);
    // At 1000 per second the full range is crossed in a millisecond, well within a frame, so no
    // ramp is seen.
    aim.sensitivity = aim.gravity = 1000;
    aim.dead = 0.1f;
    b.axes_.push_back(aim);

    auto button = [&](std::string name, std::vector<KC> keys, std::optional<GA> axis = {}) {
        // The last value is the threshold for the pad axis: a trigger counts as pressed around
        // half of its travel.
        b.buttons_.push_back({std::move(name), std::move(keys), axis, 0.5f});
    };
    button("Fire1", {KC::Mouse0, KC::LeftControl, KC::JoystickButton0}, GA::TriggerRight);
    button("Fire3", {KC::G, KC::JoystickButton10});
    button("Melee", {KC::F, KC::V, KC::JoystickButton1});
    button("Sprint", {KC::LeftShift, KC::JoystickButton7});
    button("Weapon", {KC::Q, KC::Mouse2, KC::JoystickButton3});
    button("Perks", {KC::E, KC::JoystickButton2});
    button("Reload", {KC::R, KC::JoystickButton9});
    button("FireRate", {KC::B});
    return b;
}

// Writes the fields under the names the readers use, so Parse accepts the result. A field added to
// a binding has to be added both here and in its reader, or it is lost when saved.
std::string InputBindings::ToJson() const {
    json axes = json::array();
    for (const AxisBinding& a : axes_) {
        json j;
        j["name"] = a.name;
        j["positive"] = Keys(a.positive);
        j["negative"] = Keys(a.negative);
        j["mouse"] = std::string(kMouseAxes[static_cast<size_t>(a.mouse)]);
        // Null is written rather than leaving the field out, so someone editing the file can see
        // that a pad axis may be set.
        j["pad"] = a.pad ? json(std::string(kPadAxes[static_cast<size_t>(*a.pad)])) : json(nullptr);
        j["invert"] = a.invert;
        j["sensitivity"] = a.sensitivity;
        j["gravity"] = a.gravity;
        j["padSensitivity"] = a.padSensitivity;
        j["dead"] = a.dead;
        j["snap"] = a.snap;
        axes.push_back(j);
    }
    json buttons = json::array();
    for (const ButtonBinding& b : buttons_) {
        json j;
        j["name"] = b.name;
        j["keys"] = Keys(b.keys);
        j["padAxis"] =
            b.padAxis ? json(std::string(kPadAxes[static_cast<size_t>(*b.padAxis)])) : json(nullptr);
        j["threshold"] = b.threshold;
        buttons.push_back(j);
    }
    json root;
    root["version"] = 1;
    root["axes"] = axes;
    root["buttons"] = buttons;
    return root.dump(2) + "\n";
}

// Stops at the first error and returns nothing of what was read before it. `error` may be null; it
// is written only on failure.
std::optional<InputBindings> InputBindings::Parse(std::string_view text, std::string* error) {
    // Declared outside both try blocks because the second handler still needs the document to find
    // where a bad value stood.
    std::optional<LocatedJson> doc;
    try {
        doc = LocatedJson::Parse(text);
    } catch (const JsonSyntaxError& e) {
        if (error) *error = Located(e.where, e.what());
        return std::nullopt;
    }
    try {
        const json& root = doc->root();
        if (!root.is_object())
            Fail(Pointer(), "the bindings must be an object with \"axes\" and \"buttons\" lists");
        InputBindings b;
        const json& axes = List(root, "axes");
        // Entries go through SetAxis, so when a name appears twice the later entry replaces the
        // earlier one whole and keeps its place in the list.
        for (size_t i = 0; i < axes.size(); ++i)
            b.SetAxis(ReadAxis(axes[i], Pointer("/axes") / i));
        const json& buttons = List(root, "buttons");
        for (size_t i = 0; i < buttons.size(); ++i)
            b.SetButton(ReadButton(buttons[i], Pointer("/buttons") / i));
        return b;
    } catch (const BadValue& e) {
        if (error) *error = Located(doc->Where(e.at), e.what());
        return std::nullopt;
    }
}

// Gives usable bindings whatever state the file is in; problems are only logged. An existing file
// is never rewritten, so a player's edits survive even when they cannot be parsed.
InputBindings InputBindings::LoadOrCreate(const std::string& path) {
    namespace fs = std::filesystem;
    InputBindings defaults = Defaults();
    std::error_code ec;
    // The error_code overloads report trouble without throwing. The result of create_directories
    // is not checked, because a folder that could not be made shows up as a failed write below.
    if (!fs::exists(path, ec)) {
        fs::create_directories(fs::path(path).parent_path(), ec);
        std::ofstream out(path);
        out << defaults.ToJson();
        // Flushing pushes the buffered text out now, so a write that fails is noticed before
        // success is logged.
        if (out.flush())
            Log::Info("Input bindings written: " + path);
        else
            Log::Warning("Could not write input bindings " + path);
        return defaults;
    }
    std::ifstream in(path, std::ios::binary);
    // On some systems a directory can be opened as a stream, so the open alone does not prove
    // there is a file to read.
    if (!fs::is_regular_file(path, ec) || !in) {
        Log::Error("Input bindings " + path + " cannot be read; using the defaults");
        return defaults;
    }
    std::stringstream text;
    text << in.rdbuf();  // an empty file reads as empty text, which the parser refuses
    std::string error;
    auto parsed = Parse(text.str(), &error);
    if (!parsed) {
        Log::Error("Input bindings " + path + ", " + error + "; using the defaults");
        return defaults;
    }
    // Names the file lacks keep their default mapping, so the game never loses an input.
    for (const AxisBinding& a : defaults.axes_)
        if (!parsed->FindAxis(a.name)) parsed->SetAxis(a);
    // Only the name counts: a button listed with an empty "keys" list stays without keys, which is
    // how a player unbinds one. Names that are not among the defaults are kept too.
    for (const ButtonBinding& b : defaults.buttons_)
        if (!parsed->FindButton(b.name)) parsed->SetButton(b);
    return *parsed;
}

// The pointer leads into the vector, so it must not be kept across SetAxis, which may move the
// elements or overwrite this one.
const AxisBinding* InputBindings::FindAxis(std::string_view name) const {
    for (const auto& a : axes_)
        if (a.name == name) return &a;
    return nullptr;
}

const ButtonBinding* InputBindings::FindButton(std::string_view name) const {
    for (const auto& b : buttons_)
        if (b.name == name) return &b;
    return nullptr;
}

// Replacing in place keeps names unique, so FindAxis, which stops at the first match, sees the
// latest binding.
void InputBindings::SetAxis(AxisBinding axis) {
    for (auto& a : axes_)
        if (a.name == axis.name) {
            a = std::move(axis);
            return;
        }
    axes_.push_back(std::move(axis));
}

// Follows the same rule as SetAxis: a known name is overwritten whole, with no merging of keys,
// and a new one goes at the end.
void InputBindings::SetButton(ButtonBinding button) {
    for (auto& b : buttons_)
        if (b.name == button.name) {
            b = std::move(button);
            return;
        }
    buttons_.push_back(std::move(button));
}

}  // namespace us
