// The monkey: random user events against a headless run, from its own seeded generator, keeping
// the app alive by relaunching it whenever it ends, and checking the scene graph as it goes.
#pragma once

#include <cstdint>
#include <map>
#include <string>

class HeadlessRunner;

/// SplitMix64: small, fast, and the same sequence on every platform and library.
class MonkeyRandom {
public:
    /// A generator starting from `seed`.
    explicit MonkeyRandom(uint64_t seed) : state_(seed) {}
    /// The next 64 random bits.
    uint64_t next();
    /// Uniform in [0, 1).
    double unit();
    /// Uniform in [lo, hi).
    double range(double lo, double hi) { return lo + (hi - lo) * unit(); }
    /// Uniform whole number in [0, n); 0 when n is 0.
    uint64_t below(uint64_t n);

private:
    uint64_t state_;
};

struct MonkeyReport {
    long events = 0;  // events played
    int relaunches = 0;
    std::map<std::string, int> scenes;  // screen class name -> times started, in the whole run
    int gatesOpened = 0;                // parents' gates opened in the whole run
    int gatesPassed = 0;
    std::string fault;                  // "" when every check held
};

class Monkey {
public:
    /// A monkey whose choices all come from `seed`.
    explicit Monkey(uint64_t seed) : random_(seed) {}
    /// Plays `events` random events on `runner`; stops early at the first fault.
    MonkeyReport run(HeadlessRunner& runner, long events);

private:
    // Each sets current_ to a short description (for fault reports) before it acts.
    void playOne(HeadlessRunner& runner);
    void tapSomewhere(HeadlessRunner& runner);
    void tapOnANode(HeadlessRunner& runner);
    void drag(HeadlessRunner& runner);
    void twoFingers(HeadlessRunner& runner);
    void backgroundAndBack(HeadlessRunner& runner);
    void wait(HeadlessRunner& runner);

    MonkeyRandom random_;
    std::string current_;
};

/// "monkey: N events, scenes visited: IntroScene (3), ..., relaunches: R", and when parents'
/// gates opened ", gates opened: G, passed: P".
std::string monkeySummary(const MonkeyReport& report);
