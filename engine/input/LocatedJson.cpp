#include "engine/input/LocatedJson.h"

#include <algorithm>
#include <cctype>
#include <charconv>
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

LocatedJson LocatedJson::Parse(std::string_view text, int maxDepth) {
    LocatedJson out;
    out.text_ = text;

    const char* base = text.data();
    const char* reached = base;
    struct Open {
        uint32_t node;
        bool object;
    };
    // The arrays and objects the parser is inside, innermost last: indices, not paths, so
    // that what is kept per level does not grow with the depth.
    std::vector<Open> open;
    std::string key;  // of the object member whose value comes next
    auto add = [&](size_t start) {
        auto id = uint32_t(out.nodes_.size());
        out.nodes_.push_back({start, {}, {}});
        if (!open.empty()) {
            Node& parent = out.nodes_[open.back().node];
            parent.children.push_back(id);
            if (open.back().object) parent.keys.push_back(std::move(key));
        }
        return id;
    };
    using Event = json::parse_event_t;
    json::parser_callback_t track = [&](int, Event event, json& parsed) {
        size_t end = size_t(reached - base);
        switch (event) {
            case Event::object_start:
            case Event::array_start: {
                size_t bracket = end > 0 ? end - 1 : 0;
                if (int(open.size()) >= maxDepth)
                    throw JsonSyntaxError(
                        PositionIn(text, bracket),
                        "arrays and objects nested deeper than " + std::to_string(maxDepth) + " levels");
                open.push_back({add(bracket), event == Event::object_start});
                break;
            }
            case Event::key:
                key = parsed.get<std::string>();
                break;
            case Event::object_end:
            case Event::array_end:
                if (!open.empty()) open.pop_back();
                break;
            case Event::value:
                add(ScalarStart(text, end, parsed.is_string()));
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
    std::vector<std::string> tokens;
    for (json::json_pointer p = pointer; !p.empty(); p = p.parent_pointer())
        tokens.push_back(p.back());
    if (nodes_.empty()) return {};
    uint32_t at = 0;
    for (auto token = tokens.rbegin(); token != tokens.rend(); ++token) {
        const Node& n = nodes_[at];
        size_t child = n.children.size();
        if (!n.keys.empty()) {
            // The parser keeps the last of members with the same key.
            for (size_t i = n.keys.size(); i-- > 0;)
                if (n.keys[i] == *token) {
                    child = i;
                    break;
                }
        } else {
            size_t index = 0;
            auto r = std::from_chars(token->data(), token->data() + token->size(), index);
            if (r.ec == std::errc() && r.ptr == token->data() + token->size()) child = index;
        }
        if (child >= n.children.size()) return {};
        at = n.children[child];
    }
    return PositionIn(text_, nodes_[at].start);
}

}  // namespace us
