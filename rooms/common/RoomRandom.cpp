/*
 * Scales draws from lrand48's one shared state, so each call shifts later draws.
 */
#include "rooms/common/RoomRandom.h"

#include <cstdlib>

float randomFraction() { return static_cast<float>(lrand48()) * 0x1p-31f; }

double randomUnit() { return static_cast<double>(lrand48()) / 2147483647.0; }

int randomBelow(int n) { return static_cast<int>(lrand48() % n); }
