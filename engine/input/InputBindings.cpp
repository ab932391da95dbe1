/*
 * Builds the default axis and button bindings, writes them as JSON, and reads them back with each
 * complaint placed by line and column. LoadOrCreate drives it: a missing file is created from the
 * defaults, and a present one is parsed and then completed with the default names it lacks.
 * Parsing fails at two levels: a document of the wrong shape throws BadFile and yields nothing,
 * while a single bad value or entry is recorded as a Refusal and reading goes on. Readers pass
 * JSON pointers along, and Parse turns them into text positions while the document is still alive.
 */
#include "engine/input/InputBindings.h"

#include <nlohmann/json.hpp>

#include <array>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <sstream>

#include "engine/core/Files.h"
#include "engine/core/Log.h"
#include "engine/input/LocatedJson.h"

namespace us {
namespace {

using json = nlohmann::json;
using KC = KeyCode;

// Indexed by the MouseAxis value when writing and cast back from the index when reading, so the
// order must match the enum. "ScrollWheel" is index 3 both ways.
constexpr std::array<std::string_view, 4> kMouseAxes = {"None", "X", "Y", "ScrollWheel"};
// The same index rule holds for GamepadAxis. There is no "None" here: an unbound pad axis is an
// empty optional, written as null.
constexpr std::array<std::string_view, 6> kPadAxes = {"LeftX",  "LeftY",       "RightX",
                                                      "RightY", "TriggerLeft", "TriggerRight"};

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

// Starting from json::array() makes an empty list come out as [] and not null, which ReadKeys
// would refuse as no list.
json Keys(const std::vector<KC>& keys) {
    json j = json::array();
    for (KC k : keys)
        j.push_back(std::string(KeyName(k)));
    return j;
}

using Pointer = json::json_pointer;

// A file that is not a bindings file at all, and where.
struct BadFile : std::runtime_error {
    // An empty pointer stands for the whole document, used when the thing complained of is not
    // there to point at.
    BadFile(Pointer p, const std::string& what) : std::runtime_error(what), at(std::move(p)) {}
    Pointer at;
};

// A value the bindings cannot use, and where it is. It is refused alone: the binding keeps
// its default in its place and the rest of the file holds.
struct Refusal {
    Pointer at;
    std::string what;
};
using Refusals = std::vector<Refusal>;

std::string Quoted(std::string_view s) {
    return "\"" + std::string(s) + "\"";
}

// Null means the field is absent; a field written as JSON null still gives a pointer, so ReadEnum
// can tell the two apart. The pointer refers into the document and lives no longer than it.
const json* Field(const json& object, const char* name) {
    auto it = object.find(name);
    return it == object.end() ? nullptr : &*it;
}

// Both lists must be present, though either may be empty: a file with only "axes" is rejected as a
// whole.
const json& List(const json& root, const char* name) {
    const json* j = Field(root, name);
    if (!j) throw BadFile(Pointer(), "there is no " + Quoted(name) + " list");
    if (!j->is_array()) throw BadFile(Pointer("/" + std::string(name)), Quoted(name) + " must be a list");
    return *j;
}

// An absent name is reported at the entry, a bad one at its own field. Either way the caller drops
// the entire entry, since without a name there is no built-in binding to fall back on.
std::optional<std::string> Name(const json& entry, const Pointer& at, Refusals& refused) {
    const json* j = Field(entry, "name");
    if (!j) {
        refused.push_back({at, "an entry without a \"name\""});
        return std::nullopt;
    }
    if (!j->is_string() || j->get_ref<const std::string&>().empty()) {
        refused.push_back({at / "name", "\"name\" must be a text that is not empty"});
        return std::nullopt;
    }
    return j->get<std::string>();
}

// An unknown key is left out of its list; a field that is no list keeps `builtIn`.
std::vector<KC> ReadKeys(const json& entry, const Pointer& at, const char* field,
                         const std::vector<KC>& builtIn, Refusals& refused) {
    std::vector<KC> keys;
    const json* j = Field(entry, field);
    // An absent field means no keys, not the built-in ones, so leaving out "negative" gives an
    // axis without negative keys.
    if (!j) return keys;
    if (!j->is_array()) {
        refused.push_back({at / field, Quoted(field) + " must be a list of key names"});
        return builtIn;
    }
    for (size_t i = 0; i < j->size(); ++i) {
        const json& k = (*j)[i];
        // A list whose keys are all unknown ends up empty; `builtIn` is not used for it. The
        // refusal points at the element itself, such as /axes/0/positive/1.
        std::optional<KC> key = k.is_string() ? KeyFromName(k.get<std::string>()) : std::nullopt;
        if (key)
            keys.push_back(*key);
        else
            refused.push_back({at / field / i, "unknown key " + k.dump()});
    }
    return keys;
}

// Out-of-range values are refused, not clamped: a typo such as 1e300 would otherwise turn
// into an infinite rate (or undefined behaviour on the way to a float).
float ReadNumber(const json& entry, const Pointer& at, const char* field, float missing, float builtIn,
                 double lo, double hi, Refusals& refused) {
    const json* j = Field(entry, field);
    if (!j) return missing;
    // NaN stands in for a value that is not a number, so the one isfinite test covers both cases.
    // That test is needed because NaN compares false against both limits. The limits themselves
    // are accepted: for "dead", 0.99 passes and 1 is refused.
    double v = j->is_number() ? j->get<double>() : std::nan("");
    if (!std::isfinite(v) || v < lo || v > hi) {
        std::ostringstream what;
        what << Quoted(field) << " must be a number from " << lo << " to " << hi << ", not " << j->dump();
        refused.push_back({at / field, what.str()});
        return builtIn;
    }
    return float(v);
}

bool ReadBool(const json& entry, const Pointer& at, const char* field, bool missing, bool builtIn,
              Refusals& refused) {
    const json* j = Field(entry, field);
    if (!j) return missing;
    // Numbers are not converted: 0 or 1 is refused like any other value that is not a boolean.
    if (!j->is_boolean()) {
        refused.push_back({at / field, Quoted(field) + " must be true or false, not " + j->dump()});
        return builtIn;
    }
    return j->get<bool>();
}

// Joins the names for an error text: the four mouse axes give "None, X, Y or ScrollWheel". The
// test for i == 0 comes first, so a single name gets no "or".
template <size_t N>
std::string Choices(const std::array<std::string_view, N>& names) {
    std::string out;
    for (size_t i = 0; i < N; ++i)
        out += (i == 0 ? "" : i + 1 == N ? " or " : ", ") + std::string(names[i]);
    return out;
}

// One of `names` by its index; a missing field is `missing`, null (where `nullable`) nullopt.
template <size_t N>
std::optional<size_t> ReadEnum(const json& entry, const Pointer& at, const char* field,
                               const std::array<std::string_view, N>& names, bool nullable,
                               std::optional<size_t> missing, std::optional<size_t> builtIn,
                               Refusals& refused) {
    const json* j = Field(entry, field);
    if (!j) return missing;
    // Where null is not allowed it falls through to the refusal below. Names are compared exactly,
    // so "leftx" is refused.
    if (nullable && j->is_null()) return std::nullopt;
    if (j->is_string())
        for (size_t i = 0; i < N; ++i)
            if (names[i] == j->get_ref<const std::string&>()) return i;
    refused.push_back({at / field, "unknown value " + j->dump() + " for " + Quoted(field) + " (" +
                                       Choices(names) + (nullable ? " or null" : "") + ")"});
    return builtIn;
}

// Carries an optional enum over to the optional index ReadEnum works with, so a built-in binding
// without a pad axis stays empty instead of becoming index 0.
template <class E>
std::optional<size_t> IndexOf(std::optional<E> e) {
    if (!e) return std::nullopt;
    return static_cast<size_t>(*e);
}

// Beyond these a binding is a typo, not a preference.
constexpr double kMaxRate = 10000;  // sensitivity and gravity, per second or per pixel
constexpr double kMaxPadScale = 100;
constexpr double kMaxDeadZone = 0.99;  // a dead zone of 1 would leave nothing to rescale

// A field the entry lacks takes the plain default of a binding; a field it gets wrong takes
// what the built-in binding of that name has, so a typo leaves the input as it was.
std::optional<AxisBinding> ReadAxis(const json& j, const Pointer& at, const InputBindings& builtIns,
                                    Refusals& refused) {
    if (!j.is_object()) {
        refused.push_back({at, "an axis must be an object"});
        return std::nullopt;
    }
    auto name = Name(j, at, refused);
    if (!name) return std::nullopt;
    const AxisBinding plain;
    const AxisBinding* found = builtIns.FindAxis(*name);
    // For a name with no built-in binding both fallbacks are the plain default. For "Aim" they
    // differ: leaving out "dead" gives the plain value, while "dead": "x" is refused and gives the
    // built-in 0.1.
    const AxisBinding& builtIn = found ? *found : plain;
    AxisBinding a;
    a.name = *name;
    a.positive = ReadKeys(j, at, "positive", builtIn.positive, refused);
    a.negative = ReadKeys(j, at, "negative", builtIn.negative, refused);
    // Dereferenced without a check, which holds because `nullable` is false and both fallbacks
    // carry a value. Making this field nullable would need a test first, as for "pad" below.
    a.mouse = static_cast<MouseAxis>(
        *ReadEnum(j, at, "mouse", kMouseAxes, false, size_t(0), size_t(builtIn.mouse), refused));
    // Absent and null both leave the axis without a pad; only an unknown value brings back the
    // built-in one.
    if (auto pad = ReadEnum(j, at, "pad", kPadAxes, true, std::nullopt, IndexOf(builtIn.pad), refused))
        a.pad = static_cast<GamepadAxis>(*pad);
    a.invert = ReadBool(j, at, "invert", plain.invert, builtIn.invert, refused);
    a.sensitivity =
        ReadNumber(j, at, "sensitivity", plain.sensitivity, builtIn.sensitivity, 0, kMaxRate, refused);
    a.gravity = ReadNumber(j, at, "gravity", plain.gravity, builtIn.gravity, 0, kMaxRate, refused);
    a.padSensitivity = ReadNumber(j, at, "padSensitivity", plain.padSensitivity, builtIn.padSensitivity, 0,
                                  kMaxPadScale, refused);
    a.dead = ReadNumber(j, at, "dead", plain.dead, builtIn.dead, 0, kMaxDeadZone, refused);
    a.snap = ReadBool(j, at, "snap", plain.snap, builtIn.snap, refused);
    return a;
}

std::optional<ButtonBinding> ReadButton(const json& j, const Pointer& at, const InputBindings& builtIns,
                                        Refusals& refused) {
    if (!j.is_object()) {
        refused.push_back({at, "a button must be an object"});
        return std::nullopt;
    }
    auto name = Name(j, at, refused);
    if (!name) return std::nullopt;
    const ButtonBinding plain;
    const ButtonBinding* found = builtIns.FindButton(*name);
    const ButtonBinding& builtIn = found ? *found : plain;
    ButtonBinding b;
    b.name = *name;
    b.keys = ReadKeys(j, at, "keys", builtIn.keys, refused);
    // As with an axis's "pad", an absent or null field means no pad axis, and a wrong one restores
    // the built-in choice.
    if (auto axis =
            ReadEnum(j, at, "padAxis", kPadAxes, true, std::nullopt, IndexOf(builtIn.padAxis), refused))
        b.padAxis = static_cast<GamepadAxis>(*axis);
    b.threshold = ReadNumber(j, at, "threshold", plain.threshold, builtIn.threshold, 0, 1, refused);
    return b;
}

// The double whose shortest text is the float's own shortest text, so that a float is
// written as it reads back ("0.99", not the 0.9900000095367432 that is its exact value and
// lies beyond a limit of 0.99).
double Written(float f) {
    // The shortest text of a float fits easily in 32 characters, so the error code is not looked
    // at. to_chars adds no terminator; r.ptr marks the end for from_chars. For 0.1f the text is
    // "0.1" and the result is the double 0.1.
    char buf[32];
    auto r = std::to_chars(buf, buf + sizeof buf, f);
    double d = 0;
    std::from_chars(buf, r.ptr, d);
    return d;
}

std::string Located(TextPosition p, const std::string& what) {
    return "line " + std::to_string(p.line) + ", column " + std::to_string(p.column) + ": " + what;
}

}  // namespace

// Serves as the content of a new file, as the fallback for refused values and as the source of
// names a file lacks. A binding added here therefore also reaches users with an older file, but a
// changed value does not, because ToJson writes out each field.
InputBindings InputBindings::Defaults() {
    using GA = GamepadAxis;
    InputBindings b;
    b.axes_.push_back(KeyAxis("Horizontal", {KC::D, KC::RightArrow}, {KC::A, KC::LeftArrow}, GA::LeftX));
    b.axes_.push_back(KeyAxis("Vertical", {KC::W, KC::UpArrow}, {KC::S, KC::DownArrow}, GA::LeftY));
    // Mouse axes are per frame: 0.1 per pixel, 0.1 per wheel click; a full stick gives 1.
    b.axes_.push_back(MouseAxisBinding("Mouse X", MouseAxis::X, 0.1f, GA::RightX, 1.0f));
    b.axes_.push_back(MouseAxisBinding("Mouse Y", MouseAxis::Y, 0.1f, GA::RightY, 1.0f));
    // No pad axis is bound, so the 1 for padSensitivity is only a filler. The keys are set
    // afterwards because the helper takes none.
    AxisBinding wheel = MouseAxisBinding("Mouse ScrollWheel", MouseAxis::ScrollWheel, 0.1f, {}, 1);
    wheel.positive = {KC::RightBracket};
    wheel.negative = {KC::LeftBracket};
    b.axes_.push_back(wheel);
    // Aiming is a hold: instant on and off.
    AxisBinding aim = KeyAxis("Aim", {KC::Mouse1}, {}, GA::TriggerLeft);
    // At 1000 per second a travel of 1 takes a millisecond, less than a frame. It also stays below
    // kMaxRate, so the written file is accepted when read back.
    aim.sensitivity = aim.gravity = 1000;
    aim.dead = 0.1f;
    b.axes_.push_back(aim);

    // Only Fire1 passes an axis; the others leave it empty. Pad buttons need no field of their
    // own, as they are key codes in the same list.
    auto button = [&](std::string name, std::vector<KC> keys, std::optional<GA> axis = {}) {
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

std::string InputBindings::ToJson() const {
    json axes = json::array();
    for (const AxisBinding& a : axes_) {
        json j;
        j["name"] = a.name;
        j["positive"] = Keys(a.positive);
        j["negative"] = Keys(a.negative);
        // The enum value indexes the table unchecked, so a new MouseAxis value needs its name
        // added there as well.
        j["mouse"] = std::string(kMouseAxes[static_cast<size_t>(a.mouse)]);
        j["pad"] = a.pad ? json(std::string(kPadAxes[static_cast<size_t>(*a.pad)])) : json(nullptr);
        j["invert"] = a.invert;
        j["sensitivity"] = Written(a.sensitivity);
        j["gravity"] = Written(a.gravity);
        j["padSensitivity"] = Written(a.padSensitivity);
        j["dead"] = Written(a.dead);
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
        j["threshold"] = Written(b.threshold);
        buttons.push_back(j);
    }
    json root;
    root["version"] = 1;
    root["axes"] = axes;
    root["buttons"] = buttons;
    // This json type keeps object keys sorted, so fields appear alphabetically in the file, not in
    // the order assigned above.
    return root.dump(2) + "\n";
}

// The result holds only the names found in the text; LoadOrCreate adds the rest. `error` is set
// only on failure, and `refusedLines` is appended to only on success. Either may be null.
std::optional<InputBindings> InputBindings::Parse(std::string_view text, std::string* error,
                                                  std::vector<std::string>* refusedLines) {
    // Declared outside the try because the root reference and the Where lookups further down need
    // the document to outlive it.
    std::optional<LocatedJson> doc;
    try {
        doc = LocatedJson::Parse(text);
    } catch (const JsonSyntaxError& e) {
        if (error) *error = Located(e.where, e.what());
        return std::nullopt;
    }
    const InputBindings builtIns = Defaults();
    Refusals refused;
    InputBindings b;
    try {
        const json& root = doc->root();
        if (!root.is_object())
            throw BadFile(Pointer(), "the bindings must be an object with \"axes\" and \"buttons\" lists");
        // Both lists are fetched before an entry is read, so a BadFile never discards refusals
        // already collected.
        const json& axes = List(root, "axes");
        const json& buttons = List(root, "buttons");
        // When a name occurs twice, SetAxis lets the later entry replace the earlier one, in the
        // earlier one's position.
        for (size_t i = 0; i < axes.size(); ++i)
            if (auto a = ReadAxis(axes[i], Pointer("/axes") / i, builtIns, refused)) b.SetAxis(std::move(*a));
        for (size_t i = 0; i < buttons.size(); ++i)
            if (auto bt = ReadButton(buttons[i], Pointer("/buttons") / i, builtIns, refused))
                b.SetButton(std::move(*bt));
    } catch (const BadFile& e) {
        if (error) *error = Located(doc->Where(e.at), e.what());
        return std::nullopt;
    }
    if (refusedLines)
        for (const Refusal& r : refused)
            refusedLines->push_back(Located(doc->Where(r.at), r.what));
    return b;
}

InputBindings InputBindings::LoadOrCreate(const std::string& path) {
    namespace fs = std::filesystem;
    InputBindings defaults = Defaults();
    std::string text, why;
    Files::ReadResult read = Files::Read(path, text, &why);
    // Only a missing file is written. One that exists but cannot be read is left alone, so the
    // defaults never overwrite a user's bindings.
    if (read == Files::ReadResult::Missing) {
        std::error_code ec;
        // The error_code overload reports failure without throwing. Its result is ignored, since a
        // directory that could not be made shows up as a failed write just below.
        fs::create_directories(fs::path(path).parent_path(), ec);
        if (Files::WriteAside(path, defaults.ToJson(), &why))
            Log::Info("Input bindings written: " + path);
        else
            Log::Warning("Could not write input bindings " + path + ": " + why);
        return defaults;
    }
    if (read != Files::ReadResult::Read) {
        Log::Error("Input bindings " + path + " cannot be read (" + why + "); using the defaults");
        return defaults;
    }
    // An empty file reads as empty text, which the parser refuses.
    std::string error;
    std::vector<std::string> refused;
    auto parsed = Parse(text, &error, &refused);
    if (!parsed) {
        // The file is not rewritten, so the user's edits remain there to be corrected.
        Log::Error("Input bindings " + path + ", " + error + "; using the defaults");
        return defaults;
    }
    for (const std::string& r : refused)
        Log::Error("Input bindings " + path + ", " + r + "; the default is kept for it");
    // Names the file lacks keep their default mapping, so the game never loses an input.
    for (const AxisBinding& a : defaults.axes_)
        if (!parsed->FindAxis(a.name)) parsed->SetAxis(a);
    // An entry dropped for a bad name counts as lacking too. To unbind a default button, a file
    // must keep its name with an empty list: with "keys": [] and no "padAxis", "Melee" is found
    // here and stays without keys.
    for (const ButtonBinding& b : defaults.buttons_)
        if (!parsed->FindButton(b.name)) parsed->SetButton(b);
    return *parsed;
}

// Names match exactly, case included. The pointer refers into the vector, so a later SetAxis that
// appends can leave it dangling.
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

// Replacing by name keeps names unique, which lets the finders stop at the first match. The return
// right after the move matters: the loop would otherwise go on comparing against a moved-from
// name.
void InputBindings::SetAxis(AxisBinding axis) {
    for (auto& a : axes_)
        if (a.name == axis.name) {
            a = std::move(axis);
            return;
        }
    axes_.push_back(std::move(axis));
}

// Overwrites without asking, which is why LoadOrCreate calls FindButton first: otherwise each
// default would replace what the file had set.
void InputBindings::SetButton(ButtonBinding button) {
    for (auto& b : buttons_)
        if (b.name == button.name) {
            b = std::move(button);
            return;
        }
    buttons_.push_back(std::move(button));
}

}  // namespace us
