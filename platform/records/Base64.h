#pragma once
// Base64 with the standard alphabet and "=" padding, as stored records use it.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace us {

class Base64 {
public:
    static std::string Encode(std::span<const uint8_t> bytes);
    // Whitespace is skipped (as .NET's decoder does); anything else that is not whole,
    // canonically padded Base64 fails with `error` saying where.
    static bool Decode(std::string_view text, std::vector<uint8_t>& out, std::string& error);
};

}  // namespace us
