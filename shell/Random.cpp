/*
 * Wraps the lrand48 generator with a seed that tests can pin through one file-wide optional.
 */
#include "shell/Random.h"

#include <cstdlib>
#include <ctime>
#include <optional>

namespace {
std::optional<long> g_fixedSeed;
}  // namespace

// Two seedings within the same clock second restart the same sequence.
void seedRandomFromClock() { srand48(currentRandomSeed()); }

long currentRandomSeed() { return g_fixedSeed ? *g_fixedSeed : static_cast<long>(std::time(nullptr)); }

void setFixedRandomSeed(long seed) { g_fixedSeed = seed; }

void clearFixedRandomSeed() { g_fixedSeed.reset(); }

float randomRange(float lo, float hi) {
    return lo + (hi - lo) * static_cast<float>(static_cast<double>(lrand48()) / 2147483648.0);
}
