/*
 * Parses JSON and notes the byte offset where each reported value starts, keyed by its JSON
 * pointer. The parser's callback is given no offsets, so the text is fed through an iterator that
 * publishes how far it has read, and the callback works back from there to the value's first byte.
 * A stack of open containers supplies the pointer. Lines and columns are computed from an offset
 * only when one is asked for or an error is thrown.
 */
#include "engine/input/LocatedJson.h"

#include <algorithm>
#include <cctype>
#include <iterator>
#include <vector>

namespace us {
namespace {

using json = nlohmann::json;

// Reads the text for the parser and leaves behind how far it has read, which is where each
// token ends when the parser reports it (numbers one byte further: their look-ahead).
class CountingIterator {
public:
    using iterator_category = std::forward_iterator_tag;
    using value_type = char;
    using difference_type = std::ptrdiff_t;
    using pointer = const char*;
    using reference = const char&;

    CountingIterator() = default;
    // Copies share the one `reached` variable, so whichever copy the parser advances updates it;
    // it must outlive them.
    CountingIterator(const char* p, const char** reached) : p_(p), reached_(reached) {}
    reference operator*() const { return *p_; }
    CountingIterator& operator++() {
        ++p_;
        *reached_ = p_;
        return *this;
    }
    CountingIterator operator++(int) {
        CountingIterator old = *this;
        ++*this;
        return old;
    }
    bool operator==(const CountingIterator& o) const { return p_ == o.p_; }

private:
    const char* p_ = nullptr;
    const char** reached_ = nullptr;
};

// Letters cover true, false, null and exponents. The cast is needed because isalnum is undefined
// for a negative char.
bool TokenByte(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || c == '.' || c == '+' || c == '-';
}

// The first byte of the scalar token that ends at or just before `end`.
size_t ScalarStart(std::string_view text, size_t end, bool isString) {
    if (isString) {
        // `end` is just past the closing quote; find the opening one, skipping escaped quotes.
        for (size_t i = end >= 2 ? end - 2 : 0; i > 0; --i) {
            if (text[i] != '"') continue;
            // A quote after an odd run of backslashes is escaped. In `"a\"b"` with end 6, the
            // quote at 3 follows one backslash and is passed over; the scan then runs out at 0,
            // the opening quote.
            size_t slashes = 0;
            while (i > slashes && text[i - 1 - slashes] == '\\')
                ++slashes;
            if (slashes % 2 == 0) return i;
        }
        return 0;
    }
    size_t e = std::min(end, text.size());
    // Drops a number's look-ahead: for 12 in `[12,` end is 4, the comma goes, e is 3 and the start
    // found is 1.
    while (e > 0 && !TokenByte(text[e - 1]))
        --e;
    size_t s = e;
    while (s > 0 && TokenByte(text[s - 1]))
        --s;
    return s;
}

// Must match the escaping of json_pointer::to_string, which Where looks up by. Working byte by
// byte keeps the ~ of a new ~1 from being escaped again.
std::string Escape(const std::string& key) {
    std::string out;
    for (char c : key) {
        if (c == '~')
            out += "~0";
        else if (c == '/')
            out += "~1";
        else
            out += c;
    }
    return out;
}

// The parser's own words without its "[json.exception...]" tag and its position, which the
// caller gives as a line and column instead.
std::string WithoutPrefix(const json::exception& e) {
    std::string what = e.what();
    if (size_t tag = what.find("] "); what.starts_with("[") && tag != std::string::npos)
        what.erase(0, tag + 2);
    if (what.starts_with("parse error")) {
        if (size_t colon = what.find(": "); colon != std::string::npos) what.erase(0, colon + 2);
    }
    return what;
}

}  // namespace

LocatedJson LocatedJson::Parse(std::string_view text) {
    LocatedJson out;
    out.text_ = text;

    const char* base = text.data();
    const char* reached = base;
    struct Frame {
        std::string path;
        bool array = false;
        int next = 0;  // index of an array's next element
        std::string key;
    };
    std::vector<Frame> open;
    // The pointer of the value being reported; empty for the root. In `{"a":[5,6]}` the 6 arrives
    // with path /a and next 1, giving /a/1.
    auto childPath = [&]() -> std::string {
        if (open.empty()) return "";
        const Frame& f = open.back();
        return f.path + "/" + (f.array ? std::to_string(f.next) : Escape(f.key));
    };
    auto childDone = [&] {
        if (!open.empty() && open.back().array) ++open.back().next;
    };
    using Event = json::parse_event_t;
    json::parser_callback_t track = [&](int, Event event, json& parsed) {
        size_t end = size_t(reached - base);
        switch (event) {
            case Event::object_start:
            case Event::array_start: {
                // Read before the push, while the parent is still on top.
                std::string path = childPath();
                out.starts_[path] = end > 0 ? end - 1 : 0;
                open.push_back({path, event == Event::array_start, 0, {}});
                break;
            }
            case Event::key:
                if (!open.empty()) open.back().key = parsed.get<std::string>();
                break;
            case Event::object_end:
            case Event::array_end:
                // Popped first, so the index that advances is the parent's, not that of the
                // container just closed.
                if (!open.empty()) open.pop_back();
                childDone();
                break;
            case Event::value:
                out.starts_[childPath()] = ScalarStart(text, end, parsed.is_string());
                childDone();
                break;
        }
        return true;
    };
    try {
        out.root_ = json::parse(CountingIterator(base, &reached),
                                CountingIterator(base + text.size(), &reached), track);
    } catch (const json::parse_error& e) {
        // The parser counts the byte it stopped at from 1.
        throw JsonSyntaxError(PositionIn(text, e.byte > 0 ? e.byte - 1 : 0), WithoutPrefix(e));
    } catch (const json::out_of_range& e) {
        // This exception carries no byte offset, so the number's start is found from how far the
        // iterator got.
        throw JsonSyntaxError(PositionIn(text, ScalarStart(text, size_t(reached - base), false)),
                              WithoutPrefix(e));
    }
    return out;
}

TextPosition LocatedJson::PositionIn(std::string_view text, size_t offset) {
    offset = std::min(offset, text.size());
    std::string_view before = text.substr(0, offset);
    size_t lineStart = before.rfind('\n');
    lineStart = lineStart == std::string_view::npos ? 0 : lineStart + 1;
    return {int(std::count(before.begin(), before.end(), '\n')) + 1, int(offset - lineStart) + 1};
}

TextPosition LocatedJson::Where(const json::json_pointer& pointer) const {
    auto it = starts_.find(pointer.to_string());
    return PositionIn(text_, it == starts_.end() ? 0 : it->second);
}

}  // namespace us
