// A press held still: one finger that stays within a few points of where it came down for 3 s.
// A grown-up's door that a toddler's taps and swipes never open.
#pragma once

#include <functional>

#include "engine/core/TouchDispatcher.h"

namespace engine {
class Node;
}

class StillPress {
public:
    /// Seconds the finger must stay down.
    static constexpr float kSeconds = 3;
    /// Points the finger may wander from where it came down.
    static constexpr float kSlack = 12;

    /// Starts timing the first touch of `touches` on `owner`'s timers; `held` runs once it was
    /// held still long enough. A second finger stops the timing.
    void began(engine::Node* owner, const engine::TouchSet& touches, std::function<void()> held);
    /// Stops the timing when the timed finger wandered off.
    void moved(engine::Node* owner, const engine::TouchSet& touches);
    /// Stops the timing when the timed finger lifted or was cancelled.
    void ended(engine::Node* owner, const engine::TouchSet& touches);

private:
    void stop(engine::Node* owner);

    int id_ = -1;  // the timed touch, -1 when none
    engine::Vec2 start_;
};
