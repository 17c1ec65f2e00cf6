/*
 * Runs the shell's custom actions on a node and checks its position, tag, place among its siblings
 * or sounds after an exact number of frames. Time advances at 60 frames a second, so 59 frames
 * stop just short of a one-second action and the 60th completes it. Each test begins with a new
 * node already added to the scene.
 */
#include <gtest/gtest.h>

#include "EngineFixture.h"
#include "engine/actions/IntervalActions.h"
#include "engine/audio/AudioEngine.h"
#include "shell/CustomActions.h"

using namespace engine;

class CustomActionsTest : public EngineTest {
protected:
    void SetUp() override {
        EngineTest::SetUp();
        node = Node::create();
        scene->addChild(node);
    }
    // A second reference beside the scene's. A test that wants the node destroyed has to drop this
    // one first.
    Ptr<Node> node;
};

TEST_F(CustomActionsTest, RotateAroundTurnsClockwiseAroundThePivot) {
    struct Case {
        bool to;
        float angle;
        Vec2 start, pivot, end;
    };
    // Positive angles turn clockwise with y pointing up, so 90 degrees takes (100, 0) around the
    // origin to (0, -100).
    const Case cases[] = {
        {false, 90, {100, 0}, {0, 0}, {0, -100}},
        {true, 90, {100, 0}, {0, 0}, {0, -100}},  // "to" is also measured from the start
        {false, -90, {100, 0}, {0, 0}, {0, 100}},
        {false, 360, {30, 40}, {10, 10}, {30, 40}},
        {false, 180, {612, 384}, {512, 384}, {412, 384}},
    };
    for (const Case& c : cases) {
        node->setPosition(c.start);
        // Both branches are wrapped in Ptr<Action> because the conditional operator needs one
        // common type.
        Ptr<Action> a = c.to ? Ptr<Action>(RotateAroundTo::create(1, c.angle, c.pivot))
                             : Ptr<Action>(RotateAroundBy::create(1, c.angle, c.pivot));
        node->runAction(a);
        // Halfway tells an arc from a straight line: in the 180-degree case a straight path would
        // pass through the pivot, at distance 0 instead of 100.
        seconds(0.5);
        // Halfway along, the node stays on the circle.
        EXPECT_NEAR(node->getPosition().distance(c.pivot), c.start.distance(c.pivot), 1e-2);
        seconds(0.5);
        EXPECT_NEAR(node->getPosition().x, c.end.x, 1e-3) << c.angle;
        EXPECT_NEAR(node->getPosition().y, c.end.y, 1e-3) << c.angle;
    }
}

TEST_F(CustomActionsTest, RotateAroundReverseGoesBack) {
    node->setPosition({100, 0});
    Ptr<RotateAroundBy> there = RotateAroundBy::create(1, 90, {0, 0});
    // Built before the first turn has run, so it cannot rely on where that turn ends. In the
    // sequence it starts from (0, -100) and turns back to (100, 0).
    Ptr<Action> back = there->reverse();
    node->runAction(Sequence::create({there.get(), static_cast<FiniteTimeAction*>(back.get())}));
    seconds(2);
    EXPECT_NEAR(node->getPosition().x, 100, 1e-3);
    EXPECT_NEAR(node->getPosition().y, 0, 1e-3);
}

TEST_F(CustomActionsTest, ShakeStaysWithinItsStrengthAndEndsAtTheStart) {
    // A fixed seed makes the numbers of the drand48 family the same on every run.
    srand48(3);
    for (bool stopEarly : {false, true}) {
        node->setPosition({200, 300});
        Action* shake = node->runAction(ShakeAction::actionWithDuration(1, 5));
        bool moved = false;
        // 59 frames leave the one-second shake a single frame before its end; 20 leave it well in
        // progress for the early stop.
        for (int i = 0; i < (stopEarly ? 20 : 59); ++i) {
            frames(1);
            // The strength limits each axis on its own, so a diagonal offset may be longer than 5.
            ASSERT_LE(std::abs(node->getPositionX() - 200), 5);
            ASSERT_LE(std::abs(node->getPositionY() - 300), 5);
            moved |= node->getPosition() != Vec2(200, 300);
        }
        EXPECT_TRUE(moved);
        if (stopEarly) {
            // Stopping halfway must also put the node back, not leave it at its last shaken
            // position.
            node->stopAction(shake);
        } else {
            frames(1);
        }
        EXPECT_EQ(node->getPosition(), Vec2(200, 300));
    }
}

TEST_F(CustomActionsTest, TagAndZOrderChangeExactlyWhenTheSequenceReachesThem) {
    Ptr<Node> sibling = Node::create();
    // Starts in front of the node, which has the default order 0, so the sibling is last in the
    // list until the node gets order 2.
    scene->addChild(sibling, 1);
    node->setTag(5);
    node->runAction(Sequence::create({MoveBy::create(1, {10, 0}).get(), SetTagAction::create(0).get(),
                                      SetZOrderAction::create(2).get()}));
    frames(59);
    EXPECT_EQ(node->getTag(), 5);
    EXPECT_EQ(scene->getChildren().back().get(), sibling.get());
    // The frame that completes the move also runs both instant actions after it, so the tag and
    // the order change together.
    frames(1);
    EXPECT_EQ(node->getTag(), 0);
    EXPECT_EQ(scene->getChildren().back().get(), node.get());
}

TEST_F(CustomActionsTest, RemoveActionEndsTheNodeAndItsTimers) {
    int fired = 0;
    node->schedule([&](float) { ++fired; }, "tick");
    node->runAction(Sequence::create({DelayTime::create(0.5f).get(), RemoveAction::create().get()}));
    Node* raw = node.get();
    // Leaves the scene with the last reference, so the removal ends the node and its timer with
    // it.
    node = nullptr;
    seconds(1);
    EXPECT_EQ(scene->getChildrenCount(), 0u);
    // Actions run before timers: the timer misses the frame its node goes in.
    EXPECT_EQ(fired, 29);
    (void)raw;
}

TEST_F(CustomActionsTest, SoundActionPlaysANameFormattedForItAfterTheStringIsGone) {
    std::vector<std::string> played;
    AudioEngine::instance().setListener([&](const AudioEvent& e) {
        if (e.kind == AudioEvent::Kind::EffectPlay) played.push_back(e.file);
    });
    {
        // As a room does with the season in the name; the string is gone before the sound is due.
        std::string name = "sounds/scene07/" + std::to_string(3) + "_voice_1.mp3";
        node->runAction(Sequence::create({DelayTime::create(0.5f), SoundAction::create(name.c_str(), false)}));
        // Overwrites the characters as well, so an action that kept only the pointer could not
        // play the right name by luck.
        name.assign(name.size(), 'x');
    }
    // A null name must be accepted and play nothing; the single entry expected at the end covers
    // this too.
    node->runAction(SoundAction::create(nullptr, false));
    seconds(1);
    AudioEngine::instance().reset();
    EXPECT_EQ(played, std::vector<std::string>{"sounds/scene07/3_voice_1.mp3"});
}
