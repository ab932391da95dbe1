#pragma once
// The 32-bit hash of state, parameter and body-part names (CRC-32), shared by the animation
// module and the game. Computable at compile time, so hashes can be constants.
#include <array>
#include <cstdint>
#include <string_view>

namespace us {

namespace detail {
constexpr std::array<uint32_t, 256> MakeCrcTable() {
    std::array<uint32_t, 256> t{};
    for (uint32_t i = 0; i < 256; ++i) {
        uint32_t c = i;
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        t[i] = c;
    }
    return t;
}
inline constexpr std::array<uint32_t, 256> kCrcTable = MakeCrcTable();
}  // namespace detail

constexpr int NameHash(std::string_view name) {
    uint32_t c = 0xFFFFFFFFu;
    for (char ch : name)
        c = detail::kCrcTable[(c ^ uint8_t(ch)) & 0xFFu] ^ (c >> 8);
    return int(c ^ 0xFFFFFFFFu);
}

}  // namespace us
