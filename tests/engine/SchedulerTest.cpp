/*
 * Checks when callbacks scheduled on a node run as frames pass: once, repeatedly, a counted number
 * of times or per frame, and when a callback cancels itself or removes nodes. SetUp adds a fresh
 * node to the scene, a test schedules on it, then time moves through seconds(), frames() or direct
 * Director ticks before the counts are checked.
 */
#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "engine/nodes/Node.h"

using namespace engine;

class SchedulerTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        node = Node::create();
        scene->addChild(node);
    }
    Ptr<Node> node;
};

TEST_F(SchedulerTest, OnceTimerFiresInTheFrameItsDelayIsReached) {
    std::vector<uint64_t> firedAt;
    node->scheduleOnce([&](float) { firedAt.push_back(Director::instance().frameCount()); }, 1.4f, "store");
    seconds(3);
    ASSERT_EQ(firedAt.size(), 1u);
    EXPECT_EQ(firedAt[0], 84u);  // 1.4 s at 60 frames per second
}

TEST_F(SchedulerTest, RepeatingTimerKeepsItsIntervalWithoutDrift) {
    int fired = 0;
    // At 60 frames a second 0.25 s is 15 frames, so 600 frames give exactly 40 fires; an interval
    // that drifted would miss the count.
    node->schedule([&](float) { ++fired; }, "blink", 0.25f);
    seconds(10);
    EXPECT_EQ(fired, 40);
}

TEST_F(SchedulerTest, RepeatCountMeansExtraFiresAfterTheFirst) {
    int fired = 0;
    node->schedule([&](float) { ++fired; }, "three", 0.1f, 2);
    seconds(2);
    EXPECT_EQ(fired, 3);
    EXPECT_FALSE(node->isScheduled("three"));
}

TEST_F(SchedulerTest, CallbackMayCancelOrRescheduleItself) {
    int cancels = 0, reschedules = 0;
    node->schedule(
        [&](float) {
            ++cancels;
            node->unschedule("self-cancel");
        },
        "self-cancel");
    // The function captures itself by reference, so it must outlive its last timer. It fires at
    // about 0.5, 1.0 and 1.5 s; the third call schedules nothing.
    std::function<void(float)> again = [&](float) {
        if (++reschedules < 3) node->scheduleOnce(again, 0.5f, "again");
    };
    node->scheduleOnce(again, 0.5f, "again");
    seconds(5);
    EXPECT_EQ(cancels, 1);
    EXPECT_EQ(reschedules, 3);
}

TEST_F(SchedulerTest, CallbackMayRemoveItsOwnNodeAndOthers) {
    Ptr<Node> sibling = Node::create();
    scene->addChild(sibling);
    int siblingFired = 0;
    sibling->schedule([&](float) { ++siblingFired; }, "sibling");
    Node* raw = node.get();
    raw->scheduleOnce(
        [raw, &sibling](float) {
            sibling->removeFromParent();
            raw->removeFromParent();
        },
        0, "remove");
    node = nullptr;  // the timer now holds the only reference
    frames(3);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    // The sibling ran once, in the frame before its removal took it away.
    EXPECT_EQ(siblingFired, 1);
}

TEST_F(SchedulerTest, PerFrameStepSeesEachFramesDt) {
    struct Stepper : Node {
        std::vector<float> dts;
        void update(float dt) override { dts.push_back(dt); }
    };
    Ptr<Stepper> s(new Stepper);
    scene->addChild(s);
    s->scheduleUpdate();
    // Ticks the director directly to choose each dt; 0.5 and 0.25 are exact in binary, so the
    // floats can be compared for equality.
    Director::instance().tick(0.5f, false);
    Director::instance().tick(0.25f, false);
    EXPECT_EQ(s->dts, (std::vector<float>{0.5f, 0.25f}));
    s->unscheduleUpdate();
    frames(1);
    EXPECT_EQ(s->dts.size(), 2u);
}

TEST_F(SchedulerTest, UnscheduleAllStopsTimersAndStep) {
    int fired = 0;
    node->schedule([&](float) { ++fired; }, "a");
    node->schedule([&](float) { ++fired; }, "b", 0.1f);
    // No frame has run yet, so even one fire of either timer would show.
    node->unscheduleAllCallbacks();
    seconds(1);
    EXPECT_EQ(fired, 0);
}
