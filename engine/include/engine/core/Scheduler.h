// Per-frame steps and timers. Entries hold their target until they end or are cancelled.
// Cancelling or adding entries from inside a callback is safe: removal is deferred to the end
// of the frame and entries added during a frame first run on the next one.
#pragma once

#include <deque>
#include <functional>
#include <limits>
#include <string>

#include "engine/core/LiveCount.h"
#include "engine/core/Ref.h"

namespace engine {

class Node;
using TimerCallback = std::function<void(float dt)>;

class Scheduler {
public:
    static constexpr unsigned kRepeatForever = std::numeric_limits<unsigned>::max();

    /// Calls `fn(dt)` every frame, in the order steps were scheduled. One step per target.
    void scheduleUpdate(Ref* target, TimerCallback fn, bool paused);
    void unscheduleUpdate(Ref* target);

    /// Calls `fn` after `delay` s, then every `interval` s (0 = every frame), `repeat` more times.
    /// A key already scheduled for the target is replaced.
    void schedule(Ref* target, const std::string& key, TimerCallback fn, float interval,
                  unsigned repeat, float delay, bool paused);
    void unschedule(Ref* target, const std::string& key);
    bool isScheduled(const Ref* target, const std::string& key) const;
    /// Cancels the target's timers and its per-frame step.
    void unscheduleAll(Ref* target);

    void pauseTarget(Ref* target);
    void resumeTarget(Ref* target);

    /// Runs one frame of dt seconds: per-frame steps first, then timers; with `onlyUnder`, only
    /// those whose target is that node or a node under it.
    void update(float dt, const Node* onlyUnder = nullptr);
    /// Drops every entry (used when the director resets).
    void clear();

private:
    struct UpdateEntry {
        Ptr<Ref> target;
        TimerCallback fn;
        bool paused = false;
        bool dead = false;
        [[no_unique_address]] LiveCount<LiveKind::Timer> live{};
    };
    struct TimerEntry {
        Ptr<Ref> target;
        std::string key;
        TimerCallback fn;
        double interval = 0;
        double delay = 0;
        double elapsed = 0;
        unsigned timesLeft = 0;  // fires after the first; kRepeatForever for endless
        bool firedOnce = false;
        bool paused = false;
        bool dead = false;
        [[no_unique_address]] LiveCount<LiveKind::Timer> live{};
    };
    void compact();
    static bool runsUnder(const Ref* target, const Node* onlyUnder);

    std::deque<UpdateEntry> updates_;
    std::deque<TimerEntry> timers_;
    int updating_ = 0;
    bool needsCompact_ = false;
};

}  // namespace engine
