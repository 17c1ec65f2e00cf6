// The random draws the rooms make from the 48-bit generator (lrand48), named after their ranges.
#pragma once

/// The next lrand48 value × 2⁻³¹, as a float in [0, 1).
float randomFraction();
/// The next lrand48 value ÷ 2147483647, as a double in [0, 1].
double randomUnit();
/// The next lrand48 value modulo `n` (n > 0).
int randomBelow(int n);
