/*
 * Converts bytes to Base64 text and back in groups of three bytes and four symbols, with one
 * alphabet and a reverse table built from it at compile time. Decode first strips whitespace, then
 * checks and converts group by group.
 */
#include "platform/records/Base64.h"

#include <array>

namespace us {
namespace {

constexpr char kAlphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Every byte outside the alphabet maps to -1, "=" included, so Decode has to allow padding itself.
constexpr std::array<int8_t, 256> MakeTable() {
    std::array<int8_t, 256> t{};
    for (auto& v : t)
        v = -1;
    for (int i = 0; i < 64; ++i)
        t[uint8_t(kAlphabet[i])] = int8_t(i);
    return t;
}
constexpr auto kTable = MakeTable();

bool IsSpace(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

}  // namespace

std::string Base64::Encode(std::span<const uint8_t> bytes) {
    std::string out;
    // Rounds up to whole groups: 4 bytes give (4 + 2) / 3 * 4 = 8 symbols.
    out.reserve((bytes.size() + 2) / 3 * 4);
    size_t i = 0;
    for (; i + 3 <= bytes.size(); i += 3) {
        uint32_t n = uint32_t(bytes[i]) << 16 | uint32_t(bytes[i + 1]) << 8 | bytes[i + 2];
        out += kAlphabet[n >> 18];
        out += kAlphabet[(n >> 12) & 63];
        out += kAlphabet[(n >> 6) & 63];
        out += kAlphabet[n & 63];
    }
    size_t rest = bytes.size() - i;
    if (rest > 0) {
        // Missing bytes count as zero bits. The single byte 0x4D gives n = 0x4D0000, so symbols 19
        // and 16, and the text "TQ==".
        uint32_t n = uint32_t(bytes[i]) << 16 | (rest == 2 ? uint32_t(bytes[i + 1]) << 8 : 0);
        out += kAlphabet[n >> 18];
        out += kAlphabet[(n >> 12) & 63];
        out += rest == 2 ? kAlphabet[(n >> 6) & 63] : '=';
        out += '=';
    }
    return out;
}

bool Base64::Decode(std::string_view text, std::vector<uint8_t>& out, std::string& error) {
    out.clear();
    std::string symbols;
    symbols.reserve(text.size());
    for (char c : text)
        if (!IsSpace(c)) symbols += c;
    if (symbols.size() % 4 != 0) {
        error = "length is not a whole number of 4-character groups";
        return false;
    }
    size_t padding = 0;
    // The length is a nonzero multiple of 4 here, so the second-last symbol exists.
    if (!symbols.empty() && symbols.back() == '=') padding = symbols[symbols.size() - 2] == '=' ? 2 : 1;
    out.reserve(symbols.size() / 4 * 3);
    for (size_t i = 0; i < symbols.size(); i += 4) {
        bool last = i + 4 == symbols.size();
        uint32_t n = 0;
        for (size_t j = 0; j < 4; ++j) {
            char c = symbols[i + j];
            // An "=" counts as zero only in the padded tail of the last group. In "T===" padding
            // is 2, so the "=" at j = 1 takes -1 from the table and fails.
            int8_t v = c == '=' && last && j >= 4 - padding ? int8_t(0) : kTable[uint8_t(c)];
            if (v < 0) {
                error = std::string(c == '=' ? "misplaced '='" : "not a Base64 character") + " at symbol " +
                        std::to_string(i + j);
                return false;
            }
            n = n << 6 | uint32_t(v);
        }
        size_t keep = last ? 3 - padding : 3;
        // A canonical encoder leaves the bits under the padding zero.
        if (last && padding > 0 && (n & (padding == 1 ? 0xffu : 0xffffu)) != 0) {
            error = "stray bits in the padded last group";
            return false;
        }
        // The first byte sits in bits 16 to 23 of n; keep drops the bytes that padding stands for.
        for (size_t k = 0; k < keep; ++k)
            out.push_back(uint8_t(n >> (16 - 8 * k)));
    }
    return true;
}

}  // namespace us
