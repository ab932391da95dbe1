#pragma once
// JSON text parsed together with where each value begins, so that a file a player edits by
// hand can be refused with the line and column of the value at fault, not only of a syntax
// error.
#include <nlohmann/json.hpp>

#include <map>
#include <stdexcept>
#include <string>
#include <string_view>

namespace us {

struct TextPosition {
    int line = 1;    // from 1
    int column = 1;  // from 1, in bytes
};

// Text that is not JSON (or holds a number beyond a double), with where the parser stopped.
struct JsonSyntaxError : std::runtime_error {
    JsonSyntaxError(TextPosition p, const std::string& what) : std::runtime_error(what), where(p) {}
    TextPosition where;
};

class LocatedJson {
public:
    // Throws JsonSyntaxError.
    static LocatedJson Parse(std::string_view text);

    const nlohmann::json& root() const { return root_; }
    // Where the value at `pointer` begins; the start of the text for one it never saw.
    TextPosition Where(const nlohmann::json::json_pointer& pointer) const;
    // The line and column of a byte offset into `text`.
    static TextPosition PositionIn(std::string_view text, size_t offset);

private:
    std::string text_;
    nlohmann::json root_;
    std::map<std::string, size_t> starts_;  // JSON pointer -> offset of the value's first byte
};

}  // namespace us
