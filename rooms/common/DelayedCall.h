// One-shot delayed calls that never replace each other.
#pragma once

#include <functional>

namespace engine {
class Node;
}

/// Calls `step` once, `seconds` from now, on `node`'s timers (so it pauses and ends with the
/// node). Unlike a keyed scheduleOnce, a call still pending is never replaced: each runs when due.
void callAfter(engine::Node* node, float seconds, std::function<void()> step);
