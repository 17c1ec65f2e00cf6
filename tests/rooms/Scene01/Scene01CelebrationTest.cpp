// The Counting Birds room's morning celebration at 10 and the coloured paper falling out of view.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "Scene01Fixture.h"
#include "engine/nodes/Layer.h"
#include "shell/GlobalManager.h"

using namespace engine;
using namespace scene01_test;

// Counts all the way to ten once and keeps in counted the moment just after the last tap, the zero
// point for the celebration's timed checks.
class Scene01CelebrationTest : public Scene01Test {
protected:
    /// Plays the morning from 1 to 10, each round once its number is in; returns when the
    /// tenth bird has been counted.
    void countToTen() {
        startRoom();
        for (int round = 1; round <= 10; ++round) {
            // The 1 s pause lets each number fade in before its birds are tapped. The check after
            // it stops the rounds as soon as one flock fails to land.
            playMorningRound(round, 1.0);
            if (HasFatalFailure()) return;
        }
        counted = now();
    }
    double counted = 0;
};

TEST_F(Scene01CelebrationTest, AtTenTheBirdsFlyOffInAShowerOfPaperAndCountingStartsAgain) {
    countToTen();
    ASSERT_FALSE(HasFatalFailure());
    // counted is read after the tap has run, so the window opens one frame earlier to be sure to
    // include the last voice.
    EXPECT_EQ(effectsSince(counted - 1.0 / 60).back(), "sounds/scene01/voice_10.mp3");

    const std::vector<PhysicsSprite*> paper = physicsSprites("scene01/color_paper.png");
    ASSERT_EQ(paper.size(), 120u);
    const std::set<std::tuple<int, int, int>> colours = {
        {236, 72, 53}, {184, 224, 65}, {238, 183, 83}, {253, 158, 185}, {100, 186, 248}, {79, 93, 163},
    };
    for (PhysicsSprite* piece : paper) {
        EXPECT_EQ(piece->getZOrder(), 9999);
        const Color3B c = piece->getColor();
        EXPECT_TRUE(colours.count({c.r, c.g, c.b})) << int(c.r) << "," << int(c.g) << "," << int(c.b);
        const Vec2 p = piece->getPosition();
        EXPECT_GE(p.x, 0);
        EXPECT_LT(p.x, 1024);
        EXPECT_GT(p.y, 768) << "the shower starts above the top edge";
        EXPECT_LE(p.y, 768 + 3000);

        b2Body* body = piece->getBody();
        ASSERT_NE(body, nullptr);
        EXPECT_EQ(body->GetType(), b2_dynamicBody);
        // The body points back to its own sprite, so code that walks the world's bodies can find
        // the piece that belongs to each.
        EXPECT_EQ(body->GetUserData().pointer, reinterpret_cast<uintptr_t>(piece));
        EXPECT_EQ(body->GetGravityScale(), 1);
        const b2Fixture* fixture = body->GetFixtureList();
        ASSERT_NE(fixture, nullptr);
        EXPECT_EQ(fixture->GetNext(), nullptr);
        EXPECT_TRUE(fixture->IsSensor());
        EXPECT_EQ(fixture->GetDensity(), 1);
        EXPECT_EQ(fixture->GetFriction(), 0);
        EXPECT_EQ(fixture->GetRestitution(), 0);
        ASSERT_EQ(fixture->GetType(), b2Shape::e_circle);
        // Half the picture's width of 20, divided by 32 as for the leaves: 0.3125.
        EXPECT_FLOAT_EQ(fixture->GetShape()->m_radius, 10.0f / 32);
    }

    EXPECT_EQ(birds().size(), 10u);
    runUntil(counted + 0.5);
    for (Sprite* bird : birds())
        EXPECT_LT(bird->getPositionX(), 1024 - 162 - 1) << "every bird is flying off";
    EXPECT_EQ(number()->getOpacity(), 0) << "the 10 fades out with them";
    runUntil(counted + 1.05);
    EXPECT_TRUE(birds().empty()) << "gone past the top-left corner";

    runUntil(counted + 5.95);
    // Passing counted leaves out the voice_1 of the first morning round; a negative result means
    // it has not been heard again yet.
    EXPECT_LT(firstPlayed("sounds/scene01/voice_1.mp3", counted), 0);
    runUntil(counted + 6.05);
    EXPECT_NEAR(firstPlayed("sounds/scene01/voice_1.mp3", counted), counted + 6, 0.05)
        << "1 s to leave, 3 s to the next number, 2 s to show it";
    EXPECT_EQ(number()->fileName(), "scene01/num_1.png");
    ASSERT_EQ(birds().size(), 1u);
    EXPECT_EQ(birds()[0]->getTag(), 1) << "the perches start again from the first";
    // The voice comes at 6 s and the number starts to show 2 s later, so it is still clear at 7.95
    // s and full by 9.05 s, after a one-second fade.
    runUntil(counted + 7.95);
    EXPECT_EQ(number()->getOpacity(), 0);
    runUntil(counted + 9.05);
    EXPECT_EQ(number()->getOpacity(), 255) << "the 1 fades in 2 s after its voice";
    ASSERT_TRUE(waitForTouch(1));
    EXPECT_EQ(birds()[0]->getPosition(), kPerches[0]);
    EXPECT_EQ(timesPlayed("sounds/scene01/voice_11.mp3"), 0);
}

TEST_F(Scene01CelebrationTest, PaperFluttersDownAndEachPieceGoesOnlyOnceBelowTheScreen) {
    countToTen();
    ASSERT_FALSE(HasFatalFailure());
    std::vector<Ptr<PhysicsSprite>> paper;
    // Holds a reference to each piece, so that its parent, body and last box can still be read
    // once the room has let it go.
    for (PhysicsSprite* piece : physicsSprites("scene01/color_paper.png")) paper.emplace_back(piece);
    b2World* world = GlobalManager::sharedInstance()->getWorld();
    // The morning has no other physics bodies, so the count is the paper's 120, and it must return
    // to 0 at the end.
    ASSERT_EQ(world->GetBodyCount(), 120);

    frames(30);
    const int swaying =
        static_cast<int>(std::count_if(paper.begin(), paper.end(), [](const Ptr<PhysicsSprite>& p) {
            return p->getBody() && p->getBody()->GetLinearVelocity().x != 0 &&
                   p->getBody()->GetAngularVelocity() != 0;
        }));
    EXPECT_EQ(swaying, 120) << "every piece is pushed sideways and turned";

    while (now() < counted + 30) {
        frames(1);
        size_t left = 0;
        for (const Ptr<PhysicsSprite>& piece : paper) {
            // Both sides of one rule are checked each frame: a piece still in the room has its
            // lower edge at -10 or above, and one taken out has no body and its last box reaching
            // below -10.
            if (piece->getParent()) {
                ++left;
                ASSERT_GE(piece->boundingBox().minY(), -10)
                    << "a piece below the line is taken away that frame";
            } else {
                ASSERT_EQ(piece->getBody(), nullptr);
                ASSERT_LT(piece->boundingBox().minY(), -10) << "a piece still in view stays";
            }
        }
        if (left == 0) break;
    }
    EXPECT_TRUE(physicsSprites("scene01/color_paper.png").empty()) << "all fell out of view";
    EXPECT_EQ(world->GetBodyCount(), 0) << "their bodies went with them";
}
