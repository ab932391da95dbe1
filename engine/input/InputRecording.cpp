/*
 * Turns a list of recorded input events into text and back, one line per event: frame number, kind
 * name, then that kind's arguments. Add collects the entries, ToText writes them and Parse
 * rebuilds them, going through the same name table and argument order, so a change to one switch
 * needs the same change in the other. Parse is strict: the first bad line ends it with an error
 * that carries the line number, and no partial recording is returned.
 */
#include "engine/input/InputRecording.h"

#include <array>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <sstream>
#include <type_traits>

namespace us {
namespace {

using K = InputEvent::Kind;

// Listed in the order of InputEvent::Kind: ToText indexes the table by kind and Parse casts the
// index it finds back to a kind.
constexpr std::array<std::string_view, 18> kKinds = {
    "KeyDown",   "KeyUp",      "MouseMove", "MouseDown",   "MouseUp",       "Scroll",
    "TouchDown", "TouchMove",  "TouchUp",   "TouchCancel", "PadButtonDown", "PadButtonUp",
    "PadAxis",   "PadRemoved", "SetAxis",   "ClearAxis",   "SetButton",     "FocusLost"};
// Catches a kind added without a name; it compares only the count, so two swapped names would
// still compile.
static_assert(kKinds.size() == static_cast<size_t>(K::FocusLost) + 1);

constexpr float kMaxNumber = 1e6f;

// Nine significant digits bring any float back to the same value when parsed: 0.1f is written as
// 0.100000001.
std::string Num(float v) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%.9g", double(v));
    return buf;
}

// Splits off the next space-separated word of `rest`.
std::string_view Word(std::string_view& rest) {
    size_t start = rest.find_first_not_of(' ');
    if (start == std::string_view::npos) {
        rest = {};
        return {};
    }
    rest.remove_prefix(start);
    size_t end = rest.find(' ');
    std::string_view w = rest.substr(0, end);
    // The space that ended the word stays in `rest` and is skipped by the next call: "12 KeyDown
    // Space" gives "12" and leaves " KeyDown Space".
    rest.remove_prefix(end == std::string_view::npos ? rest.size() : end);
    return w;
}

// The whole word has to be the number: "12x", an empty word and a value too large for T all fail.
template <class T>
bool Parse(std::string_view w, T& out) {
    if (w.empty()) return false;
    auto r = std::from_chars(w.data(), w.data() + w.size(), out);
    return r.ec == std::errc() && r.ptr == w.data() + w.size();
}

}  // namespace

void InputRecording::Add(int frame, const InputEvent& event) {
    entries_.push_back({frame, event});
}

std::string InputRecording::ToText() const {
    std::ostringstream out;
    for (const Entry& en : entries_) {
        const InputEvent& e = en.event;
        out << en.frame << ' ' << kKinds[static_cast<size_t>(e.kind)];
        switch (e.kind) {
            case K::KeyDown:
            case K::KeyUp:
                out << ' ' << KeyName(e.key);
                break;
            case K::MouseMove:
                out << ' ' << Num(e.position.x) << ' ' << Num(e.position.y) << ' ' << Num(e.delta.x) << ' '
                    << Num(e.delta.y);
                break;
            case K::MouseDown:
            case K::MouseUp:
                out << ' ' << e.button;
                break;
            case K::Scroll:
                out << ' ' << Num(e.delta.x) << ' ' << Num(e.delta.y);
                break;
            case K::TouchDown:
            // The finger is 64 bits wide and is written as an integer, so a large device id loses
            // no digits.
            case K::TouchMove:
            case K::TouchUp:
                out << ' ' << e.finger << ' ' << Num(e.position.x) << ' ' << Num(e.position.y);
                break;
            case K::TouchCancel:
                out << ' ' << e.finger;
                break;
            case K::PadButtonDown:
            case K::PadButtonUp:
                out << ' ' << e.pad << ' ' << e.button;
                break;
            case K::PadAxis:
                out << ' ' << e.pad << ' ' << e.button << ' ' << Num(e.value);
                break;
            case K::PadRemoved:
                out << ' ' << e.pad;
                break;
            // Names may hold spaces ("Mouse X"), so they end the line.
            case K::SetAxis:
            case K::SetButton:
                out << ' ' << Num(e.value) << ' ' << e.name;
                break;
            case K::ClearAxis:
                out << ' ' << e.name;
                break;
            case K::FocusLost:
                break;
        }
        out << '\n';
    }
    return out.str();
}

std::optional<InputRecording> InputRecording::Parse(std::string_view text, std::string* error) {
    InputRecording rec;
    // Blank and comment lines count too, so the number in an error matches the line in a text
    // editor.
    int lineNo = 0;
    while (!text.empty()) {
        size_t nl = text.find('\n');
        std::string_view line = text.substr(0, nl);
        text.remove_prefix(nl == std::string_view::npos ? text.size() : nl + 1);
        ++lineNo;
        // Accepts files with Windows line ends; otherwise the '\r' would stick to the last word or
        // name.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        // A '#' starts a comment only as the very first character; after a space it is read as a
        // frame number and refused.
        if (line.find_first_not_of(' ') == std::string_view::npos || line[0] == '#') continue;

        auto fail = [&](const char* why) -> std::optional<InputRecording> {
            if (error) *error = "line " + std::to_string(lineNo) + ": " + why;
            return std::nullopt;
        };
        std::string_view rest = line;
        Entry en{};
        // The us:: prefix is needed because the member Parse hides the helper of the same name.
        if (!us::Parse(Word(rest), en.frame) || en.frame < 0) return fail("bad frame number");
        std::string_view kind = Word(rest);
        size_t k = 0;
        while (k < kKinds.size() && kKinds[k] != kind)
            ++k;
        if (k == kKinds.size()) return fail("unknown event kind");
        InputEvent& e = en.event;
        e.kind = static_cast<K>(k);
        // Two flags, so that an unreadable argument and a readable but unusable number get
        // different messages.
        bool ok = true, usable = true;
        // After the first failure `ok` short-circuits, so the later fields of the line keep their
        // defaults.
        auto num = [&](auto& out) {
            ok = ok && us::Parse(Word(rest), out);
            // No device gives a NaN, an infinity or a number so large that sums of it
            // overflow, and any of them would stay in the camera's angles for good.
            if constexpr (std::is_floating_point_v<std::decay_t<decltype(out)>>) {
                // Written as a negated <= because each comparison with NaN is false; exactly
                // 1000000 still passes.
                if (ok && !(std::abs(out) <= kMaxNumber)) usable = false;  // NaN too
            }
        };
        switch (e.kind) {
            case K::KeyDown:
            case K::KeyUp: {
                auto key = KeyFromName(Word(rest));
                ok = key.has_value();
                if (ok) e.key = *key;
                break;
            }
            case K::MouseMove:
                // The comma operator runs left to right, which ties each field to its word in the
                // line.
                num(e.position.x), num(e.position.y), num(e.delta.x), num(e.delta.y);
                break;
            case K::MouseDown:
            case K::MouseUp:
                num(e.button);
                break;
            case K::Scroll:
                num(e.delta.x), num(e.delta.y);
                break;
            case K::TouchDown:
            case K::TouchMove:
            case K::TouchUp:
                num(e.finger), num(e.position.x), num(e.position.y);
                break;
            case K::TouchCancel:
                num(e.finger);
                break;
            case K::PadButtonDown:
            case K::PadButtonUp:
                num(e.pad), num(e.button);
                break;
            case K::PadAxis:
                num(e.pad), num(e.button), num(e.value);
                break;
            case K::PadRemoved:
                num(e.pad);
                break;
            case K::SetAxis:
            case K::SetButton:
                num(e.value);
                [[fallthrough]];
            case K::ClearAxis: {
                // Only the spaces before the name are dropped: "SetAxis 1 Mouse X" gives the name
                // "Mouse X", and trailing spaces would belong to it.
                size_t start = rest.find_first_not_of(' ');
                e.name = start == std::string_view::npos ? "" : std::string(rest.substr(start));
                ok = ok && !e.name.empty();
                // The name took the rest of the line, so the check for extra text below must find
                // nothing.
                rest = {};
                break;
            }
            case K::FocusLost:
                break;
        }
        if (!ok) return fail("bad event arguments");
        if (!usable) return fail("a number that is not finite or beyond a million");
        if (!Word(rest).empty()) return fail("extra text after the event");
        rec.entries_.push_back(std::move(en));
    }
    return rec;
}

}  // namespace us
