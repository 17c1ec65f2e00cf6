// Counts of engine objects alive in the whole process, for spotting leaks. A counted class
// holds a LiveCount member, which adds one to its kind's count for as long as the object lives.
#pragma once

namespace engine {

enum class LiveKind {
    Node,
    Texture,
    Action,
    Timer,  // scheduler entries: timers and per-frame steps
};

template <LiveKind kind>
class LiveCount {
public:
    LiveCount() noexcept { ++alive_; }
    LiveCount(const LiveCount&) noexcept { ++alive_; }
    LiveCount& operator=(const LiveCount&) noexcept { return *this; }
    ~LiveCount() { --alive_; }

    /// Objects of this kind alive now.
    static long alive() { return alive_; }

private:
    static inline long alive_ = 0;
};

}  // namespace engine
