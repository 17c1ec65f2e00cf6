// The Counting Birds room with pictures missing, touches in odd orders and many fingers.
#include <gtest/gtest.h>

#include <filesystem>

#include "Scene01Fixture.h"
#include "engine/nodes/Layer.h"

using namespace engine;
using namespace scene01_test;

TEST_F(Scene01Test, WithoutAnyPictureTheWholeDayStillPlays) {
    // Drops the old content before the new one is built; a plain assignment would build the new
    // one while the old was still there.
    content.reset();
    content = std::make_unique<TestContent>(std::vector<TestPicture>{});
    startRoom();
    // Pictureless birds and cards are points: taps land exactly where they stand.
    for (int round = 1; round <= 3; ++round) {
        ASSERT_TRUE(waitForLanding()) << "morning round " << round;
        for (int perch = 0; perch < round; ++perch) tap(kPerches[perch]);
    }
    EXPECT_EQ(timesPlayed("sounds/scene01/voice_3.mp3"), 2) << "said as the third number, and counted";
    EXPECT_EQ(number()->fileName(), "scene01/num_1.png")
        << "a number that cannot be shown leaves the old one";
    // With no picture width to fill the screen from, the sky must keep its plain scale.
    for (Sprite* sky : sprites("scene01/1_bg.png")) EXPECT_EQ(sky->getScaleX(), 1);

    ASSERT_TRUE(waitForTouch());
    tap(kDialPoint);
    ASSERT_TRUE(waitForTouch()) << "the afternoon flock lands";
    const double afternoon = now();
    // The flock's size is random, so all the perches are tapped to reach whatever birds there are.
    // firstPlayed gives -1 for a sound not heard, hence the comparison with 0.
    for (const Vec2& perch : kPerches) tap(perch);
    EXPECT_GT(firstPlayed("sounds/scene01/voice_1.mp3", afternoon), 0);

    tap(kDialPoint);
    ASSERT_TRUE(waitForTouch()) << "the evening flock lands";
    ASSERT_EQ(cards().size(), 3u);
    // The right card's place is not known, so all three are tapped; a single shower of 120 pieces
    // shows that just one of them counted.
    for (const Vec2& card : kCardPoints) tap(card);
    EXPECT_EQ(physicsSprites("scene01/color_paper.png").size(), 120u) << "one of the three was right";
    seconds(10);

    tap(kBackButtonPoint);
    seconds(1);
    EXPECT_EQ(runningClass(), "HomeScene");
}

TEST_F(Scene01Test, AMissingNumberPictureKeepsThePreviousNumberOnShow) {
    // Removed before the room opens, so that the second round finds no picture for its number.
    std::filesystem::remove(content->root() + "/images-ipad/scene01/num_2.png");
    startRoom();
    playMorningRound(1);
    ASSERT_TRUE(waitForLanding());
    EXPECT_EQ(number()->fileName(), "scene01/num_1.png");
    EXPECT_EQ(number()->getContentSize(), Size(110, 140));
    EXPECT_EQ(timesPlayed("sounds/scene01/voice_2.mp3"), 1) << "the voice still says 2";
    playMorningRound(2);
    ASSERT_TRUE(waitForLanding());
    EXPECT_EQ(number()->fileName(), "scene01/num_3.png");
}

TEST_F(Scene01Test, TouchesInAnyOrderAndManyFingersCountOneBirdPerTouchEnd) {
    startRoom();
    ASSERT_TRUE(waitForTouch());
    const Vec2 bird0 = kPerches[0] + Vec2(0, 40);
    const double start = now();
    // None of these four ends a touch, and the cancelled one must not count either.
    touch(TouchPhase::Began, bird0);
    touch(TouchPhase::Moved, bird0 + Vec2(30, 0));
    touch(TouchPhase::Cancelled, bird0);
    touch(TouchPhase::Moved, {700, 500}, 3);
    EXPECT_TRUE(effectsSince(start).empty()) << "birds answer when a touch ends";
    touch(TouchPhase::Ended, bird0, 7);
    EXPECT_EQ(effectsSince(start), std::vector<std::string>{"sounds/scene01/voice_1.mp3"})
        << "an end without a beginning still counts";

    ASSERT_TRUE(waitForLanding());
    const double second = now();
    for (int finger : {1, 2})
        Director::instance().queueTouchInDesign(TouchPhase::Began, finger,
                                                kPerches[finger - 1] + Vec2(0, 40));
    frames(1);
    // Both ends are queued before a frame runs, so they reach the room in the same frame, which is
    // what makes them one touch.
    for (int finger : {1, 2})
        Director::instance().queueTouchInDesign(TouchPhase::Ended, finger,
                                                kPerches[finger - 1] + Vec2(0, 40));
    frames(1);
    EXPECT_EQ(effectsSince(second), std::vector<std::string>{"sounds/scene01/voice_1.mp3"})
        << "two fingers lifted together make one touch";
    EXPECT_EQ(birds().at(1)->getTag(), 2) << "the other bird is still to count";
    tapBird(1);
    EXPECT_EQ(effectsSince(second).back(), "sounds/scene01/voice_2.mp3");
}

TEST_F(Scene01Test, OneTapOverOverlappingBirdsCountsEachBirdUnderTheFinger) {
    // Replaces the bird 100 wide from SetUp with one 300 wide, so that the birds on the first two
    // perches overlap at the tapped point. It has to come before the room opens.
    content->addPicture({"scene01/bird.png", 300, 90});
    startRoom();
    playMorningRound(1);
    ASSERT_TRUE(waitForLanding());
    const double both = now();
    tap({486, 285});
    EXPECT_EQ(effectsSince(both),
              (std::vector<std::string>{"sounds/scene01/voice_1.mp3", "sounds/scene01/voice_2.mp3"}));
    // Voice 3 announces the next round 3 s after the count, so it is heard here only if the one
    // tap counted both birds.
    runUntil(both + 3.1);
    EXPECT_GT(firstPlayed("sounds/scene01/voice_3.mp3", both), 0) << "the round was done";
}
