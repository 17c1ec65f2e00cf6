/*
 * Runs per-frame callbacks and timers bound to a target, all updates first and the timers after
 * them. Cancelling just marks an entry dead; compact erases it once no update call is under way,
 * so indices stay valid while callbacks run. Entries hold a reference to their target, which
 * therefore lives at least until they are erased.
 */
#include "engine/core/Scheduler.h"

#include <algorithm>

#include "engine/nodes/Node.h"

namespace engine {

namespace {
// Absorbs float sums of frame times (60 × 1/60 s must reach 1 s).
constexpr double kTimeEpsilon = 1e-6;
}  // namespace

// A target has at most one live update entry: the old one is marked dead and the new one joins the
// end of the list.
void Scheduler::scheduleUpdate(Ref* target, TimerCallback fn, bool paused) {
    unscheduleUpdate(target);
    updates_.push_back(UpdateEntry{Ptr<Ref>(target), std::move(fn), paused});
}

void Scheduler::unscheduleUpdate(Ref* target) {
    for (UpdateEntry& e : updates_) {
        if (!e.dead && e.target.get() == target) {
            e.dead = true;
            needsCompact_ = true;
        }
    }
    if (!updating_) compact();
}

// Target and key together identify a timer, so scheduling the pair again replaces the old timer
// and its elapsed time. Negative intervals and delays become 0. repeat counts the firings after
// the first: 2 fires three times, 0 fires once.
void Scheduler::schedule(Ref* target, const std::string& key, TimerCallback fn, float interval,
                         unsigned repeat, float delay, bool paused) {
    unschedule(target, key);
    TimerEntry e;
    e.target = target;
    e.key = key;
    e.fn = std::move(fn);
    e.interval = std::max(0.0f, interval);
    e.delay = std::max(0.0f, delay);
    e.timesLeft = repeat;
    e.paused = paused;
    timers_.push_back(std::move(e));
}

void Scheduler::unschedule(Ref* target, const std::string& key) {
    for (TimerEntry& e : timers_) {
        if (!e.dead && e.target.get() == target && e.key == key) {
            e.dead = true;
            needsCompact_ = true;
        }
    }
    if (!updating_) compact();
}

bool Scheduler::isScheduled(const Ref* target, const std::string& key) const {
    return std::any_of(timers_.begin(), timers_.end(), [&](const TimerEntry& e) {
        return !e.dead && e.target.get() == target && e.key == key;
    });
}

void Scheduler::unscheduleAll(Ref* target) {
    for (TimerEntry& e : timers_) {
        if (!e.dead && e.target.get() == target) e.dead = needsCompact_ = true;
    }
    for (UpdateEntry& e : updates_) {
        if (!e.dead && e.target.get() == target) e.dead = needsCompact_ = true;
    }
    if (!updating_) compact();
}

// update skips paused entries before adding dt, so a timer keeps its elapsed time across the
// pause.
void Scheduler::pauseTarget(Ref* target) {
    for (TimerEntry& e : timers_) if (e.target.get() == target) e.paused = true;
    for (UpdateEntry& e : updates_) if (e.target.get() == target) e.paused = true;
}

void Scheduler::resumeTarget(Ref* target) {
    for (TimerEntry& e : timers_) if (e.target.get() == target) e.paused = false;
    for (UpdateEntry& e : updates_) if (e.target.get() == target) e.paused = false;
}

// Without a filter every target runs. With one, a target must be a node at or below onlyUnder;
// targets that are not nodes are held back.
bool Scheduler::runsUnder(const Ref* target, const Node* onlyUnder) {
    if (!onlyUnder) return true;
    const auto* node = dynamic_cast<const Node*>(target);
    return node && node->hasAncestor(onlyUnder);
}

void Scheduler::update(float dt, const Node* onlyUnder) {
    // A callback may call update again. Compacting waits for the outermost call, or entries would
    // shift under its index.
    ++updating_;
    // Entries added by callbacks sit beyond these counts and first run next frame.
    const size_t updateCount = updates_.size();
    for (size_t i = 0; i < updateCount; ++i) {
        UpdateEntry& e = updates_[i];
        if (e.dead || e.paused || !runsUnder(e.target.get(), onlyUnder)) continue;
        Ptr<Ref> keepAlive = e.target;
        e.fn(dt);
    }

    const size_t timerCount = timers_.size();
    for (size_t i = 0; i < timerCount; ++i) {
        TimerEntry& e = timers_[i];
        if (e.dead || e.paused || !runsUnder(e.target.get(), onlyUnder)) continue;
        e.elapsed += dt;
        // The first firing waits for delay if there is one, later firings for interval: delay 2
        // and interval 0.5 fire at about 2, 2.5 and 3 s.
        const double due = e.firedOnce ? e.interval : (e.delay > 0 ? e.delay : e.interval);
        if (e.elapsed + kTimeEpsilon < due) continue;

        // Includes any remainder carried from the last firing. With interval 0.1 and dt 0.25 the
        // callback gets 0.25, and the leftover 0.15 is capped just below 0.1, so the timer is due
        // again in the next frame.
        const float sinceLast = static_cast<float>(e.elapsed);
        // Keep the remainder so a repeating timer does not drift, but never fire twice a frame.
        e.elapsed = due > 0 ? std::min(e.elapsed - due, e.interval > 0 ? e.interval - kTimeEpsilon : 0.0)
                            : 0.0;
        // Firing up to kTimeEpsilon early leaves a tiny negative remainder.
        if (e.elapsed < 0) e.elapsed = 0;
        const bool last = e.timesLeft == 0;
        if (!last && e.timesLeft != kRepeatForever) --e.timesLeft;
        e.firedOnce = true;
        if (last) {
            // Marked before the callback runs, so isScheduled is already false inside the last
            // firing.
            e.dead = true;
            needsCompact_ = true;
        }
        // Entries stay in place until the frame ends, so the callback may cancel or replace itself.
        Ptr<Ref> keepAlive = e.target;
        e.fn(sinceLast);
    }
    --updating_;
    if (!updating_) compact();
}

void Scheduler::compact() {
    if (!needsCompact_) return;
    needsCompact_ = false;
    std::erase_if(updates_, [](const UpdateEntry& e) { return e.dead; });
    std::erase_if(timers_, [](const TimerEntry& e) { return e.dead; });
}

void Scheduler::clear() {
    if (updating_) {
        // Called from a callback: the running entry must outlive it.
        for (UpdateEntry& e : updates_) e.dead = true;
        for (TimerEntry& e : timers_) e.dead = true;
        needsCompact_ = true;
        return;
    }
    // Move out first: releasing targets may run destructors that touch the scheduler.
    auto updates = std::move(updates_);
    auto timers = std::move(timers_);
    updates_.clear();
    timers_.clear();
}

}  // namespace engine
