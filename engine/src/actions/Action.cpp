#include "engine/actions/Action.h"

#include <algorithm>

namespace engine {

namespace {
// Sums of float frame times drift below the duration by a few ulps; this much short still ends.
constexpr double kEndTolerance = 1e-6;
}  // namespace

// --- Action ---------------------------------------------------------------------------------

void Action::startWithTarget(Node* target) {
    originalTarget_ = target;
    target_ = target;
}

void Action::stop() { target_ = nullptr; }

// --- ActionInterval -------------------------------------------------------------------------

// max() also turns a NaN duration into 0.
ActionInterval::ActionInterval(float duration) { duration_ = std::max(0.0f, duration); }

void ActionInterval::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    elapsed_ = 0;
}

void ActionInterval::step(float dt) {
    elapsed_ += dt;
    float t = 1;
    if (duration_ > 0 && elapsed_ + kEndTolerance < duration_) {
        t = std::clamp(static_cast<float>(elapsed_ / duration_), 0.0f, 1.0f);
    }
    update(t);
}

bool ActionInterval::isDone() const { return elapsed_ + kEndTolerance >= duration_; }

// --- ActionInstant --------------------------------------------------------------------------

void ActionInstant::startWithTarget(Node* target) {
    Action::startWithTarget(target);
    done_ = false;
}

void ActionInstant::step(float) { update(1); }

void ActionInstant::update(float) {
    if (done_) return;
    // Marked first: the effect may restart or stop this action from inside.
    done_ = true;
    execute();
}

}  // namespace engine
