// The Counting Birds room's morning: counting up one bird per round, blinking and wobbling birds.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "Scene01Fixture.h"
#include "engine/core/Director.h"
#include "engine/nodes/Layer.h"

using namespace engine;
using namespace scene01_test;

namespace {

// Plays the room from its start with touches and simulated time, then compares the scene graph and
// the recorded effects with the expected timeline. The times given to runUntil count from the
// start of the room, so a test that reacts to a tap saves now() first and adds to it. A tap on a
// bird counts only while touch is on, so the tests wait for a landing before they tap. Textures
// are compared by pointer, which relies on the cache giving one texture per path.
Texture2D* picture(const char* file) { return Director::instance().textureCache().addImage(file).get(); }

}  // namespace

TEST_F(Scene01Test, FirstBirdFliesInWithItsNumberAndIsCountedOnceWhenTapped) {
    startRoom();
    runUntil(4.5);
    // effectsSince includes its limit, so the voice must start no earlier than 4.5 s, and no other
    // effect may start with it.
    EXPECT_EQ(effectsSince(4.5), std::vector<std::string>{"sounds/scene01/voice_1.mp3"});
    ASSERT_EQ(birds().size(), 1u);
    Sprite* bird = birds()[0];
    EXPECT_EQ(bird->getTag(), 1);
    EXPECT_EQ(bird->getAnchorPoint(), Vec2(0.5f, 0));
    // The start is (1124, 858). An even 2 s flight to the first perch moves about 5.9 in x per
    // frame, so a tolerance of 8 allows one frame of movement.
    EXPECT_NEAR(bird->getPositionX(), 1024 + kBirdSize.width, 8)
        << "comes in from beyond the top-right corner";
    EXPECT_NEAR(bird->getPositionY(), 768 + kBirdSize.height, 8);
    Sprite* eye = eyeOf(bird);
    ASSERT_NE(eye, nullptr);
    EXPECT_EQ(eye->getPosition(), Vec2(36, 75));
    EXPECT_EQ(eye->getTexture(),
              picture(eye->getTag() == 1 ? "scene01/bird_eyeon.png" : "scene01/bird_eyeoff.png"))
        << "the eye's tag names the picture it shows";
    EXPECT_FALSE(room->isTouchEnabled()) << "touch stays off while a bird flies in";

    // 6.45 and 6.5 s bracket the end of the 2 s flight that began at 4.5 s.
    runUntil(6.45);
    EXPECT_FALSE(room->isTouchEnabled());
    EXPECT_EQ(number()->getOpacity(), 0) << "the number waits 2 s";
    runUntil(6.5);
    EXPECT_EQ(bird->getPosition(), kPerches[0]);
    EXPECT_TRUE(room->isTouchEnabled());
    runUntil(7.5);
    EXPECT_EQ(number()->getOpacity(), 255);
    EXPECT_EQ(number()->fileName(), "scene01/num_1.png");

    // The upper bound alone would pass for a bird that stands still, so the widest angle is kept
    // as well.
    float widest = 0;
    for (int frame = 0; frame < 40; ++frame) {
        frames(1);
        EXPECT_LE(std::fabs(bird->getRotation()), 5.001f);
        widest = std::max(widest, std::fabs(bird->getRotation()));
    }
    EXPECT_GT(widest, 4.0f) << "a perched bird wobbles by 5°";

    const double tapped = now();
    // The anchor is at the feet, so the centre is half a bird higher: (420, 245 + 45) = (420,
    // 290).
    const Vec2 centre = kPerches[0] + Vec2(0, kBirdSize.height / 2);  // the bird stands straight again first
    tapBird(0);
    EXPECT_EQ(effectsSince(tapped), std::vector<std::string>{"sounds/scene01/voice_1.mp3"});
    // Taking 100 off the tag marks a bird as counted and keeps its number: 1 becomes -99.
    EXPECT_EQ(bird->getTag(), 1 - 100);
    EXPECT_EQ(bird->getRotation(), 0);
    EXPECT_FALSE(eye->isVisible());
    ASSERT_EQ(starBursts(), 1);
    for (const auto& child : room->getChildren()) {
        if (std::string(child->typeName()) == "Particles") {
            EXPECT_NEAR(child->getPosition().x, centre.x, 0.01f);
            EXPECT_NEAR(child->getPosition().y, centre.y, 0.01f);
            EXPECT_EQ(child->getZOrder(), 100);
        }
    }

    tapBird(0);
    EXPECT_EQ(effectsSince(tapped).size(), 1u) << "a counted bird is not counted again";
    runUntil(tapped + 0.9);
    EXPECT_EQ(bird->fileName(), "scene01/bird_up2.png") << "it flaps and keeps its wings up";
    EXPECT_EQ(bird->getContentSize(), Size(112, 98));
    runUntil(tapped + 1.05);
    EXPECT_EQ(starBursts(), 0) << "the sparkle lasts a second";
}

TEST_F(Scene01Test, EachMorningRoundAddsOneBirdOnTheNextPerchAndCountsThemAllAgain) {
    startRoom();
    playMorningRound(1);
    const double counted = now();
    Sprite* first = birds()[0];

    runUntil(counted + 2.95);
    EXPECT_EQ(birds().size(), 1u);
    runUntil(counted + 3.05);
    EXPECT_NEAR(firstPlayed("sounds/scene01/voice_2.mp3", counted), counted + 3, 0.05)
        << "1 s to the next number, 2 s more to show it";
    EXPECT_EQ(number()->fileName(), "scene01/num_2.png");
    ASSERT_EQ(birds().size(), 2u);
    Sprite* second = birds()[1];
    EXPECT_EQ(second->getTag(), 2);

    // The second bird left at about 3 s and lands at about 5 s, so this looks just before the
    // landing.
    runUntil(counted + 4.9);
    EXPECT_EQ(first->getTag(), 1 - 100) << "still counted while the new bird flies in";
    EXPECT_FALSE(room->isTouchEnabled());
    ASSERT_TRUE(waitForTouch(1));
    EXPECT_EQ(second->getPosition(), kPerches[1]);
    EXPECT_EQ(first->getTag(), 1) << "countable again once the new bird has landed";
    EXPECT_EQ(first->fileName(), "scene01/bird.png");
    EXPECT_EQ(first->getContentSize(), kBirdSize);
    EXPECT_TRUE(eyeOf(first)->isVisible());

    const double secondRound = now();
    // Tapping the second bird first shows that the voice follows the number of taps, not the
    // bird's tag.
    tapBird(1);
    tapBird(0);
    EXPECT_EQ(effectsSince(secondRound),
              (std::vector<std::string>{"sounds/scene01/voice_1.mp3", "sounds/scene01/voice_2.mp3"}))
        << "the count starts again at 1, whichever bird comes first";

    // Touch is still on just after the last count, so waitForTouch would return before the third
    // bird had even left.
    ASSERT_TRUE(waitForLanding());
    ASSERT_EQ(birds().size(), 3u) << "exactly one new bird for N = 3";
    EXPECT_EQ(birds()[2]->getTag(), 3);
    EXPECT_EQ(birds()[2]->getPosition(), kPerches[2]);
}

TEST_F(Scene01Test, EyesStayOpenTwoToFiveSecondsAndBlinkForATenthToThreeTenths) {
    startRoom();
    runUntil(4.6);
    Sprite* eye = eyeOf(birds().at(0));
    int shown = eye->getTag();
    double since = now();
    int opened = 0, closed = 0;
    // From 4.6 to 40 s is 35.4 s. The longest open and closed pair takes about 5.3 s, so at least
    // five of each must end in that time.
    while (now() < 40) {
        frames(1);
        if (eye->getTag() == shown) continue;
        const double lasted = now() - since;
        if (shown == 1) {
            // The small margin below absorbs rounding; the extra frame above is there because a
            // change is seen only after a frame has run.
            EXPECT_GE(lasted, 2 - 1e-6);
            EXPECT_LE(lasted, 5 + 1.0 / 60);
            ++opened;
        } else {
            EXPECT_GE(lasted, 0.1 - 1e-6);
            EXPECT_LE(lasted, 0.3 + 1.0 / 60);
            ++closed;
        }
        EXPECT_EQ(eye->getTexture(),
                  picture(eye->getTag() == 1 ? "scene01/bird_eyeon.png" : "scene01/bird_eyeoff.png"));
        shown = eye->getTag();
        since = now();
    }
    EXPECT_GE(opened, 5);
    EXPECT_GE(closed, 5);
}

TEST_F(Scene01Test, TouchStaysOffWhileABirdFliesInEvenWhenTheSunStopsTalking) {
    startRoom();
    playMorningRound(1);
    const double counted = now();
    runUntil(counted + 1.5);
    ASSERT_TRUE(room->isTouchEnabled());
    // The sun talks from 1.5 s and is done by 3.6 s, inside the second bird's flight from about 3
    // to 5 s. Its end must not switch touch on early.
    tap(kSunRisenPoint);
    runUntil(counted + 3.6);
    EXPECT_EQ(sun()->getChildByTag(12), nullptr) << "the sun has finished talking";
    EXPECT_FALSE(room->isTouchEnabled()) << "the second bird is still flying in";

    const double flying = now();
    // 40 above the feet is well inside a bird 90 high, so the silence cannot come from a missed
    // tap.
    tap(birds().at(1)->getPosition() + Vec2(0, 40));
    EXPECT_TRUE(effectsSince(flying).empty()) << "a bird in flight cannot be counted";
    ASSERT_TRUE(waitForTouch(2));
    EXPECT_EQ(birds()[1]->getPosition(), kPerches[1]);

    const double secondRound = now();
    tapBird(0);
    tapBird(1);
    ASSERT_TRUE(waitForLanding());
    EXPECT_GT(firstPlayed("sounds/scene01/voice_3.mp3", secondRound), 0) << "the morning goes on to 3";
}
