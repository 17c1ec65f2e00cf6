// Seeding of the 48-bit generator (lrand48) that the screens draw their random choices from.
#pragma once

/// Seeds lrand48 with the current time in whole seconds, or with the fixed seed when one is set.
void seedRandomFromClock();
/// Makes every later seedRandomFromClock use `seed` (repeatable runs).
void setFixedRandomSeed(long seed);
void clearFixedRandomSeed();
/// The fixed seed when one is set, else the current time in whole seconds.
long currentRandomSeed();
/// lo + (hi − lo) × r × 2⁻³¹ with r the next lrand48 value: a float in [lo, hi).
float randomRange(float lo, float hi);
