// Summer: waves and gulls, then the beach on time, and the gulls, sun, shell and crab, boy and
// palm trees reacting to taps.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

#include "Scene07Fixture.h"

using namespace engine;
using namespace scene07_test;

namespace {

const std::string kSeagull = "sounds/scene07/2_seagull.mp3";
const std::string kSunSpin = "sounds/scene07/2_sun.mp3";
const std::string kCrab = "sounds/scene07/2_crab.mp3";
const std::string kSplash = "sounds/scene07/2_kid_water.mp3";
const std::string kCoconut = "sounds/scene07/2_coconut_fall.mp3";
constexpr Vec2 kSunSpot{860, 526};
constexpr Vec2 pos_crab = Scene07::pos_crab;
constexpr Vec2 pos_boy = Scene07::pos_boy;
constexpr Vec2 kGullPoint{267, 698};
constexpr Vec2 kShellPoint{790, 60};
constexpr Vec2 kPalmTreePoint{873, 150};  // the right-hand tree

// The rays are the sun's child with tag 1, and the spin checks read their rotation, not the sun's
// own.
Node* raysOf(Sprite* sun) { return sun->getChildByTag(1); }

/// The palm trees from left to right (the middle one is drawn first, behind the waves).
std::vector<Sprite*> leftToRight(std::vector<Sprite*> trees) {
    // Sorting by x makes the index independent of the order the trees were added in, so index 2 is
    // the tree at x 873 in the tests below.
    std::sort(trees.begin(), trees.end(),
              [](const Sprite* a, const Sprite* b) { return a->getPositionX() < b->getPositionX(); });
    return trees;
}

}  // namespace

// The times given to runUntilChain count from the start of the season's chain, so they must rise
// down the test: a moment already passed cannot be sampled again. The 4.5 added from the trees on
// separates the beach part from the waves and gulls, so 4.5 + 8.35 is 12.85 s into the chain.
TEST_F(Scene07Test, SummerBringsWavesAndGullsThenTheBeachOnTime) {
    enterSeason(1);
    runUntilChain(2.05);
    std::vector<Sprite*> waves = sprites("scene07/2_sea_");
    ASSERT_EQ(waves.size(), 3u);
    for (Sprite* wave : waves) {
        EXPECT_EQ(wave->getPosition(), Vec2(512, 0));
        EXPECT_EQ(wave->getZOrder(), 5);
    }
    const float skew = waves[0]->getSkewX();
    seconds(0.3);
    EXPECT_NE(waves[0]->getSkewX(), skew) << "the waves sway";
    const Vec2 gullTargets[4] = {{267, 698}, {772, 689}, {230, 581}, {572, 576}};
    std::vector<Sprite*> gulls = sprites("scene07/2_gull.png");
    ASSERT_EQ(gulls.size(), 4u);
    for (int j = 0; j < 4; ++j) {
        EXPECT_EQ(gulls[j]->getPosition(), gullTargets[j]);
        EXPECT_GE(gulls[j]->getRotation(), 0);
        EXPECT_LT(gulls[j]->getRotation(), 30);
        // Scale and angle are checked as ranges, not exact values. The first two gulls must lie
        // within 0.8 to 1.0 and the last two within 0.3 to 0.6, so the lower pair is smaller than
        // the upper one.
        const float low = j < 2 ? 0.8f : 0.3f, high = j < 2 ? 1.0f : 0.6f;
        EXPECT_GE(gulls[j]->getScale(), low) << j;
        EXPECT_LE(gulls[j]->getScale(), high) << j;
    }
    EXPECT_EQ(timesPlayed(kSeagull), 1);
    EXPECT_EQ(timesPlayed("sounds/scene07/2_sea_wave.mp3"), 1);
    EXPECT_TRUE(sprites("scene07/2_tree.png").empty());

    runUntilChain(4.55);
    EXPECT_EQ(timesPlayed("scene07/2_voice_2.mp3"), 1);
    EXPECT_EQ(volumes().back().second, 1.0f);
    runUntilChain(4.5 + 1.9);
    std::vector<Sprite*> trees = leftToRight(sprites("scene07/2_tree.png"));
    ASSERT_EQ(trees.size(), 3u);
    const Vec2 treeSpots[3] = {{230, 24}, {363, 124}, {873, 0}};
    const float rotations[3] = {-15, -5, 5}, scales[3] = {0.7f, 1.0f, 0.75f};
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(trees[k]->getPosition(), treeSpots[k]);
        EXPECT_FLOAT_EQ(trees[k]->getRotation(), rotations[k]);
        EXPECT_FLOAT_EQ(trees[k]->getScale(), scales[k]);
        EXPECT_EQ(trees[k]->getChildrenCount(), 2u) << "two coconuts";
        // These are offsets inside the tree, not points in the room. The drop test below expects
        // the coconut with tag 2 back at this same place.
        EXPECT_EQ(trees[k]->getChildByTag(2)->getPosition(), Vec2(104, 360));
        EXPECT_EQ(trees[k]->getChildByTag(3)->getPosition(), Vec2(130, 360));
    }
    EXPECT_EQ(sprite("scene07/2_sandc.png")->getPosition(), Vec2(440, 256));
    EXPECT_EQ(sprite("scene07/2_shovel1.png")->getOpacity(), 0);
    EXPECT_EQ(sprite("scene07/2_shovel2.png")->getOpacity(), 255);
    EXPECT_EQ(sprite("scene07/2_shovel2.png")->getPosition(), Vec2(544, 156));

    runUntilChain(4.5 + 4.85);
    EXPECT_EQ(timesPlayed("scene07/2_voice_3.mp3"), 1);
    EXPECT_EQ(sprite("scene07/2_clams1.png")->getOpacity(), 255);
    EXPECT_LT(sprite("scene07/2_clams3.png")->getOpacity(), 30);
    runUntilChain(4.5 + 8.35);
    EXPECT_EQ(sprite("scene07/2_sora.png")->getPosition(), pos_crab);
    EXPECT_FALSE(sprite("scene07/2_sora_crab2.png")->isVisible());

    runUntilChain(4.5 + 13.25);
    EXPECT_EQ(timesPlayed("scene07/2_voice_4.mp3"), 1);
    runUntilChain(4.5 + 14.3);
    Sprite* sun = sprite("scene07/2_sun.png");
    EXPECT_EQ(sun->getPosition(), kSunSpot);
    EXPECT_EQ(timesPlayed(kSunSpin), 1);
    runUntilChain(4.5 + 15.2);
    // The remainder after 360 ignores the number of turns: three turns give 1080, which leaves 0,
    // while a spin cut off at 1000 would leave 280.
    EXPECT_NEAR(std::fmod(raysOf(sun)->getRotation(), 360.0f), 0, 1e-2) << "three whole turns";

    runUntilChain(4.5 + 16.05);
    EXPECT_EQ(timesPlayed(kSplash), 1) << "the boy dives as soon as he is up";
    Sprite* boy = sprite("scene07/2_boy.png");
    seconds(1.2);
    // The waves are at z-order 5, so 4 draws the boy behind them in mid-dive; at the end he has to
    // be back at 15, in front of them.
    EXPECT_EQ(boy->getZOrder(), 4) << "behind the waves";
    runUntilChain(4.5 + 16.0 + 3.25);
    EXPECT_EQ(boy->getPosition(), pos_boy);
    EXPECT_EQ(boy->getZOrder(), 15);
    EXPECT_FLOAT_EQ(boy->getScale(), 1);
    EXPECT_FLOAT_EQ(boy->getRotation(), 0);
}

TEST_F(Scene07Test, ATappedGullTiltsAndComesBackToItsAngle) {
    enterSeason(1);
    runUntilChain(3);
    Sprite* gull = sprites("scene07/2_gull.png").front();
    // The resting angle can be anything from 0 up to 30 degrees, so it is read before the tap and
    // the later checks are relative to it.
    const float angle = gull->getRotation();
    tap(kGullPoint);
    EXPECT_EQ(gull->getTag(), 11);
    seconds(0.2);
    // The absolute value accepts a tilt to either side. With a resting angle of 12, readings of 27
    // and -3 both give a tilt of 15; the 1e-3 allows for float rounding.
    const float tilt = std::fabs(gull->getRotation() - angle);
    EXPECT_GE(tilt, 15 - 1e-3);
    EXPECT_LT(tilt, 30);
    seconds(0.3);
    EXPECT_NEAR(gull->getRotation(), angle, 1e-3);
    EXPECT_EQ(gull->getTag(), 0);
    EXPECT_EQ(timesPlayed(kSeagull), 2);
}

TEST_F(Scene07Test, APalmTreeDropsItsCoconutsOnceUntilTheyAreBack) {
    enterSeason(1);
    runUntilChain(4.5 + 2);
    Sprite* tree = leftToRight(sprites("scene07/2_tree.png"))[2];
    tap(kPalmTreePoint);
    EXPECT_EQ(tree->getTag(), 11);
    seconds(0.6);
    EXPECT_EQ(tree->getChildByTag(2)->getPosition(), Vec2(0, -100));
    // The tree still carries tag 11, so this tap must not start a second drop. By 2.2 s after the
    // first tap the coconuts are back and the tag is 0, which makes the next tap count again.
    tap(kPalmTreePoint);
    EXPECT_EQ(timesPlayed(kCoconut), 1);
    seconds(1.6);
    EXPECT_EQ(tree->getChildByTag(2)->getPosition(), Vec2(104, 360));
    EXPECT_EQ(tree->getChildByTag(3)->getOpacity(), 255);
    EXPECT_EQ(tree->getTag(), 0);
    tap(kPalmTreePoint);
    EXPECT_EQ(timesPlayed(kCoconut), 2);
}

TEST_F(Scene07Test, TheSunSpinsOnceWhileSpinning) {
    enterSeason(1);
    runUntilChain(4.5 + 16);
    Sprite* sun = sprite("scene07/2_sun.png");
    tap(kSunSpot);
    EXPECT_EQ(sun->getTag(), 11);
    seconds(0.5);
    tap(kSunSpot);
    EXPECT_EQ(timesPlayed(kSunSpin), 2) << "the entrance spin and the first tap";
    seconds(0.5);
    EXPECT_EQ(sun->getTag(), 0);
    tap(kSunSpot);
    EXPECT_EQ(timesPlayed(kSunSpin), 3);
}

TEST_F(Scene07Test, LeavingSummerFadesTheSunsRaysWithTheSun) {
    enterSeason(1);
    runUntilChain(4.5 + 16);
    expectLeavingFadesChildrenWith(sprite("scene07/2_sun.png"));
}

TEST_F(Scene07Test, TheCrabCrawlsOutOnAWideArcAndBackIntoTheShell) {
    enterSeason(1);
    runUntilChain(4.5 + 9);
    Sprite* shell = sprite("scene07/2_sora.png");
    Sprite* crab = sprite("scene07/2_sora_crab2.png");
    tap(kShellPoint);
    EXPECT_EQ(shell->getTag(), 11);
    seconds(0.3);
    EXPECT_TRUE(crab->isVisible());
    EXPECT_EQ(timesPlayed(kCrab), 1);
    seconds(1);
    EXPECT_LT(crab->getPositionX(), pos_crab.x - 100) << "off along the arc to the left";
    // The shell's tag clears by 1.6 s after the tap, and the crab's return is checked a second
    // later: the shell can be tapped again before the crab is back.
    seconds(0.3);
    EXPECT_EQ(shell->getTag(), 0);
    seconds(1);
    EXPECT_FALSE(crab->isVisible());
    EXPECT_EQ(crab->getPosition(), pos_crab);
    tap(kShellPoint);
    seconds(0.3);
    EXPECT_TRUE(crab->isVisible());
    EXPECT_EQ(timesPlayed(kCrab), 2);
}

TEST_F(Scene07Test, OneTapStartsSunShellAndBoyButAGullComesFirst) {
    enterSeason(1);
    runUntilChain(4.5 + 20);
    Sprite* sun = sprite("scene07/2_sun.png");
    Sprite* shell = sprite("scene07/2_sora.png");
    Sprite* boy = sprite("scene07/2_boy.png");
    // Bring them under one point: only their boxes matter.
    const Vec2 point{600, 500};
    for (Sprite* s : {sun, shell, boy}) s->setPosition(point);
    tap(point);
    EXPECT_EQ(sun->getTag(), 11);
    EXPECT_EQ(shell->getTag(), 11);
    EXPECT_EQ(timesPlayed(kSplash), 2);
    // Four seconds let the sun, the crab and the boy finish. Without this wait a tag 11 left from
    // the first tap would fail the checks below even if the gull took the second tap.
    seconds(4);
    Sprite* gull = sprites("scene07/2_gull.png").front();
    // Putting all three on the gull's own position lets one tap hit four boxes. The splash count
    // staying at 2 shows that the boy did not dive.
    for (Sprite* s : {sun, shell, boy}) s->setPosition(gull->getPosition());
    tap(gull->getPosition());
    EXPECT_EQ(gull->getTag(), 11);
    EXPECT_NE(sun->getTag(), 11);
    EXPECT_NE(shell->getTag(), 11);
    EXPECT_EQ(timesPlayed(kSplash), 2);
}

TEST_F(Scene07Test, TheBoyTappedBeforeHisEntranceDivesFromBelowAndStillComesUpLater) {
    enterSeason(1);
    runUntilChain(4.5 + 1);
    Sprite* boy = sprite("scene07/2_boy.png");
    EXPECT_EQ(boy->getPosition(), pos_boy - Vec2(0, 270));
    // The boy waits 270 below his place, so this point, 250 below, is 20 above his current
    // position.
    tap(pos_boy - Vec2(0, 250));
    EXPECT_EQ(timesPlayed(kSplash), 1);
    // A dive begun from below still ends at pos_boy, here by 9 s into the chain. It does not
    // cancel the scheduled entrance, whose splash is the second one counted at 4.5 + 16.05.
    seconds(3.5);
    EXPECT_EQ(boy->getPosition(), pos_boy);
    runUntilChain(4.5 + 16.05);
    EXPECT_EQ(timesPlayed(kSplash), 2);
}
