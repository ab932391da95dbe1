#pragma once
// JSON text parsed together with where each value begins, so that a file a player edits by
// hand can be refused with the line and column of the value at fault, not only of a syntax
// error.
#include <nlohmann/json.hpp>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace us {

struct TextPosition {
    int line = 1;    // from 1
    int column = 1;  // from 1, in bytes
};

// Text that is not JSON (or holds a number beyond a double, or nests too deep), with where
// the parser stopped.
struct JsonSyntaxError : std::runtime_error {
    JsonSyntaxError(TextPosition p, const std::string& what) : std::runtime_error(what), where(p) {}
    TextPosition where;
};

class LocatedJson {
public:
    // Arrays and objects within each other beyond this are refused: no file a person writes
    // nests so deep, and the parsed tree grows with every level.
    static constexpr int kMaxDepth = 64;

    // Throws JsonSyntaxError.
    static LocatedJson Parse(std::string_view text, int maxDepth = kMaxDepth);

    const nlohmann::json& root() const { return root_; }
    // Where the value at `pointer` begins; the start of the text for one it never saw.
    TextPosition Where(const nlohmann::json::json_pointer& pointer) const;
    // The line and column of a byte offset into `text`.
    static TextPosition PositionIn(std::string_view text, size_t offset);

private:
    // One value of the text. An array's children are its elements in order; an object's
    // are its members in text order, with their keys beside them.
    struct Node {
        size_t start = 0;  // offset of the value's first byte
        std::vector<uint32_t> children;
        std::vector<std::string> keys;
    };

    std::string text_;
    nlohmann::json root_;
    std::vector<Node> nodes_;  // the root first
};

}  // namespace us
