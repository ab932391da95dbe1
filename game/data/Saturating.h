#pragma once
// Sums of funds and of counts read from the store, held at the ends of the int range instead
// of wrapping: the store is a file a player can edit, and a reward on the largest balance must
// not turn it into a debt.
#include <algorithm>
#include <concepts>
#include <cstdint>
#include <limits>

namespace us {

// `wide` held within the int range.
constexpr int32_t Saturate(int64_t wide) {
    return int32_t(
        std::clamp<int64_t>(wide, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

// The sum of the terms, held within the int range.
template <std::same_as<int32_t>... Rest>
constexpr int32_t SaturatingAdd(int32_t first, Rest... rest) {
    return Saturate((int64_t(first) + ... + int64_t(rest)));
}

}  // namespace us
