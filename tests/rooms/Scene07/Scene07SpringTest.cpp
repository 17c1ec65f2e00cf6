// Spring: sprouts, flower, rain clouds and frogs arriving on time, and their tap reactions.
#include <gtest/gtest.h>

#include <cmath>

#include "Scene07Fixture.h"

using namespace engine;
using namespace scene07_test;

namespace {

const std::string kSproutSound = "sounds/scene07/1_sprout.mp3";
const std::string kRain = "sounds/scene07/1_rain.mp3";
const std::string kFrog = "sounds/scene07/1_frog.mp3";
// The sprouts stand 182 apart and symmetric about x 512, the outer ones lowest.
constexpr Vec2 kSproutTargets[5] = {{148, -18}, {330, 22}, {512, 42}, {694, 22}, {876, -18}};
constexpr Vec2 kFrogSpots[3] = {{252, -88}, {512, -88}, {772, -88}};

}  // namespace

TEST_F(Scene07Test, SpringGrowsSproutsThenAFlowerThenCloudsThenFrogs) {
    enterSeason(0);
    // The times are compared exactly: the voice must start at the very moment enterSeason returns.
    EXPECT_EQ(firstPlayed("sounds/scene07/1_voice_2.mp3", seasonStart()), now());
    runUntilChain(3);
    std::vector<Sprite*> sprouts = sprites("scene07/1_sprout.png");
    ASSERT_EQ(sprouts.size(), 5u);
    std::vector<double> sproutSounds;
    for (const TimedAudio& a : heard)
        if (a.event.file == kSproutSound) sproutSounds.push_back(a.time - seasonStart() - kSeasonChange);
    ASSERT_EQ(sproutSounds.size(), 5u);
    for (int i = 0; i < 5; ++i) {
        EXPECT_EQ(sprouts[i]->getPosition(), kSproutTargets[i]) << i;
        // The sprouts fan out: -30, -15, 0, 15 and 30 degrees from left to right.
        EXPECT_FLOAT_EQ(sprouts[i]->getRotation(), 15.0f * static_cast<float>(i) - 30) << i;
        EXPECT_EQ(sprouts[i]->getZOrder(), 25);
        // One sprout sounds every half second, the last at 2 s, so all five are in place by the
        // check at 3 s.
        EXPECT_NEAR(sproutSounds[i], 0.5 * i, 0.05) << i;
    }
    EXPECT_EQ(sprite("scene07/1_flower.png"), nullptr);

    runUntilChain(5.1);
    Sprite* flower = sprite("scene07/1_flower.png");
    ASSERT_NE(flower, nullptr);
    EXPECT_LT(flower->getPositionY(), 0) << "it grows out of the ground";
    EXPECT_EQ(timesPlayed("sounds/scene07/1_voice_3.mp3"), 1);
    runUntilChain(7.1);
    EXPECT_EQ(flower->getPosition(), Vec2(512, 0));
    EXPECT_EQ(flower->getZOrder(), 5);

    runUntilChain(10.05);
    std::vector<Sprite*> clouds = sprites("scene07/1_cloud");
    ASSERT_EQ(clouds.size(), 4u);
    EXPECT_EQ(timesPlayed(kRain), 1);
    EXPECT_EQ(timesPlayed("sounds/scene07/1_voice_4.mp3"), 1);
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(clouds[k]->fileName(), k % 2 ? "scene07/1_cloud2.png" : "scene07/1_cloud1.png");
        // Gives x 236, 422, 608 and 794.
        EXPECT_FLOAT_EQ(clouds[k]->getPositionX(), 512 - 276 + 186 * k);
        // The anchor is at the top edge, so the heights checked below are those of a cloud's top.
        EXPECT_EQ(clouds[k]->getAnchorPoint(), Vec2(0.5f, 1));
        EXPECT_EQ(clouds[k]->getZOrder(), 10);
    }
    runUntilChain(11);
    EXPECT_NEAR(clouds[0]->getPositionY(), 768 + 124, 1) << "even clouds rise first";
    EXPECT_NEAR(clouds[1]->getPositionY(), 768, 1) << "odd clouds sink first";

    runUntilChain(15.02);
    std::vector<Sprite*> frogs = sprites("scene07/1_frog");
    ASSERT_EQ(frogs.size(), 3u);
    EXPECT_FALSE(room->isTouchEnabled()) << "touch is off for 1 s as the frogs arrive";
    EXPECT_EQ(volumes().back().second, 1.0f);
    runUntilChain(16.05);
    EXPECT_TRUE(room->isTouchEnabled());
    runUntilChain(17.7);
    for (int k = 0; k < 3; ++k) {
        EXPECT_EQ(frogs[k]->fileName(), "scene07/1_frog" + std::to_string(k + 1) + ".png");
        EXPECT_EQ(frogs[k]->getPosition(), kFrogSpots[k]) << k;
        EXPECT_EQ(frogs[k]->getZOrder(), 15);
    }
    EXPECT_EQ(timesPlayed(kFrog), 1) << "only the first frog croaks as it lands";
    // The croak is due 2 s after the frogs arrive at 15 s.
    EXPECT_NEAR(firstPlayed(kFrog) - seasonStart() - kSeasonChange, 17.0, 0.05);
}

TEST_F(Scene07Test, ATappedSproutSinksAndRegrowsOnceWhileAnotherCanRegrowToo) {
    enterSeason(0);
    runUntilChain(20);
    std::vector<Sprite*> sprouts = sprites("scene07/1_sprout.png");
    const int before = timesPlayed(kSproutSound);
    tap({100, 90});  // the first sprout, where no frog is
    EXPECT_EQ(sprouts[0]->getTag(), 11);
    // Counts effects of every kind, so the second tap on the busy sprout must be entirely silent.
    const size_t effects = effectFiles().size();
    tap({100, 90});
    EXPECT_EQ(effectFiles().size(), effects) << "a regrowing sprout ignores taps";
    // Stops at the frame in which the regrowing sound starts, to catch the sprout at that moment.
    // The limit of 30 frames ends the wait if the sound never comes, and the next check then
    // fails.
    for (int frame = 0; frame < 30 && timesPlayed(kSproutSound) == before; ++frame) frames(1);
    EXPECT_EQ(timesPlayed(kSproutSound), before + 1);
    EXPECT_LT(sprouts[0]->getPositionY(), -140) << "sunk into the ground before it grows again";
    // It is upright while underground and gets its own lean of -30 degrees back only as it grows.
    EXPECT_NEAR(sprouts[0]->getRotation(), 0, 0.5);
    tap({330, 100});  // another sprout meanwhile, in front of a frog
    EXPECT_EQ(sprouts[1]->getTag(), 11);
    seconds(1);
    EXPECT_EQ(sprouts[0]->getPosition(), kSproutTargets[0]);
    EXPECT_EQ(sprouts[0]->getOpacity(), 255);
    EXPECT_EQ(sprouts[0]->getTag(), 0);
    EXPECT_FLOAT_EQ(sprouts[0]->getRotation(), -30);
    EXPECT_FLOAT_EQ(sprouts[1]->getRotation(), -15);
    // One sound for each of the two sprouts; the repeated tap added none.
    EXPECT_EQ(timesPlayed(kSproutSound), before + 2);
    EXPECT_EQ(timesPlayed(kFrog), 1) << "the frog behind the sprout did not hop";
}

TEST_F(Scene07Test, ATappedCloudRainsAgainWhileItGoesOnBobbing) {
    enterSeason(0);
    runUntilChain(20);
    Sprite* cloud = sprites("scene07/1_cloud").front();
    const float y = cloud->getPositionY();
    tap({236, 760});
    EXPECT_EQ(cloud->getTag(), 11);
    seconds(0.6);
    EXPECT_EQ(cloud->getOpacity(), 0);
    // The cloud has faded out but has still moved, so raining again must not stop the bobbing.
    EXPECT_NE(cloud->getPositionY(), y);
    // The cloud is still busy here, so this tap must be ignored; otherwise the rain count below
    // would be 3.
    tap({236, 760});
    seconds(1);
    EXPECT_EQ(cloud->getOpacity(), 255);
    EXPECT_EQ(cloud->getTag(), 0);
    EXPECT_EQ(timesPlayed(kRain), 2) << "once at the clouds' arrival, once for the one tap";
}

TEST_F(Scene07Test, ATappedFrogCroaksAndHopsBackToItsSpot) {
    enterSeason(0);
    runUntilChain(20);
    Sprite* frog = sprites("scene07/1_frog").front();
    tap({200, 200});
    EXPECT_EQ(frog->getTag(), 11);
    // The first croak came from the entrance, the second from this tap.
    EXPECT_EQ(timesPlayed(kFrog), 2);
    seconds(0.3);
    // The spot is at y -88, so the frog must be above 12 here, and exactly back on its spot 0.4 s
    // later.
    EXPECT_GT(frog->getPositionY(), kFrogSpots[0].y + 100);
    seconds(0.4);
    EXPECT_EQ(frog->getPosition(), kFrogSpots[0]);
    EXPECT_EQ(frog->getTag(), 0);
}
