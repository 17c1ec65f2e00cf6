/*
 * Plays random input on the running app and looks for broken state after each event. run() draws
 * one action at a time from a seeded generator, plays it through the runner, then has checkApp
 * walk the node trees; the first fault or exception ends the run. current_ holds a description of
 * the event being played, so that a fault can name it. The random choices here all come from
 * random_, so adding, removing or moving a draw changes what a given seed plays from there on.
 */
#include "app/Monkey.h"

#include <cmath>
#include <cstdio>
#include <exception>
#include <vector>

#include "app/HeadlessRunner.h"
#include "engine/core/Director.h"
#include "engine/nodes/Scene.h"

using engine::Director;
using engine::Node;
using engine::Rect;
using engine::TouchPhase;
using engine::Vec2;

namespace {

// The four numbers are passed whatever the pattern uses, and snprintf ignores the surplus. They
// are doubles, so a pattern may hold only floating-point conversions. Text past 127 characters is
// cut off.
std::string format(const char* pattern, double a = 0, double b = 0, double c = 0, double d = 0) {
    char text[128];
    std::snprintf(text, sizeof text, pattern, a, b, c, d);
    return text;
}

bool finite(Vec2 v) { return std::isfinite(v.x) && std::isfinite(v.y); }

/// The first broken invariant of the subtree under `node`, or "".
std::string checkTree(const Node* node) {
    if (!node->isRunning()) return std::string(node->typeName()) + " in the running scene is not running";
    // Infinities are turned away as well as NaN.
    if (!finite(node->getPosition()) || !std::isfinite(node->getRotation()) ||
        !std::isfinite(node->getScaleX()) || !std::isfinite(node->getScaleY()) ||
        !std::isfinite(node->getContentSize().width) || !std::isfinite(node->getContentSize().height)) {
        return std::string(node->typeName()) + " has a geometry that is not a number";
    }
    const auto& children = node->getChildren();
    for (size_t i = 0; i < children.size(); ++i) {
        if (children[i]->getParent() != node)
            return std::string(children[i]->typeName()) + " has the wrong parent";
        // Only a drop between neighbours is a fault: z orders 0, 1, 1 pass, while 0, 2, 1 fail.
        if (i > 0 && children[i - 1]->getZOrder() > children[i]->getZOrder()) {
            return std::string(node->typeName()) + " has children out of z order";
        }
        if (std::string problem = checkTree(children[i]); !problem.empty()) return problem;
    }
    return "";
}

/// The first broken invariant of the app as a whole, or "".
std::string checkApp(const HeadlessRunner& runner) {
    const Director& director = Director::instance();
    // An ended app has no scene to check; run() starts it again before the next event.
    if (director.hasEnded()) return "";
    if (!director.getRunningScene()) return "no running scene while the app runs";
    // Checked one way only: a loop still running in the background is not reported.
    if (!runner.inBackground() && !director.isAnimating()) {
        return "the app is in the foreground but its frame loop is stopped";
    }
    // The incoming scene and the overlay may be missing, so null is skipped. When there, they are
    // held to the same rules as the running scene, being marked as running included.
    const Node* roots[] = {director.getRunningScene(), director.getIncomingScene(), director.getOverlay()};
    for (const Node* root : roots) {
        if (!root) continue;
        if (std::string problem = checkTree(root); !problem.empty()) return problem;
    }
    return "";
}

void collectTappable(const Node* node, std::vector<Rect>* boxes) {
    // A hidden node hides everything below it, so its children are not collected either.
    if (!node->isVisible()) return;
    // Empty boxes too: without its content pack a button is a point, and a tap right on it still hits.
    const engine::Size size = node->getContentSize();
    boxes->push_back(node->nodeToWorldTransform().applyToRect(Rect(0, 0, size.width, size.height)));
    for (const auto& child : node->getChildren()) collectTappable(child, boxes);
}

}  // namespace

uint64_t MonkeyRandom::next() {
    // This is SplitMix64. The state itself only grows by an odd constant, so it passes through all
    // 2^64 values before it repeats, whatever the seed, 0 included; the lines below scramble a
    // copy.
    uint64_t z = (state_ += 0x9e3779b97f4a7c15ULL);
    z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
    z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
    return z ^ (z >> 31);
}

// The top 53 bits are as many as a double holds exactly. The largest result is (2^53 - 1) / 2^53,
// so the value is at least 0 and stays below 1.
double MonkeyRandom::unit() { return static_cast<double>(next() >> 11) * 0x1.0p-53; }

// For 0 nothing is drawn and the remainder by zero is avoided. The remainder favours small results
// very slightly, which does not matter for an n far below 2^64.
uint64_t MonkeyRandom::below(uint64_t n) { return n == 0 ? 0 : next() % n; }

MonkeyReport Monkey::run(HeadlessRunner& runner, long events) {
    MonkeyReport report;
    const int relaunchesBefore = runner.relaunches();
    for (long i = 0; i < events && report.fault.empty(); ++i) {
        // Set before the restart, so that a failure there is reported as a relaunch; playOne()
        // then puts its own event in its place.
        current_ = "relaunch";
        try {
            if (runner.appEnded()) {
                runner.relaunch();
                if (runner.appEnded() || !Director::instance().getRunningScene()) {
                    report.fault = "the app did not start again after it ended";
                }
            }
            if (report.fault.empty()) {
                playOne(runner);
                // An event that throws is not counted, but one that plays through and then fails
                // the check is.
                ++report.events;
                report.fault = checkApp(runner);
            }
        } catch (const std::exception& e) {
            report.fault = std::string("exception: ") + e.what();
        } catch (...) {
            report.fault = "an exception of unknown type";
        }
        if (!report.fault.empty()) {
            // Events count from 1 here: a fault after four good events begins with "event 5" and
            // what was being played.
            report.fault = "event " + std::to_string(i + 1) + " (" + current_ + "): " + report.fault;
        }
    }
    // Always leave the app running, as the monkey found it.
    if (report.fault.empty() && runner.appEnded()) runner.relaunch();
    // Covers the relaunches of this call, the closing one included. The scene and gate counts
    // below are taken from the log as it stands, with nothing subtracted.
    report.relaunches = runner.relaunches() - relaunchesBefore;
    report.scenes = runner.eventLog().sceneStarts();
    const auto& gates = runner.eventLog().gateOps();
    // at() throws for a name that was never logged, so count() is asked first.
    report.gatesOpened = gates.count("open") ? gates.at("open") : 0;
    report.gatesPassed = gates.count("passed") ? gates.at("passed") : 0;
    return report;
}

void Monkey::playOne(HeadlessRunner& runner) {
    // The bounds are running totals. Out of 100 picks about 20 tap anywhere, 25 tap a node, 15
    // drag, 8 use two fingers, 4 press back, 3 visit the background and 25 wait.
    const uint64_t pick = random_.below(100);
    if (pick < 20) return tapSomewhere(runner);
    if (pick < 45) return tapOnANode(runner);
    if (pick < 60) return drag(runner);
    if (pick < 68) return twoFingers(runner);
    if (pick < 72) {
        current_ = "back";
        runner.backKey();
        runner.frame();
        return;
    }
    if (pick < 75) return backgroundAndBack(runner);
    wait(runner);
}

void Monkey::tapSomewhere(HeadlessRunner& runner) {
    const engine::Size win = Director::instance().getWinSize();
    ScriptCommand tap;
    tap.kind = ScriptCommand::Kind::Tap;
    tap.from = Vec2(static_cast<float>(random_.range(0, win.width)),
                    static_cast<float>(random_.range(0, win.height)));
    // The text is rounded to whole points, while the tap itself keeps its fractions.
    current_ = format("tap %.0f %.0f", tap.from.x, tap.from.y);
    runCommand(tap, runner);
}

// Collects the boxes of the visible nodes, clips them to the window and picks one with equal
// chance whatever its size, so a small button is chosen as often as a full-screen background.
void Monkey::tapOnANode(HeadlessRunner& runner) {
    std::vector<Rect> boxes;
    if (const engine::Scene* scene = Director::instance().getRunningScene()) collectTappable(scene, &boxes);
    // What the parents' gate or panel shows over the screen is there to be tapped too.
    if (const Node* overlay = Director::instance().getOverlay()) collectTappable(overlay, &boxes);
    const engine::Size win = Director::instance().getWinSize();
    std::vector<Rect> onScreen;
    for (const Rect& box : boxes) {
        const float x0 = std::max(box.minX(), 0.0f), x1 = std::min(box.maxX(), win.width);
        const float y0 = std::max(box.minY(), 0.0f), y1 = std::min(box.maxY(), win.height);
        // Equality keeps boxes clipped to a line or a point. A box from -50 to 30 is cut to 0 to
        // 30; one from -50 to -10 has its right end, -10, left of 0 and is dropped.
        if (x1 >= x0 && y1 >= y0) onScreen.emplace_back(x0, y0, x1 - x0, y1 - y0);
    }
    // An empty list has no element to pick, as below(0) would still give index 0.
    if (onScreen.empty()) {
        tapSomewhere(runner);
        return;
    }
    const Rect& box = onScreen[random_.below(onScreen.size())];
    ScriptCommand tap;
    tap.kind = ScriptCommand::Kind::Tap;
    tap.from = Vec2(static_cast<float>(random_.range(box.minX(), box.maxX())),
                    static_cast<float>(random_.range(box.minY(), box.maxY())));
    current_ = format("tap %.0f %.0f", tap.from.x, tap.from.y);
    runCommand(tap, runner);
}

void Monkey::drag(HeadlessRunner& runner) {
    const engine::Size win = Director::instance().getWinSize();
    ScriptCommand drag;
    drag.kind = ScriptCommand::Kind::Drag;
    drag.from = Vec2(static_cast<float>(random_.range(0, win.width)),
                     static_cast<float>(random_.range(0, win.height)));
    drag.to = Vec2(static_cast<float>(random_.range(0, win.width)),
                   static_cast<float>(random_.range(0, win.height)));
    // 6 to 60 frames, which is a tenth of a second to a full second.
    drag.frames = static_cast<int>(6 + random_.below(55));
    current_ = format("drag %.0f %.0f %.0f %.0f", drag.from.x, drag.from.y, drag.to.x, drag.to.y);
    runCommand(drag, runner);
}

void Monkey::twoFingers(HeadlessRunner& runner) {
    const engine::Size win = Director::instance().getWinSize();
    auto point = [&] {
        return Vec2(static_cast<float>(random_.range(0, win.width)),
                    static_cast<float>(random_.range(0, win.height)));
    };
    auto step = [&] {
        return Vec2(static_cast<float>(random_.range(-8, 8)), static_cast<float>(random_.range(-8, 8)));
    };
    Vec2 fingers[2] = {point(), point()};
    // Each finger keeps one step for the whole gesture, up to 8 points a frame along each axis. It
    // moves in a straight line, and nothing holds it inside the window.
    const Vec2 steps[2] = {step(), step()};
    // The second finger comes down while the first is held (after 0 to 20 frames of it moving);
    // either may lift first, and the other goes on moving a while.
    const int aloneBefore = static_cast<int>(random_.below(21));
    const int together = static_cast<int>(random_.below(30));
    const int firstUp = static_cast<int>(random_.below(2));
    const int aloneAfter = static_cast<int>(random_.below(21));
    current_ = format("two fingers at %.0f %.0f and %.0f %.0f", fingers[0].x, fingers[0].y, fingers[1].x,
                      fingers[1].y);
    auto moveFor = [&](int frames, bool first, bool second) {
        for (int m = 0; m < frames && !runner.appEnded(); ++m) {
            // The += moves the finger and hands on its new place, so fingers[] holds the last
            // point sent and the later Ended touch lifts there.
            if (first) runner.touch(TouchPhase::Moved, 1, fingers[0] += steps[0]);
            if (second) runner.touch(TouchPhase::Moved, 2, fingers[1] += steps[1]);
            runner.frame();
        }
    };
    runner.touch(TouchPhase::Began, 1, fingers[0]);
    runner.frame();
    moveFor(aloneBefore, true, false);
    runner.touch(TouchPhase::Began, 2, fingers[1]);
    runner.frame();
    moveFor(together, true, true);
    // Touch ids are 1 and 2, while the array counts from 0. With firstUp 1, id 2 lifts at
    // fingers[1] and the first finger alone moves on; then 2 - 1 lifts id 1 at fingers[0].
    runner.touch(TouchPhase::Ended, firstUp + 1, fingers[firstUp]);
    runner.frame();
    moveFor(aloneAfter, firstUp == 1, firstUp == 0);
    runner.touch(TouchPhase::Ended, 2 - firstUp, fingers[1 - firstUp]);
    runner.frame();
}

void Monkey::backgroundAndBack(HeadlessRunner& runner) {
    current_ = "background and foreground";
    runner.enterBackground();
    // 0 to 119 frames, just under two seconds. The app is brought back within the same event, so a
    // frame loop that fails to start again shows up in the check that follows.
    const int away = static_cast<int>(random_.below(2 * kFramesPerSecond));
    for (int i = 0; i < away; ++i) runner.frame();
    runner.enterForeground();
}

void Monkey::wait(HeadlessRunner& runner) {
    // The + 1 lets the full three seconds come up: 0 to 180 frames, where 0 plays nothing.
    const int frames = static_cast<int>(random_.below(3 * kFramesPerSecond + 1));
    current_ = format("wait %.3f", static_cast<double>(frames) / kFramesPerSecond);
    for (int i = 0; i < frames && !runner.appEnded(); ++i) runner.frame();
}

std::string monkeySummary(const MonkeyReport& report) {
    std::string out = "monkey: " + std::to_string(report.events) + " events, scenes visited: ";
    bool first = true;
    for (const auto& [name, count] : report.scenes) {
        out += (first ? "" : ", ") + name + " (" + std::to_string(count) + ")";
        first = false;
    }
    // Still true when the loop listed no scene.
    if (first) out += "none";
    out += ", relaunches: " + std::to_string(report.relaunches);
    // Passed gates are mentioned only when at least one was opened.
    if (report.gatesOpened > 0) {
        out += ", gates opened: " + std::to_string(report.gatesOpened) +
               ", passed: " + std::to_string(report.gatesPassed);
    }
    return out;
}
