// Summaries of per-frame timings shared by the benchmarks.
#pragma once

#include <algorithm>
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
