// Summaries of per-frame timings shared by the benchmarks.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <numeric>
#include <vector>

struct Stats {
    double median = 0, mean = 0;
};

/// Median and mean of a set of frame times (ms); zeros for an empty set.
inline Stats summarise(std::vector<double> ms) {
    if (ms.empty()) return {};
    std::sort(ms.begin(), ms.end());
    return {ms[ms.size() / 2], std::accumulate(ms.begin(), ms.end(), 0.0) / static_cast<double>(ms.size())};
}

/// The time at fraction `p` (0 to 1) of the sorted times, taking the lower of two neighbours;
/// 0 for no times.
inline double percentile(std::vector<double> ms, double p) {
    if (ms.empty()) return 0;
    std::sort(ms.begin(), ms.end());
    return ms[static_cast<size_t>(p * static_cast<double>(ms.size() - 1))];
}

struct RatioSpread {
    double median = 0, low = 0, high = 0;
};

/// The ratio of the median of `ms` to the median of `baselineMs` in each block of `block`
/// frames: the median, lowest and highest over the blocks; zeros when no block is whole.
inline RatioSpread ratioSpread(const std::vector<double>& ms, const std::vector<double>& baselineMs,
                               size_t block) {
    std::vector<double> ratios;
    const size_t n = std::min(ms.size(), baselineMs.size());
    for (size_t start = 0; block > 0 && start + block <= n; start += block) {
        const auto from = static_cast<std::ptrdiff_t>(start), to = static_cast<std::ptrdiff_t>(start + block);
        const double base = summarise({baselineMs.begin() + from, baselineMs.begin() + to}).median;
        if (base > 0) ratios.push_back(summarise({ms.begin() + from, ms.begin() + to}).median / base);
    }
    if (ratios.empty()) return {};
    std::sort(ratios.begin(), ratios.end());
    return {ratios[ratios.size() / 2], ratios.front(), ratios.back()};
}

/// Wall time of one call of `fn`, in milliseconds.
template <class Fn>
double timeMs(Fn&& fn) {
    const auto start = std::chrono::steady_clock::now();
    fn();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start).count();
}
