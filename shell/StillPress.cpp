/*
 * Times one finger by its touch id with a single keyed timer on the owner; moving too far, lifting
 * or a second finger cancels that timer.
 */
#include "shell/StillPress.h"

#include "engine/nodes/Node.h"

using namespace engine;

namespace {
constexpr const char* kTimerKey = "stillPress";
}  // namespace

void StillPress::began(Node* owner, const TouchSet& touches, std::function<void()> held) {
    if (touches.empty()) return;
    if (id_ >= 0 || touches.size() > 1) {
        stop(owner);
        return;
    }
    id_ = touches.front().id;
    start_ = touches.front().location;
    owner->scheduleOnce(
        [this, held = std::move(held)](float) {
            // Cleared before the callback, so the press is already idle if the callback starts
            // another or the finger lifts later.
            id_ = -1;
            held();
        },
        kSeconds, kTimerKey);
}

void StillPress::moved(Node* owner, const TouchSet& touches) {
    for (const Touch& touch : touches) {
        // Measured from the starting point, not the last position: slow drift adds up, and exactly
        // 12 points still counts as still.
        if (touch.id == id_ && (touch.location - start_).length() > kSlack) stop(owner);
    }
}

void StillPress::ended(Node* owner, const TouchSet& touches) {
    for (const Touch& touch : touches) {
        if (touch.id == id_) stop(owner);
    }
}

void StillPress::stop(Node* owner) {
    id_ = -1;
    owner->unschedule(kTimerKey);
}
