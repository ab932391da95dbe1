#pragma once
// Readable cases for parametrised tests: each case type prints itself (a PrintTo beside it),
// and PrintedCaseName turns that text into the case's test name, so the listing, a filter
// and a failure all say which case it is.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <string_view>

namespace us::test {

// "D held ten frames, 0.5 s" -> "DHeldTenFrames0_5S": letters and digits in upper camel
// case, a decimal point as "_", a leading minus sign as "Minus".
inline std::string CaseName(std::string_view text) {
    auto digit = [&](size_t i) {
        return i < text.size() && std::isdigit(static_cast<unsigned char>(text[i]));
    };
    std::string out;
    bool wordStart = true;
    for (size_t i = 0; i < text.size(); ++i) {
        auto c = static_cast<unsigned char>(text[i]);
        if (std::isalnum(c)) {
            out += wordStart ? char(std::toupper(c)) : char(c);
            wordStart = false;
            continue;
        }
        if (c == '.' && i > 0 && digit(i - 1) && digit(i + 1))
            out += '_';
        else if (c == '-' && digit(i + 1) && wordStart)
            out += "Minus";
        wordStart = true;
    }
    return out.empty() ? "Case" : out;
}

// A name generator for INSTANTIATE_TEST_SUITE_P: the case's printed text as a test name.
struct PrintedCaseName {
    template <class P>
    std::string operator()(const ::testing::TestParamInfo<P>& info) const {
        return CaseName(::testing::PrintToString(info.param));
    }
};

}  // namespace us::test
