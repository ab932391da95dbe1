#pragma once
// Order statistics of the benchmarks' timed samples.
#include <algorithm>
#include <cstddef>
#include <vector>

namespace us::bench {

// The value at fraction `p` (0 to 1) of the sorted samples; 0 for none.
inline double Percentile(std::vector<double> v, double p) {
    if (v.empty()) return 0;
    auto at = v.begin() + std::ptrdiff_t(double(v.size() - 1) * p);
    std::nth_element(v.begin(), at, v.end());
    return *at;
}

// The middle sample (the upper of the two for an even count); 0 for none.
inline double Median(std::vector<double> v) {
    if (v.empty()) return 0;
    auto mid = v.begin() + std::ptrdiff_t(v.size() / 2);
    std::nth_element(v.begin(), mid, v.end());
    return *mid;
}

inline double Max(const std::vector<double>& v) {
    return v.empty() ? 0 : *std::max_element(v.begin(), v.end());
}

}  // namespace us::bench
