/*
 * Drives engine actions through a running scene one simulated frame at a time and compares the
 * node's state, or a text log, with values worked out by hand. A test usually starts an action on
 * a node held by the fixture, steps a chosen number of frames, then reads the result, so the
 * expected numbers depend on frame count and frame length. Many cases are table rows holding
 * factories, which the parametrised test bodies call once the fixture is set up. Order inside
 * composites is checked with small logging actions and call-backs that append to the fixture's
 * log. A last group writes pictures to a temporary folder and follows which one a sprite shows.
 */
#include <SDL.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include "EngineFixture.h"
#include "engine/actions/Animation.h"
#include "engine/actions/InstantActions.h"
#include "engine/actions/IntervalActions.h"
#include "engine/nodes/Sprite.h"

using namespace engine;

namespace {

using Log = std::vector<std::string>;

// Exactly 1 is written as "1", while a value a hair below it rounds to "1.000". A log can
// therefore tell a part that got its exact end from one that only came close.
std::string progress(float t) {
    if (t == 1) return "1";
    char text[16];
    std::snprintf(text, sizeof text, "%.3f", t);
    return text;
}

// An action written outside the engine: logs its start, each progress it is given and its stop.
class Probe : public ActionInterval {
public:
    static Ptr<Probe> create(std::string name, float duration, Log* log) {
        return Ptr<Probe>(new Probe(std::move(name), duration, log));
    }
    // Logs after the base class has started, while stop() logs before the base class stops, so
    // both lines are written inside the span the base treats as running.
    void startWithTarget(Node* target) override {
        ActionInterval::startWithTarget(target);
        log_->push_back(name_ + " start");
    }
    void update(float t) override { log_->push_back(name_ + " " + progress(t)); }
    void stop() override {
        log_->push_back(name_ + " stop");
        ActionInterval::stop();
    }

private:
    Probe(std::string name, float duration, Log* log)
        : ActionInterval(duration), name_(std::move(name)), log_(log) {}
    std::string name_;
    // Borrowed, not owned: the log has to outlive the last call made to this action.
    Log* log_;
};

// Another outside action that changes its node: x runs along 100·t² from the start.
class EaseInMoveX : public ActionInterval {
public:
    static Ptr<EaseInMoveX> create(float duration) { return Ptr<EaseInMoveX>(new EaseInMoveX(duration)); }
    // The start is read here and not in create(), so a restart goes on from wherever the node is
    // by then. Under a Repeat the first loop runs from 10 to 110 and the second from 110 to 210.
    void startWithTarget(Node* target) override {
        ActionInterval::startWithTarget(target);
        startX_ = target->getPositionX();
    }
    // Works from the stored start instead of adding to the current x, so frame rounding does not
    // pile up: from x = 10, half-way gives 10 + 100 · 0.25 = 35. The node's present y is passed
    // back unchanged, which leaves vertical movement to other actions.
    void update(float t) override { target_->setPosition(startX_ + 100 * t * t, target_->getPositionY()); }

private:
    explicit EaseInMoveX(float duration) : ActionInterval(duration) {}
    float startX_ = 0;
};

// A node that tells when it is destroyed.
class Witness : public Node {
public:
    static Ptr<Witness> create(bool* destroyed) { return Ptr<Witness>(new Witness(destroyed)); }
    // Writes through a borrowed pointer, so the flag must live longer than the node, however late
    // the last reference to the node goes.
    ~Witness() override { *destroyed_ = true; }

private:
    explicit Witness(bool* destroyed) : destroyed_(destroyed) {}
    bool* destroyed_;
};

using Reading = std::vector<float> (*)(const Node&);
// The readings turn different properties into plain lists of floats, so one table type and one
// comparison serve them all. The order of the values here must match the order in the rows.
std::vector<float> positionOf(const Node& n) { return {n.getPositionX(), n.getPositionY()}; }
std::vector<float> scaleOf(const Node& n) { return {n.getScaleX(), n.getScaleY()}; }
std::vector<float> rotationOf(const Node& n) { return {n.getRotation()}; }
std::vector<float> skewOf(const Node& n) { return {n.getSkewX(), n.getSkewY()}; }
// Opacity is kept in whole steps, so a midpoint such as 127.5 cannot be held; the rows that read
// it part-way allow an error of 1. The same goes for the colour rows.
std::vector<float> opacityOf(const Node& n) { return {static_cast<float>(n.getOpacity())}; }
std::vector<float> xAndRotationOf(const Node& n) { return {n.getPositionX(), n.getRotation()}; }
std::vector<float> colorOf(const Node& n) {
    const Color3B c = n.getColor();
    return {static_cast<float>(c.r), static_cast<float>(c.g), static_cast<float>(c.b)};
}

// The size check is an ASSERT because the loop indexes both lists. In a helper it leaves only the
// helper: the calling test is marked as failed but carries on.
void expectNear(const std::vector<float>& actual, const std::vector<float>& expected, float tolerance) {
    ASSERT_EQ(actual.size(), expected.size());
    for (size_t i = 0; i < actual.size(); ++i)
        EXPECT_NEAR(actual[i], expected[i], tolerance) << "value " << i;
}

// Gives a borrowed pointer, or null when the action is not a finite one. Callers keep their own
// Ptr until the composite has been built from it.
FiniteTimeAction* asPart(const Ptr<Action>& a) { return dynamic_cast<FiniteTimeAction*>(a.get()); }

// Angular distance in degrees, ignoring whole turns.
float angleBetween(float a, float b) {
    // The remainder lies from 0 up to 360, and the smaller of it and its complement is the real
    // gap: 350 against 10 gives 340, then 20; 315 against -45 gives 360, then 0.
    const float d = std::fmod(std::fabs(a - b), 360.0f);
    return std::min(d, 360 - d);
}

}  // namespace

// Test-table rows print as their names.
template <class Row>
requires requires(const Row& r) { std::string(r.name); }
// The constraint limits this to types whose `name` converts to a string, and makes it a better
// match than GoogleTest's general printer, which would otherwise dump such a row as raw bytes.
void PrintTo(const Row& row, std::ostream* os) { *os << row.name; }

// Every node starts at position (10, 20), scale (2, 1), rotation 30, skew (4, 6), opacity 100 and
// colour (100, 150, 200), in a running scene.
class ActionTest : public EngineTest {
protected:
    // The base set-up goes first because the scene the node joins belongs to it. The uneven start
    // values set relative and absolute actions apart: scaling to 3 must end at (3, 3), scaling by
    // 3 at (6, 3).
    void SetUp() override {
        EngineTest::SetUp();
        node = Node::create();
        node->setPosition(10, 20);
        node->setScale(2, 1);
        node->setRotation(30);
        node->setSkewX(4);
        node->setSkewY(6);
        node->setOpacity(100);
        node->setColor({100, 150, 200});
        scene->addChild(node);
    }
    // Copies the line but captures the fixture itself, so the returned function may be called only
    // while the fixture exists.
    std::function<void()> logs(std::string line) {
        return [this, line] { log.push_back(line); };
    }

    Ptr<Node> node;
    Log log;
};

// --- end values -------------------------------------------------------------------------------

namespace {
// Rows are built when the suite is set up, before a fixture exists, so they carry a factory and
// the action is made inside the test.
struct EndCase {
    const char* name;
    std::function<Ptr<FiniteTimeAction>()> make;  // lasts 1 s
    Reading read;
    // Must not be above 59, since the test steps 59 minus this many frames afterwards.
    int probeFrame;  // of 1/60 s
    // Counted from the fixture's start values. JumpBy {100, -20} with height 40 and two hops, read
    // at frame 15, is a quarter through: x = 10 + 25 = 35, and y = 20 - 5 + 40 = 55, the top of
    // the first hop less a quarter of the drop.
    std::vector<float> atProbe;
    float probeTolerance;
    // Compared with plain equality, unlike the probe, so the last step has to land on these very
    // floats and not merely near them.
    std::vector<float> end;
};
// Needed beside the general template: this row type lives in the unnamed namespace, and
// argument-dependent lookup searches that namespace, not the global one around it.
void PrintTo(const EndCase& c, std::ostream* os) { *os << c.name; }
}  // namespace

class ActionEndValue : public ActionTest, public ::testing::WithParamInterface<EndCase> {};

TEST_P(ActionEndValue, FollowsItsPathAndLandsExactlyInTheFrameTheSecondEnds) {
    const EndCase& c = GetParam();
    node->runAction(c.make());
    frames(c.probeFrame);
    // For the Bezier rows, half-way weighs the start, the two control points and the end by 1/8,
    // 3/8, 3/8 and 1/8: y = 2.5 + 45 + 45 + 2.5 = 95. BezierBy takes its points relative to (10,
    // 20), so it describes the same curve.
    expectNear(c.read(*node), c.atProbe, c.probeTolerance);
    // Brings the total to 59 frames. The action must still be listed then and be gone one frame
    // later, so ending early fails as surely as ending late.
    frames(59 - c.probeFrame);
    EXPECT_EQ(node->numberOfRunningActions(), 1u);
    frames(1);
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
    EXPECT_EQ(c.read(*node), c.end);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Builtins, ActionEndValue,
    ::testing::Values(
        EndCase{"MoveTo", [] { return MoveTo::create(1, {110, -30}); },
                positionOf, 30, {60, -5}, 1e-3f, {110, -30}},
        EndCase{"MoveBy", [] { return MoveBy::create(1, {100, 50}); },
                positionOf, 30, {60, 45}, 1e-3f, {110, 70}},
        // A quarter of the way through two hops is the top of the first one.
        EndCase{"JumpTo", [] { return JumpTo::create(1, {110, 20}, 40, 2); },
                positionOf, 15, {35, 60}, 1e-3f, {110, 20}},
        EndCase{"JumpBy", [] { return JumpBy::create(1, {100, -20}, 40, 2); },
                positionOf, 15, {35, 55}, 1e-3f, {110, 0}},
        EndCase{"BezierTo", [] { return BezierTo::create(1, {10, 120}, {110, 120}, {110, 20}); },
                positionOf, 30, {60, 95}, 1e-3f, {110, 20}},
        EndCase{"BezierBy", [] { return BezierBy::create(1, BezierConfig{{0, 100}, {100, 100}, {100, 0}}); },
                positionOf, 30, {60, 95}, 1e-3f, {110, 20}},
        EndCase{"ScaleToUniform", [] { return ScaleTo::create(1, 3); },
                scaleOf, 30, {2.5f, 2}, 1e-4f, {3, 3}},
        EndCase{"ScaleToPerAxis", [] { return ScaleTo::create(1, 0.5f, 4); },
                scaleOf, 30, {1.25f, 2.5f}, 1e-4f, {0.5f, 4}},
        EndCase{"ScaleByUniform", [] { return ScaleBy::create(1, 3); },
                scaleOf, 30, {4, 2}, 1e-4f, {6, 3}},
        EndCase{"ScaleByPerAxis", [] { return ScaleBy::create(1, 0.5f, 4); },
                scaleOf, 30, {1.5f, 2.5f}, 1e-4f, {1, 4}},
        EndCase{"RotateTo", [] { return RotateTo::create(1, 90); }, rotationOf, 30, {60}, 1e-3f, {90}},
        EndCase{"RotateBy", [] { return RotateBy::create(1, -90); }, rotationOf, 30, {-15}, 1e-3f, {-60}},
        EndCase{"SkewTo", [] { return SkewTo::create(1, 20, -10); }, skewOf, 30, {12, -2}, 1e-3f, {20, -10}},
        EndCase{"SkewBy", [] { return SkewBy::create(1, 20, -10); }, skewOf, 30, {14, 1}, 1e-3f, {24, -4}},
        EndCase{"TintTo", [] { return TintTo::create(1, 200, 50, 0); },
                colorOf, 30, {150, 100, 100}, 1, {200, 50, 0}},
        // Blue would pass 255; it heads for the clamped end from the start.
        EndCase{"TintBy", [] { return TintBy::create(1, 100, -100, 80); }, colorOf, 30, {150, 100, 227.5f}, 1,
                {200, 50, 255}},
        EndCase{"FadeTo", [] { return FadeTo::create(1, 200); }, opacityOf, 30, {150}, 1, {200}},
        EndCase{"FadeIn", [] { return FadeIn::create(1); }, opacityOf, 30, {127.5f}, 1, {255}},
        EndCase{"FadeOut", [] { return FadeOut::create(1); }, opacityOf, 30, {127.5f}, 1, {0}},
        EndCase{"Custom", [] { return EaseInMoveX::create(1); }, positionOf, 30, {35, 20}, 1e-3f, {110, 20}},
        EndCase{"SequenceOfHalves",
                [] {
                    // Frame 30 is the split itself: x has to be 10 + 40 = 50 with nothing added
                    // yet by the second half, which then brings the node to (110, 30).
                    return Sequence::create({MoveBy::create(0.5f, {40, 0}), MoveBy::create(0.5f, {60, 10})});
                },
                positionOf, 30, {50, 20}, 1e-3f, {110, 30}},
        EndCase{"SpawnHoldsItsShortPart",
                [] { return Spawn::create({MoveBy::create(0.5f, {40, 0}), DelayTime::create(1)}); },
                positionOf, 30, {50, 20}, 1e-3f, {50, 20}},
        EndCase{"RepeatOfQuarters", [] { return Repeat::create(MoveBy::create(0.25f, {25, 5}), 4); },
                positionOf, 30, {60, 30}, 1e-3f, {110, 40}}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

// --- frame timing -----------------------------------------------------------------------------

struct FrameRateCase {
    const char* name;
    float dt;
    // Steps of 0.3 s make 0.9 s after three frames and 1.2 s after four, hence 4. For fiftieths it
    // is 50 although the float sum falls just short, so the action's clock has to absorb that
    // rounding.
    int endFrame;  // first frame whose summed dt reaches 1 s
};

class ActionFrameRate : public ActionTest, public ::testing::WithParamInterface<FrameRateCase> {};

// The call-back notes both the frame number and the position it sees. That shows the move had
// already landed when the call came, and that the call was not put off to the next frame.
TEST_P(ActionFrameRate, CallAfterAOneSecondMoveFiresInTheFrameTheMoveEnds) {
    const FrameRateCase& c = GetParam();
    std::vector<std::pair<int, Vec2>> calls;
    int frame = 0;
    node->runAction(Sequence::create({
        MoveBy::create(1, {100, 0}),
        CallFunc::create([&] { calls.emplace_back(frame, node->getPosition()); }),
    }));
    // The call-back captures `frame` by reference, so the counter has to be set before the frame
    // is stepped. It starts at 0, so a call made already in runAction would show up as frame 0.
    for (frame = 1; frame <= c.endFrame; ++frame) frames(1, c.dt);
    // An ASSERT, because the next lines read calls[0].
    ASSERT_EQ(calls.size(), 1u);
    EXPECT_EQ(calls[0].first, c.endFrame);
    // Holds even when one frame of 2.5 s covers a 1 s move: progress stops at 1, so x is 110 and
    // not 10 + 250.
    EXPECT_EQ(calls[0].second, Vec2(110, 20));
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Rates, ActionFrameRate,
    ::testing::Values(
        FrameRateCase{"Sixtieths", 1.0f / 60, 60},
        // 50 float fiftieths add up to a hair under 1 s
        FrameRateCase{"Fiftieths", 1.0f / 50, 50},
        FrameRateCase{"Quarters", 0.25f, 4},
        FrameRateCase{"Uneven", 0.3f, 4},
        FrameRateCase{"WholeSecond", 1.0f, 1},
        FrameRateCase{"LongFrame", 2.5f, 1}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

// --- rotate to --------------------------------------------------------------------------------

struct TurnCase {
    const char* name;
    float from;
    float to;
    // Signed, so that `from + turn / 2` is the half-way angle: from -170 to 170 the turn is -20
    // and the middle is -180. From 720 to 30 it is 30, as two whole turns count for nothing.
    float turn;  // the shorter way, degrees
};

class ActionRotateTo : public ActionTest, public ::testing::WithParamInterface<TurnCase> {};

TEST_P(ActionRotateTo, TurnsTheShorterWayAndLandsOnTheAngleAsked) {
    const TurnCase& c = GetParam();
    node->setRotation(c.from);
    node->runAction(RotateTo::create(1, c.to));
    frames(30);
    // Half-way, only the direction matters, because the node may hold an angle that differs by
    // whole turns. The end is compared by value instead: going from 350 to 10 must leave 10, not
    // 370.
    EXPECT_NEAR(angleBetween(node->getRotation(), c.from + c.turn / 2), 0, 1e-3);
    frames(30);
    EXPECT_EQ(node->getRotation(), c.to);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Angles, ActionRotateTo,
    ::testing::Values(
        TurnCase{"PastZeroClockwise", 350, 10, 20},
        TurnCase{"PastZeroAnticlockwise", 10, 350, -20},
        TurnCase{"QuarterClockwise", 0, 90, 90},
        TurnCase{"ThreeQuartersIsAQuarterBack", 0, 270, -90},
        TurnCase{"AcrossTheBottom", -170, 170, -20},
        TurnCase{"FromWholeTurns", 720, 30, 30},
        TurnCase{"AlreadyThere", 45, 45, 0}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

// --- fades ------------------------------------------------------------------------------------

struct FadeCase {
    const char* name;
    // Appears in none of the expected values: a fade in counts up from 0 and a fade out down from
    // 255, even when the node starts at 100.
    uint8_t startOpacity;
    bool fadeIn;
};

class ActionFade : public ActionTest, public ::testing::WithParamInterface<FadeCase> {};

TEST_P(ActionFade, RunsTheWholeRangeWhateverTheOpacityWas) {
    const FadeCase& c = GetParam();
    node->setOpacity(c.startOpacity);
    // Both arms are turned into the base pointer so that the conditional has a single type.
    node->runAction(c.fadeIn ? Ptr<Action>(FadeIn::create(1)) : Ptr<Action>(FadeOut::create(1)));
    // One frame of a fade in gives 4.25, kept as 4; one frame of a fade out gives 250.75, kept as
    // 251. A fade in from opacity 255 must therefore drop to 4 at once.
    frames(1);
    // One sixtieth of the way from the far end: 255 / 60 ≈ 4.
    EXPECT_EQ(node->getOpacity(), c.fadeIn ? 4 : 251);
    frames(59);
    EXPECT_EQ(node->getOpacity(), c.fadeIn ? 255 : 0);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Opacities, ActionFade,
    ::testing::Values(
        FadeCase{"InFromClear", 0, true},
        FadeCase{"InFromHalf", 100, true},
        FadeCase{"InFromOpaque", 255, true},
        FadeCase{"OutFromClear", 0, false},
        FadeCase{"OutFromHalf", 100, false},
        FadeCase{"OutFromOpaque", 255, false}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

// --- sequences and spawns -----------------------------------------------------------------------

TEST_F(ActionTest, SequenceAtTheExactSplitEndsTheFirstPartAndStartsTheSecond) {
    // A sequence whose first part has a length starts that part already in runAction, so the log
    // has a line before the first step.
    node->runAction(Sequence::create({Probe::create("A", 1, &log), Probe::create("B", 1, &log)}));
    EXPECT_EQ(log, (Log{"A start"}));
    // The second step reaches 1.0 s exactly. In that one frame A gets its 1 and stops, and B
    // starts and gets progress 0, with no time left over for it.
    for (int i = 0; i < 4; ++i) frames(1, 0.5f);
    EXPECT_EQ(log,
              (Log{"A start", "A 0.500", "A 1", "A stop", "B start", "B 0.000", "B 0.500", "B 1", "B stop"}));
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
}

// The parts last 1 + 0 + 2 + 1 = 4 s, well inside the single 10 s frame. Parts passed over whole
// get no progress other than 1, the zero-length B still goes through start, 1 and stop, and the
// empty sequence leaves no trace.
TEST_F(ActionTest, OneLongFrameRunsEveryPartToItsEndInOrder) {
    node->runAction(Sequence::create({
        Probe::create("A", 1, &log),
        CallFunc::create(logs("call")),
        Probe::create("B", 0, &log),
        Sequence::create({}),
        Spawn::create({Probe::create("C", 1, &log), Probe::create("D", 2, &log)}),
        Probe::create("E", 1, &log),
    }));
    frames(1, 10);
    EXPECT_EQ(log, (Log{"A start", "A 1", "A stop", "call", "B start", "B 1", "B stop", "C start", "D start",
                        "C 1", "C stop", "D 1", "D stop", "E start", "E 1", "E stop"}));
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
}

TEST_F(ActionTest, LongPartCrossedInOneStepStillGetsExactlyItsEnd) {
    // 64.1 s less one frame, as one float step, lands microseconds short of the part's end.
    node->runAction(Sequence::create({Probe::create("A", 64.1f, &log), CallFunc::create(logs("call"))}));
    frames(1);
    frames(1, 300);
    // Only the last three lines are compared, leaving out the start and the small progress of the
    // first frame. A step ending just short would log "1.000" here and fail.
    EXPECT_EQ((Log{log.end() - 3, log.end()}), (Log{"A 1", "A stop", "call"}));
}

TEST_F(ActionTest, NestedInstantsActInOrderInTheFrameTheyAreReached) {
    node->runAction(Sequence::create({
        CallFunc::create(logs("one")),
        Sequence::create(
            {CallFunc::create(logs("two")), Sequence::create({}), CallFunc::create(logs("three"))}),
        Probe::create("A", 1, &log),
        Sequence::create({CallFunc::create(logs("four"))}),
    }));
    EXPECT_EQ(log, Log{});  // instants wait for the first step
    // The run of instants takes no time, so the whole frame is left for A: 1/60 is logged as
    // 0.017. A's start comes in this step too, as the instants ahead of it have to act first.
    frames(1);
    EXPECT_EQ(log, (Log{"one", "two", "three", "A start", "A 0.017"}));
    // Makes 59 frames in all, 59/60 being 0.983. The next frame ends A and runs the last instant
    // at once, without waiting a frame.
    frames(58);
    EXPECT_EQ(log.back(), "A 0.983");
    frames(1);
    EXPECT_EQ((Log{log.end() - 3, log.end()}), (Log{"A 1", "A stop", "four"}));
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
}

TEST_F(ActionTest, CompositesOfNoLengthFinishOnTheirFirstStep) {
    int calls = 0;
    auto count = [&] { ++calls; };
    node->runAction(Sequence::create({}));
    node->runAction(Spawn::create({}));
    // All three calls have to happen within one step, since loops of no length use up no time. An
    // endless repeat of an instant behaves differently and acts once per frame.
    node->runAction(Repeat::create(CallFunc::create(count), 3));
    // No loops at all: the move must not touch the node, or x would become 15.
    node->runAction(Repeat::create(MoveBy::create(1, {5, 0}), 0));
    frames(1);
    EXPECT_EQ(calls, 3);
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
    EXPECT_EQ(node->getPosition(), Vec2(10, 20));
}

TEST_F(ActionTest, SpawnLastsAsLongAsItsLongestPartWhileShorterOnesHold) {
    // The instant acts on the first step, in its place after A and B. Once A has had its 1 and
    // stopped it gets no more updates, while B goes on alone through 0.5, 0.75 and 1.
    node->runAction(Spawn::create(
        {Probe::create("A", 1, &log), Probe::create("B", 2, &log), CallFunc::create(logs("call"))}));
    for (int i = 0; i < 3; ++i) frames(1, 0.5f);
    EXPECT_EQ(node->numberOfRunningActions(), 1u);
    frames(1, 0.5f);
    EXPECT_EQ(log, (Log{"A start", "B start", "A 0.500", "B 0.250", "call", "A 1", "A stop", "B 0.500",
                        "B 0.750", "B 1", "B stop"}));
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
}

// Each relative action has to add its own change to what the others have done: x = 10 + 100 + 0 +
// 20 = 130 and y = 20 + 0 + 50 + 0 = 70. One that wrote start plus offset would wipe out the rest.
TEST_F(ActionTest, MovesRunningAtOnceAddUp) {
    node->runAction(MoveBy::create(1, {100, 0}));
    node->runAction(JumpBy::create(1, {0, 50}, 30, 1));
    node->runAction(BezierBy::create(1, {0, 40}, {20, 40}, {20, 0}));
    frames(60);
    EXPECT_NEAR(node->getPositionX(), 130, 1e-3);
    EXPECT_NEAR(node->getPositionY(), 70, 1e-3);

    // A second hop started half-way up the first still comes down on the ground.
    auto hop = [] {
        return Sequence::create({MoveBy::create(0.3f, {0, 56}), MoveBy::create(0.2f, {0, -56})});
    };
    node->runAction(hop());
    // Nine of the eighteen rising frames put the node 28 above the ground. The second hop starts
    // from there, so a hop that returned to its own starting height would finish 28 too high.
    frames(9);
    node->runAction(hop());
    frames(60);
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
    EXPECT_NEAR(node->getPositionY(), 70, 1e-3);
}

TEST_F(ActionTest, TurnsRunningAtOnceAddUp) {
    // A dial turned a third again while its first turn is half done ends two thirds round.
    node->setRotation(0);
    // The second turn begins at 60. Added together the turns give 240; a turn that aimed at its
    // own start plus 120 would end at 180.
    node->runAction(RotateBy::create(1, 120));
    frames(30);
    node->runAction(RotateBy::create(1, 120));
    frames(90);
    EXPECT_NEAR(node->getRotation(), 240, 1e-3);

    // Long spins overlapping by most of their length still end square.
    node->setRotation(0);
    // Each spin is six whole turns over 180 frames, so both are over after 40 + 200 frames. The
    // expected 4320 also means that the node's angle is not wrapped into one turn.
    node->runAction(RotateBy::create(3, 2160));
    frames(40);
    node->runAction(RotateBy::create(3, 2160));
    frames(200);
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
    EXPECT_NEAR(node->getRotation(), 4320, 1e-2);
}

// --- repeats ----------------------------------------------------------------------------------

struct RepeatCase {
    const char* name;
    float dt;
    int loops;
};

class ActionRepeat : public ActionTest, public ::testing::WithParamInterface<RepeatCase> {};

// After each frame the count of finished loops is compared with the elapsed time, so a loop that
// ends a frame early or late fails there and not just in the final total.
TEST_P(ActionRepeat, RunsEachLoopToItsEndAndCountsExactly) {
    const auto& [name, dt, times] = GetParam();
    int loops = 0;
    node->runAction(
        Repeat::create(Sequence::create({MoveBy::create(1, {10, 0}), CallFunc::create([&] { ++loops; })}),
                       static_cast<unsigned>(times)));
    double time = 0;  // summed like the director sums its frames
    while (node->numberOfRunningActions() > 0) {
        frames(1, dt);
        time += dt;
        // Also bounds the while loop: a repeat that never finished would fail here instead of
        // hanging the test.
        ASSERT_LE(time, times + dt);
        // The small addition lets a sum of float fiftieths just under 1 s count as a full second,
        // and min() caps frames longer than the whole repeat. With 0.75 s frames the counts go 0,
        // 1, 2, 3.
        ASSERT_EQ(loops, std::min(times, static_cast<int>(std::floor(time + 1e-6)))) << "at " << time << " s";
    }
    EXPECT_EQ(loops, times);
    // Exact even after a thousand loops, so no loop may leave a rounding error in x.
    EXPECT_EQ(node->getPosition(), Vec2(10 + 10.0f * times, 20));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Rates, ActionRepeat,
    ::testing::Values(
        RepeatCase{"Sixtieths", 1.0f / 60, 3},
        RepeatCase{"Fiftieths", 1.0f / 50, 3},
        // exact frame sums; long enough that float progress would miss loop ends
        RepeatCase{"ThousandLoops", 1.0f / 64, 1000},
        RepeatCase{"Quarters", 0.25f, 3},
        RepeatCase{"AcrossLoops", 0.75f, 3},
        RepeatCase{"AllInOne", 10, 3}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

TEST_F(ActionTest, RepeatRestartsItsInnerActionOnEveryLoop) {
    node->runAction(Repeat::create(Probe::create("A", 1, &log), 3));
    // 1.5 s ends the first loop and passes the other 0.5 s to the second. The next 1.5 s finishes
    // the second and covers the third in one go, so the third logs no progress between its start
    // and its 1.
    frames(1, 1.5f);
    EXPECT_EQ(log, (Log{"A start", "A 1", "A stop", "A start", "A 0.500"}));
    frames(1, 1.5f);
    EXPECT_EQ(log, (Log{"A start", "A 1", "A stop", "A start", "A 0.500", "A 1", "A stop", "A start", "A 1",
                        "A stop"}));
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
}

// Every 0.75 s frame has to add 7.5. If the rest of a frame were dropped at a loop's end, the
// second reading would be 20 instead of 25.
TEST_F(ActionTest, RepeatForeverCarriesLeftoverTimeIntoTheNextLoop) {
    node->runAction(RepeatForever::create(MoveBy::create(1, {10, 0})));
    for (float x : {17.5f, 25.0f, 32.5f, 40.0f, 47.5f}) {
        frames(1, 0.75f);
        EXPECT_FLOAT_EQ(node->getPositionX(), x);
    }
    frames(600);
    EXPECT_EQ(node->numberOfRunningActions(), 1u);
}

TEST_F(ActionTest, RepeatForeverRestartsItsInnerActionEachLoop) {
    node->runAction(RepeatForever::create(Probe::create("A", 1, &log)));
    // The steps add up to 1.2 s: the third one ends the first loop and starts the next at 0.2.
    for (int i = 0; i < 3; ++i) frames(1, 0.4f);
    EXPECT_EQ(log, (Log{"A start", "A 0.400", "A 0.800", "A 1", "A stop", "A start", "A 0.200"}));
}

// An instant uses up no time, so an endless repeat has to stop after one pass per frame; going on
// while time remained would never return.
TEST_F(ActionTest, RepeatForeverOfAnInstantActsOncePerFrame) {
    int calls = 0;
    node->runAction(RepeatForever::create(CallFunc::create([&] { ++calls; })));
    frames(5);
    EXPECT_EQ(calls, 5);
}

// --- reverse ----------------------------------------------------------------------------------

struct ReverseCase {
    const char* name;
    std::function<Ptr<FiniteTimeAction>()> make;  // lasts 1 s
    Reading read;
    float tolerance;
};

class ActionReverse : public ActionTest, public ::testing::WithParamInterface<ReverseCase> {};

// There and back take 1 s each, so the turn comes at frame 60 and frames 45 and 75 lie equally far
// from it. Comparing those two checks the path on the way back and not just its end.
TEST_P(ActionReverse, ReverseRetracesThePathBackToTheStart) {
    const ReverseCase& c = GetParam();
    Ptr<FiniteTimeAction> forth = c.make();
    Ptr<FiniteTimeAction> back = reversed(forth);
    // An ASSERT, because a null reverse would be dereferenced on the next line.
    ASSERT_TRUE(back);
    EXPECT_FLOAT_EQ(back->getDuration(), forth->getDuration());
    node->runAction(Sequence::create({forth, back}));
    // Read after runAction, because a fade comes back to its own starting opacity, 0 or 255, and
    // not to the fixture's 100.
    const std::vector<float> start = c.read(*node);
    frames(45);
    const std::vector<float> quarterBeforeTurn = c.read(*node);
    frames(30);
    // The way back mirrors the way there in time.
    expectNear(c.read(*node), quarterBeforeTurn, c.tolerance);
    frames(45);
    EXPECT_EQ(node->numberOfRunningActions(), 0u);
    // The tint row can pass this because none of its channels is clamped: red goes 100 to 200,
    // green 150 to 50 and blue 200 to 250. A change cut off at 255 could not be undone by the same
    // amount.
    expectNear(c.read(*node), start, c.tolerance);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    ByActions, ActionReverse,
    ::testing::Values(
        ReverseCase{"MoveBy", [] { return MoveBy::create(1, {100, -40}); }, positionOf, 1e-4f},
        ReverseCase{"JumpBy", [] { return JumpBy::create(1, {100, 0}, 50, 3); }, positionOf, 1e-3f},
        ReverseCase{"BezierBy", [] { return BezierBy::create(1, {0, 100}, {200, 50}, {100, 0}); },
                    positionOf, 1e-3f},
        ReverseCase{"ScaleBy", [] { return ScaleBy::create(1, 2, 4); }, scaleOf, 1e-5f},
        ReverseCase{"RotateBy", [] { return RotateBy::create(1, 270); }, rotationOf, 1e-4f},
        ReverseCase{"SkewBy", [] { return SkewBy::create(1, 30, -15); }, skewOf, 1e-4f},
        ReverseCase{"TintBy", [] { return TintBy::create(1, 100, -100, 50); }, colorOf, 1},
        ReverseCase{"FadeInToFadeOut", [] { return FadeIn::create(1); }, opacityOf, 1},
        ReverseCase{"FadeOutToFadeIn", [] { return FadeOut::create(1); }, opacityOf, 1},
        ReverseCase{"DelayTime", [] { return DelayTime::create(1); }, positionOf, 0},
        ReverseCase{"Sequence",
                    [] {
                        // The parts must swap places on the way back. At frames 45 and 75 x is 110
                        // and the rotation 75; if the move were undone first, x would be 60 at
                        // frame 75.
                        return Sequence::create({MoveBy::create(0.5f, {100, 0}), RotateBy::create(0.5f, 90)});
                    },
                    xAndRotationOf, 1e-4f},
        // The short part runs late on the way back, so the way back still mirrors the way there.
        ReverseCase{"SpawnOfUnequalParts",
                    [] { return Spawn::create({MoveBy::create(1, {100, 0}), RotateBy::create(0.5f, 90)}); },
                    xAndRotationOf, 1e-4f},
        ReverseCase{"Repeat", [] { return Repeat::create(MoveBy::create(0.25f, {10, 5}), 4); },
                    positionOf, 1e-4f},
        ReverseCase{"CallFuncRunsOnTheWayBackToo",
                    [] {
                        // A sequence has a reverse only if its parts have one, so the call-back
                        // needs one too. It changes the rotation, which this row's reading leaves
                        // out; x alone has to mirror.
                        return Sequence::create({MoveBy::create(1, {100, 0}), CallFuncN::create([](Node* n) {
                                                     n->setRotation(n->getRotation() + 1);
                                                 })});
                    },
                    [](const Node& n) { return std::vector<float>{n.getPositionX()}; }, 1e-4f}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

TEST_F(ActionTest, ActionsToAbsoluteValuesHaveNoReverseNorDoCompositesOfThem) {
    // An absolute action names where to end but not where it began, so there is nothing to run
    // back to and the result is null. One such part is enough to leave a whole composite without a
    // reverse, even next to a part that has one.
    const std::vector<Ptr<FiniteTimeAction>> absolute = {
        MoveTo::create(1, {0, 0}),
        Place::create({0, 0}),
        Sequence::create({MoveBy::create(1, {1, 0}), RotateTo::create(1, 0)}),
        Spawn::create({FadeTo::create(1, 0), DelayTime::create(1)}),
        Repeat::create(ScaleTo::create(1, 2), 2),
    };
    for (const auto& a : absolute) EXPECT_FALSE(reversed(a));
    EXPECT_FALSE(RepeatForever::create(SkewTo::create(1, 0, 0))->reverse());
}

// --- tags -------------------------------------------------------------------------------------

TEST_F(ActionTest, TaggedActionIsFoundAndStoppedThroughItsNode) {
    // The test keeps its own pointers to both actions, so it can still question `move` after the
    // node has let go of it.
    Ptr<Action> move = MoveBy::create(1, {100, 0});
    move->setTag(7);
    Ptr<Action> spin = RepeatForever::create(RotateBy::create(1, 60));
    spin->setTag(8);
    node->runAction(move);
    node->runAction(spin);
    // An untagged third action makes the look-ups choose among several. It turns by 0, so it does
    // not disturb the angle compared after the others are stopped.
    node->runAction(RotateBy::create(1, 0));
    EXPECT_EQ(node->getActionByTag(7), move.get());
    EXPECT_EQ(node->getActionByTag(8), spin.get());
    frames(30);
    node->stopActionByTag(7);
    node->stopActionByTag(8);
    EXPECT_EQ(node->getActionByTag(7), nullptr);
    EXPECT_EQ(node->getActionByTag(8), nullptr);
    // A stopped action lets go of its node, so no pointer to the node is left in an action that
    // outlives it.
    EXPECT_EQ(move->getTarget(), nullptr);
    const Vec2 stoppedAt = node->getPosition();
    const float stoppedAngle = node->getRotation();
    frames(60);
    EXPECT_EQ(node->getPosition(), stoppedAt);
    EXPECT_EQ(node->getRotation(), stoppedAngle);
}

// --- call-backs that pull the rug -------------------------------------------------------------

// Where the call-back sits; in every shape it runs at 0.5 s, and `later` counts the calls that
// would follow it in the same frame (only a scene change lets that frame finish).
struct RugShape {
    // The shapes differ in what the composites still have to do when the call-back returns: run a
    // later part, start another loop, or begin a new endless pass. Each of these has to notice
    // that the action has been stopped meanwhile.
    const char* name;
    std::function<Ptr<Action>(Ptr<Action> callback, std::function<void()> later)> make;
    int laterInTheSameFrame;
};

struct RugPull {
    const char* name;
    std::function<void(Node* self)> callback;
    // When false, the node is destroyed, and the test must not read it through its raw pointer.
    bool nodeSurvives;
    bool frameFinishes;
};

// A pair of rows has no `name` of its own, so the general template does not fit. Lookup finds this
// overload through the tuple's type arguments.
void PrintTo(const std::tuple<RugShape, RugPull>& p, std::ostream* os) {
    *os << std::get<0>(p).name << "/" << std::get<1>(p).name;
}

class ActionRemoval : public ActionTest, public ::testing::WithParamInterface<std::tuple<RugShape, RugPull>> {
protected:
    bool witnessGone = false;  // outlives the scenes torn down after the test body
};

TEST_P(ActionRemoval, CallbackDeepInsideCompositesMayPullTheRugFromUnderThem) {
    const auto& [shape, pull] = GetParam();
    // A parent of its own between scene and node gives the row that removes the parent something
    // to remove other than the scene itself.
    Ptr<Node> holder = Node::create();
    scene->addChild(holder);
    Ptr<Witness> witness = Witness::create(&witnessGone);
    holder->addChild(witness);
    int later = 0;
    Ptr<Action> show = shape.make(CallFuncN::create(pull.callback), [&] { ++later; });
    // The tag the call-back in the stop-by-tag row looks for, so that it ends the very action it
    // is called from.
    show->setTag(5);
    witness->runAction(show);
    // A second, endless action on the same node. It has to end as well, which the later checks for
    // a steady angle and a count of 0 rely on.
    witness->runAction(RepeatForever::create(RotateBy::create(1, 90)));
    // From here the test holds no counted reference to the node, so taking it out of the tree
    // inside the call-back can destroy it at once. The raw pointer is for the rows where the node
    // survives.
    Node* raw = witness.get();
    witness = nullptr;
    holder = nullptr;

    // Reaches 0.5 s, the frame in which the call-back runs in all three shapes.
    frames(30);
    EXPECT_EQ(later, pull.frameFinishes ? shape.laterInTheSameFrame : 0);
    if (pull.nodeSurvives) {
        // Stops the test before the raw pointer is used on a destroyed node.
        ASSERT_FALSE(witnessGone);
        const Vec2 at = raw->getPosition();
        const float angle = raw->getRotation();
        // Two more seconds would cover the remaining loops of every shape, so anything left
        // running would show up as a moved node, a changed angle or a higher count.
        frames(120);
        EXPECT_EQ(raw->getPosition(), at);
        EXPECT_EQ(raw->getRotation(), angle);
        EXPECT_EQ(raw->numberOfRunningActions(), 0u);
    } else {
        frames(120);
        EXPECT_TRUE(witnessGone);
    }
    EXPECT_EQ(later, pull.frameFinishes ? shape.laterInTheSameFrame : 0);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Callbacks, ActionRemoval,
    ::testing::Combine(
        ::testing::Values(
            RugShape{"InsideASpawn",
                     [](Ptr<Action> cb, std::function<void()> later) -> Ptr<Action> {
                         Ptr<Sequence> half = Sequence::create(
                             {DelayTime::create(0.5f), asPart(cb), CallFunc::create(later)});
                         Ptr<Spawn> spawn = Spawn::create({MoveBy::create(1, {10, 0}), half});
                         // Left alone this would call `later` four times: twice in each of the two
                         // 1 s loops, once inside the spawn and once after it. Only the first call
                         // shares a frame with the call-back.
                         return Repeat::create(Sequence::create({spawn, CallFunc::create(later)}), 2);
                     },
                     1},
            RugShape{"EndingARepeatLoop",
                     [](Ptr<Action> cb, std::function<void()> later) -> Ptr<Action> {
                         // The call-back is the last thing in the pass, so the Repeat regains
                         // control right after it and must not start its second loop. The call to
                         // `later` would come at 1 s, hence 0 in the same frame.
                         Ptr<Sequence> loop = Sequence::create({MoveBy::create(0.5f, {10, 0}), asPart(cb)});
                         return Sequence::create({Repeat::create(loop, 2), CallFunc::create(later)});
                     },
                     0},
            RugShape{"EndingAForeverPass",
                     [](Ptr<Action> cb, std::function<void()> later) -> Ptr<Action> {
                         // The endless repeat has no end of its own; only the removal can stop it
                         // from starting the pass again.
                         return RepeatForever::create(Sequence::create(
                             {MoveBy::create(0.5f, {10, 0}), asPart(cb), CallFunc::create(later)}));
                     },
                     1}),
        ::testing::Values(
            RugPull{"RemovesItsNode", [](Node* self) { self->removeFromParent(); }, false, false},
            RugPull{"RemovesItsNodesParent", [](Node* self) { self->getParent()->removeFromParent(); },
                    false, false},
            RugPull{"StopsAllItsNodesActions", [](Node* self) { self->stopAllActions(); }, true, false},
            RugPull{"StopsItsOwnActionByTag",
                    [](Node* self) {
                        // Stops the action whose call-back is still running, so it is taken off
                        // the node while its own call is on the stack. The next line then ends the
                        // endless turn, which carries no tag.
                        self->stopActionByTag(5);
                        self->stopAllActions();
                    },
                    true, false},
            // The scene changes at the end of the frame; the old one is held by the test, so its
            // nodes stay, stopped by its clean-up.
            RugPull{"ReplacesTheScene", [](Node*) { Director::instance().replaceScene(Scene::create()); },
                    true, true})),
    [](const auto& info) {
        // GoogleTest allows only letters, digits and underscores in test names, so the two parts
        // are joined with "_" here, not with the "/" used when printing.
        return std::string(std::get<0>(info.param).name) + "_" + std::get<1>(info.param).name;
    });
// clang-format on

// --- instants ---------------------------------------------------------------------------------

struct InstantCase {
    const char* name;
    // Must leave the sprite in a state where `applied` is false, as the test checks that before
    // the first frame. Show, for example, needs the sprite hidden first.
    std::function<void(Sprite&)> prepare;
    std::function<Ptr<FiniteTimeAction>()> make;
    std::function<bool(const Sprite&)> applied;
};

class ActionInstantEffect : public ActionTest, public ::testing::WithParamInterface<InstantCase> {};

TEST_P(ActionInstantEffect, ActsOnItsFirstStepAndOnlyThen) {
    const InstantCase& c = GetParam();
    Ptr<Sprite> sprite = Sprite::create();
    scene->addChild(sprite);
    c.prepare(*sprite);
    sprite->runAction(c.make());
    // Starting an instant must not yet carry it out; the effect belongs to the first step, as with
    // instants at the head of a sequence.
    EXPECT_FALSE(c.applied(*sprite));
    frames(1);
    EXPECT_TRUE(c.applied(*sprite));
    EXPECT_EQ(sprite->numberOfRunningActions(), 0u);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Builtins, ActionInstantEffect,
    ::testing::Values(
        InstantCase{"Show", [](Sprite& s) { s.setVisible(false); }, [] { return Show::create(); },
                    [](const Sprite& s) { return s.isVisible(); }},
        InstantCase{"Hide", [](Sprite&) {}, [] { return Hide::create(); },
                    [](const Sprite& s) { return !s.isVisible(); }},
        InstantCase{"ToggleTwiceInASequence", [](Sprite&) {},
                    [] {
                        // Four parts of no length have to act in one frame, in order: visible to
                        // hidden, back to visible, then hidden by the last.
                        return Sequence::create({ToggleVisibility::create(), DelayTime::create(0),
                                                 ToggleVisibility::create(), Hide::create()});
                    },
                    [](const Sprite& s) { return !s.isVisible(); }},
        InstantCase{"Place", [](Sprite&) {}, [] { return Place::create({5, 6}); },
                    [](const Sprite& s) { return s.getPosition() == Vec2(5, 6); }},
        InstantCase{"FlipX", [](Sprite&) {}, [] { return FlipX::create(true); },
                    [](const Sprite& s) { return s.isFlipX(); }},
        InstantCase{"FlipXBack", [](Sprite& s) { s.setFlipX(true); },
                    [] { return reversed(FlipX::create(true)); },
                    [](const Sprite& s) { return !s.isFlipX(); }}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

TEST_F(ActionTest, CallbacksReachMemberFunctionsOfTheObjectOrItsBase) {
    struct Room {
        int calls = 0;
        std::vector<Node*> nodes;
        void next() { ++calls; }
        void touched(Node* n) { nodes.push_back(n); }
    };
    // Both functions are inherited, so &CountingRoom::next has the type void (Room::*)() while the
    // object is a CountingRoom. create() has to accept an object type that differs from the
    // member's class.
    struct CountingRoom : Room {};
    CountingRoom room;
    node->runAction(Sequence::create({
        CallFunc::create(&room, &CountingRoom::next),
        DelayTime::create(0.5f),
        CallFuncN::create(&room, &CountingRoom::touched),
        CallFunc::create(&room, &Room::next),
    }));
    // The first call is instant, but the 0.5 s delay holds back the other two, so they must not
    // have run yet.
    frames(1);
    EXPECT_EQ(room.calls, 1);
    EXPECT_TRUE(room.nodes.empty());
    frames(30);
    EXPECT_EQ(room.calls, 2);
    EXPECT_EQ(room.nodes, std::vector<Node*>{node.get()});
}

TEST_F(ActionTest, CustomActionRunsInsideCompositesLikeABuiltin) {
    node->runAction(
        Sequence::create({Repeat::create(EaseInMoveX::create(1), 2), CallFunc::create(logs("done"))}));
    // At 1.5 s the second loop is half-way. It read its start as 110, and the curve adds 100 ·
    // 0.25 = 25.
    frames(90);
    EXPECT_NEAR(node->getPositionX(), 110 + 25, 1e-3);
    frames(30);
    EXPECT_EQ(node->getPositionX(), 210);
    EXPECT_EQ(log, (Log{"done"}));
}

// --- frame animations -------------------------------------------------------------------------

// Pictures made on disk for the test: "orig.bmp", "f0.bmp", "f1.bmp", "f2.bmp".
class ActionAnimate : public ActionTest {
protected:
    void SetUp() override {
        ActionTest::SetUp();
        // A folder of its own: parallel test processes share the temporary directory.
        std::string pattern = (std::filesystem::temp_directory_path() / "playroom-action-frames-XXXXXX").string();
        // mkdtemp replaces the X's in the string itself, so the path is valid only after this call
        // and is stored on the next line.
        ASSERT_NE(mkdtemp(pattern.data()), nullptr);
        dir_ = pattern;
        int width = 8;
        for (const char* name : {"orig.bmp", "f0.bmp", "f1.bmp", "f2.bmp"}) {
            SDL_Surface* s = SDL_CreateRGBSurfaceWithFormat(0, width, 4, 32, SDL_PIXELFORMAT_RGBA32);
            ASSERT_NE(s, nullptr);
            SDL_FillRect(s, nullptr, SDL_MapRGBA(s->format, 200, 100, 50, 255));
            ASSERT_EQ(SDL_SaveBMP(s, (dir_ / name).c_str()), 0) << SDL_GetError();
            SDL_FreeSurface(s);
            // Widths run 8, 10, 12, 14, so each picture has a size of its own and content size can
            // tell them apart.
            width += 2;
        }
        // The file settings are shared by the whole process, so the old root and search paths are
        // kept here and put back in TearDown. The sprite is created afterwards, as its bare file
        // name has to be found in the new folder.
        files_ = &FileUtils::instance();
        oldRoot_ = files_->contentRoot();
        oldPaths_ = files_->searchPaths();
        files_->setContentRoot(dir_.string());
        files_->setSearchPaths({});
        sprite = Sprite::create("orig.bmp");
        scene->addChild(sprite);
    }
    void TearDown() override {
        // Drops the fixture's own hold on the sprite before the base tears down. The file settings
        // are put back before the folder they pointed at is deleted.
        sprite = nullptr;
        ActionTest::TearDown();
        files_->setContentRoot(oldRoot_);
        files_->setSearchPaths(oldPaths_);
        std::error_code error;
        // The overload with an error code reports failure without throwing, so a folder that
        // cannot be removed does not fail the test.
        std::filesystem::remove_all(dir_, error);
    }
    // Three pictures of 0.1 s each make 0.3 s a loop, which is 18 frames of 1/60 s.
    static Ptr<Animation> threeFrames(bool restore, unsigned loops = 1) {
        Ptr<Animation> a = Animation::create({"f0.bmp", "f1.bmp", "f2.bmp"}, 0.1f, loops);
        a->setRestoreOriginalFrame(restore);
        return a;
    }

    Ptr<Sprite> sprite;

private:
    std::filesystem::path dir_;
    FileUtils* files_ = nullptr;
    std::string oldRoot_;
    std::vector<std::string> oldPaths_;
};

struct TimelineCase {
    const char* name;
    float dt;
    // One entry per change of picture. The first shows on the very first step; the others follow
    // every 0.1 s, which is 6 frames at 1/60 s and 5 at 1/50 s, and the old picture returns after
    // 0.6 s.
    std::vector<int> changeFrames;  // f0, f1, f2, f0, f1, f2, then the old picture
};

class ActionAnimateTimeline : public ActionAnimate, public ::testing::WithParamInterface<TimelineCase> {};

TEST_P(ActionAnimateTimeline, ShowsEachFrameAtItsTimeThroughEveryLoopThenTheOldPicture) {
    const TimelineCase& c = GetParam();
    ASSERT_EQ(sprite->fileName(), "orig.bmp");
    Ptr<Animate> animate = Animate::create(threeFrames(true, 2));
    EXPECT_FLOAT_EQ(animate->getDuration(), 0.6f);
    sprite->runAction(animate);
    std::vector<std::pair<int, std::string>> changes;
    std::string shown = sprite->fileName();
    // Goes on past the last expected change, at frame 36 or 30, so a late extra change would be
    // recorded and fail the comparison.
    for (int frame = 1; frame <= 45; ++frame) {
        frames(1, c.dt);
        // The assignment inside the call records the new name and makes it the one to compare with
        // from the next frame on.
        if (sprite->fileName() != shown) changes.emplace_back(frame, shown = sprite->fileName());
    }
    const char* names[] = {"f0.bmp", "f1.bmp", "f2.bmp", "f0.bmp", "f1.bmp", "f2.bmp", "orig.bmp"};
    std::vector<std::pair<int, std::string>> expected;
    for (size_t i = 0; i < c.changeFrames.size(); ++i) expected.emplace_back(c.changeFrames[i], names[i]);
    EXPECT_EQ(changes, expected);
    // The original is 8 wide and the frames 10 to 14, so the sprite has to return to the old
    // picture's size as well as its name.
    EXPECT_EQ(sprite->getContentSize(), Size(8, 4));
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Rates, ActionAnimateTimeline,
    ::testing::Values(
        TimelineCase{"Sixtieths", 1.0f / 60, {1, 6, 12, 18, 24, 30, 36}},
        // five float fiftieths fall a hair short of 0.1 s
        TimelineCase{"Fiftieths", 1.0f / 50, {1, 5, 10, 15, 20, 25, 30}}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

struct AnimateEndCase {
    const char* name;
    bool restore;
    // The 10 s delay keeps the sequence running long after the pictures end, so the old one has to
    // come back when its own part ends and not with the whole sequence.
    bool inSequence;  // as the first part of a longer sequence
    // Frame 8 is about 0.13 s, in the middle of the second picture, which is why the row that
    // keeps its picture expects f1.
    int stopAtFrame;  // 0: runs to its end
    const char* shownAfter;
};

class ActionAnimateEnd : public ActionAnimate, public ::testing::WithParamInterface<AnimateEndCase> {};

TEST_P(ActionAnimateEnd, RestoresTheOldPictureOnlyWhenAsked) {
    const AnimateEndCase& c = GetParam();
    Ptr<Action> animate = Animate::create(threeFrames(c.restore));
    // `animate` now means the sequence, so stopping it below has to reach the part inside for the
    // old picture to return.
    if (c.inSequence) animate = Sequence::create({asPart(animate), DelayTime::create(10)});
    sprite->runAction(animate);
    if (c.stopAtFrame > 0) {
        frames(c.stopAtFrame);
        sprite->stopAction(animate);
    } else {
        frames(18);
    }
    EXPECT_EQ(sprite->fileName(), c.shownAfter);
    // Half a second more shows that nothing changes the picture after the end or the stop.
    frames(30);
    EXPECT_EQ(sprite->fileName(), c.shownAfter);
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(
    Ends, ActionAnimateEnd,
    ::testing::Values(
        AnimateEndCase{"RestoredAtTheEnd", true, false, 0, "orig.bmp"},
        AnimateEndCase{"KeptAtTheEnd", false, false, 0, "f2.bmp"},
        AnimateEndCase{"RestoredWhenStoppedEarly", true, false, 8, "orig.bmp"},
        AnimateEndCase{"KeptWhenStoppedEarly", false, false, 8, "f1.bmp"},
        AnimateEndCase{"RestoredAtItsEndInASequence", true, true, 0, "orig.bmp"},
        AnimateEndCase{"RestoredWhenItsSequenceStops", true, true, 8, "orig.bmp"}),
    [](const auto& info) { return std::string(info.param.name); });
// clang-format on

TEST_F(ActionAnimate, LoopsForeverOnTheFrameGrid) {
    sprite->runAction(RepeatForever::create(Animate::create(Animation::create({"f0.bmp", "f1.bmp"}, 0.2f))));
    // Each picture lasts 12 frames and a loop 24. Frame 599 is the 24th loop's follow-up at its
    // last frame (599 = 24 · 24 + 23) and frame 600 begins the 26th pass, so timing must not drift
    // over 10 s.
    const std::vector<std::pair<int, const char*>> expected = {
        {11, "f0.bmp"}, {12, "f1.bmp"}, {23, "f1.bmp"}, {24, "f0.bmp"}, {599, "f1.bmp"}, {600, "f0.bmp"}};
    int frame = 0;
    for (const auto& [at, file] : expected) {
        frames(at - frame);
        frame = at;
        EXPECT_EQ(sprite->fileName(), file) << "frame " << at;
    }
}

TEST_F(ActionAnimate, MissingFrameLeavesTheSpriteEmptyAndPlaysOn) {
    Ptr<Animation> a = Animation::create({"f0.bmp", "missing.bmp", "f1.bmp"}, 0.1f);
    a->setRestoreOriginalFrame(true);
    sprite->runAction(Animate::create(a));
    // A node that is not a sprite has no picture to change; the animation still has to run its
    // time and finish. Both Animate actions share one Animation.
    Ptr<Node> plain = Node::create();
    scene->addChild(plain);
    plain->runAction(Animate::create(a));
    // Each picture lasts 6 frames, so these steps reach the missing one, then f1 at frame 12 and
    // the old picture at frame 18. The sprite has no texture while the missing one is due.
    frames(6);
    EXPECT_EQ(sprite->getTexture(), nullptr);
    frames(6);
    EXPECT_EQ(sprite->fileName(), "f1.bmp");
    EXPECT_NE(sprite->getTexture(), nullptr);
    frames(6);
    EXPECT_EQ(sprite->fileName(), "orig.bmp");
    EXPECT_EQ(plain->numberOfRunningActions(), 0u);
}

TEST_F(ActionAnimate, RestoresAPictureThatCameFromNoFile) {
    // Holding the texture here keeps it alive while the other sprite shows different pictures, so
    // the comparison of pointers at the end is sound.
    Ptr<Texture2D> drawn = sprite->getTexture();
    ASSERT_TRUE(drawn);
    Ptr<Sprite> made = Sprite::create();
    made->setTexture(drawn.get());
    scene->addChild(made);
    made->runAction(Animate::create(threeFrames(true)));
    frames(9);
    EXPECT_EQ(made->fileName(), "f1.bmp");
    // The picture was set as a texture and not loaded by name, so the animation has to remember
    // the object itself and give back that same one.
    frames(9);
    EXPECT_EQ(made->getTexture(), drawn.get());
    EXPECT_EQ(made->fileName(), "");
}
