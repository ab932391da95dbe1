#include "engine/input/InputBindings.h"

#include <nlohmann/json.hpp>

#include <array>
#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/Log.h"

namespace us {
namespace {

using json = nlohmann::json;
using KC = KeyCode;

constexpr std::array<std::string_view, 4> kMouseAxes = {"None", "X", "Y", "ScrollWheel"};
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

json Keys(const std::vector<KC>& keys) {
    json j = json::array();
    for (KC k : keys)
        j.push_back(std::string(KeyName(k)));
    return j;
}

std::vector<KC> ReadKeys(const json& j, const char* field) {
    std::vector<KC> keys;
    if (!j.contains(field)) return keys;
    for (const json& k : j.at(field)) {
        auto key = KeyFromName(k.get<std::string>());
        if (!key) throw std::runtime_error("unknown key \"" + k.get<std::string>() + "\"");
        keys.push_back(*key);
    }
    return keys;
}

template <size_t N>
size_t ReadEnum(const std::array<std::string_view, N>& names, const std::string& v) {
    for (size_t i = 0; i < N; ++i)
        if (names[i] == v) return i;
    throw std::runtime_error("unknown value \"" + v + "\"");
}

}  // namespace

InputBindings InputBindings::Defaults() {
    using GA = GamepadAxis;
    InputBindings b;
    b.axes_.push_back(KeyAxis("Horizontal", {KC::D, KC::RightArrow}, {KC::A, KC::LeftArrow}, GA::LeftX));
    b.axes_.push_back(KeyAxis("Vertical", {KC::W, KC::UpArrow}, {KC::S, KC::DownArrow}, GA::LeftY));
    // Mouse axes are per frame: 0.1 per pixel, 0.1 per wheel click; a full stick gives 1.
    b.axes_.push_back(MouseAxisBinding("Mouse X", MouseAxis::X, 0.1f, GA::RightX, 1.0f));
    b.axes_.push_back(MouseAxisBinding("Mouse Y", MouseAxis::Y, 0.1f, GA::RightY, 1.0f));
    AxisBinding wheel = MouseAxisBinding("Mouse ScrollWheel", MouseAxis::ScrollWheel, 0.1f, {}, 1);
    wheel.positive = {KC::RightBracket};
    wheel.negative = {KC::LeftBracket};
    b.axes_.push_back(wheel);
    // Aiming is a hold: instant on and off.
    AxisBinding aim = KeyAxis("Aim", {KC::Mouse1}, {}, GA::TriggerLeft);
    aim.sensitivity = aim.gravity = 1000;
    aim.dead = 0.1f;
    b.axes_.push_back(aim);

    auto button = [&](std::string name, std::vector<KC> keys, std::optional<GA> axis = {}) {
        b.buttons_.push_back({std::move(name), std::move(keys), axis, 0.5f});
    };
    button("Fire1", {KC::Mouse0, KC::LeftControl, KC::JoystickButton0}, GA::TriggerRight);
    button("Fire3", {KC::G, KC::JoystickButton10});
    button("Melee", {KC::F, KC::V, KC::JoystickButton1});
    button("Sprint", {KC::LeftShift, KC::JoystickButton7});
    button("Weapon", {KC::Q, KC::Mouse2, KC::JoystickButton3});
    button("Perks", {KC::E, KC::JoystickButton2});
    return b;
}

std::string InputBindings::ToJson() const {
    json axes = json::array();
    for (const AxisBinding& a : axes_) {
        json j;
        j["name"] = a.name;
        j["positive"] = Keys(a.positive);
        j["negative"] = Keys(a.negative);
        j["mouse"] = std::string(kMouseAxes[static_cast<size_t>(a.mouse)]);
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

std::optional<InputBindings> InputBindings::Parse(std::string_view text, std::string* error) {
    try {
        json root = json::parse(text);
        InputBindings b;
        auto padAxis = [](const json& j, const char* field) -> std::optional<GamepadAxis> {
            if (!j.contains(field) || j.at(field).is_null()) return std::nullopt;
            return static_cast<GamepadAxis>(ReadEnum(kPadAxes, j.at(field).get<std::string>()));
        };
        for (const json& j : root.at("axes")) {
            AxisBinding a;
            a.name = j.at("name").get<std::string>();
            a.positive = ReadKeys(j, "positive");
            a.negative = ReadKeys(j, "negative");
            a.mouse = static_cast<MouseAxis>(ReadEnum(kMouseAxes, j.value("mouse", "None")));
            a.pad = padAxis(j, "pad");
            a.invert = j.value("invert", a.invert);
            a.sensitivity = j.value("sensitivity", a.sensitivity);
            a.gravity = j.value("gravity", a.gravity);
            a.padSensitivity = j.value("padSensitivity", a.padSensitivity);
            a.dead = j.value("dead", a.dead);
            a.snap = j.value("snap", a.snap);
            if (a.name.empty()) throw std::runtime_error("an axis without a name");
            b.SetAxis(std::move(a));
        }
        for (const json& j : root.at("buttons")) {
            ButtonBinding bb;
            bb.name = j.at("name").get<std::string>();
            bb.keys = ReadKeys(j, "keys");
            bb.padAxis = padAxis(j, "padAxis");
            bb.threshold = j.value("threshold", bb.threshold);
            if (bb.name.empty()) throw std::runtime_error("a button without a name");
            b.SetButton(std::move(bb));
        }
        return b;
    } catch (const std::exception& e) {
        if (error) *error = e.what();
        return std::nullopt;
    }
}

InputBindings InputBindings::LoadOrCreate(const std::string& path) {
    namespace fs = std::filesystem;
    InputBindings defaults = Defaults();
    std::error_code ec;
    if (!fs::exists(path, ec)) {
        fs::create_directories(fs::path(path).parent_path(), ec);
        std::ofstream out(path);
        out << defaults.ToJson();
        if (out.flush())
            Log::Info("Input bindings written: " + path);
        else
            Log::Warning("Could not write input bindings " + path);
        return defaults;
    }
    std::ifstream in(path);
    std::stringstream text;
    text << in.rdbuf();
    std::string error;
    auto parsed = Parse(text.str(), &error);
    if (!parsed) {
        Log::Error("Input bindings " + path + " are broken (" + error + "); using the defaults");
        return defaults;
    }
    // Names the file lacks keep their default mapping, so the game never loses an input.
    for (const AxisBinding& a : defaults.axes_)
        if (!parsed->FindAxis(a.name)) parsed->SetAxis(a);
    for (const ButtonBinding& b : defaults.buttons_)
        if (!parsed->FindButton(b.name)) parsed->SetButton(b);
    return *parsed;
}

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

void InputBindings::SetAxis(AxisBinding axis) {
    for (auto& a : axes_)
        if (a.name == axis.name) {
            a = std::move(axis);
            return;
        }
    axes_.push_back(std::move(axis));
}

void InputBindings::SetButton(ButtonBinding button) {
    for (auto& b : buttons_)
        if (b.name == button.name) {
            b = std::move(button);
            return;
        }
    buttons_.push_back(std::move(button));
}

}  // namespace us
