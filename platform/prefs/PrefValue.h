#pragma once
// One stored preference: a 32-bit integer, a 32-bit float or a string.
#include <cstdint>
#include <string>
#include <string_view>
#include <variant>

namespace us {

using PrefValue = std::variant<int32_t, float, std::string>;

enum class PrefType { Int = 0, Float = 1, String = 2 };

inline PrefType TypeOf(const PrefValue& v) {
    return static_cast<PrefType>(v.index());
}

inline std::string_view TypeName(PrefType t) {
    switch (t) {
        case PrefType::Int:
            return "int";
        case PrefType::Float:
            return "float";
        case PrefType::String:
            return "string";
    }
    return "?";
}

}  // namespace us
