/*
 * Gives every call its own numbered timer key, so a later one-shot on the same node cannot replace
 * it.
 */
#include "rooms/common/DelayedCall.h"

#include <string>

#include "engine/nodes/Node.h"

void callAfter(engine::Node* node, float seconds, std::function<void()> step) {
    if (!node || !step) return;
    static unsigned long long nextCall = 0;
    node->scheduleOnce([step = std::move(step)](float) { step(); }, seconds,
                       "callAfter#" + std::to_string(++nextCall));
}
