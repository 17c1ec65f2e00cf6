// One window at a time: the windowed program holds an exclusive flock on "playroom.lock" for as
// long as its window lives, and a second start finds it taken. The kernel drops the lock with
// the process however it ends, so a crash never leaves a stale one behind.
#pragma once

#include <string>

class InstanceLock {
public:
    /// Takes the lock on "playroom.lock" in `dir` (made if missing), without waiting.
    explicit InstanceLock(const std::string& dir);
    ~InstanceLock();
    InstanceLock(const InstanceLock&) = delete;
    InstanceLock& operator=(const InstanceLock&) = delete;

    /// True while this object holds the lock.
    bool held() const { return fd_ >= 0; }
    /// True when another open lock, normally another running copy, holds it.
    bool heldElsewhere() const { return heldElsewhere_; }

private:
    int fd_ = -1;
    bool heldElsewhere_ = false;
};

/// Where the window's lock lives: $XDG_RUNTIME_DIR when it names a directory by an absolute
/// path, else the settings directory.
std::string instanceLockDirectory();
